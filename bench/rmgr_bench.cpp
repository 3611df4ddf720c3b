// Rule management beside the same statements sent by hand: saving a new
// rule (two arguments, a new subscription with an action of two options)
// and committing it, and reading a stored rule of that shape back, with
// 100, 1,000 and 10,000 other rules stored in its message type, each on a
// subscription of its own and with the permission components the rule
// manager registers. The hand-written side runs the statements the rule
// manager's statement table and permission store make for these calls, in
// their order, reading every row they give; it prepares each once and runs
// it again at every call, as the server keeps the rule manager's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rules/rmgr/api/ZQMgrRule.h"
#include "schema/routines/FormatTestServer.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "sqlobj/SQLobj.h"

namespace {

constexpr const char* kApp = "CUST_ROUTING";
constexpr const char* kMsg = "FLAT_CUST";
constexpr const char* kNewRule = "BENCH_NEW";
constexpr const char* kNewSubscription = "BENCH_NEW_SUB";
constexpr const char* kReadRule = "BENCH_READ";

// Builds a rule of the benchmark's shape in the manager's cache.
bool buildRule(ZQMgrRule& manager, const char* rule, const char* subscription) {
  return manager.addRule(kApp, kMsg, rule, 1) == 1 && manager.addArgument(kApp, kMsg, rule, "QTY", 3, "10", 1) == 1 &&
         manager.addArgument(kApp, kMsg, rule, "CUST", 8, "acme", 1) == 1 &&
         manager.addSubscription(kApp, kMsg, rule, subscription, "ops", "bench", 1) == 1 &&
         manager.addAction(kApp, kMsg, rule, subscription, "putqueue") == 1 &&
         manager.addOption(kApp, kMsg, rule, subscription, "putqueue", "QLV_FORMAT", "MQSTR") == 1 &&
         manager.addOption(kApp, kMsg, rule, subscription, "putqueue", "QLV_PERSIST", "PERSIST") == 1;
}

// The key rows of a rule's (hierarchy 1) or a subscription's (2) permission
// component: its name, message type, application group and node.
std::string componentRowsSql(const std::string& grant, const std::string& hierarchy, const std::string& name) {
  const std::string levels[][3] = {{hierarchy, name, "1"}, {"3", kMsg, "2"}, {"4", kApp, "3"}, {"5", "ZQDB", "4"}};
  std::string sql;
  for (const auto& level : levels) {
    sql += "INSERT INTO ZQ_CMPNT_GRANT (GRANT_ID, HIERARCHY_ID, CMPNT_KEY, SEQ_NUM) VALUES (" + grant + ", " +
           level[0] + ", '" + level[1] + "', " + level[2] + ");\n";
  }
  return sql;
}

// A server with the FLAT_CUST rules and `count` more rules of CUST_ROUTING
// / FLAT_CUST (one argument each, each linked to a subscription of its own
// with one action), and BENCH_READ saved through the rule manager.
class StoredRules {
 public:
  explicit StoredRules(int count) {
    zqdb::DbStatus status = server_.status();
    if (status.ok())
      status = server_.loadTestData(
          {"formats/flat_cust.sql", "rules/flat_cust_rules.sql", "rules/rmgr_interface_formats.sql"});
    if (status.ok()) status = server_.admin().runSqlText(rowsSql(count));
    if (!status.ok()) return;
    session_ = std::make_unique<DbmsSession>(server_.path().c_str(), zqschema::FormatTestServer::kUser,
                                             zqschema::FormatTestServer::password(), "rules", kDbmsOracle);
    if (session_->ok() != 1) return;
    ZQMgrRule manager(session_.get());
    ok_ = buildRule(manager, kReadRule, "BENCH_READ_SUB") && manager.saveRule(kApp, kMsg, kReadRule) == 1 &&
          session_->commitTransaction("") == 1;
  }
  bool ok() const { return ok_; }
  DbmsSession* session() { return session_.get(); }
  const std::string& path() const { return server_.path(); }

  // Runs statements on the session and commits them.
  bool run(const std::string& sql) {
    SQLobj statement(session_->dbmsType());
    size_t start = 0;
    while (start < sql.size()) {
      size_t end = sql.find(';', start);
      if (end == std::string::npos) end = sql.size();
      std::string one = sql.substr(start, end - start);
      if (one.find_first_not_of(" \n") != std::string::npos && statement.execute(session_.get(), one.c_str()) < 0)
        return false;
      start = end + 1;
    }
    return session_->commitTransaction("") == 1;
  }

  // Statements that remove the new rule and its subscription, with their
  // permission components, and give back the operations' references.
  static std::string removeNewRuleSql() {
    const std::string subscription =
        "(SELECT SUBN_ID FROM ZQR_SUBN_LIST WHERE APP_ID = 100 AND MSG_ID = 100 AND "
        "SUBN_NAME = '" +
        std::string(kNewSubscription) + "')";
    const std::string rule = "(SELECT RULE_ID FROM ZQR_RULE WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_NAME = '" +
                             std::string(kNewRule) + "')";
    const std::string grants = "(SELECT GRANT_ID FROM ZQ_CMPNT_GRANT WHERE SEQ_NUM = 1 AND CMPNT_KEY IN ('" +
                               std::string(kNewRule) + "', '" + kNewSubscription + "'))";
    return "DELETE FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = " + subscription +
           ";DELETE FROM ZQR_SUBN_MSTR WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = " + subscription +
           ";DELETE FROM ZQR_SUBN_LIST WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = " + subscription +
           ";UPDATE ZQR_OPERATION SET REF_CNT = REF_CNT - 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND OPERN_ID IN "
           "(SELECT OPERN_ID FROM ZQR_ARG WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = " +
           rule + ");DELETE FROM ZQR_ARG WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = " + rule +
           ";DELETE FROM ZQR_BOOLEAN WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = " + rule +
           ";DELETE FROM ZQR_RULE WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = " + rule +
           ";DELETE FROM ZQ_PERMISSION_LIST WHERE GRANT_ID IN " + grants +
           ";DELETE FROM ZQ_CMPNT_GRANT WHERE GRANT_ID IN " + grants;
  }

 private:
  // Rules 1001 on, each with its subscription of the same id, and both
  // registered as permission components of the administrator as a save
  // registers them (grants 100001 on).
  static std::string rowsSql(int count) {
    std::string sql;
    for (int i = 1; i <= count; ++i) {
      const std::string id = std::to_string(1000 + i);
      const std::string rule = "STORED_" + id;
      const std::string subscription = "STORED_SUB_" + id;
      sql +=
          "INSERT INTO ZQR_RULE (APP_ID, MSG_ID, RULE_ID, RULE_NAME, ARG_CNT, RULE_ACTIVE) VALUES (100, 100, " + id +
          ", '" + rule +
          "', 1, 1);\n"
          "INSERT INTO ZQR_ARG (APP_ID, MSG_ID, RULE_ID, SEQ_NUM, OPERN_ID, ARG_VAL, WHOLE_NUM_PART, DECIMAL_PART,"
          " ARG_ACTIVE, BOOLEAN_SEQ_NUM, ARG_VAL_LEN) VALUES (100, 100, " +
          id + ", 1, 1, ' ', " + id +
          ", ' ', 1, 0, 1);\n"
          "INSERT INTO ZQR_SUBN_LIST (APP_ID, MSG_ID, SUBN_ID, SUBN_NAME, SUBN_OWNER, SUBN_COMMENT, SUBN_ACTIVE) "
          "VALUES (100, 100, " +
          id + ", '" + subscription +
          "', 'ops', 'stored', 1);\n"
          "INSERT INTO ZQR_SUBN_MSTR (APP_ID, MSG_ID, RULE_ID, SUBN_ID) VALUES (100, 100, " +
          id + ", " + id +
          ");\n"
          "INSERT INTO ZQR_SUBN_ACT (APP_ID, MSG_ID, SUBN_ID, ACT_SEQ_NUM, ACT_NAME, OPT_SEQ_NUM, OPT_NAME, OPT_VAL) "
          "VALUES (100, 100, " +
          id + ", 1, 'notify', 1, 'default', 'default');\n";
      for (int c = 0; c < 2; ++c) {
        const std::string grant = std::to_string(100000 + 2 * i + c);
        sql += componentRowsSql(grant, c == 0 ? "1" : "2", c == 0 ? rule : subscription);
        sql += "INSERT INTO ZQ_PERMISSION_LIST (GRANT_ID, PARTICIPANT_ID, ATTR_NAME, SEQ_NUM, ATTR_VAL) VALUES (" +
               grant + ", 100, 'Read', 1, 'Granted');\n";
      }
    }
    sql += "UPDATE ZQR_OPERATION SET REF_CNT = REF_CNT + " + std::to_string(count) +
           " WHERE APP_ID = 100 AND MSG_ID = 100 AND OPERN_ID = 1;\n"
           "UPDATE ZQR_RULESET_CNTR SET SEQ_NUM = " +
           std::to_string(1000 + count) +
           " WHERE APP_ID = 100 AND MSG_ID = 100 AND ID_TYPE IN ('RULE_ID', 'SUBN_ID');\n"
           "UPDATE ZQ_CNTR SET SEQ_NUM = " +
           std::to_string(100000 + 2 * count + 2) + " WHERE ID_TYPE = 'GRANT_ID';\n";
    return sql;
  }

  zqschema::FormatTestServer server_;
  std::unique_ptr<DbmsSession> session_;
  bool ok_ = false;
};

// Statements prepared once on a file and run again at every call, as a
// program that writes or reads rows of the same shape over and over keeps
// them.
class PreparedStatements {
 public:
  // The statements of the text, which ';' ends.
  PreparedStatements(sqlite3* db, const std::string& text) {
    const char* next = text.c_str();
    while (db != nullptr && *next != '\0') {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v3(db, next, -1, SQLITE_PREPARE_PERSISTENT, &statement, &next) != SQLITE_OK) {
        ok_ = false;
        return;
      }
      if (statement != nullptr) statements_.push_back(statement);
    }
    ok_ = db != nullptr && !statements_.empty();
  }
  ~PreparedStatements() {
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
  }
  PreparedStatements(const PreparedStatements&) = delete;
  PreparedStatements& operator=(const PreparedStatements&) = delete;

  bool ok() const { return ok_; }
  // Runs each in turn, reading every column of its rows: the rows read, or
  // -1 when one fails.
  int run() {
    int rows = 0;
    for (sqlite3_stmt* statement : statements_) {
      int rc;
      while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
          benchmark::DoNotOptimize(sqlite3_column_text(statement, i));
        ++rows;
      }
      sqlite3_reset(statement);
      if (rc != SQLITE_DONE) return -1;
    }
    return rows;
  }

 private:
  std::vector<sqlite3_stmt*> statements_;
  bool ok_ = false;
};

// Rows of a query, or -1.
int countRows(sqlite3* db, const std::string& sql) {
  PreparedStatements query(db, sql);
  return query.ok() ? query.run() : -1;
}

// The rows of the new rule: 1 rule, 2 arguments, 1 node, 1 subscription, 1
// link, 2 action rows, and 2 components of 4 key rows each.
bool newRuleWritten(sqlite3* db) {
  return countRows(db,
                   "SELECT 1 FROM ZQR_RULE r, ZQR_ARG a WHERE r.RULE_NAME = 'BENCH_NEW' AND a.APP_ID = r.APP_ID "
                   "AND a.MSG_ID = r.MSG_ID AND a.RULE_ID = r.RULE_ID") == 2 &&
         countRows(db,
                   "SELECT 1 FROM ZQR_SUBN_LIST s, ZQR_SUBN_ACT c WHERE s.SUBN_NAME = 'BENCH_NEW_SUB' AND "
                   "c.APP_ID = s.APP_ID AND c.MSG_ID = s.MSG_ID AND c.SUBN_ID = s.SUBN_ID") == 2 &&
         countRows(db,
                   "SELECT 1 FROM ZQ_CMPNT_GRANT g, ZQ_CMPNT_GRANT k WHERE g.SEQ_NUM = 1 AND g.CMPNT_KEY IN "
                   "('BENCH_NEW', 'BENCH_NEW_SUB') AND k.GRANT_ID = g.GRANT_ID") == 8;
}

// The change date the tables' defaults ask the server for, as a program
// writing the rows itself would give it.
void sysdate(sqlite3_context* context, int, sqlite3_value**) {
  sqlite3_result_text(context, "20261215120000", -1, SQLITE_STATIC);
}

sqlite3* openFile(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK ||
      sqlite3_create_function(db, "zq_sysdate", 0, SQLITE_UTF8, nullptr, sysdate, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 5000);
  return db;
}

void saveRule(benchmark::State& state) {
  StoredRules stored(static_cast<int>(state.range(0)));
  sqlite3* db = stored.ok() ? openFile(stored.path(), SQLITE_OPEN_READONLY) : nullptr;
  ZQMgrRule manager(stored.session());
  bool ok = db != nullptr && buildRule(manager, kNewRule, kNewSubscription) &&
            manager.saveRule(kApp, kMsg, kNewRule) == 1 && stored.session()->commitTransaction("") == 1 &&
            newRuleWritten(db) && stored.run(StoredRules::removeNewRuleSql());
  sqlite3_close(db);
  if (!ok) {
    state.SkipWithError("the rule manager does not save the rule");
    return;
  }
  for (auto _ : state) {
    buildRule(manager, kNewRule, kNewSubscription);
    if (manager.saveRule(kApp, kMsg, kNewRule) != 1 || stored.session()->commitTransaction("") != 1) {
      state.SkipWithError("save failed");
      break;
    }
    state.PauseTiming();
    if (!stored.run(StoredRules::removeNewRuleSql())) state.SkipWithError("the rule cannot be removed");
    state.ResumeTiming();
  }
}

// The permission rows a component's registration writes, each looked for
// first: the owner's Owner, PUBLIC's Read and Update, the owner's Read and
// Update.
std::string ownerRowsSql(const std::string& grant) {
  const char* const rows[][3] = {{"200", "Owner", "Granted"},
                                 {"100", "Read", "Granted"},
                                 {"100", "Update", "DenyAll"},
                                 {"200", "Read", "Granted"},
                                 {"200", "Update", "Granted"}};
  std::string sql;
  for (const auto& row : rows) {
    const std::string where = "GRANT_ID = " + grant + " AND PARTICIPANT_ID = " + row[0] + " AND ATTR_NAME = '" + row[1];
    sql += "SELECT ATTR_VAL FROM ZQ_PERMISSION_LIST WHERE " + where + "';\n";
    sql += "INSERT INTO ZQ_PERMISSION_LIST (GRANT_ID, PARTICIPANT_ID, ATTR_NAME, SEQ_NUM, ATTR_VAL) VALUES (" + grant +
           ", " + row[0] + ", '" + row[1] + "', 1, '" + row[2] + "');\n";
  }
  return sql;
}

// The statements a save sends, by hand, in the order the rule manager sends
// them for this rule: the ids of the names, the counters drawn, the rule
// and its registration as a permission component with the permissions of
// its owner and of PUBLIC, the owner's Update permission set, each argument
// with its operation and boolean node, the subscription with its
// registration and link, the action and its second option, and the read of
// the saved rule. The new rule and subscription take id 900000, their
// components 900000 and 900001.
std::string saveStatementsSql() {
  return std::string(R"(SELECT APP_ID FROM ZQR_APP WHERE APP_NAME = 'CUST_ROUTING';
SELECT FMT_ID FROM ZQF_FMT WHERE  FMT_NAME = 'FLAT_CUST';
SELECT CHG_ACT FROM ZQR_MSG WHERE  APP_ID = 100 AND MSG_ID = 100;
SELECT RULE_ID FROM ZQR_RULE WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_NAME = 'BENCH_NEW';
UPDATE ZQR_RULESET_CNTR SET SEQ_NUM=SEQ_NUM + 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND ID_TYPE = 'RULE_ID';
SELECT SEQ_NUM FROM ZQR_RULESET_CNTR WHERE APP_ID = 100 AND MSG_ID = 100 AND ID_TYPE = 'RULE_ID';
INSERT INTO ZQR_RULE (APP_ID, MSG_ID, RULE_ID, CHG_ACT, RULE_NAME, ARG_CNT, RULE_ACTIVE)VALUES (100, 100, 900000, 0, 'BENCH_NEW', 0, 1);
SELECT ATTR_VAL FROM ZQ_NODE_MSTR WHERE ATTR_NAME = 'ZQDatabaseName';
UPDATE ZQ_CNTR SET SEQ_NUM = SEQ_NUM + 1 WHERE ID_TYPE = 'GRANT_ID';
SELECT SEQ_NUM FROM ZQ_CNTR WHERE ID_TYPE = 'GRANT_ID';
SELECT CMPNT_TYPE, HIERARCHY_ID FROM ZQ_HIERARCHY;
)") + componentRowsSql("900000", "1", "BENCH_NEW") +
         std::string(R"(SELECT PARTICIPANT_ID FROM ZQ_PARTICIPANT WHERE PARTICIPANT_NAME = 'PUBLIC';
SELECT PARTICIPANT_ID FROM ZQ_PARTICIPANT WHERE PARTICIPANT_NAME = 'ZQTESTER';
)") + ownerRowsSql("900000") +
         std::string(
             R"(SELECT A.GRANT_ID FROM ZQ_CMPNT_GRANT A, ZQ_CMPNT_GRANT B, ZQ_CMPNT_GRANT C, ZQ_CMPNT_GRANT D WHERE A.GRANT_ID = B.GRANT_ID AND A.GRANT_ID = C.GRANT_ID AND A.GRANT_ID = D.GRANT_ID AND A.HIERARCHY_ID = 1 AND A.CMPNT_KEY = 'BENCH_NEW' AND B.HIERARCHY_ID = 3 AND B.CMPNT_KEY = 'FLAT_CUST' AND C.HIERARCHY_ID = 4 AND C.CMPNT_KEY = 'CUST_ROUTING' AND D.HIERARCHY_ID = 5 AND D.CMPNT_KEY = 'ZQDB' ORDER BY A.GRANT_ID;
SELECT SEQ_NUM, ATTR_VAL FROM ZQ_PERMISSION_LIST WHERE GRANT_ID = 900000 AND PARTICIPANT_ID = 200 AND ATTR_NAME = 'Owner';
UPDATE ZQ_PERMISSION_LIST SET ATTR_VAL = 'Granted' WHERE GRANT_ID = 900000 AND PARTICIPANT_ID = 200 AND ATTR_NAME = 'Update';
SELECT RULE_ID FROM ZQR_RULE WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_NAME = 'BENCH_NEW';
SELECT MAX (BOOLEAN_SEQ_NUM) FROM ZQR_BOOLEAN WHERE APP_ID= 100 AND MSG_ID= 100 AND RULE_ID= 900000;
SELECT MAX (SEQ_NUM) FROM ZQR_ARG WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = 900000;
SELECT OPER_TYPE FROM ZQR_OPERATOR WHERE OPER_ID = 3;
SELECT OPERN_ID, REF_CNT FROM ZQR_OPERATION WHERE APP_ID = 100 AND MSG_ID = 100 AND FLD_NAME1 = 'QTY' AND OPER_ID = 3 AND FLD_NAME2 = ' ';
UPDATE ZQR_OPERATION SET REF_CNT = REF_CNT + 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND OPERN_ID = 1;
SELECT MAX (SEQ_NUM) FROM ZQR_ARG WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = 900000;
INSERT INTO ZQR_ARG (APP_ID,MSG_ID,RULE_ID,SEQ_NUM,OPERN_ID,ARG_VAL, WHOLE_NUM_PART,DECIMAL_PART,ARG_ACTIVE,BOOLEAN_SEQ_NUM,ARG_VAL_LEN)VALUES (100, 100, 900000,1,1, ' ',10, ' ', 1, 0, 1);
UPDATE ZQR_RULE SET ARG_CNT=ARG_CNT + 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = 900000;
SELECT RULE_ID FROM ZQR_RULE WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_NAME = 'BENCH_NEW';
SELECT MAX (BOOLEAN_SEQ_NUM) FROM ZQR_BOOLEAN WHERE APP_ID= 100 AND MSG_ID= 100 AND RULE_ID= 900000;
SELECT MAX (SEQ_NUM) FROM ZQR_ARG WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = 900000;
INSERT INTO ZQR_BOOLEAN(APP_ID,MSG_ID,RULE_ID,BOOLEAN_SEQ_NUM,BOOLEAN_OPER,ARG_CNT,PARNT_SEQ_NUM)VALUES (100, 100, 900000,1,'&', 2, 0);
UPDATE ZQR_ARG SET BOOLEAN_SEQ_NUM = 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = 900000 AND SEQ_NUM = 1;
SELECT OPER_TYPE FROM ZQR_OPERATOR WHERE OPER_ID = 8;
SELECT OPERN_ID, REF_CNT FROM ZQR_OPERATION WHERE APP_ID = 100 AND MSG_ID = 100 AND FLD_NAME1 = 'CUST' AND OPER_ID = 8 AND FLD_NAME2 = ' ';
UPDATE ZQR_OPERATION SET REF_CNT = REF_CNT + 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND OPERN_ID = 2;
SELECT MAX (SEQ_NUM) FROM ZQR_ARG WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = 900000;
INSERT INTO ZQR_ARG (APP_ID,MSG_ID,RULE_ID,SEQ_NUM,OPERN_ID,ARG_VAL, WHOLE_NUM_PART,DECIMAL_PART,ARG_ACTIVE,BOOLEAN_SEQ_NUM,ARG_VAL_LEN)VALUES (100, 100, 900000,2,2, 'acme',0, ' ', 1, 1, 4);
UPDATE ZQR_RULE SET ARG_CNT=ARG_CNT + 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = 900000;
SELECT ZQR_SUBN_LIST.SUBN_ID FROM ZQR_SUBN_LIST WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_NAME = 'BENCH_NEW_SUB';
UPDATE ZQR_RULESET_CNTR SET SEQ_NUM=SEQ_NUM + 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND ID_TYPE = 'SUBN_ID';
SELECT SEQ_NUM FROM ZQR_RULESET_CNTR WHERE APP_ID = 100 AND MSG_ID = 100 AND ID_TYPE = 'SUBN_ID';
INSERT INTO ZQR_SUBN_LIST (APP_ID, MSG_ID, SUBN_ID, SUBN_NAME, SUBN_OWNER, SUBN_COMMENT, SUBN_ACTIVE) VALUES (100, 100, 900000, 'BENCH_NEW_SUB', 'ops', 'bench', 1);
UPDATE ZQ_CNTR SET SEQ_NUM = SEQ_NUM + 1 WHERE ID_TYPE = 'GRANT_ID';
SELECT SEQ_NUM FROM ZQ_CNTR WHERE ID_TYPE = 'GRANT_ID';
)") + componentRowsSql("900001", "2", "BENCH_NEW_SUB") +
         ownerRowsSql("900001") +
         std::string(R"(SELECT RULE_ID FROM ZQR_RULE WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_NAME = 'BENCH_NEW';
SELECT ZQR_SUBN_LIST.SUBN_ID FROM ZQR_SUBN_LIST WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_NAME = 'BENCH_NEW_SUB';
SELECT ZQR_SUBN_LIST.SUBN_ID FROM ZQR_SUBN_LIST WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_NAME = 'BENCH_NEW_SUB' AND SUBN_ID IN (SELECT SUBN_ID FROM ZQR_SUBN_MSTR WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = 900000);
INSERT INTO ZQR_SUBN_MSTR (APP_ID,  MSG_ID,RULE_ID, SUBN_ID) VALUES (100,  100,900000,900000);
SELECT ZQR_SUBN_LIST.SUBN_ID FROM ZQR_SUBN_LIST WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_NAME = 'BENCH_NEW_SUB';
SELECT MAX (ACT_SEQ_NUM) FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 900000 AND OPT_SEQ_NUM = 1;
INSERT INTO ZQR_SUBN_ACT (APP_ID, MSG_ID,SUBN_ID, ACT_SEQ_NUM, ACT_NAME, OPT_SEQ_NUM, OPT_NAME, OPT_VAL) VALUES (100,  100,900000, 1, 'putqueue', 1, 'QLV_FORMAT', 'MQSTR');
SELECT ZQR_SUBN_LIST.SUBN_ID FROM ZQR_SUBN_LIST WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_NAME = 'BENCH_NEW_SUB';
SELECT ACT_NAME FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 900000 AND ACT_SEQ_NUM = 1 AND OPT_SEQ_NUM = 1;
SELECT MAX (OPT_SEQ_NUM) FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 900000 AND ACT_SEQ_NUM = 1;
INSERT INTO ZQR_SUBN_ACT (APP_ID, MSG_ID, SUBN_ID, ACT_SEQ_NUM, ACT_NAME, OPT_SEQ_NUM, OPT_NAME, OPT_VAL) VALUES (100, 100, 900000, 1, 'putqueue', 2, 'QLV_PERSIST', 'PERSIST');
SELECT RULE_ID FROM ZQR_RULE WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_NAME = 'BENCH_NEW';
SELECT DT_TM_CHG, CHG_ACT,ARG_CNT,OR_CND, SUBR_ID, RULE_ACTIVE, RULE_EFF_DT_TM, RULE_EXPIR_DT_TM FROM ZQR_RULE WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = 900000;
SELECT ZQR_ARG.DT_TM_CHG, ZQR_ARG.CHG_ACT, ARG_VAL, WHOLE_NUM_PART, DECIMAL_PART, ARG_ACTIVE, ARG_EFF_DT_TM, ARG_EXPIR_DT_TM, FLD_NAME1, ZQR_OPERATION.OPER_ID, FLD_NAME2, OPER_TYPE, ZQR_ARG.SEQ_NUM, ARG_VAL_LEN FROM ZQR_ARG, ZQR_OPERATION, ZQR_OPERATOR WHERE ZQR_ARG.APP_ID = 100 AND ZQR_OPERATION.APP_ID = 100 AND ZQR_ARG.MSG_ID = 100 AND ZQR_OPERATION.MSG_ID = 100 AND ZQR_ARG.RULE_ID = 900000 AND ZQR_ARG.OPERN_ID = ZQR_OPERATION.OPERN_ID AND ZQR_OPERATION.OPER_ID = ZQR_OPERATOR.OPER_ID ORDER BY ZQR_ARG.SEQ_NUM;
SELECT list.SUBN_ID, list.DT_TM_CHG, list.CHG_ACT, list.SUBN_NAME, list.SUBN_OWNER, list.SUBN_COMMENT, list.SUBN_ACTIVE, list.SUBN_EFF_DT_TM, list.SUBN_EXPIR_DT_TM FROM ZQR_SUBN_MSTR master, ZQR_SUBN_LIST list WHERE master.APP_ID = 100 AND master.MSG_ID = 100 AND master.RULE_ID = 900000 AND list.APP_ID = master.APP_ID AND list.MSG_ID = master.MSG_ID AND list.SUBN_ID = master.SUBN_ID ORDER BY list.SUBN_NAME;
SELECT DT_TM_CHG, CHG_ACT, ACT_NAME, OPT_NAME, OPT_VAL, ACT_SEQ_NUM, OPT_SEQ_NUM FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 900000 ORDER BY ACT_SEQ_NUM, OPT_SEQ_NUM;
)");
}

bool exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void writeRuleRows(benchmark::State& state) {
  StoredRules stored(static_cast<int>(state.range(0)));
  sqlite3* db = stored.ok() ? openFile(stored.path(), SQLITE_OPEN_READWRITE) : nullptr;
  const std::string remove = "BEGIN IMMEDIATE;" + StoredRules::removeNewRuleSql() + ";COMMIT;";
  bool ok = false;
  {
    PreparedStatements rows(db, "BEGIN IMMEDIATE;" + saveStatementsSql() + "COMMIT;");
    // The rows read: the reads of the saved rule and the look-ups that find
    // a row, each time the same.
    const int read = rows.ok() ? rows.run() : -1;
    ok = read > 0 && newRuleWritten(db) && exec(db, remove);
    for (auto _ : state) {
      if (!ok) break;
      if (rows.run() != read) {
        state.SkipWithError(sqlite3_errmsg(db));
        break;
      }
      state.PauseTiming();
      exec(db, remove);
      state.ResumeTiming();
    }
  }
  if (!ok) state.SkipWithError(db != nullptr ? sqlite3_errmsg(db) : "rules not stored");
  sqlite3_close(db);
}

void getRule(benchmark::State& state) {
  StoredRules stored(static_cast<int>(state.range(0)));
  ZQMgrRule manager(stored.session());
  if (!stored.ok() || manager.getRule(kApp, kMsg, kReadRule, 1) != 1 || manager.getArgumentCount() != 2 ||
      manager.getSubscriptionCount() != 1 || manager.getOptionCount(0, 0) != 2) {
    state.SkipWithError("the rule manager does not read the rule");
    return;
  }
  for (auto _ : state) {
    if (manager.getRule(kApp, kMsg, kReadRule, 1) != 1) {
      state.SkipWithError("read failed");
      break;
    }
  }
}

// The statements a read of a stored rule sends, by hand, in the order the
// rule manager sends them: the node name and the component types, the
// rule's component and its Read permission for PUBLIC, the ids of the
// names, the rule, its arguments with their operations, its subscriptions,
// the subscription's component and Read permission, and its action rows.
// The ids of the rule, its subscription and their components are put in
// once read.
constexpr const char* kReadStatements =
    R"(SELECT ATTR_VAL FROM ZQ_NODE_MSTR WHERE ATTR_NAME = 'ZQDatabaseName';
SELECT CMPNT_TYPE, HIERARCHY_ID FROM ZQ_HIERARCHY;
SELECT A.GRANT_ID FROM ZQ_CMPNT_GRANT A, ZQ_CMPNT_GRANT B, ZQ_CMPNT_GRANT C, ZQ_CMPNT_GRANT D WHERE A.GRANT_ID = B.GRANT_ID AND A.GRANT_ID = C.GRANT_ID AND A.GRANT_ID = D.GRANT_ID AND A.HIERARCHY_ID = 1 AND A.CMPNT_KEY = 'BENCH_READ' AND B.HIERARCHY_ID = 3 AND B.CMPNT_KEY = 'FLAT_CUST' AND C.HIERARCHY_ID = 4 AND C.CMPNT_KEY = 'CUST_ROUTING' AND D.HIERARCHY_ID = 5 AND D.CMPNT_KEY = 'ZQDB' ORDER BY A.GRANT_ID;
SELECT PARTICIPANT_ID FROM ZQ_PARTICIPANT WHERE PARTICIPANT_NAME = 'PUBLIC';
SELECT SEQ_NUM, ATTR_VAL FROM ZQ_PERMISSION_LIST WHERE GRANT_ID = {RULE_GRANT} AND PARTICIPANT_ID = 100 AND ATTR_NAME = 'Read';
SELECT APP_ID FROM ZQR_APP WHERE APP_NAME = 'CUST_ROUTING';
SELECT FMT_ID FROM ZQF_FMT WHERE  FMT_NAME = 'FLAT_CUST';
SELECT CHG_ACT FROM ZQR_MSG WHERE  APP_ID = 100 AND MSG_ID = 100;
SELECT RULE_ID FROM ZQR_RULE WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_NAME = 'BENCH_READ';
SELECT DT_TM_CHG, CHG_ACT,ARG_CNT,OR_CND, SUBR_ID, RULE_ACTIVE, RULE_EFF_DT_TM, RULE_EXPIR_DT_TM FROM ZQR_RULE WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = {RULE};
SELECT ZQR_ARG.DT_TM_CHG, ZQR_ARG.CHG_ACT, ARG_VAL, WHOLE_NUM_PART, DECIMAL_PART, ARG_ACTIVE, ARG_EFF_DT_TM, ARG_EXPIR_DT_TM, FLD_NAME1, ZQR_OPERATION.OPER_ID, FLD_NAME2, OPER_TYPE, ZQR_ARG.SEQ_NUM, ARG_VAL_LEN FROM ZQR_ARG, ZQR_OPERATION, ZQR_OPERATOR WHERE ZQR_ARG.APP_ID = 100 AND ZQR_OPERATION.APP_ID = 100 AND ZQR_ARG.MSG_ID = 100 AND ZQR_OPERATION.MSG_ID = 100 AND ZQR_ARG.RULE_ID = {RULE} AND ZQR_ARG.OPERN_ID = ZQR_OPERATION.OPERN_ID AND ZQR_OPERATION.OPER_ID = ZQR_OPERATOR.OPER_ID ORDER BY ZQR_ARG.SEQ_NUM;
SELECT list.SUBN_ID, list.DT_TM_CHG, list.CHG_ACT, list.SUBN_NAME, list.SUBN_OWNER, list.SUBN_COMMENT, list.SUBN_ACTIVE, list.SUBN_EFF_DT_TM, list.SUBN_EXPIR_DT_TM FROM ZQR_SUBN_MSTR master, ZQR_SUBN_LIST list WHERE master.APP_ID = 100 AND master.MSG_ID = 100 AND master.RULE_ID = {RULE} AND list.APP_ID = master.APP_ID AND list.MSG_ID = master.MSG_ID AND list.SUBN_ID = master.SUBN_ID ORDER BY list.SUBN_NAME;
SELECT A.GRANT_ID FROM ZQ_CMPNT_GRANT A, ZQ_CMPNT_GRANT B, ZQ_CMPNT_GRANT C, ZQ_CMPNT_GRANT D WHERE A.GRANT_ID = B.GRANT_ID AND A.GRANT_ID = C.GRANT_ID AND A.GRANT_ID = D.GRANT_ID AND A.HIERARCHY_ID = 2 AND A.CMPNT_KEY = 'BENCH_READ_SUB' AND B.HIERARCHY_ID = 3 AND B.CMPNT_KEY = 'FLAT_CUST' AND C.HIERARCHY_ID = 4 AND C.CMPNT_KEY = 'CUST_ROUTING' AND D.HIERARCHY_ID = 5 AND D.CMPNT_KEY = 'ZQDB' ORDER BY A.GRANT_ID;
SELECT SEQ_NUM, ATTR_VAL FROM ZQ_PERMISSION_LIST WHERE GRANT_ID = {SUBN_GRANT} AND PARTICIPANT_ID = 100 AND ATTR_NAME = 'Read';
SELECT DT_TM_CHG, CHG_ACT, ACT_NAME, OPT_NAME, OPT_VAL, ACT_SEQ_NUM, OPT_SEQ_NUM FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = {SUBN} ORDER BY ACT_SEQ_NUM, OPT_SEQ_NUM;)";

// The first column of the query's first row, or -1.
int firstInt(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  int value = -1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    value = sqlite3_column_int(statement, 0);
  }
  sqlite3_finalize(statement);
  return value;
}

void readRuleRows(benchmark::State& state) {
  StoredRules stored(static_cast<int>(state.range(0)));
  sqlite3* db = stored.ok() ? openFile(stored.path(), SQLITE_OPEN_READONLY) : nullptr;
  const std::string component = "SELECT GRANT_ID FROM ZQ_CMPNT_GRANT WHERE SEQ_NUM = 1 AND CMPNT_KEY = ";
  const std::pair<std::string, int> ids[] = {
      {"{RULE}", firstInt(db, "SELECT RULE_ID FROM ZQR_RULE WHERE RULE_NAME = 'BENCH_READ'")},
      {"{SUBN}", firstInt(db, "SELECT SUBN_ID FROM ZQR_SUBN_LIST WHERE SUBN_NAME = 'BENCH_READ_SUB'")},
      {"{RULE_GRANT}", firstInt(db, component + "'BENCH_READ'")},
      {"{SUBN_GRANT}", firstInt(db, component + "'BENCH_READ_SUB'")}};
  std::string text = kReadStatements;
  for (const auto& [name, id] : ids) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
      text.replace(at, name.size(), std::to_string(id));
  }
  {
    PreparedStatements reads(db, text);
    // The rows of the statements as prepared afresh: 15 statements, of
    // which one reads the five component types, the arguments' two rows
    // and the action's two option rows, every other one row.
    const int rows = countRows(db, text);
    if (!reads.ok() || rows != 21 || reads.run() != rows || reads.run() != rows) {
      state.SkipWithError("rules not stored");
    } else {
      for (auto _ : state) benchmark::DoNotOptimize(reads.run());
    }
  }
  sqlite3_close(db);
}

}  // namespace

BENCHMARK(saveRule)->Name("rmgr_save/ours")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(writeRuleRows)->Name("rmgr_save/baseline")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(getRule)->Name("rmgr_get/ours")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(readRuleRows)->Name("rmgr_get/baseline")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
