// The foreign-key rule of a session's tables, as programs that keep their
// own tables on the server meet it: one script of steps, each with its
// expected outcome and the reason for it, that every client layer runs on
// its own sessions. Two sessions of the test user (First, Second) and one
// of another user (Other, kOtherUser) take part; the server has the
// schema's table T (N NUMBER(10)) and nothing of theirs.
#ifndef ZQ_TESTSUPPORT_KEYRULESTEPS_H_
#define ZQ_TESTSUPPORT_KEYRULESTEPS_H_

#include <gtest/gtest.h>

#include <string>

#include "platform/dbserver/DbStatus.h"

namespace zqdb {

struct KeyRuleStep {
  enum class Session { First, Second, Other };
  enum class Action { Run, Commit, LogOnAgain };
  Session session = Session::First;
  Action action = Action::Run;
  const char* sql = "";
  int code = 0;           // the error number; 0: succeeds
  const char* says = "";  // what the refusal's text holds
  const char* why = "";
  // The rows a statement that succeeds answers it changed: its own inserts,
  // updates and deletes; 0 for a CREATE, ALTER or DROP, whatever the
  // server wrote beside it.
  int rows = 0;
};

inline constexpr const char* kOtherUser = "OTHER";
inline constexpr const char* kOtherPassword = "other-Secret";

// What a client layer reports of one step.
struct KeyRuleOutcome {
  int code = 0;
  std::string text;
  long long rows = 0;  // the row count of a statement that succeeded
};

namespace key_rule {
using S = KeyRuleStep::Session;
using A = KeyRuleStep::Action;
// clang-format off
inline const KeyRuleStep kSteps[] = {
    {.sql = "CREATE TABLE A1 (ID INTEGER PRIMARY KEY)", .why = "the user's own tables"},
    {.sql = "CREATE TABLE B1 (ID INTEGER PRIMARY KEY, A_ID INTEGER REFERENCES A1 (ID))", .why = "a key to a table of the same session"},
    {.sql = "CREATE TABLE A2 (ID INTEGER PRIMARY KEY)"},
    {.sql = "CREATE TABLE C4 (ID INTEGER PRIMARY KEY)"},
    {.action = A::Commit},
    {.action = A::LogOnAgain, .why = "what follows is a later log-on of the same user"},
    {.sql = "CREATE TABLE C2 (ID INTEGER PRIMARY KEY, A_ID INTEGER REFERENCES A2 (ID))", .why = "a key to the user's table of an earlier log-on"},
    {.sql = "CREATE TABLE C3 (ID INTEGER PRIMARY KEY, A_ID INTEGER, FOREIGN KEY (A_ID) REFERENCES A2 (ID))", .why = "the same as a table constraint"},
    {.sql = "ALTER TABLE C4 ADD COLUMN A_ID INTEGER REFERENCES A2 (ID)", .why = "the same added by ALTER TABLE"},
    {.sql = "ALTER TABLE B1 ADD COLUMN NOTE TEXT", .why = "a column added to the user's keyed table"},
    {.sql = "ALTER TABLE B1 RENAME TO B1X", .why = "the user's keyed table renamed; its key goes with it"},
    {.sql = "ALTER TABLE A1 ADD COLUMN NOTE TEXT", .why = "a column added to a parent the user's key names"},
    {.sql = "INSERT INTO A1 (ID) VALUES (1)", .rows = 1},
    {.sql = "INSERT INTO B1X (ID, A_ID) VALUES (1, 1)", .rows = 1},
    {.sql = "DELETE FROM B1X", .rows = 1},
    {.sql = "DROP TABLE A1", .why = "a parent whose children hold no rows is dropped"},
    {.sql = "CREATE TABLE A1 (ID INTEGER PRIMARY KEY)", .why = "and made again: the parent the user's own key names"},
    {.sql = "INSERT INTO B1X (ID, A_ID) VALUES (2, 2)", .code = kParentMissing, .says = "FOREIGN KEY", .why = "the key holds on the parent made again"},
    {.action = A::Commit},
    {.session = S::Second, .sql = "CREATE TABLE D1 (ID INTEGER PRIMARY KEY, A_ID INTEGER REFERENCES A1 (ID))", .why = "a second session of the user, logged on before the first made A1"},
    {.session = S::Second, .action = A::Commit},
    {.sql = "CREATE TABLE E1 (ID INTEGER PRIMARY KEY, D_ID INTEGER REFERENCES D1 (ID))", .why = "and the other way round"},
    {.sql = "DROP TABLE A2", .why = "the user drops a parent of three empty tables of the user's"},
    {.action = A::Commit},
    {.session = S::Other, .sql = "CREATE TABLE A2 (ID INTEGER PRIMARY KEY)", .code = kInsufficientPrivileges, .says = "another user's table C", .why = "the first user's keys would find another user's A2"},
    {.session = S::Other, .sql = "CREATE TABLE OP (ID INTEGER PRIMARY KEY)", .why = "another user's own tables"},
    {.session = S::Other, .sql = "CREATE TABLE OC (ID INTEGER PRIMARY KEY, P_ID INTEGER REFERENCES OP (ID))", .why = "and keys among them"},
    {.session = S::Other, .sql = "ALTER TABLE OP RENAME TO A2", .code = kInsufficientPrivileges, .says = "has a foreign key naming A2", .why = "nor by a rename"},
    {.session = S::Other, .sql = "CREATE TABLE BX (ID INTEGER PRIMARY KEY, A_ID INTEGER REFERENCES A1 (ID))", .code = kInsufficientPrivileges, .says = "another user's table A1", .why = "a key to another user's table"},
    {.session = S::Other, .sql = "ALTER TABLE C4 ADD COLUMN E_ID INTEGER REFERENCES E1 (ID)", .code = kInsufficientPrivileges, .says = "no foreign key is added to another user's table C4", .why = "a key between two tables of another user"},
    {.session = S::Other, .sql = "CREATE TABLE EV (X INTEGER REFERENCES t (N))", .code = kInsufficientPrivileges, .says = "the schema's table T", .why = "the schema's tables are every user's"},
    {.session = S::Other, .sql = "CREATE TABLE EV (X TEXT REFERENCES zqdb_user (USER_NAME))", .code = kInsufficientPrivileges, .says = "the server's own table ZQDB_USER"},
    {.session = S::Other, .sql = "CREATE TABLE EV (X TEXT REFERENCES sqlite_schema (name))", .code = kInsufficientPrivileges, .says = "the engine's own table SQLITE_SCHEMA"},
    {.session = S::Other, .sql = "CREATE TABLE EV (X INTEGER REFERENCES NOT_YET (ID))", .code = kNoSuchTable, .says = "NOT_YET, which is no table", .why = "a key the engine cannot resolve"},
    {.session = S::Other, .action = A::Commit},
    {.sql = "CREATE TABLE A2 (ID INTEGER PRIMARY KEY)", .why = "the first user makes the parent of its keys again"},
    {.sql = "CREATE TABLE Z1 (ID INTEGER PRIMARY KEY)"},
    {.action = A::Commit},
    {.session = S::Other, .sql = "DROP TABLE Z1", .why = "another user drops a table no key names"},
    {.session = S::Other, .sql = "CREATE TABLE Z1 (ID INTEGER PRIMARY KEY)", .why = "and makes its own of that name"},
    {.session = S::Other, .sql = "INSERT INTO Z1 (ID) VALUES (1)", .rows = 1},
    {.session = S::Other, .action = A::Commit},
    {.sql = "CREATE TABLE Z2 (ID INTEGER PRIMARY KEY, Z1_ID INTEGER REFERENCES Z1 (ID))", .code = kInsufficientPrivileges, .says = "another user's table Z1", .why = "whatever row and page the engine gave it, Z1 is no longer the first user's"},
    {.action = A::Commit},
    {.session = S::Other, .sql = "DELETE FROM Z1", .why = "so its maker's deletes and drops run", .rows = 1},
    {.session = S::Other, .sql = "DROP TABLE Z1"},
    {.session = S::Other, .action = A::Commit},
    {.sql = "CREATE TABLE S1 (ID INTEGER PRIMARY KEY)"},
    {.sql = "CREATE TEMP TABLE TC (ID INTEGER PRIMARY KEY, S_ID INTEGER REFERENCES S1 (ID))", .code = kNoSuchTable, .says = "a temporary table and a table of the server's file cannot be joined", .why = "the engine finds a key's parent in its own table's database only"},
    {.sql = "CREATE TEMP TABLE TP (ID INTEGER PRIMARY KEY)"},
    {.sql = "CREATE TABLE MC (ID INTEGER PRIMARY KEY, T_ID INTEGER REFERENCES TP (ID))", .code = kNoSuchTable, .says = "a temporary table and a table of the server's file cannot be joined", .why = "nor the other way round"},
    {.sql = "CREATE TEMP TABLE TQ (ID INTEGER PRIMARY KEY, P_ID INTEGER REFERENCES TP (ID))", .why = "temporary tables of the session join each other"},
    {.action = A::Commit},
};
// clang-format on
}  // namespace key_rule

// Runs every step with act, which does it on the client layer's session and
// returns what the layer reported.
template <typename Act>
void runKeyRuleSteps(Act act) {
  int index = 0;
  for (const KeyRuleStep& step : key_rule::kSteps) {
    SCOPED_TRACE("step " + std::to_string(++index) + ": " + step.sql + " (" + step.why + ")");
    KeyRuleOutcome outcome = act(step);
    EXPECT_EQ(outcome.code, step.code) << outcome.text;
    EXPECT_NE(outcome.text.find(step.says), std::string::npos) << outcome.text;
    if (step.action == KeyRuleStep::Action::Run && step.code == 0) {
      EXPECT_EQ(outcome.rows, step.rows);
    }
  }
}

}  // namespace zqdb

#endif  // ZQ_TESTSUPPORT_KEYRULESTEPS_H_
