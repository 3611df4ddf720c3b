#include "platform/common/StoreFileKind.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "testsupport/NotStoreFiles.h"

namespace zqplatform {
namespace {

// A file that is no store is named with the reason, for either kind, and
// the look at it changes nothing and makes nothing beside it.
TEST(StoreFileKindTest, AFileThatIsNoStoreIsNamedWithTheReasonAndLeftAlone) {
  zqtest::NotStoreFiles notStores;
  for (const zqtest::NotStoreFiles::File& file : notStores.files()) {
    EXPECT_EQ(storeFileProblem(file.path, StoreKind::kServer), file.path + ": not a server's file " + file.reason);
    EXPECT_EQ(storeFileProblem(file.path, StoreKind::kManager),
              file.path + ": not a queue manager's file " + file.reason);
  }
  EXPECT_EQ(notStores.changes(), "");
}

// Stores are told by their mark, which is in the file itself from its
// making on while its first work is still in the log beside it; a server's
// file made before the marks by the tables its log-on reads, every one of
// them with its columns.
TEST(StoreFileKindTest, StoresAreToldByTheirMarkOrAnOldServersTables) {
  char folder[] = "/tmp/zqkind-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string server = std::string(folder) + "/server.db";
  const std::string manager = std::string(folder) + "/manager.qm";
  const std::string oldServer = std::string(folder) + "/old.db";
  sqlite3* open[2] = {nullptr, nullptr};
  const struct {
    const std::string& path;
    StoreKind kind;
  } marked[] = {{server, StoreKind::kServer}, {manager, StoreKind::kManager}};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(sqlite3_open(marked[i].path.c_str(), &open[i]), SQLITE_OK);
    ASSERT_TRUE(markStoreFile(open[i], marked[i].kind));
    int keep = 1;
    sqlite3_file_control(open[i], "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    ASSERT_EQ(sqlite3_exec(open[i], "PRAGMA journal_mode=WAL; CREATE TABLE work(x)", nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  // Engine files without a mark: an older server's, with the tables a
  // log-on reads, and other programs' that hold some of them.
  const struct {
    std::string path;
    const char* tables;
  } unmarked[] = {
      {oldServer,
       "CREATE TABLE ZQDB_USER(USER_NAME, SALT, PASSWORD_KEY, ITERATIONS); CREATE TABLE ZQDB_SETTING(NAME, VALUE)"},
      {std::string(folder) + "/users.db", "CREATE TABLE ZQDB_USER(USER_NAME)"},
      {std::string(folder) + "/nosettings.db", "CREATE TABLE ZQDB_USER(USER_NAME, SALT, PASSWORD_KEY, ITERATIONS)"},
  };
  for (const auto& file : unmarked) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, ("PRAGMA journal_mode=WAL; " + std::string(file.tables)).c_str(), nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }

  const std::string notServer = ", not a server's";
  const std::string notManager = ", not a queue manager's";
  const struct {
    std::string path;
    std::string asServer;
    std::string asManager;
  } cases[] = {
      {server, "", server + " is a database server's file" + notManager},
      {manager, manager + " is a queue manager's file" + notServer, ""},
      {oldServer, "", oldServer + " is a database server's file" + notManager},
      {unmarked[1].path, unmarked[1].path + ": not a server's file (another program's database: no such column: SALT)",
       unmarked[1].path + ": not a queue manager's file (another program's database)"},
      {unmarked[2].path,
       unmarked[2].path + ": not a server's file (another program's database: no such table: ZQDB_SETTING)",
       unmarked[2].path + ": not a queue manager's file (another program's database)"},
      {std::string(folder) + "/missing.db", std::string(folder) + "/missing.db: No such file or directory",
       std::string(folder) + "/missing.db: No such file or directory"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(storeFileProblem(c.path, StoreKind::kServer), c.asServer) << c.path;
    EXPECT_EQ(storeFileProblem(c.path, StoreKind::kManager), c.asManager) << c.path;
  }
  for (sqlite3* db : open) sqlite3_close(db);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zqplatform
