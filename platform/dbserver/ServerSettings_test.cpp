#include "platform/dbserver/ServerSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/dbserver/DbConnection.h"
#include "testsupport/DbTestServer.h"

namespace zqdb {
namespace {

struct SettingCase {
  const ServerSetting& setting;
  const char* text;
  bool taken;         // the admin program stores it
  std::int64_t read;  // what a session reads: the value, or its default
};

// What a session that logged on read of each setting.
std::int64_t sessionReads(const ServerSetting& setting, DbConnection& session) {
  if (&setting == &settings::kBusyTimeoutMs) return session.busyTimeout();
  if (&setting == &settings::kDiskReserveBytes) return session.diskReserve();
  if (&setting == &settings::kStatementTimeLimitMs) return session.limits().timeMs();
  return session.limits().valueBytes();
}

constexpr std::int64_t kBusyDefault = kDefaultBusyTimeoutMs;
constexpr std::int64_t kReserveDefault = DbConnection::kDefaultDiskReserveBytes;
constexpr std::int64_t kTimeDefault = StatementLimits::kDefaultTimeMs;
constexpr std::int64_t kValueDefault = StatementLimits::kDefaultValueBytes;

// clang-format off
const SettingCase kCases[] = {
    {settings::kBusyTimeoutMs, "30000", true, 30000},
    {settings::kBusyTimeoutMs, "0", true, 0},
    {settings::kBusyTimeoutMs, "30s", false, kBusyDefault},
    {settings::kBusyTimeoutMs, "86400001", false, kBusyDefault},
    {settings::kDiskReserveBytes, "67108864", true, 67108864},
    {settings::kDiskReserveBytes, "64MB", false, kReserveDefault},
    {settings::kDiskReserveBytes, "-1", false, kReserveDefault},
    {settings::kDiskReserveBytes, "99999999999999999999", false, kReserveDefault},
    {settings::kDiskReserveBytes, "1048576", true, zqplatform::StoreRoom::kLeastReserve},
    // Below the least, as earlier builds stored it: read as the least.
    {settings::kDiskReserveBytes, "1048575", false, zqplatform::StoreRoom::kLeastReserve},
    {settings::kDiskReserveBytes, "0", false, zqplatform::StoreRoom::kLeastReserve},
    {settings::kStatementTimeLimitMs, "250", true, 250},
    {settings::kStatementTimeLimitMs, "0", false, kTimeDefault},
    {settings::kStatementTimeLimitMs, "+5", false, kTimeDefault},
    {settings::kStatementValueLimitBytes, "1000000000", true, 1000000000},
    {settings::kStatementValueLimitBytes, "1000000001", false, kValueDefault},
    {settings::kStatementValueLimitBytes, " 4096", false, kValueDefault},
    {settings::kStatementValueLimitBytes, "", false, kValueDefault},
};
// clang-format on

// A value the admin program takes is the value a session reads, and one it
// refuses is one a session would not read: stored all the same (as by hand),
// the session keeps its default (a disk reserve below the least, the
// least). A number outside the range is told so, with the range.
TEST(ServerSettingsTest, ASessionReadsWhatTheCheckTakesAndNothingElse) {
  DbTestServer server;
  ASSERT_TRUE(server.status().ok()) << server.status().text;
  for (const SettingCase& c : kCases) {
    SCOPED_TRACE(std::string(c.setting.name) + " '" + c.text + "'");
    const std::string problem = settingValueProblem(c.setting, c.text);
    EXPECT_EQ(problem.empty(), c.taken) << problem;
    if (!c.taken) {
      EXPECT_NE(problem.find(c.setting.name), std::string::npos) << problem;
      EXPECT_NE(problem.find(std::to_string(c.setting.least) + " to " + std::to_string(c.setting.most)),
                std::string::npos)
          << problem;
      const std::string text = c.text;
      const bool number = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
      EXPECT_EQ(problem.find("is out of range") != std::string::npos, number) << problem;
    }
    ASSERT_TRUE(server.admin().setSetting(c.setting.name, c.text).ok());
    std::unique_ptr<DbConnection> session;
    ASSERT_TRUE(DbConnection::logon(server.path(), DbTestServer::kUser, DbTestServer::password(), &session).ok());
    EXPECT_EQ(sessionReads(c.setting, *session), c.read);
  }
}

TEST(ServerSettingsTest, NamesAreFoundInAnyLetterCaseAndListsSplitAtBlanksAndCommas) {
  EXPECT_EQ(findServerSetting("busy_timeout_ms"), &settings::kBusyTimeoutMs);
  EXPECT_EQ(findServerSetting("BUSY_TIMEOUT"), nullptr);
  EXPECT_EQ(readNames(" orders,formats  rules,"), (std::vector<std::string>{"orders", "formats", "rules"}));
  EXPECT_EQ(settingValueProblem(settings::kDatabaseNames, "orders formats"), "");
}

}  // namespace
}  // namespace zqdb
