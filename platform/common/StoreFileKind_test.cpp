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
// file made before the marks by its table of users.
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
  sqlite3* old = nullptr;
  ASSERT_EQ(sqlite3_open(oldServer.c_str(), &old), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(old, "PRAGMA journal_mode=WAL; CREATE TABLE ZQDB_USER(USER_NAME)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(old);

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
