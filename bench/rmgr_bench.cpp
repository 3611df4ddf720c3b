// Rule management beside hand-written statements that write and read the
// same rows: saving a new rule (two arguments, a new subscription with an
// action of two options) and committing it, and reading a stored rule of
// that shape back, with 100, 1,000 and 10,000 other rules stored in its
// message type, each on a subscription of its own and with the permission
// components the rule manager registers. The hand-written side prepares
// each of its statements once and runs them again at every call, as the
// server keeps the rule manager's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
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

// The rows a save writes, by hand: counters drawn, the rule, its arguments
// (whose shared operations take a reference each) and node, the
// subscription, its link and action rows, and both permission components
// with their key rows and the four permissions of each.
std::string newRuleRowsSql() {
  std::string sql =
      "UPDATE ZQR_RULESET_CNTR SET SEQ_NUM = SEQ_NUM + 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND ID_TYPE = 'RULE_ID';"
      "UPDATE ZQR_RULESET_CNTR SET SEQ_NUM = SEQ_NUM + 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND ID_TYPE = 'SUBN_ID';"
      "INSERT INTO ZQR_RULE (APP_ID, MSG_ID, RULE_ID, CHG_ACT, RULE_NAME, ARG_CNT, RULE_ACTIVE) VALUES "
      "(100, 100, 900000, 0, 'BENCH_NEW', 2, 1);"
      "UPDATE ZQR_OPERATION SET REF_CNT = REF_CNT + 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND OPERN_ID = 1;"
      "UPDATE ZQR_OPERATION SET REF_CNT = REF_CNT + 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND OPERN_ID = 2;"
      "INSERT INTO ZQR_BOOLEAN (APP_ID, MSG_ID, RULE_ID, BOOLEAN_SEQ_NUM, BOOLEAN_OPER, ARG_CNT, PARNT_SEQ_NUM) "
      "VALUES (100, 100, 900000, 1, '&', 2, 0);"
      "INSERT INTO ZQR_ARG (APP_ID, MSG_ID, RULE_ID, SEQ_NUM, OPERN_ID, ARG_VAL, WHOLE_NUM_PART, DECIMAL_PART, "
      "ARG_ACTIVE, BOOLEAN_SEQ_NUM, ARG_VAL_LEN) VALUES (100, 100, 900000, 1, 1, ' ', 10, ' ', 1, 1, 1);"
      "INSERT INTO ZQR_ARG (APP_ID, MSG_ID, RULE_ID, SEQ_NUM, OPERN_ID, ARG_VAL, WHOLE_NUM_PART, DECIMAL_PART, "
      "ARG_ACTIVE, BOOLEAN_SEQ_NUM, ARG_VAL_LEN) VALUES (100, 100, 900000, 2, 2, 'acme', 0, ' ', 1, 1, 4);"
      "INSERT INTO ZQR_SUBN_LIST (APP_ID, MSG_ID, SUBN_ID, SUBN_NAME, SUBN_OWNER, SUBN_COMMENT, SUBN_ACTIVE) VALUES "
      "(100, 100, 900000, 'BENCH_NEW_SUB', 'ops', 'bench', 1);"
      "INSERT INTO ZQR_SUBN_MSTR (APP_ID, MSG_ID, RULE_ID, SUBN_ID) VALUES (100, 100, 900000, 900000);"
      "INSERT INTO ZQR_SUBN_ACT (APP_ID, MSG_ID, SUBN_ID, ACT_SEQ_NUM, ACT_NAME, OPT_SEQ_NUM, OPT_NAME, OPT_VAL) "
      "VALUES (100, 100, 900000, 1, 'putqueue', 1, 'QLV_FORMAT', 'MQSTR');"
      "INSERT INTO ZQR_SUBN_ACT (APP_ID, MSG_ID, SUBN_ID, ACT_SEQ_NUM, ACT_NAME, OPT_SEQ_NUM, OPT_NAME, OPT_VAL) "
      "VALUES (100, 100, 900000, 1, 'putqueue', 2, 'QLV_PERSIST', 'PERSIST');";
  const char* const keys[][3] = {{"900000", "1", "BENCH_NEW"}, {"900001", "2", "BENCH_NEW_SUB"}};
  for (const auto& key : keys) {
    const std::string grant = key[0];
    sql += "UPDATE ZQ_CNTR SET SEQ_NUM = SEQ_NUM + 1 WHERE ID_TYPE = 'GRANT_ID';";
    sql += componentRowsSql(grant, key[1], key[2]);
    const char* const permissions[][3] = {{"100", "Read", "Granted"},
                                          {"100", "Update", "DenyAll"},
                                          {"900", "Read", "Granted"},
                                          {"900", "Update", "Granted"}};
    for (const auto& p : permissions) {
      sql += "INSERT INTO ZQ_PERMISSION_LIST (GRANT_ID, PARTICIPANT_ID, ATTR_NAME, ATTR_VAL) VALUES (" + grant + ", " +
             p[0] + ", '" + p[1] + "', '" + p[2] + "');";
    }
  }
  return sql;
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
    PreparedStatements rows(db, "BEGIN IMMEDIATE;" + newRuleRowsSql() + "COMMIT;");
    ok = rows.ok() && rows.run() == 0 && newRuleWritten(db) && exec(db, remove);
    for (auto _ : state) {
      if (!ok) break;
      if (rows.run() != 0) {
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

// The rows a read gives, by hand: the ids of the names, the rule's
// permission rows, the rule, its arguments with their operations, its
// subscriptions and their action rows.
void readRuleRows(benchmark::State& state) {
  StoredRules stored(static_cast<int>(state.range(0)));
  sqlite3* db = stored.ok() ? openFile(stored.path(), SQLITE_OPEN_READONLY) : nullptr;
  const char* const queries[] = {
      "SELECT APP_ID FROM ZQR_APP WHERE APP_NAME = 'CUST_ROUTING'",
      "SELECT FMT_ID FROM ZQF_FMT WHERE FMT_NAME = 'FLAT_CUST'",
      "SELECT p.ATTR_NAME, p.ATTR_VAL FROM ZQ_CMPNT_GRANT g, ZQ_PERMISSION_LIST p WHERE g.HIERARCHY_ID = 1 AND "
      "g.CMPNT_KEY = 'BENCH_READ' AND p.GRANT_ID = g.GRANT_ID",
      "SELECT RULE_ID, DT_TM_CHG, CHG_ACT, ARG_CNT, OR_CND, SUBR_ID, RULE_ACTIVE, RULE_EFF_DT_TM, RULE_EXPIR_DT_TM "
      "FROM ZQR_RULE WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_NAME = 'BENCH_READ'",
      "SELECT a.DT_TM_CHG, a.CHG_ACT, a.ARG_VAL, a.WHOLE_NUM_PART, a.DECIMAL_PART, a.ARG_ACTIVE, o.FLD_NAME1, "
      "o.OPER_ID, o.FLD_NAME2, t.OPER_TYPE, a.SEQ_NUM, a.ARG_VAL_LEN FROM ZQR_RULE r, ZQR_ARG a, ZQR_OPERATION o, "
      "ZQR_OPERATOR t WHERE r.APP_ID = 100 AND r.MSG_ID = 100 AND r.RULE_NAME = 'BENCH_READ' AND a.APP_ID = 100 AND "
      "a.MSG_ID = 100 AND a.RULE_ID = r.RULE_ID AND o.APP_ID = 100 AND o.MSG_ID = 100 AND o.OPERN_ID = a.OPERN_ID AND "
      "t.OPER_ID = o.OPER_ID ORDER BY a.SEQ_NUM",
      "SELECT s.SUBN_ID, s.SUBN_NAME, s.SUBN_OWNER, s.SUBN_COMMENT, s.SUBN_ACTIVE, c.ACT_SEQ_NUM, c.ACT_NAME, "
      "c.OPT_SEQ_NUM, c.OPT_NAME, c.OPT_VAL FROM ZQR_RULE r, ZQR_SUBN_MSTR m, ZQR_SUBN_LIST s, ZQR_SUBN_ACT c WHERE "
      "r.APP_ID = 100 AND r.MSG_ID = 100 AND r.RULE_NAME = 'BENCH_READ' AND m.APP_ID = 100 AND m.MSG_ID = 100 AND "
      "m.RULE_ID = r.RULE_ID AND s.APP_ID = 100 AND s.MSG_ID = 100 AND s.SUBN_ID = m.SUBN_ID AND c.APP_ID = 100 AND "
      "c.MSG_ID = 100 AND c.SUBN_ID = s.SUBN_ID ORDER BY s.SUBN_NAME, c.ACT_SEQ_NUM, c.OPT_SEQ_NUM"};
  std::string text;
  int rows = 0;
  for (const char* sql : queries) {
    text += std::string(sql) + ";";
    rows += countRows(db, sql);
  }
  {
    PreparedStatements reads(db, text);
    // Two arguments and the two rows of the action, and the prepared
    // statements read what they read when prepared afresh.
    if (!reads.ok() || countRows(db, queries[4]) != 2 || countRows(db, queries[5]) != 2 || reads.run() != rows ||
        reads.run() != rows) {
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
