/*
 * Lists the known settings and reads, describes and checks their values by the form and bounds in
 * each entry. The check for a whole number calls the same reader that sessions use, so the two
 * cannot disagree on what is valid; the text explaining a refusal is worked out only after that
 * reader has failed.
 */
#include "platform/dbserver/ServerSettings.h"

#include <charconv>

#include "platform/dbserver/PasswordHash.h"
#include "platform/dbserver/SqlTokenizer.h"

namespace zqdb {

namespace {

// A setting missing here cannot be found by name. The order is kept by hand and must stay by name,
// as serverSettings promises.
const ServerSetting* const kSettings[] = {
    &settings::kBusyTimeoutMs,
    &settings::kDatabaseNames,
    &settings::kDiskReserveBytes,
    &settings::kMaxPacketSize,
    &settings::kPasswordIterations,
    &settings::kStatementTimeLimitMs,
    &settings::kStatementValueLimitBytes,
};

static_assert(settings::kPasswordIterations.least == PasswordHash::kMinimumIterations,
              "a server never hashes with fewer iterations than the least it stores");

bool isNameSeparator(char c) { return c == ' ' || c == ','; }

}  // namespace

std::span<const ServerSetting* const> serverSettings() { return kSettings; }

const ServerSetting* findServerSetting(std::string_view name) {
  for (const ServerSetting* setting : kSettings)
    if (equalsUpperCase(name, setting->name)) return setting;
  return nullptr;
}

bool readWholeNumber(const ServerSetting& setting, std::string_view text, std::int64_t* value) {
  // from_chars would accept a leading minus sign, so the first character must be a digit.
  if (setting.form != SettingForm::kWholeNumber || text.empty() || text.front() < '0' || text.front() > '9')
    return false;
  std::int64_t number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Stopping before the end refuses text such as "12ab", and a number too large for 64 bits comes
  // back as an error. *value is written only on success.
  if (error != std::errc() || end != text.data() + text.size() || number < setting.least || number > setting.most)
    return false;
  *value = number;
  return true;
}

std::vector<std::string> readNames(std::string_view text) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && isNameSeparator(text[at])) ++at;
    size_t end = at;
    while (end < text.size() && !isNameSeparator(text[end])) ++end;
    // Separators at the end leave an empty stretch, which is no name: "a, b," gives "a" and "b".
    if (end > at) names.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return names;
}

std::string settingForm(const ServerSetting& setting) {
  if (setting.form == SettingForm::kNames) return std::string(setting.unit) + ", separated by blanks or commas";
  return std::string(setting.unit) + ", " + std::to_string(setting.least) + " to " + std::to_string(setting.most);
}

std::string settingValueProblem(const ServerSetting& setting, std::string_view value) {
  std::int64_t number = 0;
  // Any text passes for a names setting, even an empty one.
  if (setting.form == SettingForm::kNames || readWholeNumber(setting, value, &number)) return std::string();
  const std::string range = " (" + std::to_string(setting.least) + " to " + std::to_string(setting.most) + ")";
  // The reader has already failed, so digits alone mean a number out of bounds. For
  // BUSY_TIMEOUT_MS, "90000000" is reported as out of range (0 to 86400000), while "5s" and "-5"
  // are reported as not a whole number.
  const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos;
  if (digits) return std::string(setting.name) + " '" + std::string(value) + "' is out of range: " + setting.unit + range;
  return std::string(setting.name) + " '" + std::string(value) + "' is not a whole number of " + setting.unit + range;
}

}  // namespace zqdb
