/*
 * Runs ConnectSessions against a fake object library, settings held in memory and a scripted
 * dialog, then checks the connections tried, the texts stored, the errors shown and the outcome.
 * ScriptedLogin keeps a copy of what was offered before it types, so both ends of the dialog can
 * be checked. Settings, handles and recorded calls last for a whole test: a second login starts
 * from what the first one wrote back, and tests that count connections or errors again clear those
 * lists in between.
 */
#include "testtool/core/SessionLogin.h"

#include <functional>
#include <set>

#include "gtest/gtest.h"
#include "testtool/core/TestDoubles.h"

namespace {

// Shows what the login offered and types what the test says.
class ScriptedLogin : public LoginDialogRunner {
 public:
  bool run(const LoginCapabilities& capabilities, FormLoginFDXStruct& record) override {
    // Copied before anything is typed, so shown holds just what the settings and the record's
    // defaults offered.
    shown = record;
    layout = LoginLayout::For(capabilities, record);
    // Cancel leaves the record untouched, as LoginDialogRunner demands.
    if (!ok) return false;
    // A password is typed by default because an empty one is refused before any connection; type
    // runs after it, so a case can still clear it.
    record.password = "s3cret-pw";
    if (type) type(record);
    return true;
  }

  bool ok = true;
  std::function<void(FormLoginFDXStruct&)> type;
  FormLoginFDXStruct shown;
  LoginLayout layout;
};

class SessionLoginTest : public ::testing::Test {
 protected:
  LoginOutcome login() { return ConnectSessions(objs, settings, prompt, dialog, handles); }
  std::string stored(const char* name) { return settings.value(kSettingsKey, name).value_or("<none>"); }

  FakeObjs objs;
  MemorySettings settings;
  ScriptedPrompt prompt;
  ScriptedLogin dialog;
  SessionHandles handles;
};

TEST_F(SessionLoginTest, FirstStartCreatesTheKeysAndOffersTheDefaults) {
  LoginOutcome outcome = login();
  EXPECT_EQ(settings.keys, (std::set<std::string>{"SOFTWARE\\Pelvar", "SOFTWARE\\Pelvar\\Vantivo", kSettingsKey}));
  EXPECT_EQ(dialog.shown.server, "(local)");
  EXPECT_EQ(dialog.shown.userId, "KestrixUser");
  EXPECT_EQ(dialog.shown.database, "KestrixDB");
  // The session name is the record's own default; it does not come from the settings.
  EXPECT_EQ(dialog.shown.sessionName, "<Session Name>");
  EXPECT_TRUE(dialog.layout.focusPassword);
  // The first build names the database by its server: the field is off and
  // takes the server's text.
  EXPECT_FALSE(dialog.layout.databaseEnabled);
  // The queue session connects first and the database session second, so connects[1] is the
  // database session.
  ASSERT_EQ(objs.connects.size(), 2u);
  // "KestrixDB" was offered, but the server's text replaced it before the connection.
  EXPECT_EQ(objs.connects[1].database, "(local)");
  EXPECT_EQ(handles.sessionKind, 1);
  EXPECT_FALSE(outcome.quit);
  EXPECT_TRUE(prompt.errors.empty());
  EXPECT_EQ(outcome.statusParts,
            (std::array<std::string, 3>{"Server:  (local)", "Database:  (local)", "UserID:  KestrixUser"}));
  EXPECT_NE(handles.formatter, 0);
  // The formatter comes last because it is connected to the database session, which must exist by
  // then.
  EXPECT_EQ(objs.calls.back(), "formatterConnect " + std::to_string(handles.dbSession));
}

TEST_F(SessionLoginTest, ALeadingAtIsDroppedFromTheServer) {
  // A lone '@' leaves no server, which ABoxLeftEmptyIsRefusedByItsLabel shows.
  for (auto [typed, used] : {std::pair{"@srv", "srv"}, std::pair{"a@b", "a@b"}}) {
    objs.connects.clear();
    // The init capture gives the lambda its own string; C++17 does not let a lambda capture a
    // structured binding by name.
    dialog.type = [typed = std::string(typed)](FormLoginFDXStruct& r) { r.server = typed; };
    login();
    ASSERT_EQ(objs.connects.size(), 2u);
    EXPECT_EQ(objs.connects[0].server, used);
    // The write-back comes after the texts are normalised, so "srv" is stored and not "@srv".
    EXPECT_EQ(stored("Server"), used);
  }
}

TEST_F(SessionLoginTest, ThePasswordAndSessionNameAreNeverStored) {
  dialog.type = [](FormLoginFDXStruct& r) { r.sessionName = "QSESSION"; };
  login();
  // Shows that the password did reach the connection, so its absence from the settings below means
  // something.
  EXPECT_EQ(objs.connects[0].password, "s3cret-pw");
  for (const auto& [key, text] : settings.values) {
    EXPECT_EQ(text.find("s3cret-pw"), std::string::npos) << key.second;
    EXPECT_EQ(text.find("QSESSION"), std::string::npos) << key.second;
  }
}

TEST_F(SessionLoginTest, DriverAndQualifierFollowThePlatformChoice) {
  objs.vandbKinds = {2};
  dialog.type = [](FormLoginFDXStruct& r) {
    r.server = "drv";
    r.database = "qual";
    // The record starts with 1 here, which is not kUnixChosen either; only 'U' makes the server
    // stand in for the qualifier, so "qual" is kept and put in upper case.
    r.unixValue = 0;
    r.mvsValue = FormLoginFDXStruct::kMvsChosen;
  };
  LoginOutcome outcome = login();
  EXPECT_EQ(dialog.layout.serverLabel, "Driver");
  EXPECT_EQ(dialog.layout.databaseLabel, "Qualifier");
  EXPECT_TRUE(dialog.layout.platformChoiceVisible);
  EXPECT_TRUE(dialog.layout.databaseUpperCase);
  EXPECT_EQ(objs.connects[1].database, "QUAL");
  EXPECT_EQ(stored("Database"), "QUAL");
  EXPECT_EQ(outcome.statusParts[0], "Driver:  drv");
  EXPECT_EQ(outcome.statusParts[1], "Qualifier:  QUAL");

  // The second login is offered the stored "QUAL", but choosing UNIX overwrites it with the
  // driver's name.
  dialog.type = [](FormLoginFDXStruct& r) {
    r.server = "drv";
    r.unixValue = FormLoginFDXStruct::kUnixChosen;
  };
  login();
  EXPECT_EQ(stored("Database"), "drv");
}

TEST_F(SessionLoginTest, SecondBuildOpensTheQueueSessionByName) {
  objs.queueKinds = {2};
  objs.vandbKinds = {3};
  dialog.type = [](FormLoginFDXStruct& r) {
    r.sessionName = "QS";
    r.database = "db1";
  };
  LoginOutcome outcome = login();
  EXPECT_TRUE(dialog.layout.sessionNameVisible);
  // Kind 3 neither turns the field off nor ties it to the server, so "db1" is used as typed.
  EXPECT_TRUE(dialog.layout.databaseEnabled);
  EXPECT_EQ(handles.sessionKind, 2);
  // The name is passed on together with the session kind, 2.
  EXPECT_EQ(objs.sessionConnects, (std::vector<std::string>{"QS/2"}));
  ASSERT_EQ(objs.connects.size(), 1u);  // the database session only
  EXPECT_EQ(objs.connects[0].database, "db1");
  EXPECT_FALSE(outcome.quit);
}

TEST_F(SessionLoginTest, NoQueueSessionDropsTheLoadQPage) {
  objs.queueKinds = {3};
  objs.vandbKinds = {3};
  LoginOutcome outcome = login();
  EXPECT_EQ(handles.sessionKind, 3);
  EXPECT_TRUE(outcome.dropLoadQ);
  // The one connection is the database session: kind 3 opens no queue session but still logs on to
  // the database.
  EXPECT_EQ(objs.connects.size(), 1u);
  EXPECT_EQ(outcome.statusParts[2], "UserID:  KestrixUser");
}

TEST_F(SessionLoginTest, CancelQuitsWithoutConnecting) {
  dialog.ok = false;
  LoginOutcome outcome = login();
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_TRUE(outcome.quit);
  EXPECT_TRUE(objs.connects.empty());
  // Cancel returns before the first dbmsCreate, so the handle keeps its 0.
  EXPECT_EQ(handles.queueSession, 0);
  EXPECT_EQ(outcome.statusParts[0], "");
}

// A box the log-on needs, left empty, is refused by the label the dialog
// shows it under before any session is tried; the log-on is still written
// back, and the same boxes filled in log on.
TEST_F(SessionLoginTest, ABoxLeftEmptyIsRefusedByItsLabel) {
  struct Case {
    const char* name;
    // Decides the labels expected: kind 2 shows Driver and Qualifier, kinds 1 and 3 keep Server
    // and Database. With kind 1 an empty server also empties the database, but the server is
    // checked first and is the one named.
    std::set<int> vandbKinds;
    std::function<void(FormLoginFDXStruct&)> type;
    const char* said;
  };
  // clang-format off
  const Case cases[] = {
      {"no user id", {1}, [](FormLoginFDXStruct& r) { r.userId.clear(); }, "No User Id was given."},
      {"no password", {1}, [](FormLoginFDXStruct& r) { r.password.clear(); }, "No Password was given."},
      {"no server (the database is the server)", {1}, [](FormLoginFDXStruct& r) { r.server = "@"; }, "No Server was given."},
      {"no database where the build names them", {3}, [](FormLoginFDXStruct& r) { r.database.clear(); }, "No Database was given."},
      {"no driver", {2}, [](FormLoginFDXStruct& r) { r.server.clear(); }, "No Driver was given."},
      {"no qualifier for MVS", {2}, [](FormLoginFDXStruct& r) { r.mvsValue = FormLoginFDXStruct::kMvsChosen; r.database.clear(); },
       "No Qualifier was given."},
  };
  // clang-format on
  for (const Case& c : cases) {
    objs.vandbKinds = c.vandbKinds;
    objs.connects.clear();
    prompt.errors.clear();
    // Captures the case by reference, which holds because type is replaced before the loop moves
    // on.
    dialog.type = [&](FormLoginFDXStruct& r) {
      // Set before the case's own typing, so that "no user id" can clear it again.
      r.userId = "bob";
      c.type(r);
    };
    LoginOutcome outcome = login();
    EXPECT_TRUE(outcome.quit) << c.name;
    EXPECT_EQ(prompt.errors, (std::vector<std::string>{std::string("Could not connect to database.\n\n") + c.said}))
        << c.name;
    EXPECT_TRUE(objs.connects.empty()) << c.name;
    // Comparing with a std::string compares the characters; two plain char pointers would compare
    // addresses.
    EXPECT_EQ(stored("UserId"), c.name == std::string("no user id") ? "" : "bob") << c.name;

    // Besides proving that filled boxes log on, this write-back leaves full texts in the settings,
    // so in the next case only the box it clears is empty.
    dialog.type = [](FormLoginFDXStruct& r) {
      r.userId = "bob";
      r.server = "srv";
      r.database = "db";
    };
    prompt.errors.clear();
    EXPECT_FALSE(login().quit) << c.name;
    EXPECT_TRUE(prompt.errors.empty()) << c.name;
  }
}

TEST_F(SessionLoginTest, AFailedConnectionStillWritesTheLoginBack) {
  // The answers are used in order: the queue session connects and the database session is refused.
  objs.connectResults = {true, false};
  dialog.type = [](FormLoginFDXStruct& r) {
    r.userId = "bob";
    r.server = "srv";
  };
  LoginOutcome outcome = login();
  EXPECT_TRUE(outcome.quit);
  // No reason follows, since the fake library has no error text to give here.
  EXPECT_EQ(prompt.errors, (std::vector<std::string>{"Could not connect to database."}));
  EXPECT_EQ(stored("UserId"), "bob");

  objs.queueKinds = {2};
  // The record's default session name is not empty, so the login gets past the name check and the
  // library itself refuses. The database session is not tried after that, hence a single error.
  objs.sessionConnectOk = false;
  prompt.errors.clear();
  login();
  EXPECT_EQ(prompt.errors, (std::vector<std::string>{"Could not connect queue session."}));
}

// A server in a folder named with letters outside ASCII: the refusal and
// the status bar show its name in the tool's letters, and the box ends with
// the reason's last word.
TEST_F(SessionLoginTest, ARefusedServerIsShownByItsLetters) {
  // The two bytes c3 a9 are one letter in UTF-8; the tool's own texts show it as the single byte
  // e9.
  const std::string server = "/d/dossier-\xc3\xa9/s.db";
  objs.connectResults = {false};
  // The line end closes the reason as a library may send it; the box is expected without it.
  objs.dbmsErrorText = "ZQDB-12154: server name does not resolve to a server: " + server + ": No such file\n";
  dialog.type = [&](FormLoginFDXStruct& r) {
    r.userId = "bob";
    r.server = server;
    r.database = "db";
  };
  LoginOutcome outcome = login();
  // Only the shown texts are converted: the connection and the settings get the server's bytes as
  // typed.
  EXPECT_EQ(objs.connects.front().server, server);
  EXPECT_EQ(prompt.errors, (std::vector<std::string>{"Could not connect to database.\n\nZQDB-12154: server name does "
                                                     "not resolve to a server: /d/dossier-\xe9/s.db: No such file"}));
  EXPECT_EQ(outcome.statusParts[0], "Server:  /d/dossier-\xe9/s.db");
  EXPECT_EQ(stored("Server"), server);
}

TEST_F(SessionLoginTest, AnAbsentControlOffersServerAndDatabaseAndFails) {
  // A plain ZQObjs answers no to the queue kinds, so the session kind is 0 and no queue session is
  // tried; the single error comes from the database session.
  ZQObjs absent;
  LoginOutcome outcome = ConnectSessions(absent, settings, prompt, dialog, handles);
  EXPECT_EQ(handles.sessionKind, 0);
  EXPECT_EQ(dialog.layout.serverLabel, "Server");
  EXPECT_FALSE(dialog.layout.sessionNameVisible);
  EXPECT_TRUE(outcome.quit);
  EXPECT_EQ(prompt.errors, (std::vector<std::string>{"Could not connect to database."}));
}

TEST_F(SessionLoginTest, SettingsFailuresAreReportedAndTheLoginGoesOn) {
  settings.failKeys = true;
  settings.failWrites = true;
  // Without settings no user id or server is offered: the user types them.
  dialog.type = [](FormLoginFDXStruct& r) {
    r.userId = "bob";
    // No database is typed: this build copies the server into it, so no box is left empty.
    r.server = "srv";
  };
  LoginOutcome outcome = login();
  // Nine errors in the order of the steps: three keys, three defaults, then three write-backs that
  // each name their value.
  EXPECT_EQ(prompt.errors,
            (std::vector<std::string>{
                "Error creating Key in Reg.", "Error creating Key in Reg.", "Error creating Key in Reg.",
                "Error setting string for Registry Key", "Error setting string for Registry Key",
                "Error setting string for Registry Key", "Error setting string for Registry Key (server)",
                "Error setting string for Registry Key (userid)", "Error setting string for Registry Key (database)"}));
  EXPECT_EQ(dialog.shown.userId, "");
  // Settings that cannot be written are reported but do not end the program; only the log-on
  // decides that.
  EXPECT_FALSE(outcome.quit);
}

}  // namespace
