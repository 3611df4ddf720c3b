#include "platform/common/StoreLogFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "platform/common/StoreFilePath.h"
#include "platform/common/StoreRoom.h"
#include "testsupport/ScratchFolder.h"

namespace zqplatform {
namespace {

// Another user than the superuser the tests run as.
constexpr uid_t kOtherUser = 65533;

// Every entry of a folder as it stands, not followed where it is a link:
// its kind, mode, owner and links, and a regular file's bytes (a FIFO is
// never read).
std::map<std::string, std::string> folderState(const std::string& folder) {
  std::map<std::string, std::string> state;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0) continue;
    std::string& what = state[entry.path().filename()];
    what = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + " " + std::to_string(info.st_nlink);
    if (S_ISREG(info.st_mode)) {
      std::ifstream in(entry.path(), std::ios::binary);
      what += " " + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return state;
}

void writeFile(const std::string& path, const std::string& bytes, mode_t mode) {
  std::ofstream(path, std::ios::binary) << bytes;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// What is put in a log file's place, and the words that name it.
struct PlantedCase {
  const char* name;
  std::function<bool(const zqtest::ScratchFolder& folder, const std::string& log)> plant;
  const char* what;
  bool needsSuperuser = false;
};

class StoreLogFilesTest : public ::testing::TestWithParam<PlantedCase> {};

// Whatever lies in a log file's place and is not the store owner's own
// regular file of one link is refused, whether the opening reads or
// writes, naming what it is; nothing is written through it, and the
// removal of a new store's left log files leaves it as it is.
TEST_P(StoreLogFilesTest, AnythingButTheOwnersOwnFileIsRefusedNamingIt) {
  const PlantedCase& c = GetParam();
  if (c.needsSuperuser && ::geteuid() != 0) GTEST_SKIP() << "another user's file needs the superuser";
  zqtest::ScratchFolder folder("zq-store-log-files");
  ASSERT_TRUE(folder.ok());
  const std::string store = folder / "store";
  ASSERT_NO_FATAL_FAILURE(writeFile(store, "the store", 0600));
  ASSERT_NO_FATAL_FAILURE(writeFile(folder / "owners", "the owner's other file", 0644));
  const std::string log = store + "-wal";
  ASSERT_TRUE(c.plant(folder, log)) << std::strerror(errno);
  const auto before = folderState(folder.path());
  const StoreOwner owner = storeOwnerOf(store);
  for (LogFileUse use : {LogFileUse::kRead, LogFileUse::kWrite}) {
    const LogFileCheck check = checkLogFile(log, owner, use);
    EXPECT_EQ(check.state, LogFileCheck::State::kRefused);
    EXPECT_EQ(check.refusal.rfind("its log file " + log + ": " + c.what, 0), 0u) << check.refusal;
    EXPECT_NE(check.refusal.find("remove it while no one has the file open"), std::string::npos) << check.refusal;
  }
  EXPECT_EQ(foreignLogFile(store, owner), checkLogFile(log, owner, LogFileUse::kRead).refusal);
  EXPECT_FALSE(logFilesThere(store, owner));
  removeLeftLogFiles(store);
  EXPECT_EQ(folderState(folder.path()), before);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Planted, StoreLogFilesTest,
    ::testing::Values(
        PlantedCase{.name = "LinkToAFileOfTheOwners",
                    .plant = [](const auto& folder, const std::string& log) {
                      return ::symlink((folder / "owners").c_str(), log.c_str()) == 0; },
                    .what = "a symbolic link to /tmp/zq-store-log-files-"},
        PlantedCase{.name = "LinkThatLeadsNowhere",
                    .plant = [](const auto& folder, const std::string& log) {
                      return ::symlink((folder / "nowhere").c_str(), log.c_str()) == 0; },
                    .what = "a symbolic link to /tmp/zq-store-log-files-"},
        PlantedCase{.name = "Fifo",
                    .plant = [](const auto&, const std::string& log) { return ::mkfifo(log.c_str(), 0644) == 0; },
                    .what = "a FIFO (owned by "},
        PlantedCase{.name = "SecondNameOfAFileOfTheOwners",
                    .plant = [](const auto& folder, const std::string& log) {
                      return ::link((folder / "owners").c_str(), log.c_str()) == 0; },
                    .what = "a file of 2 links (another name of a file elsewhere"},
        PlantedCase{.name = "Folder",
                    .plant = [](const auto&, const std::string& log) { return ::mkdir(log.c_str(), 0755) == 0; },
                    .what = "a folder (owned by "},
        PlantedCase{.name = "AnotherUsersFileAllMayWrite",
                    .plant = [](const auto&, const std::string& log) {
                      std::ofstream(log) << "planted";
                      return ::chown(log.c_str(), kOtherUser, kOtherUser) == 0 && ::chmod(log.c_str(), 0666) == 0; },
                    .what = "another user's file (owned by ",
                    .needsSuperuser = true}),
    [](const ::testing::TestParamInfo<PlantedCase>& info) { return std::string(info.param.name); });
// clang-format on

// A log file that is not there is made by an opening that writes, as the
// owner's (the superuser's opening gives it to him), with the store file's
// group and read permissions; an opening that reads makes none. The
// owner's own is used, and made writable by him.
TEST(StoreLogFileMakingTest, AMissingLogFileIsMadeTheOwnersOnlyByAnOpeningThatWrites) {
  zqtest::ScratchFolder folder("zq-store-log-making");
  ASSERT_TRUE(folder.ok());
  const std::string store = folder / "store";
  ASSERT_NO_FATAL_FAILURE(writeFile(store, "the store", 0640));
  // The superuser makes the log files of another user's store, in another
  // group.
  const bool superuser = ::geteuid() == 0;
  if (superuser) {
    ASSERT_EQ(::chown(store.c_str(), kOtherUser, kOtherUser - 2), 0);
  }
  const StoreOwner owner = storeOwnerOf(store);
  const std::string log = store + "-wal";
  EXPECT_EQ(checkLogFile(log, owner, LogFileUse::kRead).state, LogFileCheck::State::kAbsent);
  EXPECT_FALSE(std::filesystem::exists(log));
  EXPECT_EQ(checkLogFile(log, owner, LogFileUse::kWrite).state, LogFileCheck::State::kUsable);
  struct stat info {};
  ASSERT_EQ(::lstat(log.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(info.st_uid, owner.uid);
  EXPECT_EQ(info.st_gid, owner.gid);
  if (!superuser) {
    ASSERT_EQ(::chmod(log.c_str(), 0440), 0);
    EXPECT_EQ(checkLogFile(log, owner, LogFileUse::kWrite).state, LogFileCheck::State::kUsable);
    ASSERT_EQ(::lstat(log.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
  }
}

// The engine's own opening of the log and of its index, under the layer
// every store is opened through, refuses what is in their place even where
// nothing looked before it: a connection's first read fails, and the file
// elsewhere is neither written nor cut.
TEST(StoreLogFileLayerTest, TheEnginesOpeningOfEitherLogFileRefusesALinkInItsPlace) {
  zqtest::ScratchFolder folder("zq-store-log-layer");
  ASSERT_TRUE(folder.ok());
  const std::string store = folder / "store";
  auto run = [&](const char* sql) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, StoreRoom::fileSystem());
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc;
  };
  ASSERT_EQ(run("PRAGMA journal_mode=WAL; CREATE TABLE T (N); INSERT INTO T VALUES (1)"), SQLITE_OK);
  // The last connection copied the log into the file and removed both.
  ASSERT_FALSE(std::filesystem::exists(store + "-wal"));
  ASSERT_NO_FATAL_FAILURE(writeFile(folder / "owners", "the owner's other file", 0644));
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string log = store + suffix;
    for (bool hardLink : {false, true}) {
      ASSERT_EQ(hardLink ? ::link((folder / "owners").c_str(), log.c_str())
                         : ::symlink((folder / "owners").c_str(), log.c_str()),
                0);
      // The link, and the file it leads to; the store's own log, made
      // beside a refused index, is no other file.
      auto linked = [&] {
        auto state = folderState(folder.path());
        return std::make_pair(state[std::filesystem::path(log).filename()], state["owners"]);
      };
      const auto before = linked();
      EXPECT_NE(run("INSERT INTO T VALUES (2)"), SQLITE_OK) << log << (hardLink ? " hard link" : " link");
      EXPECT_EQ(linked(), before) << log;
      ASSERT_EQ(::unlink(log.c_str()), 0);
    }
  }
  EXPECT_EQ(run("INSERT INTO T VALUES (2)"), SQLITE_OK);
}

}  // namespace
}  // namespace zqplatform
