#include "platform/dbserver/DbConnection.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <thread>

#include "platform/common/LockWait.h"
#include "platform/common/StoreFileKind.h"
#include "platform/common/StoreFilePath.h"
#include "platform/common/StoreLog.h"
#include "platform/common/WriteTurn.h"
#include "platform/dbserver/RoutineCall.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "platform/dbserver/ServerPath.h"
#include "testsupport/DbTestServer.h"
#include "testsupport/FolderSnapshot.h"
#include "testsupport/FullDisk.h"
#include "testsupport/HoldingProcess.h"
#include "testsupport/NotStoreFiles.h"
#include "testsupport/OtherUser.h"
#include "testsupport/ProcessLocks.h"
#include "testsupport/ProgramOutput.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SmallDisk.h"

namespace zqdb {
namespace {

class DbConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.status().ok()) << server_.status().text; }

  std::unique_ptr<DbConnection> logon() {
    std::unique_ptr<DbConnection> connection;
    DbStatus status = DbConnection::logon(server_.path(), DbTestServer::kUser, DbTestServer::password(), &connection);
    EXPECT_TRUE(status.ok()) << status.text;
    return connection;
  }

  int64_t count(DbConnection& connection, const char* table) {
    std::vector<std::vector<DbValue>> rows;
    DbStatus status = connection.execute(std::string("SELECT COUNT(*) FROM ") + table, {}, &rows);
    EXPECT_TRUE(status.ok()) << status.text;
    return rows.empty() ? -1 : rows[0][0].integerValue();
  }

  DbTestServer server_;
};

TEST_F(DbConnectionTest, LogonChecksUserAndPassword) {
  struct Case {
    const char* server;
    const char* user;
    const char* password;
    int code;
  } cases[] = {
      {nullptr, "zqtester", DbTestServer::password(), kOk},               // user names in any letter case
      {nullptr, DbTestServer::kUser, "pw-for-tests-only", kLogonDenied},  // passwords are exact
      {nullptr, DbTestServer::kUser, "", kLogonDenied},
      {nullptr, "NOBODY", DbTestServer::password(), kLogonDenied},
      {"/nonexistent/folder/x.db", DbTestServer::kUser, DbTestServer::password(), kServerUnknown},
      {"../bad name", DbTestServer::kUser, DbTestServer::password(), kServerUnknown},
  };
  for (const Case& c : cases) {
    std::unique_ptr<DbConnection> connection;
    std::string server = c.server ? c.server : server_.path();
    DbStatus status = DbConnection::logon(server, c.user, c.password, &connection);
    EXPECT_EQ(status.code, c.code) << c.user << " " << status.text;
    EXPECT_EQ(connection != nullptr, c.code == kOk);
    if (c.code == kLogonDenied) {
      EXPECT_NE(status.text.find("log-on denied"), std::string::npos);
    }
  }
}

// A session's log-on and the admin's opening refuse a file that is no
// server's, naming it and why, and leave it as it was: the engine would
// have made it a database of its own, with its log files beside it.
TEST_F(DbConnectionTest, AFileThatIsNoServersIsRefusedAndLeftAsItWas) {
  zqtest::NotStoreFiles notServers;
  for (const zqtest::NotStoreFiles::File& file : notServers.files()) {
    const std::string reason = file.path + ": not a server's file " + file.reason;
    std::unique_ptr<DbConnection> session;
    DbStatus status = DbConnection::logon(file.path, DbTestServer::kUser, DbTestServer::password(), &session);
    EXPECT_EQ(status.code, kServerUnknown) << file.what;
    EXPECT_NE(status.text.find(reason), std::string::npos) << status.text;
    std::unique_ptr<DbServer> admin;
    status = DbServer::open(file.path, &admin);
    EXPECT_EQ(status.code, kServerUnknown) << file.what;
    EXPECT_NE(status.text.find(reason), std::string::npos) << status.text;
  }
  EXPECT_EQ(notServers.changes(), "");
}

// A server's file made before servers carried their mark is known by its
// tables, and has the mark once a session has logged on.
TEST_F(DbConnectionTest, AServersFileWithoutTheMarkIsKnownByItsTablesAndMarkedAtItsLogOn) {
  server_.closeAdmin();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(server_.path().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA application_id=0", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  auto markOf = [&] {
    std::ifstream file(server_.path(), std::ios::binary);
    unsigned char header[72] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    return (header[68] << 24) | (header[69] << 16) | (header[70] << 8) | header[71];
  };
  ASSERT_EQ(markOf(), 0);
  EXPECT_NE(logon(), nullptr);
  // The last session's end writes the log back into the file.
  EXPECT_EQ(markOf(), zqplatform::kServerFileMark);
}

// A log-on or an admin's opening refused on any file leaves its folder as
// it was: the file's bytes, and no log or turn file made beside it. A file
// holding a table of users is a server's only with every table a log-on
// reads; a server's file cut short is refused as the engine finds it. Around
// them, a wrong password on a server whose log files are not there leaves
// none either, and the right one logs on as ever.
TEST_F(DbConnectionTest, ARefusedLogOnOrOpeningLeavesTheFolderAsItWas) {
  std::string rows = "CREATE TABLE T (N INTEGER, B BLOB);";
  for (int n = 1; n <= 200; ++n) rows += "INSERT INTO T VALUES (" + std::to_string(n) + ", randomblob(1000));";
  ASSERT_TRUE(server_.admin().runSqlText(rows).ok());
  server_.closeAdmin();  // its last work is in the file now
  std::ifstream in(server_.path(), std::ios::binary);
  const std::string server((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(server.size(), 50000u);
  zqtest::ScratchFolder folder("zqrefused");
  auto write = [](const std::string& path, std::string_view bytes) { std::ofstream(path) << bytes; };
  auto foreign = [](const std::string& path, const char* tables) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, (std::string("PRAGMA journal_mode=WAL; ") + tables).c_str(), nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  };
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* password;
    int code;
    const char* says;  // after the file's path, where the refusal names the file
  };
  const std::string password = DbTestServer::password();
  const Case cases[] = {
      {"users without their columns", [&](const std::string& path) { foreign(path, "CREATE TABLE ZQDB_USER (X)"); },
       password.c_str(), kServerUnknown, ": not a server's file (another program's database: no such column: USER_NAME)"},
      {"users without settings",
       [&](const std::string& path) {
         foreign(path, "CREATE TABLE ZQDB_USER (USER_NAME, SALT, PASSWORD_KEY, ITERATIONS)");
       },
       password.c_str(), kServerUnknown, ": not a server's file (another program's database: no such table: ZQDB_SETTING)"},
      {"a server cut to 100 bytes", [&](const std::string& path) { write(path, server.substr(0, 100)); },
       password.c_str(), -1, ""},
      {"a server cut to 50 KB", [&](const std::string& path) { write(path, server.substr(0, 50000)); },
       password.c_str(), -1, ""},
      {"a server cut in half", [&](const std::string& path) { write(path, server.substr(0, server.size() / 2)); },
       password.c_str(), -1, ""},
      {"a wrong password", [&](const std::string& path) { write(path, server); }, "not-the-password", kLogonDenied,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder / "server.db";
    std::filesystem::remove(path);
    c.make(path);
    zqtest::FolderSnapshot before(folder.path());
    std::unique_ptr<DbConnection> session;
    DbStatus status = DbConnection::logon(path, DbTestServer::kUser, c.password, &session);
    EXPECT_EQ(session, nullptr);
    EXPECT_NE(status.code, kOk);
    if (c.code >= 0) {
      EXPECT_EQ(status.code, c.code) << status.text;
    }
    if (*c.says != '\0') {
      EXPECT_NE(status.text.find(path + c.says), std::string::npos) << status.text;
    }
    if (c.password == password) {
      std::unique_ptr<DbServer> admin;
      DbStatus opened = DbServer::open(path, &admin);
      EXPECT_EQ(admin, nullptr);
      EXPECT_EQ(opened.text, status.text);
    }
    EXPECT_EQ(before.changes(), "");
  }
  // The server whose log-on was refused: the right password logs on, and
  // its log files stay after it.
  std::unique_ptr<DbConnection> session;
  DbStatus status = DbConnection::logon(folder / "server.db", DbTestServer::kUser, password, &session);
  ASSERT_TRUE(status.ok()) << status.text;
  EXPECT_EQ(count(*session, "T"), 200);
  session.reset();
  EXPECT_TRUE(std::filesystem::exists(folder / "server.db-wal"));
}

// A server's file the user may read but not write, or in a folder the
// user may not write: where the engine can read it (its log files are
// there or can be made) the session logs on and reads, and each statement that writes is
// refused with the file and what may not be done; where it cannot, the
// log-on is refused so. Made writable again, the file serves as ever, also
// through the log files its owner's session made while it was read-only. The
// superuser's writes are not held back by permission bits: the sessions
// run in a child process as a user without its rights.
TEST(ReadOnlyServerFileTest, ASessionOnAFileItMayNotWriteReadsOrIsRefusedWithTheReason) {
  struct Case {
    const char* what;
    int fileMode;
    int folderMode;
    bool logFiles;
    const char* refusal;  // after the file's path; empty for a session that may write
    bool logsOn;
  };
  // clang-format off
  const Case cases[] = {
      {.what = "read only, with its log files", .fileMode = 0444, .folderMode = 0700, .logFiles = true,
       .refusal = ": Permission denied to write (mode 0444)", .logsOn = true},
      {.what = "read only, its log files made", .fileMode = 0444, .folderMode = 0700, .logFiles = false,
       .refusal = ": Permission denied to write (mode 0444)", .logsOn = true},
      {.what = "writable again, with the log files made while it was not", .fileMode = 0600, .folderMode = 0700,
       .logFiles = true, .refusal = "", .logsOn = true},
      // Read where the folder takes its log files: the folder is why not.
      {.what = "read only, in a folder not to be written", .fileMode = 0444, .folderMode = 0500, .logFiles = false,
       .refusal = ": folder FOLDER/: Permission denied to write (mode 0500)", .logsOn = false},
      {.what = "in a folder not to be written", .fileMode = 0600, .folderMode = 0500, .logFiles = false,
       .refusal = ": folder FOLDER/: Permission denied to write (mode 0500)", .logsOn = false},
      {.what = "writable again", .fileMode = 0600, .folderMode = 0700, .logFiles = false, .refusal = "", .logsOn = true},
  };
  // clang-format on
  auto runCases = [&] {
    DbTestServer server;
    ASSERT_TRUE(server.status().ok()) << server.status().text;
    ASSERT_TRUE(server.admin().runSqlText("CREATE TABLE T (N INTEGER); INSERT INTO T VALUES (1)").ok());
    server.closeAdmin();
    const std::string path = server.path();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      if (!c.logFiles) zqplatform::removeLeftLogFiles(path);
      ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);
      ASSERT_EQ(chmod(server.folder().c_str(), c.folderMode), 0);
      std::string refusal = c.refusal;
      if (size_t folder = refusal.find("FOLDER"); folder != std::string::npos) refusal.replace(folder, 6, server.folder());
      refusal = "the server's file " + path + refusal;
      std::unique_ptr<DbConnection> session;
      DbStatus status = DbConnection::logon(path, DbTestServer::kUser, DbTestServer::password(), &session);
      if (!c.logsOn) {
        EXPECT_EQ(status.code, kInsufficientPrivileges) << status.text;
        EXPECT_NE(status.text.find(refusal), std::string::npos) << status.text;
        continue;
      }
      ASSERT_TRUE(status.ok()) << status.text;
      std::vector<std::vector<DbValue>> rows;
      EXPECT_TRUE(session->execute("SELECT N FROM T", {}, &rows).ok());
      EXPECT_EQ(rows.size(), 1u);
      for (const char* write : {"INSERT INTO T VALUES (2)", "DELETE FROM T", "CREATE TABLE U (N INTEGER)"}) {
        status = session->execute(write, {});
        if (c.refusal[0] == '\0') {
          EXPECT_TRUE(status.ok()) << write << ": " << status.text;
        } else {
          EXPECT_EQ(status.code, kInsufficientPrivileges) << write;
          EXPECT_NE(status.text.find(refusal), std::string::npos) << write << ": " << status.text;
        }
      }
      EXPECT_TRUE(session->rollback().ok());
    }
    chmod(server.folder().c_str(), 0700);
  };
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(30);
    runCases();  // a failed assertion ends the cases, not the child
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  ASSERT_GT(child, 0);
  int wstatus = 0;
  ASSERT_EQ(waitpid(child, &wstatus, 0), child);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "the sessions ended with " << wstatus;
}

// The files of a folder that a user owns, by name.
std::set<std::string> filesOwnedBy(const std::string& folder, uid_t user) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    struct stat info {};
    if (::stat(entry.path().c_str(), &info) == 0 && info.st_uid == user) names.insert(entry.path().filename());
  }
  return names;
}

// The users of the tests where two users of their own share a server's
// file: the owner makes and writes it, the reader may only read it.
constexpr uid_t kOwner = 65534;
constexpr uid_t kReader = 65533;

// The server's table T, with one row; its admin connection closed, so that
// the test's other users open the file alone.
void holdOneRow(DbTestServer* server) {
  ASSERT_TRUE(server->status().ok()) << server->status().text;
  ASSERT_TRUE(server->admin().runSqlText("CREATE TABLE T (N NUMBER(10)); INSERT INTO T VALUES (1)").ok());
  server->closeAdmin();
}

// A user who may only read a server's file in a folder every user may
// write (mode 1777, as /tmp) leaves nothing beside it that stops its
// owner. Without its log files he is refused, saying why, and makes none;
// with them he reads, sees the owner's commits as they come, writes his
// temporary tables and is refused every write to the file; once he has
// ended the owner writes as before. Log files that a plain engine client
// of his made refuse the owner's log-on, naming them, their owner and what
// to do; removed, the owner writes again.
TEST(ReadOnlyServerFileTest, AReaderLeavesNothingThatStopsTheOwnersWrites) {
  if (geteuid() != 0) GTEST_SKIP() << "two users of their own need the superuser";
  DbTestServer server;
  ASSERT_NO_FATAL_FAILURE(holdOneRow(&server));
  const std::string path = server.path();
  // The owner's file as restored from a copy: without its log files.
  zqplatform::removeLeftLogFiles(path);
  std::filesystem::remove(path + zqplatform::WriteTurn::kFileSuffix);
  ASSERT_EQ(chmod(server.folder().c_str(), 01777), 0);
  ASSERT_EQ(chown(path.c_str(), kOwner, kOwner), 0);
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  std::unique_ptr<DbConnection> session;
  auto logon = [&] { return DbConnection::logon(path, DbTestServer::kUser, DbTestServer::password(), &session); };
  auto rows = [&](const char* table) {
    std::vector<std::vector<DbValue>> counted;
    DbStatus status = session->execute(std::string("SELECT COUNT(*) FROM ") + table, {}, &counted);
    EXPECT_TRUE(status.ok()) << status.text;
    return counted.empty() ? -1 : counted[0][0].integerValue();
  };
  auto ownerInserts = [&](int64_t expected) {
    return zqtest::runAsUser(kOwner, [&] {
      ASSERT_TRUE(logon().ok());
      DbStatus status = session->execute("INSERT INTO T VALUES (1)", {});
      EXPECT_TRUE(status.ok()) << status.text;
      EXPECT_TRUE(session->commit().ok());
      EXPECT_EQ(rows("T"), expected);
      session.reset();
    });
  };
  auto becomes = [](uid_t user) { return setgroups(0, nullptr) == 0 && setgid(user) == 0 && setuid(user) == 0; };

  EXPECT_TRUE(zqtest::runAsUser(kReader, [&] {
    DbStatus status = logon();
    EXPECT_EQ(status.code, kInsufficientPrivileges) << status.text;
    EXPECT_NE(status.text.find("the server's file " + path + ": its log files are not there"), std::string::npos)
        << status.text;
  }));
  EXPECT_EQ(filesOwnedBy(server.folder(), kReader).size(), 0u);
  EXPECT_TRUE(ownerInserts(2));

  // The reader beside the owner's session, each in a process of his own.
  // The owner's second write changes every row and copies the log into
  // the file as far as the reader lets it, while the reader is half-way
  // through a query: the query's rows stay those of the state it began in.
  zqtest::HoldingProcess owner(
      [&] { return becomes(kOwner) && logon().ok() && session->execute("INSERT INTO T VALUES (1)", {}).ok() &&
                   session->commit().ok(); },
      [&] {
        zqplatform::LockWait wait;
        return session->execute("INSERT INTO T VALUES (1)", {}).ok() &&
               session->execute("UPDATE T SET N = 2", {}).ok() && session->commit().ok() &&
               zqplatform::cutLog(session->engine(), &wait) == zqplatform::LogCut::kKept;
      });
  ASSERT_TRUE(owner.holds());
  std::unique_ptr<DbStatement> query;
  std::vector<DbValue> row;
  zqtest::HoldingProcess reader(
      [&] {
        if (!becomes(kReader) || !logon().ok() || rows("T") != 3) return false;
        DbStatus refused = session->execute("INSERT INTO T VALUES (2)", {});
        EXPECT_EQ(refused.code, kInsufficientPrivileges) << refused.text;
        EXPECT_NE(refused.text.find("the server's file " + path + ": Permission denied to write"), std::string::npos)
            << refused.text;
        DbStatus temporary = session->execute("CREATE TEMP TABLE X (N NUMBER(10))", {});
        EXPECT_TRUE(temporary.ok()) << temporary.text;
        EXPECT_TRUE(session->execute("INSERT INTO X VALUES (1)", {}).ok());
        EXPECT_EQ(rows("X"), 1);
        std::vector<DbBindValue> binds;
        int64_t processed = 0;
        EXPECT_TRUE(session->prepareForCursor("SELECT N FROM T", &query).ok());
        EXPECT_TRUE(query->execute(binds, &processed).ok());
        EXPECT_TRUE(query->fetch(&row).ok());
        return !::testing::Test::HasFailure();
      },
      [&] {
        int fetched = 1;
        int otherState = row[0].integerValue() != 1;
        for (; query->fetch(&row).ok(); ++fetched) otherState += row[0].integerValue() != 1;
        query.reset();
        std::vector<std::vector<DbValue>> now;
        const bool seen = session->execute("SELECT COUNT(*), MIN(N) FROM T", {}, &now).ok() && now.size() == 1 &&
                          now[0][0].integerValue() == 4 && now[0][1].integerValue() == 2;
        session.reset();
        return fetched == 3 && otherState == 0 && seen;
      });
  ASSERT_TRUE(reader.holds());
  EXPECT_TRUE(owner.letGo());
  EXPECT_TRUE(reader.letGo());
  owner.kill();
  reader.kill();
  EXPECT_EQ(filesOwnedBy(server.folder(), kReader).size(), 0u);
  EXPECT_TRUE(ownerInserts(5));

  // A plain engine client of the reader's, the log files cleared by their
  // owner, leaves his own.
  EXPECT_TRUE(zqtest::runAsUser(kOwner, [&] { zqplatform::removeLeftLogFiles(path); }));
  EXPECT_EQ(zqtest::programOutput("setpriv --reuid=65533 --regid=65533 --clear-groups sqlite3 'file:" + path +
                                  "?mode=ro' 'SELECT count(*) FROM T'"),
            "5\n");
  EXPECT_EQ(filesOwnedBy(server.folder(), kReader), (std::set<std::string>{"test.db-shm", "test.db-wal"}));
  const passwd* named = getpwuid(kReader);
  const std::string readerText = named != nullptr ? std::string("user ") + named->pw_name : "user id 65533";
  EXPECT_TRUE(zqtest::runAsUser(kOwner, [&] {
    DbStatus refused = logon();
    EXPECT_EQ(refused.code, kInsufficientPrivileges) << refused.text;
    for (const std::string& says :
         {"the server's file " + path + ": its log file " + path + "-wal: another user's file (owned by " +
              readerText + ", mode 0644)",
          "remove it while no one has the file open (here only " + readerText +
              " or the folder's owner, user root, may)"}) {
      EXPECT_NE(refused.text.find(says), std::string::npos) << refused.text;
    }
  }));
  // Another user's files are the superuser's to remove, not the store's.
  zqplatform::removeLeftLogFiles(path);
  EXPECT_EQ(filesOwnedBy(server.folder(), kReader), (std::set<std::string>{"test.db-shm", "test.db-wal"}));
  for (const char* suffix : {"-wal", "-shm"}) ASSERT_EQ(::unlink((path + suffix).c_str()), 0);
  EXPECT_TRUE(ownerInserts(6));
}

// A server's file its owner made (mode 0600, its log files with it) and
// then let others read (chmod 644). A reader is refused by the log file he
// may not read, with its mode and owner and what to do, until the owner's
// next log-on gives the log files the file's read permissions; then he
// reads, sees the owner's later commits, and is refused his writes. One
// arriving while the log's index needs rebuilding (here zeroed beside the
// owner's open session) is told so, not that he may not write.
TEST(ReadOnlyServerFileTest, AFileSharedByItsModeIsReadThroughItsOwnersLogFiles) {
  if (geteuid() != 0) GTEST_SKIP() << "two users of their own need the superuser";
  DbTestServer server;
  ASSERT_NO_FATAL_FAILURE(holdOneRow(&server));
  const std::string path = server.path();
  ASSERT_EQ(chmod(server.folder().c_str(), 0755), 0);
  for (const std::string& file : {path, path + "-wal", path + "-shm", path + zqplatform::WriteTurn::kFileSuffix})
    ASSERT_EQ(chown(file.c_str(), kOwner, kOwner), 0) << file;
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  std::unique_ptr<DbConnection> session;
  auto logon = [&] { return DbConnection::logon(path, DbTestServer::kUser, DbTestServer::password(), &session); };
  auto rows = [&] {
    std::vector<std::vector<DbValue>> counted;
    DbStatus status = session->execute("SELECT COUNT(*) FROM T", {}, &counted);
    EXPECT_TRUE(status.ok()) << status.text;
    return counted.empty() ? -1 : counted[0][0].integerValue();
  };
  auto modeOf = [](const std::string& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
  };
  const passwd* named = getpwuid(kOwner);
  const std::string ownerText = named != nullptr ? std::string("user ") + named->pw_name : "user id 65534";

  EXPECT_TRUE(zqtest::runAsUser(kReader, [&] {
    DbStatus status = logon();
    EXPECT_EQ(status.code, kInsufficientPrivileges) << status.text;
    EXPECT_NE(status.text.find("the server's file " + path + ": its log file " + path +
                               "-wal: Permission denied to read (owned by " + ownerText +
                               ", mode 0600): its owner gives it the file's read permissions by opening the file"),
              std::string::npos)
        << status.text;
  }));
  EXPECT_TRUE(zqtest::runAsUser(kOwner, [&] {
    ASSERT_TRUE(logon().ok());
    EXPECT_TRUE(session->execute("INSERT INTO T VALUES (2)", {}).ok());
    EXPECT_TRUE(session->commit().ok());
    session.reset();
  }));
  EXPECT_EQ(modeOf(path + "-wal"), 0644);
  EXPECT_EQ(modeOf(path + "-shm"), 0644);
  EXPECT_TRUE(zqtest::runAsUser(kReader, [&] {
    DbStatus status = logon();
    ASSERT_TRUE(status.ok()) << status.text;
    EXPECT_EQ(rows(), 2);
    DbStatus refused = session->execute("INSERT INTO T VALUES (3)", {});
    EXPECT_EQ(refused.code, kInsufficientPrivileges) << refused.text;
    EXPECT_NE(refused.text.find("Permission denied to write (owned by " + ownerText + ", mode 0644)"),
              std::string::npos)
        << refused.text;
    session.reset();
  }));
  EXPECT_TRUE(zqtest::runAsUser(kOwner, [&] {
    ASSERT_TRUE(logon().ok());
    EXPECT_TRUE(session->execute("INSERT INTO T VALUES (3)", {}).ok());
    EXPECT_TRUE(session->commit().ok());
    session.reset();
  }));
  EXPECT_TRUE(zqtest::runAsUser(kReader, [&] {
    ASSERT_TRUE(logon().ok());
    EXPECT_EQ(rows(), 3);
    session.reset();
  }));

  auto becomes = [](uid_t user) { return setgroups(0, nullptr) == 0 && setgid(user) == 0 && setuid(user) == 0; };
  zqtest::HoldingProcess owner([&] { return becomes(kOwner) && logon().ok() && rows() == 3; },
                               [&] { return rows() == 3; });
  ASSERT_TRUE(owner.holds());
  {
    std::fstream index(path + "-shm", std::ios::in | std::ios::out | std::ios::binary);
    const std::string zeros(136, '\0');
    index.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  EXPECT_TRUE(zqtest::runAsUser(kReader, [&] {
    DbStatus status = logon();
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.text.find("the server's file " + path + ": its log's index (the file's -shm) is being rebuilt"),
              std::string::npos)
        << status.text;
    EXPECT_EQ(status.text.find("Permission denied"), std::string::npos) << status.text;
  }));
  // The owner's session rebuilds it, and the reader reads again.
  EXPECT_TRUE(owner.letGo());
  owner.kill();
  EXPECT_TRUE(zqtest::runAsUser(kReader, [&] {
    ASSERT_TRUE(logon().ok());
    EXPECT_EQ(rows(), 3);
  }));
}

// A server's file on a file system mounted read-only, its log files gone
// (cleared after the last session copied them into the file): nobody
// writes there, and a session reads it as it stands, writes its temporary
// tables and is refused every write to the file, naming why. Nothing is
// made beside the file.
TEST(ReadOnlyServerFileTest, AFileWithoutItsLogFilesOnAReadOnlyMountIsReadAsItStands) {
  zqtest::SmallDiskRun run = zqtest::runOnSmallDisk(16 << 20, [](const std::string& folder) {
    DbTestServer server(DbTestServer::kUser, "test.db", folder);
    ASSERT_TRUE(server.status().ok()) << server.status().text;
    ASSERT_TRUE(server.admin().runSqlText("CREATE TABLE T (N NUMBER(10)); INSERT INTO T VALUES (1)").ok());
    server.closeAdmin();
    const std::string path = server.path();
    zqplatform::removeLeftLogFiles(path);
    ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    zqtest::FolderSnapshot before(server.folder());
    std::unique_ptr<DbConnection> session;
    DbStatus status = DbConnection::logon(path, DbTestServer::kUser, DbTestServer::password(), &session);
    ASSERT_TRUE(status.ok()) << status.text;
    std::vector<std::vector<DbValue>> rows;
    EXPECT_TRUE(session->execute("SELECT N FROM T", {}, &rows).ok());
    EXPECT_EQ(rows.size(), 1u);
    status = session->execute("INSERT INTO T VALUES (2)", {});
    EXPECT_EQ(status.code, kInsufficientPrivileges) << status.text;
    EXPECT_NE(status.text.find("the server's file " + path + ": Read-only file system"), std::string::npos)
        << status.text;
    EXPECT_TRUE(session->execute("CREATE TEMP TABLE X (N NUMBER(10))", {}).ok());
    EXPECT_TRUE(session->execute("INSERT INTO X SELECT N FROM T", {}).ok());
    std::vector<std::vector<DbValue>> copied;
    EXPECT_TRUE(session->execute("SELECT N FROM X", {}, &copied).ok());
    EXPECT_EQ(copied.size(), 1u);
    session.reset();
    EXPECT_EQ(before.changes(), "");
    ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
  });
  if (run == zqtest::SmallDiskRun::kNotMounted) GTEST_SKIP() << "no small file system can be mounted here";
  EXPECT_EQ(run, zqtest::SmallDiskRun::kPassed);
}

TEST_F(DbConnectionTest, PasswordsAreStoredOnlyAsSaltedHashes) {
  ASSERT_TRUE(server_.admin().addUser("SECOND", DbTestServer::password()).ok());
  auto connection = logon();
  // Sessions cannot read the password table at all.
  EXPECT_FALSE(connection->execute("SELECT PASSWORD_KEY FROM ZQDB_USER", {}).ok());
  EXPECT_FALSE(connection->execute("DELETE FROM ZQDB_ROLE_GRANT", {}).ok());
  // The file holds neither password; equal passwords hash differently.
  connection.reset();
  std::unique_ptr<DbServer> admin;
  ASSERT_TRUE(DbServer::open(server_.path(), &admin).ok());
  struct stat info {};
  ASSERT_EQ(stat(server_.path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 077, 0u);
  FILE* file = std::fopen(server_.path().c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::string bytes;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
  std::fclose(file);
  EXPECT_EQ(bytes.find(DbTestServer::password()), std::string::npos);
}

TEST_F(DbConnectionTest, SetPasswordReplacesTheOldOne) {
  ASSERT_TRUE(server_.admin().setPassword(DbTestServer::kUser, "new-Secret").ok());
  std::unique_ptr<DbConnection> connection;
  EXPECT_EQ(DbConnection::logon(server_.path(), DbTestServer::kUser, DbTestServer::password(), &connection).code,
            kLogonDenied);
  EXPECT_TRUE(DbConnection::logon(server_.path(), DbTestServer::kUser, "new-Secret", &connection).ok());
  EXPECT_FALSE(server_.admin().setPassword("NOBODY", "x").ok());
}

TEST_F(DbConnectionTest, SecondSessionSeesOnlyCommittedRows) {
  ASSERT_TRUE(server_.admin().runSqlText("CREATE TABLE T (N NUMBER(10));").ok());
  auto writer = logon();
  auto reader = logon();
  EXPECT_EQ(count(*reader, "T"), 0);
  ASSERT_TRUE(writer->execute("INSERT INTO T VALUES (1)", {}).ok());
  EXPECT_TRUE(writer->hasUncommittedChanges());
  EXPECT_EQ(count(*writer, "T"), 1);
  EXPECT_EQ(count(*reader, "T"), 0);
  ASSERT_TRUE(writer->commit().ok());
  EXPECT_EQ(count(*reader, "T"), 1);  // a reading session sees new commits
  ASSERT_TRUE(writer->execute("INSERT INTO T VALUES (2)", {}).ok());
  ASSERT_TRUE(writer->rollback().ok());
  EXPECT_EQ(count(*writer, "T"), 1);
  EXPECT_EQ(count(*reader, "T"), 1);
  // A session that ends without commit loses its changes.
  ASSERT_TRUE(writer->execute("INSERT INTO T VALUES (3)", {}).ok());
  writer.reset();
  EXPECT_EQ(count(*reader, "T"), 1);
}

// A session runs the same texts again and again; what it answers must follow
// the schema as it is at each run: changed by the session itself, by
// another session, or back to an earlier one by a rollback.
TEST_F(DbConnectionTest, RepeatedStatementsFollowSchemaChanges) {
  auto session = logon();
  auto other = logon();
  // A table of the sessions' own, which they may reshape, as the schema's they may not.
  ASSERT_TRUE(session->execute("CREATE TABLE T (N NUMBER(10))", {}).ok());
  ASSERT_TRUE(session->execute("INSERT INTO T VALUES (1)", {}).ok());
  ASSERT_TRUE(session->commit().ok());
  const std::string selectAll = "SELECT * FROM T";
  auto columns = [&](DbConnection& connection, const std::string& sql) {
    std::vector<std::vector<DbValue>> rows;
    DbStatus status = connection.execute(sql, {}, &rows);
    EXPECT_TRUE(status.ok()) << sql << ": " << status.text;
    return rows.empty() ? size_t{0} : rows[0].size();
  };
  EXPECT_EQ(columns(*session, selectAll), 1u);
  ASSERT_TRUE(session->execute("ALTER TABLE T ADD COLUMN D DATE", {}).ok());
  ASSERT_TRUE(session->execute("UPDATE T SET D = '20260102030405'", {}).ok());
  EXPECT_EQ(columns(*session, selectAll), 2u);
  std::vector<std::vector<DbValue>> rows;
  ASSERT_TRUE(session->execute(selectAll, {}, &rows).ok());
  EXPECT_EQ(rows.at(0).at(1).type(), DbType::Date);  // read as its declared type
  ASSERT_TRUE(session->commit().ok());

  // Another session drops the table: the error is the one a first run gets.
  const std::string selectN = "SELECT N FROM T";
  EXPECT_EQ(columns(*session, selectN), 1u);
  ASSERT_TRUE(other->execute("DROP TABLE T", {}).ok());
  ASSERT_TRUE(other->commit().ok());
  DbStatus repeated = session->execute(selectN, {});
  DbStatus first = logon()->execute(selectN, {});
  EXPECT_FALSE(first.ok());
  EXPECT_EQ(repeated.code, first.code) << repeated.text;
  EXPECT_EQ(repeated.text, first.text);

  // A table made and used inside a transaction that is rolled back, then
  // made again with other columns.
  const std::string selectR = "SELECT * FROM R";
  ASSERT_TRUE(session->execute("CREATE TABLE R (A NUMBER(5))", {}).ok());
  ASSERT_TRUE(session->execute("INSERT INTO R VALUES (7)", {}).ok());
  EXPECT_EQ(columns(*session, selectR), 1u);
  ASSERT_TRUE(session->rollback().ok());
  EXPECT_FALSE(session->execute(selectR, {}).ok());
  ASSERT_TRUE(session->execute("CREATE TABLE R (A VARCHAR2(5), B VARCHAR2(5))", {}).ok());
  ASSERT_TRUE(session->execute("INSERT INTO R VALUES ('x', 'y')", {}).ok());
  EXPECT_EQ(columns(*session, selectR), 2u);
}

// Rows given back lend their storage to the next rows fetched, which hold
// only their own query's values: as many columns as it has, NULLs as NULL,
// short texts over long ones.
TEST_F(DbConnectionTest, RowsGivenBackServeTheNextQueryWithItsOwnValues) {
  auto session = logon();
  ASSERT_TRUE(session->execute("CREATE TABLE T (N NUMBER(10), S VARCHAR2(80), U VARCHAR2(80))", {}).ok());
  const std::string longText(60, 'x');
  ASSERT_TRUE(session->execute("INSERT INTO T VALUES (1, :s, 'a')", {DbValue::text(longText)}).ok());
  ASSERT_TRUE(session->execute("INSERT INTO T VALUES (2, :s, NULL)", {DbValue::text(longText)}).ok());
  std::vector<std::vector<DbValue>> rows;
  ASSERT_TRUE(session->execute("SELECT N, S, U FROM T ORDER BY N", {}, &rows).ok());
  ASSERT_EQ(rows.size(), 2u);
  session->giveBackRows(&rows);
  EXPECT_TRUE(rows.empty());

  auto texts = [](const std::vector<std::vector<DbValue>>& got) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : got) {
      std::vector<std::string>& line = out.emplace_back();
      for (const DbValue& value : row) line.push_back(value.isNull() ? "NULL" : value.toText());
    }
    return out;
  };
  ASSERT_TRUE(session->execute("SELECT U, N FROM T ORDER BY N DESC", {}, &rows).ok());
  EXPECT_EQ(texts(rows), (std::vector<std::vector<std::string>>{{"NULL", "2"}, {"a", "1"}}));
  session->giveBackRows(&rows);
  ASSERT_TRUE(session->execute("SELECT 'b', NULL, N, S FROM T WHERE N = 1", {}, &rows).ok());
  EXPECT_EQ(texts(rows), (std::vector<std::vector<std::string>>{{"b", "NULL", "1", longText}}));
}

// Inside one transaction the schema can change only through the session
// itself: a statement kept from before such a change answers as a first run
// of its text would, error and offset included.
TEST_F(DbConnectionTest, KeptStatementsFollowTheSessionsOwnSchemaChangesInsideATransaction) {
  struct Case {
    const char* what;
    const char* change;
    size_t columns;  // 0: the query fails
  } cases[] = {
      {"dropped", "DROP TABLE R", 0},
      {"made again", "DROP TABLE R; CREATE TABLE R (A NUMBER(5), B NUMBER(5), C NUMBER(5))", 3},
      {"altered", "ALTER TABLE R ADD COLUMN B DATE", 2},
  };
  ASSERT_TRUE(server_.admin().runSqlText("CREATE TABLE W (N NUMBER(10));").ok());
  auto session = logon();
  const std::string query = "SELECT * FROM R";
  for (const Case& c : cases) {
    ASSERT_TRUE(session->execute("INSERT INTO W VALUES (1)", {}).ok());  // a write transaction stays open
    ASSERT_TRUE(session->execute("CREATE TABLE R (A NUMBER(5))", {}).ok());
    ASSERT_TRUE(session->execute("INSERT INTO R (A) VALUES (7)", {}).ok());
    ASSERT_TRUE(session->execute(query, {}).ok());
    std::string change = c.change;
    for (size_t end; !change.empty(); change.erase(0, end == std::string::npos ? end : end + 2)) {
      end = change.find("; ");
      ASSERT_TRUE(session->execute(change.substr(0, end), {}).ok()) << c.what;
    }
    if (c.columns == 3) {
      ASSERT_TRUE(session->execute("INSERT INTO R VALUES (1, 2, 3)", {}).ok());
    }
    std::vector<std::vector<DbValue>> rows;
    DbStatus status = session->execute(query, {}, &rows);
    if (c.columns == 0) {
      DbStatus first = logon()->execute(query, {});
      EXPECT_EQ(status.code, first.code) << c.what << ": " << status.text;
      EXPECT_EQ(status.text, first.text) << c.what;
      EXPECT_EQ(status.parseOffset, first.parseOffset) << c.what;
    } else {
      ASSERT_TRUE(status.ok()) << c.what << ": " << status.text;
      ASSERT_EQ(rows.size(), 1u) << c.what;
      EXPECT_EQ(rows[0].size(), c.columns) << c.what;
    }
    ASSERT_TRUE(session->rollback().ok());
  }
}

// A session lets go of the state it read once its statement or call stops
// reading, not at its next statement: while it holds that state no writer
// can cut the log back, and a session that reads and then waits (a program
// between two of its user's steps) would keep every writer's log growing.
// A query still fetching keeps its read until its rows end.
TEST_F(DbConnectionTest, AReadEndsWhenItsStatementStopsReading) {
  ASSERT_TRUE(server_.admin().runSqlText("CREATE TABLE T (N NUMBER(19));").ok());
  constexpr const char* kQuery = "SELECT N FROM T";
  RoutineDef reads;
  reads.name = "ZQ_TEST_READS";
  reads.body = [](RoutineCall& call) {
    std::vector<std::vector<DbValue>> rows;
    DbStatus status = call.connection().execute(kQuery, {}, &rows);
    if (!status.ok()) call.raise(status);
    return 0;
  };
  // A cursor's query, run to its first row.
  auto firstRow = [](DbConnection& session, std::unique_ptr<DbStatement>* query) {
    DbStatus status = session.prepareForCursor(kQuery, query);
    std::vector<DbBindValue> binds;
    int64_t processed = 0;
    std::vector<DbValue> row;
    if (status.ok()) status = (*query)->execute(binds, &processed);
    if (status.ok()) status = (*query)->fetch(&row);
    return status;
  };
  struct Case {
    const char* what;
    std::function<DbStatus(DbConnection&)> read;
    bool fails = false;
  } cases[] = {
      {"a query fetched to its end", [](DbConnection& session) { return session.execute(kQuery, {}); }},
      {"a query of no row", [](DbConnection& session) { return session.execute("SELECT N FROM T WHERE N < 0", {}); }},
      // The first row's value overflows the engine's integers.
      {"a query that fails as it runs",
       [](DbConnection& session) { return session.execute("SELECT ABS(-9223372036854775807 - N) FROM T", {}); },
       true},
      {"a cursor's query cancelled after its first row",
       [&](DbConnection& session) {
         std::unique_ptr<DbStatement> query;
         DbStatus status = firstRow(session, &query);
         if (query != nullptr) query->cancel();
         return status;
       }},
      {"a cursor's query given back after its first row",
       [&](DbConnection& session) {
         std::unique_ptr<DbStatement> query;
         DbStatus status = firstRow(session, &query);
         if (query != nullptr) session.keepStatement(kQuery, std::move(query), status);
         return status;
       }},
      {"a call of a routine that reads",
       [&](DbConnection& session) {
         std::vector<RoutineArg> args;
         int result = 0;
         return invokeRoutine(session, reads, args, &result);
       }},
  };
  auto session = logon();
  auto writer = logon();
  auto write = [&writer] {
    EXPECT_TRUE(writer->execute("INSERT INTO T VALUES (1)", {}).ok());
    EXPECT_TRUE(writer->commit().ok());
  };
  zqplatform::LockWait wait;
  auto cut = [&] { return zqplatform::cutLog(writer->engine(), &wait); };
  for (const Case& c : cases) {
    // The log holds a commit the read sees, and one after it.
    write();
    EXPECT_EQ(c.read(*session).ok(), !c.fails) << c.what;
    write();
    EXPECT_EQ(cut(), zqplatform::LogCut::kCut) << c.what;
    EXPECT_EQ(count(*session, "T"), count(*writer, "T")) << c.what;
  }
  std::unique_ptr<DbStatement> query;
  write();
  ASSERT_TRUE(firstRow(*session, &query).ok());
  write();
  EXPECT_EQ(cut(), zqplatform::LogCut::kKept);
  std::vector<DbValue> row;
  while (query->fetch(&row).ok()) {
  }
  EXPECT_EQ(cut(), zqplatform::LogCut::kCut);
  session->keepStatement(kQuery, std::move(query), DbStatus::success());
}

// Every opening of the server's file in a process (a log-on, an admin's
// opening) keeps the locks the process holds on it, by which other
// processes know that its sessions are there. Beside two sessions of this
// process, one reading part of a query while the other commits, another
// process (the admin program, a plain engine client) opens the file, reads
// or writes and ends: the query's rows are all of the state it began in,
// every commit is kept, and the file is whole.
TEST_F(DbConnectionTest, NoOpeningLetsGoOfTheProcesssHoldOnTheFile) {
  if (zqtest::programOutput("command -v sqlite3").rfind("failed", 0) == 0) GTEST_SKIP() << "no sqlite3 program here";
  constexpr int kRows = 3000;
  std::string rows = "CREATE TABLE T (N NUMBER(10) PRIMARY KEY, V NUMBER(10)); CREATE TABLE K (N NUMBER(10));";
  for (int n = 1; n <= kRows; ++n) rows += "INSERT INTO T VALUES (" + std::to_string(n) + ", 0);";
  ASSERT_TRUE(server_.admin().runSqlText(rows).ok());
  server_.closeAdmin();
  const std::string path = server_.path();
  const std::string script = server_.folder() + "/update.sql";
  std::ofstream(script) << "UPDATE T SET V = V + 1;\n";
  const std::string client = "sqlite3 -cmd '.timeout 10000' " + path + " ";
  struct Case {
    const char* what;
    std::string command;
    int updates;  // of every row of T
  };
  const Case cases[] = {
      {"the admin program writes", std::string(ZQDBADMIN_PROGRAM) + " run-sql " + path + " " + script, 1},
      {"a plain engine client reads", client + "'SELECT count(*) FROM T'", 0},
      {"a plain engine client writes", client + "'UPDATE T SET V = V + 1'", 1},
      {"a plain engine client copies the log into the file", client + "'PRAGMA wal_checkpoint(PASSIVE)'", 0},
  };
  auto reader = logon();
  auto writer = logon();
  int state = 0;
  int commits = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One more opening of the process, and its end.
    ASSERT_NE(logon(), nullptr);
    EXPECT_GT(zqtest::processLocksOn(path), 0);
    std::unique_ptr<DbStatement> query;
    std::vector<DbBindValue> binds;
    int64_t processed = 0;
    ASSERT_TRUE(reader->prepareForCursor("SELECT V FROM T ORDER BY N", &query).ok());
    ASSERT_TRUE(query->execute(binds, &processed).ok());
    std::vector<DbValue> row;
    int fetched = 0;
    int otherState = 0;
    auto fetch = [&](int most) {
      for (; fetched < most && query->fetch(&row).ok(); ++fetched) otherState += row[0].integerValue() != state;
    };
    fetch(100);
    const std::string output = zqtest::programOutput(c.command + " 2>&1");
    EXPECT_NE(output.rfind("failed", 0), 0u) << output;
    EXPECT_GT(zqtest::processLocksOn(path), 0);
    EXPECT_TRUE(writer->execute("INSERT INTO K VALUES (" + std::to_string(++commits) + ")", {}).ok());
    EXPECT_TRUE(writer->commit().ok());
    fetch(kRows + 1);
    EXPECT_EQ(fetched, kRows);
    EXPECT_EQ(otherState, 0);
    query.reset();
    state += c.updates;
  }
  reader.reset();
  writer.reset();
  EXPECT_EQ(zqtest::programOutput(client + "'SELECT count(*), min(V), max(V) FROM T; SELECT count(*) FROM K; "
                                           "PRAGMA integrity_check'"),
            std::to_string(kRows) + "|" + std::to_string(state) + "|" + std::to_string(state) + "\n" +
                std::to_string(commits) + "\nok\n");
}

TEST_F(DbConnectionTest, WriterWaitsForTheLockAndTimesOut) {
  ASSERT_TRUE(server_.admin().runSqlText("CREATE TABLE T (N NUMBER(10) PRIMARY KEY);").ok());
  auto first = logon();
  EXPECT_EQ(first->busyTimeout(), kDefaultBusyTimeoutMs);
  ASSERT_TRUE(server_.admin().setSetting("BUSY_TIMEOUT_MS", "50").ok());
  auto second = logon();
  EXPECT_EQ(second->busyTimeout(), 50);
  ASSERT_TRUE(first->execute("INSERT INTO T VALUES (1)", {}).ok());
  DbStatus status = second->execute("INSERT INTO T VALUES (2)", {});
  EXPECT_EQ(status.code, kLockTimeout) << status.text;
  EXPECT_NE(status.text.find("the wait for the write lock timed out after 0."), std::string::npos) << status.text;
  ASSERT_TRUE(first->commit().ok());
  EXPECT_TRUE(second->execute("INSERT INTO T VALUES (2)", {}).ok());
  EXPECT_EQ(second->execute("INSERT INTO T VALUES (1)", {}).code, kUniqueViolated);
  EXPECT_TRUE(second->commit().ok());  // the failed statement alone is undone
  EXPECT_EQ(count(*first, "T"), 2);
}

// A session of another process holds the write lock; a session that
// writes meanwhile waits, and goes on as soon as the other's transaction
// ends, however it ends: by commit, by rollback, or with its process killed.
TEST_F(DbConnectionTest, WriterWaitsForAnotherProcesssTransactionAndGoesOnWhenItEnds) {
  ASSERT_TRUE(server_.admin().runSqlText("CREATE TABLE T (N NUMBER(10) PRIMARY KEY);").ok());
  server_.closeAdmin();  // no connection crosses a fork
  struct Case {
    char end;  // what the holder is told: commit, rollback, or nothing before it is killed
    int64_t rows;
  } cases[] = {{'c', 2}, {'r', 1}, {'k', 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    std::unique_ptr<DbConnection> session;
    zqtest::HoldingProcess holder(
        [&] {
          return DbConnection::logon(server_.path(), DbTestServer::kUser, DbTestServer::password(), &session).ok() &&
                 session->execute("INSERT INTO T VALUES (1)", {}).ok();
        },
        [&] { return (c.end == 'c' ? session->commit() : session->rollback()).ok(); });
    ASSERT_TRUE(holder.holds());
    auto waiter = logon();
    auto writing = std::async(std::launch::async, [&] { return waiter->execute("INSERT INTO T VALUES (2)", {}); });
    EXPECT_EQ(writing.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    if (c.end == 'k') {
      holder.kill();
    } else {
      EXPECT_TRUE(holder.letGo());
    }
    DbStatus status = writing.get();
    EXPECT_TRUE(status.ok()) << status.text;
    ASSERT_TRUE(waiter->commit().ok());
    EXPECT_EQ(count(*waiter, "T"), c.rows);
    ASSERT_TRUE(waiter->execute("DELETE FROM T", {}).ok());
    ASSERT_TRUE(waiter->commit().ok());
  }
}

// A session whose transaction has read, and then writes while another
// session holds the write lock, waits for the lock and goes on once the
// other commits; so does a routine that writes after it read.
TEST_F(DbConnectionTest, WriterThatReadFirstWaitsForTheLockThenGoesOn) {
  ASSERT_TRUE(server_.admin().runSqlText("CREATE TABLE T (N NUMBER(10) PRIMARY KEY);").ok());
  RoutineDef readThenWrite;
  readThenWrite.name = "ZQ_TEST_READ_THEN_WRITE";
  readThenWrite.writes = true;
  readThenWrite.body = [](RoutineCall& call) {
    std::vector<std::vector<DbValue>> rows;
    DbStatus status = call.connection().execute("SELECT COUNT(*) FROM T", {}, &rows);
    if (status.ok())
      status =
          call.connection().execute("INSERT INTO T VALUES (:n)", {DbValue::integer(100 + rows[0][0].integerValue())});
    if (!status.ok()) call.raise(status);
    return 0;
  };
  struct Case {
    const char* what;
    std::function<DbStatus(DbConnection&)> write;
  } cases[] = {
      {"a statement", [](DbConnection& session) { return session.execute("INSERT INTO T VALUES (2)", {}); }},
      {"a routine",
       [&](DbConnection& session) {
         std::vector<RoutineArg> args;
         int result = 0;
         return invokeRoutine(session, readThenWrite, args, &result);
       }},
  };
  auto first = logon();
  auto second = logon();
  for (const Case& c : cases) {
    ASSERT_TRUE(second->execute("DELETE FROM T", {}).ok());
    ASSERT_TRUE(second->commit().ok());
    EXPECT_EQ(count(*second, "T"), 0) << c.what;  // the second session reads before it writes
    ASSERT_TRUE(first->execute("INSERT INTO T VALUES (1)", {}).ok());
    std::atomic<bool> writing{false};
    DbStatus status;
    std::thread writer([&] {
      writing = true;
      status = c.write(*second);
    });
    while (!writing) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(first->commit().ok());
    writer.join();
    EXPECT_TRUE(status.ok()) << c.what << ": " << status.text;
    ASSERT_TRUE(second->commit().ok());
    EXPECT_EQ(count(*first, "T"), 2) << c.what;
  }
}

// A session's statement ends at the server's time limit, an endless read
// and an endless write alike, with an error naming the limit; the write is
// undone and its lock let go, so another session writes at once, and the
// session itself goes on.
TEST_F(DbConnectionTest, AStatementEndsAtTheSessionsTimeLimit) {
  ASSERT_TRUE(server_.admin().runSqlText("CREATE TABLE T (N NUMBER(10));").ok());
  ASSERT_TRUE(server_.admin().setSetting(StatementLimits::kTimeSetting, "100").ok());
  const char* endless = "WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C)";
  auto session = logon();
  auto other = logon();
  other->setBusyTimeout(100);
  for (const std::string& statement : {std::string(endless) + " SELECT COUNT(*) FROM C",
                                       std::string("INSERT INTO T ") + endless + " SELECT X FROM C"}) {
    SCOPED_TRACE(statement);
    DbStatus status = session->execute(statement, {});
    EXPECT_EQ(status.code, kTimeLimitReached);
    EXPECT_NE(status.text.find("limit of 100 ms (server setting STATEMENT_TIME_LIMIT_MS)"), std::string::npos)
        << status.text;
    EXPECT_TRUE(other->execute("INSERT INTO T VALUES (1)", {}).ok());
    EXPECT_TRUE(other->commit().ok());
  }
  EXPECT_EQ(count(*session, "T"), 2);
  // The administrator's own work runs past it.
  int64_t counted = 0;
  ASSERT_TRUE(
      server_.admin()
          .queryInteger(std::string(endless) + " SELECT COUNT(*) FROM (SELECT X FROM C LIMIT 1500000)", {}, &counted)
          .ok());
  EXPECT_EQ(counted, 1500000);
}

// No value, row or statement of a session exceeds the server's value limit:
// 256 MB unless set, the administrator unlimited.
TEST_F(DbConnectionTest, AValuePastTheSessionsValueLimitIsRefused) {
  auto unset = logon();
  EXPECT_EQ(unset->limits().valueBytes(), StatementLimits::kDefaultValueBytes);
  DbStatus status = unset->execute("SELECT LENGTH(RANDOMBLOB(999999999))", {});
  EXPECT_EQ(status.code, kValueTooLarge);
  EXPECT_NE(status.text.find("limit of 268435456 bytes (server setting STATEMENT_VALUE_LIMIT_BYTES)"),
            std::string::npos)
      << status.text;

  ASSERT_TRUE(server_.admin().setSetting(StatementLimits::kValueSetting, "1000").ok());
  auto session = logon();
  struct Case {
    const char* statement;
    int code;
  };
  const Case cases[] = {
      {"SELECT LENGTH(RANDOMBLOB(1000))", kOk},
      {"SELECT LENGTH(RANDOMBLOB(1001))", kValueTooLarge},
      {"SELECT LENGTH(ZEROBLOB(5000))", kValueTooLarge},
      {"SELECT LENGTH(HEX(RANDOMBLOB(600)))", kValueTooLarge},
  };
  for (const Case& c : cases) {
    status = session->execute(c.statement, {});
    EXPECT_EQ(status.code, c.code) << c.statement << ": " << status.text;
  }
  int64_t length = 0;
  ASSERT_TRUE(server_.admin().queryInteger("SELECT LENGTH(RANDOMBLOB(5000))", {}, &length).ok());
  EXPECT_EQ(length, 5000);
}

// An admin transaction keeps all its scripts or none of them; a script in
// it cannot commit part of it.
TEST_F(DbConnectionTest, AdminTransactionKeepsAllOrNone) {
  DbServer& admin = server_.admin();
  ASSERT_TRUE(admin.runSqlText("CREATE TABLE T (N NUMBER(10));").ok());
  struct Case {
    const char* what;
    const char* second;
    bool kept;
  } cases[] = {
      {"both scripts run", "INSERT INTO T VALUES (2);", true},
      {"the second fails", "INSERT INTO NOWHERE VALUES (2);", false},
      {"the second commits", "INSERT INTO T VALUES (2); COMMIT;", false},
  };
  auto rows = [&] {
    int64_t n = -1;
    EXPECT_TRUE(admin.queryInteger("SELECT COUNT(*) FROM T", {}, &n).ok());
    return n;
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(admin.runSqlText("DELETE FROM T;").ok());
    DbStatus status = admin.inTransaction([&] {
      DbStatus first = admin.runSqlText("INSERT INTO T VALUES (1);");
      return first.ok() ? admin.runSqlText(c.second) : first;
    });
    EXPECT_EQ(status.ok(), c.kept) << c.what << ": " << status.text;
    EXPECT_EQ(rows(), c.kept ? 2 : 0) << c.what;
  }
  // After a transaction the scripts commit on their own again.
  ASSERT_TRUE(admin.runSqlText("DELETE FROM T; COMMIT; INSERT INTO T VALUES (4);").ok());
  EXPECT_EQ(rows(), 1);
}

// A write a routine holds back is made at the commit; one that fails there
// is no commit: the transaction is rolled back and the failure returned.
class HeldInsert : public PendingWrites {
 public:
  DbStatus write(DbConnection& connection) override {
    return failure.ok() ? connection.execute("INSERT INTO T VALUES (2)", {}) : failure;
  }
  void discard() override {}
  DbStatus failure;
};

TEST_F(DbConnectionTest, AWriteHeldByARoutineIsMadeAtCommitOrTheCommitFails) {
  ASSERT_TRUE(server_.admin().runSqlText("CREATE TABLE T (N NUMBER(10));").ok());
  HeldInsert held;
  auto holding = [&held](bool holdsWrites) {
    return RoutineDef{"ZQT_HOLD",
                      {},
                      [&held](RoutineCall& call) {
                        DbStatus status = call.connection().execute("INSERT INTO T VALUES (1)", {});
                        if (!status.ok() || !call.connection().holdWrites(&held)) call.raise(kInternal, "not held");
                        return 0;
                      },
                      holdsWrites};
  };
  auto session = logon();
  auto other = logon();
  std::vector<RoutineArg> args;
  int result = 0;
  // Only a routine defined to hold writes may.
  EXPECT_FALSE(session->holdWrites(&held));
  EXPECT_FALSE(invokeRoutine(*session, holding(false), args, &result).ok());

  ASSERT_TRUE(invokeRoutine(*session, holding(true), args, &result).ok());
  ASSERT_TRUE(session->commit().ok());
  EXPECT_EQ(count(*other, "T"), 2);

  held.failure = DbStatus::error(kInternal, "the held write failed");
  ASSERT_TRUE(invokeRoutine(*session, holding(true), args, &result).ok());
  DbStatus committed = session->commit();
  EXPECT_EQ(committed.text, held.failure.text);
  EXPECT_FALSE(session->hasUncommittedChanges());
  EXPECT_EQ(count(*session, "T"), 2);
  EXPECT_EQ(count(*other, "T"), 2);
}

// An array argument's rows are checked after the body, which a call made a
// unit only on request could not undo.
TEST(RoutineRegistryTest, ARoutineMadeAUnitOnRequestTakesNoArray) {
  RoutineRegistry registry;
  RoutineDef routine{"ZQT_ROWS", {{"ROWS", DbType::Integer, ParamMode::Out, true}}, [](RoutineCall&) { return 0; }};
  EXPECT_TRUE(registry.add(routine));
  routine.unitOnRequest = true;
  EXPECT_FALSE(registry.add(routine));
}

// The engine belongs to the whole process: a program that opens servers may
// use it for files of its own, with its own memory limits, which hold only
// while the engine counts what it allocates. Opening a server leaves that on.
TEST_F(DbConnectionTest, TheEngineStillCountsItsMemoryForTheRestOfTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, where the server is opened first
  EXPECT_EXIT(
      {
        auto connection = logon();
        std::exit(connection != nullptr && sqlite3_memory_used() > 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ServerPathTest, NamesMapToFilesByTheDocumentedRule) {
  std::string path;
  ASSERT_EQ(unsetenv("ZQ_DBSERVER_DIR"), 0);
  EXPECT_TRUE(resolveServerPath("ZQDEV", &path));
  EXPECT_EQ(path, "./ZQDEV.db");
  setenv("ZQ_DBSERVER_DIR", "/srv/db", 1);
  EXPECT_TRUE(resolveServerPath("ZQDEV", &path));
  EXPECT_EQ(path, "/srv/db/ZQDEV.db");
  EXPECT_TRUE(resolveServerPath("rel/x.db", &path));
  EXPECT_EQ(path, "rel/x.db");
  for (const char* bad : {"", ".hidden", "a b", "x\\y"}) EXPECT_FALSE(resolveServerPath(bad, &path)) << bad;
  unsetenv("ZQ_DBSERVER_DIR");
}

}  // namespace
}  // namespace zqdb

namespace zqdb {
namespace {

// On a full disk a session still logs on and reads, also when no other
// session kept the server open: log-on needs no room. A write fails with
// the engine's "disk full", and goes through once there is room again.
TEST(FullDiskTest, ASessionLogsOnAndReadsAndWritesOnceThereIsRoom) {
  zqtest::FullDisk disk;
  if (!disk.ok()) GTEST_SKIP() << "the full-disk layer could not be put under the database files";
  std::unique_ptr<DbTestServer> server = std::make_unique<DbTestServer>();
  ASSERT_TRUE(server->status().ok()) << server->status().text;
  ASSERT_TRUE(server->admin().runSqlText("CREATE TABLE T (N INTEGER); INSERT INTO T VALUES (1)").ok());
  const std::string path = server->path();
  server->closeAdmin();  // the last connection goes: nothing keeps the server open

  disk.fill();
  std::unique_ptr<DbConnection> connection;
  DbStatus status = DbConnection::logon(path, DbTestServer::kUser, DbTestServer::password(), &connection);
  ASSERT_TRUE(status.ok()) << status.text;
  std::vector<std::vector<DbValue>> rows;
  status = connection->execute("SELECT N FROM T", {}, &rows);
  ASSERT_TRUE(status.ok()) << status.text;
  ASSERT_EQ(rows.size(), 1u);
  status = connection->execute("INSERT INTO T VALUES (2)", {}, nullptr);
  if (status.ok()) status = connection->commit();
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.text.find("disk is full"), std::string::npos) << status.text;
  EXPECT_GT(disk.refusals(), 0);
  // The refused change is dropped; what follows shows the session at work again.
  (void)connection->rollback();

  disk.clear();
  ASSERT_TRUE(connection->execute("INSERT INTO T VALUES (2)", {}, nullptr).ok());
  ASSERT_TRUE(connection->commit().ok());
  rows.clear();
  ASSERT_TRUE(connection->execute("SELECT COUNT(*) FROM T", {}, &rows).ok());
  EXPECT_EQ(rows[0][0].integerValue(), 2);
}

// A call that adds data asks roomToAdd first: below the server's
// DISK_RESERVE_BYTES (read at log-on; a value that is no byte count is the
// default, one below the least that earlier builds took is the least) it
// answers the engine's "disk full", and room
// again once the file system reports enough free.
TEST(FullDiskTest, RoomToAddKeepsTheServersReserve) {
  zqtest::FullDisk disk;
  DbTestServer server;
  ASSERT_TRUE(server.status().ok()) << server.status().text;
  struct Case {
    const char* setting;  // nullptr: none
    int64_t reserve;
    bool roomAt1Mb;
  };
  const Case cases[] = {{nullptr, DbConnection::kDefaultDiskReserveBytes, false},
                        {"2097152", 2097152, false},
                        {"524288", zqplatform::StoreRoom::kLeastReserve, true},
                        {"0", zqplatform::StoreRoom::kLeastReserve, true},
                        {"-1", DbConnection::kDefaultDiskReserveBytes, false},
                        {"8 MB", DbConnection::kDefaultDiskReserveBytes, false}};
  for (const Case& c : cases) {
    if (c.setting != nullptr) {
      ASSERT_TRUE(server.admin().setSetting("DISK_RESERVE_BYTES", c.setting).ok());
    }
    std::unique_ptr<DbConnection> session;
    ASSERT_TRUE(DbConnection::logon(server.path(), DbTestServer::kUser, DbTestServer::password(), &session).ok());
    EXPECT_EQ(session->diskReserve(), c.reserve) << (c.setting ? c.setting : "none");
    disk.reportFree(1 << 20);
    DbStatus room = session->roomToAdd(0);
    EXPECT_EQ(room.ok(), c.roomAt1Mb) << (c.setting ? c.setting : "none");
    if (!room.ok()) {
      EXPECT_NE(room.text.find("database or disk is full"), std::string::npos) << room.text;
    }
    disk.reportFree(c.reserve);
    EXPECT_TRUE(session->roomToAdd(0).ok()) << (c.setting ? c.setting : "none");
    disk.reportFree(-1);
  }
}

}  // namespace
}  // namespace zqdb
