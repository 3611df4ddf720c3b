// The controls as the program makes them: by ProgID, from the control
// library of the chosen build, with one handle table for every instance.
#include "testtool/core/ControlFactory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "gtest/gtest.h"
#include "platform/common/StoreFilePath.h"
#include "platform/dbserver/DbConnection.h"
#include "schema/routines/FormatTestServer.h"
#include "schema/routines/SchemaFiles.h"
#include "testsupport/DbTestServer.h"
#include "testsupport/OtherUser.h"
#include "testsupport/ProgramOutput.h"
#include "testtool/core/ErrorReport.h"
#include "testtool/core/MessageInput.h"
#include "testtool/core/RuleTest.h"
#include "testtool/core/SessionLogin.h"
#include "testtool/core/TestDoubles.h"

namespace {

class ControlFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.status().ok()); }

  int connect(ZQObjs& objs, int32_t session, const char* password) {
    return objs.dbmsConnect(session, server.path(), zqdb::DbTestServer::kUser, password, "db");
  }

  zqdb::DbTestServer server;
  ControlFactory factory{ZQ_TESTTOOL_CONTROL_DIR, kDefaultObjectLibrary};
};

TEST_F(ControlFactoryTest, TheFirstBuildAnswersForKindOneOnly) {
  std::unique_ptr<ZQObjs> objs = factory.createObjs(kObjsProgId);
  EXPECT_TRUE(objs->queueIsValidSessionType(1));
  EXPECT_FALSE(objs->queueIsValidSessionType(2));
  EXPECT_FALSE(objs->queueIsValidSessionType(3));
  EXPECT_TRUE(objs->dbmsIsVandb(1));
  EXPECT_FALSE(objs->dbmsIsVandb(2));
}

TEST_F(ControlFactoryTest, HandlesMadeThroughOneInstanceServeTheOthers) {
  std::unique_ptr<ZQObjs> mainWindow = factory.createObjs(kObjsProgId);
  std::unique_ptr<ZQObjs> page = factory.createObjs(kObjsProgId);
  int32_t refused = 0;
  int32_t session = 0;
  ASSERT_EQ(mainWindow->dbmsCreate(refused), 1);
  ASSERT_EQ(mainWindow->dbmsCreate(session), 1);
  EXPECT_NE(session, 0);
  EXPECT_NE(session, refused);
  EXPECT_EQ(connect(*page, refused, "wrong"), 0);
  EXPECT_EQ(connect(*page, session, zqdb::DbTestServer::password()), 1);
  EXPECT_EQ(page->dbmsBeginXact(session), 1);
  EXPECT_EQ(mainWindow->dbmsRollbackXact(session), 1);
  // Releasing a handle as another kind leaves its object.
  EXPECT_EQ(page->queueDisconnect(session), 0);
  EXPECT_EQ(page->ruleRelease(session), 0);
  EXPECT_EQ(mainWindow->dbmsBeginXact(session), 1);
}

// The log-on as the main window runs it, typing the server, user and
// password; the texts of the boxes it showed.
std::vector<std::string> LogOnErrors(ZQObjs& objs, const std::string& server, const std::string& password) {
  TypedLogin typing(server, zqdb::DbTestServer::kUser, password);
  MemorySettings settings;
  ScriptedPrompt prompt;
  SessionHandles handles;
  ConnectSessions(objs, settings, prompt, typing, handles);
  return prompt.errors;
}

// A refused log-on keeps the handle's general text, and the database's own
// reason follows it on a line of its own; the box the log-on shows ends with
// the reason, not with a line end.
TEST_F(ControlFactoryTest, ARefusedLogOnSaysWhy) {
  std::string notADatabase = server.folder() + "/garbage.db";
  {
    std::ofstream garbage(notADatabase);
    garbage << std::string(4096, 'x');
  }
  struct Case {
    const char* name;
    std::string server;
    std::string password;
    const char* reason;
  };
  const Case cases[] = {
      {"wrong password", server.path(), "wrong", "wrong user name or password"},
      {"no such server", server.folder() + "/missing.db", zqdb::DbTestServer::password(),
       "does not resolve to a server"},
      {"a file that is no server", notADatabase, zqdb::DbTestServer::password(), "file is not a database"},
  };
  std::unique_ptr<ZQObjs> objs = factory.createObjs(kObjsProgId);
  for (const Case& c : cases) {
    int32_t session = 0;
    objs->dbmsCreate(session);
    ASSERT_EQ(objs->dbmsConnect(session, c.server, zqdb::DbTestServer::kUser, c.password, "db"), 0) << c.name;
    std::string text;
    objs->dbmsGetErrorMsg(session, text);
    EXPECT_EQ(text.rfind("General DB Error.  Use DB Handle to get specific DBMS Error.\n", 0), 0u) << c.name << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << c.name << ": " << text;
    std::string reason = text.substr(0, text.find_last_not_of('\n') + 1);
    EXPECT_EQ(LogOnErrors(*objs, c.server, c.password),
              (std::vector<std::string>{"Could not connect to database.\n\n" + reason}))
        << c.name;
  }
}

// A server file that the user may not open: the log-on says so, and names
// the file, rather than that the name does not resolve; and a file the user
// may read in a folder he may not write, which the server would read were
// the folder to take its log files beside it: the folder is named, not the
// file's mode. Where the test may switch users it logs on as another user
// in a child process; else the file is closed to its owner too.
TEST_F(ControlFactoryTest, ALogOnToAServerFileTheUserMayNotOpenSaysWhy) {
  const bool root = geteuid() == 0;
  const passwd* nobody = getpwnam("nobody");
  if (root && nobody == nullptr) GTEST_SKIP() << "no user to switch to";
  const std::string owner = root ? "owned by user root, " : "";
  struct Case {
    const char* name;
    mode_t file;
    mode_t folder;
    std::string why;
    bool logFiles = true;  // the log files the server left beside the file
  };
  const std::string folder = server.folder() + (server.folder().back() == '/' ? "" : "/");
  const Case cases[] = {
      // Only the file is closed: the folder lets the other user through.
      {"a file closed to the user", static_cast<mode_t>(root ? 0600 : 0), 0755,
       server.path() + ": Permission denied to read (" + owner + (root ? "mode 0600)" : "mode 0000)")},
      // Its owner would make the log files, and the folder is what stops
      // him; another user who may only read the file makes none, so their
      // absence is what stops him, wherever the file lies.
      {"a read-only file in a folder the user may not write", 0444, 0555,
       root ? server.path() +
                  ": its log files are not there, and a user who may not write the file (Permission denied to write "
                  "(owned by user root, mode 0444)) makes none"
            : server.path() + ": folder " + folder + ": Permission denied to write (mode 0555)",
       false},
  };
  server.closeAdmin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.logFiles) zqplatform::removeLeftLogFiles(server.path());
    ASSERT_EQ(chmod(server.path().c_str(), c.file), 0);
    ASSERT_EQ(chmod(server.folder().c_str(), c.folder), 0);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(out[0]);
      if (root && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) _exit(3);
      ControlFactory mine(ZQ_TESTTOOL_CONTROL_DIR, kDefaultObjectLibrary);
      std::unique_ptr<ZQObjs> objs = mine.createObjs(kObjsProgId);
      std::vector<std::string> errors = LogOnErrors(*objs, server.path(), zqdb::DbTestServer::password());
      std::string said = errors.empty() ? "" : errors.front();
      _exit(write(out[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 4);
    }
    close(out[1]);
    std::string said;
    char buffer[512];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    chmod(server.folder().c_str(), 0700);
    chmod(server.path().c_str(), 0600);
    // The reason's start is what tells the cases apart (the whole of a long
    // one arrives: LongRefusals below).
    const std::string expected =
        "Could not connect to database.\n\nGeneral DB Error.  Use DB Handle to get specific DBMS Error.\n"
        "ZQDB-01031: insufficient privileges: the server's file " +
        c.why;
    EXPECT_EQ(said.substr(0, expected.size()), expected);
  }
}

// A folder whose path is `length` letters long once DbTestServer has made
// its own folder in parent(), the letters it adds taken in turn from
// `letters` (each of one or more bytes), in names of at most 100 letters;
// every user may pass through it. It goes with what it holds.
class LongFolder {
 public:
  LongFolder(size_t length, const std::vector<std::string>& letters) {
    char pattern[] = "/tmp/zq-reason-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    top_ = pattern;
    chmod(top_.c_str(), 0755);
    parent_ = top_;
    const size_t serverFolder = std::string("/zqdbtest-XXXXXX").size();
    size_t added = 0;
    for (size_t left = length - serverFolder - top_.size(); left > 0;) {
      // A name of one letter at least, and none left over for a name of none.
      size_t count = std::min<size_t>(left - 1, 100);
      if (left - count - 1 == 1) --count;
      parent_ += "/";
      for (size_t i = 0; i < count; ++i) parent_ += letters[added++ % letters.size()];
      left -= count + 1;
      std::filesystem::create_directory(parent_);
      chmod(parent_.c_str(), 0755);
    }
  }
  ~LongFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(top_, ignored);
  }
  const std::string& top() const { return top_; }
  const std::string& parent() const { return parent_; }

 private:
  std::string top_;
  std::string parent_;
};

// The letters of a UTF-8 text.
size_t lettersOf(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The messages of a log, each line that continues a long one joined to it.
std::string joinedLog(const std::string& path) {
  std::ifstream log(path);
  std::string joined;
  constexpr std::string_view kContinued = "(continued) ";
  for (std::string line; std::getline(log, line);) {
    const size_t continued = line.find(kContinued);
    if (continued == std::string::npos) {
      joined += "\n" + line;
    } else {
      joined += line.substr(continued + kContinued.size());
    }
  }
  return joined;
}

// The longest reasons the server gives for a refused log-on, its file in
// folders of 100 to 300 letters, of one byte and of two (e acute): log
// files another user left there, which the file's owner does not use; the
// owner's log files, which he has not shared yet; a user who may
// only read the file, whose log files are not there; and no file there,
// also at a path longer than a line of the log. The whole reason, as the
// server words it, reaches the log-on's box (where the tool's texts show
// each e acute as its one byte) and the log of the process that logged on,
// however long the path makes it.
TEST(LongRefusals, ArriveWholeInTheLogOnsBoxAndTheLog) {
  if (geteuid() != 0) GTEST_SKIP() << "two users of their own need the superuser";
  constexpr uid_t kUser = 65534;   // logs on
  constexpr uid_t kOther = 65533;  // left the log files
  // Every other letter an e acute: the engine opens no file whose path is
  // longer than 512 bytes.
  const std::vector<std::string> plain = {"f"};
  const std::vector<std::string> eAcute = {"f", "\xc3\xa9"};
  const std::pair<size_t, std::vector<std::string>> folders[] = {{100, plain}, {146, plain},  {200, plain},
                                                                 {300, plain}, {200, eAcute}, {300, eAcute}};
  // A log-on to the server's file at path as kUser is refused; the whole
  // reason reaches the log-on's box and the log (written in folder).
  int made = 0;
  auto expectWholeRefusal = [&](const std::string& path, const std::string& folder) {
    const std::string alerts = folder + "/alerts-" + std::to_string(++made) + ".log";
    std::ofstream{alerts};
    ASSERT_EQ(chown(alerts.c_str(), kUser, kUser), 0);
    EXPECT_TRUE(zqtest::runAsUser(kUser, [&] {
      std::unique_ptr<zqdb::DbConnection> session;
      const zqdb::DbStatus refused =
          zqdb::DbConnection::logon(path, zqdb::DbTestServer::kUser, zqdb::DbTestServer::password(), &session);
      ASSERT_FALSE(refused.ok());
      EXPECT_NE(refused.text.find(path), std::string::npos) << refused.text;
      setenv("ZQ_ALERT_FILE_NAME", alerts.c_str(), 1);
      setenv("ZQ_TEST_PASSWORD", zqdb::DbTestServer::password(), 1);
      const std::string boxes =
          zqtest::programOutput(std::string(ZQ_TESTTOOL_LOGON_BOXES) + " " + ZQ_TESTTOOL_CONTROL_DIR + " '" + path +
                                "' " + zqdb::DbTestServer::kUser);
      EXPECT_EQ(boxes.rfind("Could not connect to database.\n\n", 0), 0u) << boxes;
      const std::string shown = ShownFileName(refused.text);
      EXPECT_TRUE(boxes.ends_with(": " + shown + "\f")) << boxes << "\nnot ending with\n" << shown;
      const std::string logged = joinedLog(alerts);
      EXPECT_NE(logged.find(": " + refused.text), std::string::npos) << logged << "\nnot holding\n" << refused.text;
    }));
  };
  for (const auto& [length, letters] : folders) {
    SCOPED_TRACE(std::to_string(length) + " letters of " + letters.back());
    LongFolder folder(length, letters);
    zqdb::DbTestServer server(zqdb::DbTestServer::kUser, "test.db", folder.parent());
    ASSERT_TRUE(server.status().ok()) << server.status().text;
    ASSERT_EQ(lettersOf(server.folder()), length);
    server.closeAdmin();
    const std::string path = server.path();
    ASSERT_EQ(chmod(server.folder().c_str(), 01777), 0);
    auto makeLogFiles = [&](uid_t owner) {
      for (const char* suffix : {"-wal", "-shm"}) {
        const std::string log = path + suffix;
        std::ofstream{log};
        ASSERT_EQ(chown(log.c_str(), owner, owner), 0);
        ASSERT_EQ(chmod(log.c_str(), 0600), 0);
      }
    };
    struct Case {
      const char* name;
      std::function<void()> arrange;
    };
    const Case cases[] = {
        {"log files another user left",
         [&] {
           ASSERT_EQ(chown(path.c_str(), kUser, kUser), 0);
           ASSERT_EQ(chmod(path.c_str(), 0644), 0);
           makeLogFiles(kOther);
         }},
        {"the owner's log files, not shared yet",
         [&] {
           ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
           makeLogFiles(0);
         }},
        {"a user who may only read the file, without its log files",
         [&] {
           for (const char* suffix : {"-wal", "-shm"}) ASSERT_EQ(::unlink((path + suffix).c_str()), 0);
           ASSERT_EQ(chmod(path.c_str(), 0444), 0);
         }},
        {"no file", [&] { ASSERT_EQ(unlink(path.c_str()), 0); }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_NO_FATAL_FAILURE(c.arrange());
      expectWholeRefusal(path, folder.top());
    }
  }
  // No file, its path of 2,400 bytes: more than a line of the log holds.
  LongFolder folder(100, plain);
  std::string path = folder.top();
  for (int level = 0; level < 12; ++level) {
    path += "/";
    for (int i = 0; i < 100; ++i) path += "\xc3\xa9";
  }
  expectWholeRefusal(path + "/orders.db", folder.top());
}

TEST_F(ControlFactoryTest, AHandleOfAnotherKindOrNoneFails) {
  std::unique_ptr<ZQObjs> objs = factory.createObjs(kObjsProgId);
  int32_t session = 0;
  int32_t queue = 0;
  objs->dbmsCreate(session);
  objs->queueCreate(queue);
  EXPECT_EQ(objs->dbmsBeginXact(queue), 0);
  EXPECT_EQ(objs->formatterConnect(session, session), 0);
  EXPECT_EQ(objs->dbmsBeginXact(0), 0);
  std::string text;
  EXPECT_EQ(objs->queueGetErrorMsg(4711, text), 0);
  // A queue on no session fails with the queue's own record.
  EXPECT_EQ(objs->queueConnect(queue, session, "Q1", 0), 0);
  EXPECT_EQ(objs->queueGetErrorMsg(queue, text), 1) << objs->queueGetErrorNo(queue);
  EXPECT_EQ(text, "No vqueue created. Could not get error no.");
  // A disconnected queue's handle is gone, and so is a released rule's.
  EXPECT_EQ(objs->queueDisconnect(queue), 1);
  EXPECT_EQ(objs->queueGetErrorMsg(queue, text), 0);
  int32_t rule = 0;
  objs->ruleCreate(rule);
  EXPECT_EQ(objs->ruleDisconnect(rule), 1);
  EXPECT_EQ(objs->ruleRelease(rule), 1);
  EXPECT_EQ(objs->ruleDisconnect(rule), 0);
  EXPECT_EQ(objs->ruleRelease(rule), 0);
}

TEST_F(ControlFactoryTest, AMissingBuildOrUnknownControlIsAbsent) {
  ControlFactory other(ZQ_TESTTOOL_CONTROL_DIR, "velqor_none");
  std::unique_ptr<ZQObjs> absent[] = {other.createObjs(kObjsProgId), factory.createObjs("ZQOBJS.Other.1")};
  for (auto& objs : absent) {
    int32_t session = 7;
    EXPECT_EQ(objs->dbmsCreate(session), 0);
    EXPECT_EQ(session, 0);
    EXPECT_FALSE(objs->dbmsIsVandb(1));
    EXPECT_FALSE(objs->queueIsValidSessionType(1));
  }
  ControlFactory empty("/nonexistent", kDefaultObjectLibrary);
  EXPECT_FALSE(empty.createObjs(kObjsProgId)->dbmsIsVandb(1));
  EXPECT_NE(empty.loadError(), "");
}

// Without its control the log-on fails, and says why: an unknown build (as
// the environment may name one) or a control library that did not load.
TEST_F(ControlFactoryTest, ALogOnWithoutTheControlSaysWhy) {
  ControlFactory unknown(ZQ_TESTTOOL_CONTROL_DIR, "velqor_none");
  ControlFactory missing("/nonexistent", kDefaultObjectLibrary);
  const std::pair<ControlFactory*, std::string> cases[] = {
      {&unknown, "unknown object library 'velqor_none' (velqor or velqor_syb)"},
      {&missing,
       "control library not loaded: /nonexistent/libvantivo_objs.so: cannot open shared object file: No "
       "such file or directory"},
  };
  for (const auto& [factory, reason] : cases) {
    std::unique_ptr<ZQObjs> objs = factory->createObjs(kObjsProgId);
    EXPECT_EQ(LogOnErrors(*objs, server.path(), zqdb::DbTestServer::password()),
              (std::vector<std::string>{"Could not connect to database.\n\n" + reason}));
  }
}

TEST(ObjectLibraryFromEnvironment, AnUnknownNameIsSaidOnStandardErrorAndKept) {
  struct Case {
    const char* value;
    const char* library;
    const char* said;
  };
  const Case cases[] = {
      {nullptr, "velqor", ""},
      {"", "velqor", ""},
      {"velqor_syb", "velqor_syb", ""},
      {"oracle", "oracle", "vantivo: VANTIVO_OBJECT_LIBRARY: unknown object library 'oracle' (velqor or velqor_syb)\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream errors;
    EXPECT_EQ(ObjectLibraryFromEnvironment(c.value, errors), c.library) << (c.value ? c.value : "(unset)");
    EXPECT_EQ(errors.str(), c.said);
  }
}

TEST_F(ControlFactoryTest, WithoutTheRuleManagerControlEveryCallFails) {
  ControlFactory empty("/nonexistent", kDefaultObjectLibrary);
  std::unique_ptr<ZQMgrs> absent[] = {empty.createMgrs(kMgrsProgId), factory.createMgrs("ZQMGRS.Other.1")};
  for (auto& mgrs : absent) {
    int32_t manager = 5;
    mgrs->create(manager);
    EXPECT_EQ(manager, 0);
    EXPECT_EQ(mgrs->connect(manager, 1), 0);
    EXPECT_EQ(mgrs->getSubscriptionCount(manager), 0);
  }
}

// Without the rule-manager control, Test Rule evaluates and then says in
// its box why it cannot show the rules.
TEST_F(ControlFactoryTest, TestRuleWithoutTheRuleManagerControlSaysWhy) {
  ControlFactory missing("/nonexistent", kDefaultObjectLibrary);
  const std::pair<std::unique_ptr<ZQMgrs>, std::string> cases[] = {
      {missing.createMgrs(kMgrsProgId),
       std::string(kNoRuleManager) +
           "/nonexistent/libvantivo_mgrs.so: cannot open shared object file: No such file or directory"},
      {factory.createMgrs("ZQMGRS.Other.1"), "no control is known as ZQMGRS.Other.1"},
  };
  for (const auto& [mgrs, reason] : cases) {
    FakeObjs objs;
    objs.hitRules = {"BIG_ORDER"};
    SessionHandles handles;
    ScriptedPrompt prompt;
    MemorySettings settings;
    MessageInput input(objs, handles, prompt, settings, "k");
    input.setSource(kSourceScreen);
    input.messageFieldLeft("acme|0042|X1", true);
    input.appGroupField = "CUST_ROUTING";
    input.msgTypeField = "FLAT_CUST";
    RuleTest page(objs, *mgrs, handles, prompt, input);
    EXPECT_EQ(page.test(), RuleTest::Result::kFailed);
    EXPECT_EQ(prompt.errors, (std::vector<std::string>{ErrorReport("Could not retrieve rule from the rule manager.", 0,
                                                                   reason)}));
  }
}

// The rule-manager control reads a rule of the rules fixture on a session
// made through the object-library control, its texts in the readable form.
TEST(RuleManagerControl, ReadsARuleOnASessionOfTheObjectLibraryControl) {
  zqschema::FormatTestServer server;
  ASSERT_TRUE(server.status().ok()) << server.status().text;
  for (const char* fixture : {"formats/flat_cust.sql", "rules/flat_cust_rules.sql"}) {
    ASSERT_TRUE(server.admin().runSqlFile(zqschema::testDataPath(fixture)).ok()) << fixture;
  }
  ControlFactory factory(ZQ_TESTTOOL_CONTROL_DIR, kDefaultObjectLibrary);
  std::unique_ptr<ZQObjs> objs = factory.createObjs(kObjsProgId);
  std::unique_ptr<ZQMgrs> mgrs = factory.createMgrs(kMgrsProgId);
  int32_t session = 0;
  objs->dbmsCreate(session);
  ASSERT_EQ(objs->dbmsConnect(session, server.path(), zqschema::FormatTestServer::kUser,
                              zqschema::FormatTestServer::password(), "db"),
            1);
  int32_t manager = 0;
  mgrs->create(manager);
  EXPECT_NE(manager, 0);
  EXPECT_EQ(mgrs->connect(manager, manager), 0) << "a manager is no session";
  ASSERT_EQ(mgrs->connect(manager, session), 1);

  ASSERT_EQ(mgrs->getRule(manager, "CUST_ROUTING", "FLAT_CUST", "BIG_ORDER", 0), 1);
  std::string text;
  EXPECT_EQ(mgrs->readExpression(manager, "CUST_ROUTING", "FLAT_CUST", "BIG_ORDER", text), 1);
  EXPECT_EQ(text, "\"QTY\" INT> 40");
  ASSERT_EQ(mgrs->getSubscriptionCount(manager), 2);
  EXPECT_EQ(mgrs->getSubscription(manager, 1, text, "_STD"), 1);
  EXPECT_EQ(text, "BILLING  [Active] ");
  ASSERT_EQ(mgrs->getActionCount(manager, 1), 2);
  EXPECT_EQ(mgrs->getAction(manager, 1, 1, text, "_STD"), 1);
  EXPECT_EQ(text, "2 notify");
  ASSERT_EQ(mgrs->getOptionCount(manager, 1, 0), 2);
  EXPECT_EQ(mgrs->getOption(manager, 1, 0, 1, text, "_STD"), 1);
  EXPECT_EQ(text, "2 QLV_PERSIST : PERSIST");
  EXPECT_EQ(mgrs->getOption(manager, 1, 0, 2, text, "_STD"), 0);
  EXPECT_EQ(text, "");

  // A rule that is not stored fails with the manager's own error.
  EXPECT_EQ(mgrs->getRule(manager, "CUST_ROUTING", "FLAT_CUST", "NO_SUCH_RULE", 0), 0);
  int32_t code = 0;
  EXPECT_EQ(mgrs->getError(manager, code, text), 1);
  EXPECT_NE(code, 0);
  EXPECT_NE(text, "");

  // Disconnected, the same handle connects again.
  mgrs->disconnect(manager);
  EXPECT_EQ(mgrs->getRule(manager, "CUST_ROUTING", "FLAT_CUST", "BIG_ORDER", 0), 0);
  ASSERT_EQ(mgrs->connect(manager, session), 1);
  EXPECT_EQ(mgrs->getRule(manager, "CUST_ROUTING", "FLAT_CUST", "BIG_ORDER", 0), 1);

  // Released, the handle is gone; the session stays.
  mgrs->release(session);
  mgrs->release(manager);
  EXPECT_EQ(mgrs->getSubscriptionCount(manager), 0);
  EXPECT_EQ(mgrs->connect(manager, session), 0);
  EXPECT_EQ(objs->dbmsBeginXact(session), 1);
}

}  // namespace
