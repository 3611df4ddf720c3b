// The settings a server keeps for its sessions and client layers
// (DbServer::setSetting, `zqdbadmin set-setting`), each with the form its
// readers take. The readers read a value through its entry here, and the
// admin program checks a value through the same entry before it stores it,
// so that a value stored is a value read: one the readers could not read
// would leave them silently at their default.
#ifndef ZQ_PLATFORM_DBSERVER_SERVERSETTINGS_H_
#define ZQ_PLATFORM_DBSERVER_SERVERSETTINGS_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/StoreRoom.h"

namespace zqdb {

// A whole number from least to most, in decimal digits only; or names
// separated by blanks or commas.
enum class SettingForm { kWholeNumber, kNames };

struct ServerSetting {
  const char* name;
  SettingForm form;
  std::int64_t least;
  std::int64_t most;
  const char* unit;    // what a number counts ("milliseconds"); what the names are
  const char* readBy;  // who reads it, when, and what for
};

namespace settings {
// clang-format off
inline constexpr ServerSetting kBusyTimeoutMs{"BUSY_TIMEOUT_MS", SettingForm::kWholeNumber, 0, 86400000, "milliseconds",
    "each session at log-on: how long a statement waits for a lock another session holds"};
inline constexpr ServerSetting kDiskReserveBytes{"DISK_RESERVE_BYTES", SettingForm::kWholeNumber,
    zqplatform::StoreRoom::kLeastReserve, zqplatform::StoreRoom::kLargestReserve, "bytes",
    "each session at log-on: the free space calls that add data leave to gets and deletes"};
inline constexpr ServerSetting kStatementTimeLimitMs{"STATEMENT_TIME_LIMIT_MS", SettingForm::kWholeNumber, 1, 2147483647,
    "milliseconds", "each session at log-on: how long one step of a statement may run"};
// At most the engine's own ceiling on a value's length.
inline constexpr ServerSetting kStatementValueLimitBytes{"STATEMENT_VALUE_LIMIT_BYTES", SettingForm::kWholeNumber, 1,
    1000000000, "bytes", "each session at log-on: the largest value, row or statement text"};
inline constexpr ServerSetting kPasswordIterations{"PASSWORD_ITERATIONS", SettingForm::kWholeNumber, 10000, 999999999,
    "iterations", "the server, for each password it stores: the password hashing's cost"};
inline constexpr ServerSetting kDatabaseNames{"DATABASE_NAMES", SettingForm::kNames, 0, 0, "database names",
    "the second back-end's client library, at `use`: names it takes beside the server's own"};
inline constexpr ServerSetting kMaxPacketSize{"MAX_PACKET_SIZE", SettingForm::kWholeNumber, 0, 2147483647, "bytes",
    "the second back-end's client library, at log-on: the largest packet size it accepts (0: any)"};
// clang-format on
}  // namespace settings

// Every setting, in name order.
std::span<const ServerSetting* const> serverSettings();
// The setting of that name, in any letter case; null for none.
const ServerSetting* findServerSetting(std::string_view name);

// A whole-number setting's value as its readers take it; false for text
// they cannot read (another form, or outside least to most).
bool readWholeNumber(const ServerSetting& setting, std::string_view text, std::int64_t* value);
// The names of a names setting's value.
std::vector<std::string> readNames(std::string_view text);

// The form a setting's value takes, for messages and help:
// "milliseconds, 0 to 86400000".
std::string settingForm(const ServerSetting& setting);
// Why value is not one the setting's readers can read, naming the setting
// and its form (a whole number outside the range is told so, with the
// range); empty when they can.
std::string settingValueProblem(const ServerSetting& setting, std::string_view value);

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_SERVERSETTINGS_H_
