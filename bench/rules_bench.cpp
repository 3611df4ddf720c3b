// Evaluating a rule set of 10, 100, 1,000 and 10,000 rules of one argument
// each on a parsed message, beside an if-chain of the same conditions
// generated at compile time (both checking the names of the rules hit); and
// loading a rule set of 1,000 and 10,000 rules from the database, beside
// reading the same rows straight from the database file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/include/rerror.h"
#include "rules/include/rules.h"
#include "rules_bench_support.h"
#include "schema/routines/FormatTestServer.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"

namespace {

constexpr long threshold(int i) { return i % 100; }
constexpr std::string_view name(int i) { return rulesbench::kNames[i % 50]; }

// A customer name as the generated code compares it: length, then bytes.
template <int I>
bool isName(std::string_view cust) {
  constexpr std::string_view expected = name(I);
  return cust.size() == expected.size() && std::memcmp(cust.data(), expected.data(), expected.size()) == 0;
}

template <int... I>
void ifChain(long qty, std::string_view cust, int offset, std::vector<int>& hits, std::integer_sequence<int, I...>) {
  ((void)((I % 2 == 0 ? qty > threshold(I) : isName<I>(cust)) ? (hits.push_back(offset + I), 0) : 0), ...);
}

// A chain longer than a thousand conditions is the hundred-rule chain
// written out again for each further hundred.
template <int N>
void ruleChain(long qty, std::string_view cust, std::vector<int>& hits) {
  if constexpr (N <= 1000) {
    ifChain(qty, cust, 0, hits, std::make_integer_sequence<int, N>());
  } else {
    static_assert(N % rulesbench::kRepeat == 0);
    for (int offset = 0; offset < N; offset += rulesbench::kRepeat) {
      ifChain(qty, cust, offset, hits, std::make_integer_sequence<int, rulesbench::kRepeat>());
    }
  }
}

// The present shape: rule i (from 0) compares QTY with a threshold when i
// is even and CUST with one of fifty names when odd, one argument per rule;
// the message "c7|42|X1|" hits some of each.
struct PresentShape {
  static constexpr long kIntGreater = 3;   // QTY INT> n
  static constexpr long kStringEqual = 8;  // CUST STRING= 'text'

  static constexpr bool holds(int i, const rulesbench::Message& m) {
    return i % 2 == 0 ? m.qty > threshold(i) : m.cust == name(i);
  }

  // The hand-written program: each evaluation converts the quantity of the
  // split message and runs the conditions one after another.
  template <int N>
  static int evaluateIfChain(const rulesbench::SplitMessage& message, std::vector<int>& hits) {
    hits.clear();
    if (message.fields.size() < 2) return -1;
    const std::string& cust = message.fields[0];
    ruleChain<N>(std::strtol(message.fields[1].c_str(), nullptr, 10), cust, hits);
    return static_cast<int>(hits.size());
  }

  // The rule set as the loader would build it: one operation per field and
  // operator, one argument per rule.
  static void build(RuleSet& rules, int count) {
    rules.addOperation(1, "QTY", kIntGreater, nullptr);
    rules.addOperation(2, "CUST", kStringEqual, nullptr);
    for (int i = 0; i < count; ++i) {
      rules.addRule(i + 1, 1, rulesbench::ruleName(i).c_str());
      if (i % 2 == 0) {
        rules.addArgument(i + 1, 1, "", threshold(i), "", 0);
      } else {
        std::string value(name(i));
        rules.addArgument(i + 1, 2, value.c_str(), 0, "", 0);
      }
    }
  }
};

// A server holding a rule set of the given size for application 150 on the
// FLAT_CUST format: rule i compares QTY with i when even and CUST with a name
// of its own when odd, so that no two arguments share a value; every rule
// belongs to one subscription, which has one action.
class StoredRules {
 public:
  static constexpr int kApplication = 150;
  static constexpr int kMessage = 100;

  explicit StoredRules(int count) {
    zqdb::DbStatus status = server_.status();
    if (status.ok()) status = server_.loadFixture("flat_cust.sql");
    if (status.ok()) status = server_.admin().runSqlText(rowsSql(count));
    if (!status.ok()) return;
    session_ = std::make_unique<DbmsSession>(server_.path().c_str(), zqschema::FormatTestServer::kUser,
                                             zqschema::FormatTestServer::password(), "rules", kDbmsOracle);
    ok_ = session_->ok() == 1;
  }
  bool ok() const { return ok_; }
  DbmsSession* session() { return session_.get(); }
  const std::string& path() const { return server_.path(); }

 private:
  static std::string rowsSql(int count) {
    const std::string key = std::to_string(kApplication) + ", " + std::to_string(kMessage);
    std::string sql =
        "INSERT INTO ZQR_APP (APP_ID, APP_NAME) VALUES (150, 'BENCH_RULES');\n"
        "INSERT INTO ZQR_MSG (APP_ID, MSG_ID) VALUES (" +
        key +
        ");\n"
        "INSERT INTO ZQR_OPERATION (APP_ID, MSG_ID, OPERN_ID, FLD_NAME1, OPER_ID, FLD_NAME2, REF_CNT)"
        " VALUES (" +
        key +
        ", 1, 'QTY', 3, ' ', 1);\n"
        "INSERT INTO ZQR_OPERATION (APP_ID, MSG_ID, OPERN_ID, FLD_NAME1, OPER_ID, FLD_NAME2, REF_CNT)"
        " VALUES (" +
        key +
        ", 2, 'CUST', 8, ' ', 1);\n"
        "INSERT INTO ZQR_SUBN_LIST (APP_ID, MSG_ID, SUBN_ID, SUBN_NAME, SUBN_OWNER, SUBN_COMMENT,"
        " SUBN_ACTIVE) VALUES (" +
        key +
        ", 1, 'BENCH', ' ', ' ', 1);\n"
        "INSERT INTO ZQR_SUBN_ACT (APP_ID, MSG_ID, SUBN_ID, ACT_SEQ_NUM, ACT_NAME, OPT_SEQ_NUM, OPT_NAME,"
        " OPT_VAL) VALUES (" +
        key + ", 1, 1, 'putqueue', 1, 'QLV_FORMAT', 'MQSTR');\n";
    for (int i = 1; i <= count; ++i) {
      const std::string id = std::to_string(i);
      const bool even = i % 2 == 0;
      sql += "INSERT INTO ZQR_RULE (APP_ID, MSG_ID, RULE_ID, RULE_NAME, ARG_CNT, RULE_ACTIVE) VALUES (" + key + ", " +
             id + ", 'RULE_" + id + "', 1, 1);\n";
      const std::string value = even ? " " : "c" + id;
      sql +=
          "INSERT INTO ZQR_ARG (APP_ID, MSG_ID, RULE_ID, SEQ_NUM, OPERN_ID, ARG_VAL, WHOLE_NUM_PART, DECIMAL_PART,"
          " ARG_ACTIVE, BOOLEAN_SEQ_NUM, ARG_VAL_LEN) VALUES (" +
          key + ", " + id + ", 1, " + (even ? "1" : "2") + ", '" + value + "', " + (even ? id : "0") + ", ' ', 1, 0, " +
          std::to_string(value.size()) + ");\n";
      sql += "INSERT INTO ZQR_SUBN_MSTR (APP_ID, MSG_ID, RULE_ID, SUBN_ID) VALUES (" + key + ", " + id + ", 1);\n";
    }
    return sql;
  }

  zqschema::FormatTestServer server_;
  std::unique_ptr<DbmsSession> session_;
  bool ok_ = false;
};

void loadRuleSet(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  StoredRules stored(count);
  if (!stored.ok()) {
    state.SkipWithError("rules not stored");
    return;
  }
  for (auto _ : state) {
    RuleSet rules(StoredRules::kApplication, StoredRules::kMessage, "BENCH_RULES", "FLAT_CUST");
    RuleErrorRecord record(0, nullptr);
    if (rules.load(&record, stored.session()) != 1 || rules.rules().count() != count) {
      state.SkipWithError(record.text());
      break;
    }
  }
}

// The rows a rule set is made of, as a program reading the file directly
// would take them: every column of every row copied out.
struct RawRow {
  std::vector<int64_t> numbers;
  std::vector<std::string> texts;
};

bool readRows(sqlite3* db, const char* sql, std::vector<RawRow>& rows) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
  sqlite3_bind_int(statement, 1, StoredRules::kApplication);
  sqlite3_bind_int(statement, 2, StoredRules::kMessage);
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    RawRow& row = rows.emplace_back();
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      if (sqlite3_column_type(statement, i) == SQLITE_INTEGER) {
        row.numbers.push_back(sqlite3_column_int64(statement, i));
      } else {
        const unsigned char* text = sqlite3_column_text(statement, i);
        row.texts.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
      }
    }
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE;
}

void readRuleRows(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  StoredRules stored(count);
  sqlite3* db = nullptr;
  if (!stored.ok() || sqlite3_open_v2(stored.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("rules not stored");
    sqlite3_close(db);
    return;
  }
  const char* const queries[] = {
      "SELECT RULE_ID, ARG_CNT, RULE_NAME FROM ZQR_RULE WHERE APP_ID = ?1 AND MSG_ID = ?2 AND RULE_ACTIVE = 1",
      "SELECT OPERN_ID, FLD_NAME1, OPER_ID, FLD_NAME2 FROM ZQR_OPERATION WHERE APP_ID = ?1 AND MSG_ID = ?2",
      "SELECT RULE_ID, BOOLEAN_SEQ_NUM, BOOLEAN_OPER, ARG_CNT, PARNT_SEQ_NUM FROM ZQR_BOOLEAN"
      " WHERE APP_ID = ?1 AND MSG_ID = ?2",
      "SELECT RULE_ID, OPERN_ID, ARG_VAL, WHOLE_NUM_PART, DECIMAL_PART, BOOLEAN_SEQ_NUM, ARG_VAL_LEN FROM ZQR_ARG"
      " WHERE APP_ID = ?1 AND MSG_ID = ?2 AND ARG_ACTIVE = 1",
      "SELECT M.RULE_ID, M.SUBN_ID, L.SUBN_NAME FROM ZQR_SUBN_MSTR M JOIN ZQR_SUBN_LIST L"
      " ON L.APP_ID = M.APP_ID AND L.MSG_ID = M.MSG_ID AND L.SUBN_ID = M.SUBN_ID"
      " WHERE M.APP_ID = ?1 AND M.MSG_ID = ?2 AND L.SUBN_ACTIVE = 1",
      "SELECT SUBN_ID, ACT_SEQ_NUM, ACT_NAME, OPT_SEQ_NUM, OPT_NAME, OPT_VAL FROM ZQR_SUBN_ACT"
      " WHERE APP_ID = ?1 AND MSG_ID = ?2"};
  for (auto _ : state) {
    std::vector<RawRow> rows;
    bool ok = true;
    for (const char* sql : queries) ok = ok && readRows(db, sql, rows);
    if (!ok || rows.size() < 3 * static_cast<size_t>(count)) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
  }
  sqlite3_close(db);
}

}  // namespace

BENCHMARK(loadRuleSet)->Name("rules_load/ours")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(readRuleRows)->Name("rules_load/baseline")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
RULESBENCH_EVALUATIONS(PresentShape, "rules_eval");

BENCHMARK_MAIN();
