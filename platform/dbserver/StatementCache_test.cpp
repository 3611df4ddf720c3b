#include "platform/dbserver/StatementCache.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "platform/dbserver/StatementKeys.h"
#include "testsupport/AddressSanitizer.h"
#include "testsupport/DbTestServer.h"

namespace zqdb {
namespace {

// A session whose blocks call ZQT_ECHO(P_TEXT in text) of a registry of
// the test's own: a block's text is as long as its argument, and it is
// filed under the registry's generation, which the test moves by adding a
// routine.
class StatementCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    ASSERT_TRUE(
        registry_.add({"ZQT_ECHO", {{"P_TEXT", DbType::Text, ParamMode::In, false}}, [](RoutineCall&) { return 0; }}));
    DbStatus status = DbConnection::logon(server_.path(), DbTestServer::kUser, DbTestServer::password(), &session_);
    ASSERT_TRUE(status.ok()) << status.text;
    session_->setRoutines(registry_);
  }

  static std::string block(const std::string& argument) { return "BEGIN ZQT_ECHO('" + argument + "'); END;"; }
  std::unique_ptr<DbStatement> compiled(const std::string& text) {
    std::unique_ptr<DbStatement> statement;
    DbStatus status = DbStatement::prepare(*session_, text, &statement);
    EXPECT_TRUE(status.ok()) << status.text;
    statement->setTextHash(StatementKey(text).hash);
    return statement;
  }
  std::unique_ptr<DbStatement> take(StatementCache& cache, const StatementKey& key) {
    return cache.takeByText(key, registry_.generation(), [] { return uint64_t{0}; });
  }
  void keep(StatementCache& cache, const std::string& text, std::unique_ptr<DbStatement> statement) {
    cache.keep(text, std::move(statement), registry_.generation());
  }
  // Whether the cache holds a statement for the text (it stays held).
  bool holds(StatementCache& cache, const std::string& text) {
    std::unique_ptr<DbStatement> statement = take(cache, StatementKey(text));
    if (statement == nullptr) return false;
    keep(cache, text, std::move(statement));
    return true;
  }

  DbTestServer server_;
  RoutineRegistry registry_;
  std::unique_ptr<DbConnection> session_;
};

// A statement is looked up by the hash its key carries, worked out once
// when the session hands it out; whatever hash a key carries, a text is
// given only the statement kept for that very text, and only while the
// clock it was filed under has not moved.
TEST_F(StatementCacheTest, EachTextGetsOnlyTheStatementKeptForItUnderItsClock) {
  const std::string texts[] = {block("one"), block("two")};
  StatementCache cache;
  EXPECT_EQ(take(cache, StatementKey(texts[0])), nullptr);  // nothing kept yet
  const DbStatement* kept[2] = {};
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<DbStatement> statement = compiled(texts[i]);
    kept[i] = statement.get();
    keep(cache, texts[i], std::move(statement));
  }
  // The first text under the second one's hash finds the second one's
  // place, and no statement there.
  EXPECT_EQ(take(cache, StatementKey(texts[0], StatementKey(texts[1]).hash)), nullptr);
  for (int i : {1, 0}) {
    std::unique_ptr<DbStatement> statement = take(cache, StatementKey(texts[i]));
    EXPECT_EQ(statement.get(), kept[i]) << texts[i];
    // Out of the cache until kept again: never used twice at once.
    EXPECT_EQ(take(cache, StatementKey(texts[i])), nullptr) << texts[i];
    keep(cache, texts[i], std::move(statement));
  }
  std::unique_ptr<DbStatement> out = take(cache, StatementKey(texts[0]));
  EXPECT_EQ(out.get(), kept[0]);  // kept again in its place
  // The routines change: the block still kept is not handed out, and the
  // one that was out is not kept when it comes back.
  ASSERT_TRUE(registry_.add({"ZQT_OTHER", {}, [](RoutineCall&) { return 0; }}));
  EXPECT_EQ(take(cache, StatementKey(texts[1])), nullptr);
  keep(cache, texts[0], std::move(out));
  EXPECT_FALSE(holds(cache, texts[0]));
  EXPECT_EQ(cache.entries(), 2u);  // the places stay, holding no statement
  // Compiled under the routines as they are now, each is kept again.
  for (const std::string& text : texts) keep(cache, text, compiled(text));
  EXPECT_TRUE(holds(cache, texts[0]) && holds(cache, texts[1]));
}

// Past its number of entries or its bytes, the cache lets the least
// recently used entries go, one at a time, and keeps the rest; a statement
// that alone would pass the bytes is not kept and pushes nothing out.
TEST_F(StatementCacheTest, PastItsLimitsTheCacheLetsTheLeastRecentlyUsedGo) {
  const std::string a = block(std::string(1000, 'a')), b = block(std::string(1000, 'b')),
                    c = block(std::string(1000, 'c')), d = block(std::string(1000, 'd'));
  StatementCache measure;
  keep(measure, a, compiled(a));
  const size_t one = measure.bytes();
  struct Case {
    const char* name;
    StatementCache::Limits limits;
  } cases[] = {
      {"by number", {.entries = 3, .bytes = 100 * one}},
      {"by bytes", {.entries = 100, .bytes = 3 * one + one / 2}},
  };
  for (const Case& c_ : cases) {
    SCOPED_TRACE(c_.name);
    StatementCache cache(c_.limits);
    for (const std::string* text : {&a, &b, &c}) keep(cache, *text, compiled(*text));
    ASSERT_TRUE(holds(cache, a));  // a is now the most recently used, b the least
    keep(cache, d, compiled(d));
    EXPECT_EQ(cache.entries(), 3u);
    EXPECT_FALSE(holds(cache, b));
    EXPECT_TRUE(holds(cache, c));
    EXPECT_TRUE(holds(cache, a));
    EXPECT_TRUE(holds(cache, d));
    const std::string huge = block(std::string(c_.limits.bytes, 'h'));
    keep(cache, huge, compiled(huge));
    EXPECT_FALSE(holds(cache, huge));
    EXPECT_EQ(cache.entries(), 3u);
    EXPECT_TRUE(holds(cache, c) && holds(cache, a) && holds(cache, d));
    EXPECT_LE(cache.bytes(), c_.limits.bytes);
  }
}

// A key's hash is always that of its own text, also when a place that held
// one text holds another of the same length, or the same text lies elsewhere.
TEST(StatementKeysTest, AKeyCarriesTheHashOfItsOwnText) {
  StatementKeys keys;
  char place[] = "SELECT 1 FROM DUAL";
  const std::string elsewhere = "SELECT 2 FROM DUAL";
  // What the place holds at each step; null: the text elsewhere is keyed.
  const char* const steps[] = {"SELECT 1 FROM DUAL", "SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL", nullptr,
                               "SELECT 1 FROM DUAL"};
  for (const char* here : steps) {
    if (here != nullptr) std::snprintf(place, sizeof place, "%s", here);
    std::string_view text = here != nullptr ? std::string_view(place) : std::string_view(elsewhere);
    StatementKey key = keys.keyOf(text);
    EXPECT_EQ(key.text.data(), text.data());
    EXPECT_EQ(key.text, text);
    EXPECT_EQ(key.hash, std::hash<std::string_view>{}(text)) << text;
  }
}

std::string statusLine(const char* when, const DbStatus& status) {
  return std::string(when) + " " + std::to_string(status.code) + " " + status.text + " @" +
         std::to_string(status.parseOffset);
}

std::string describedLine(const DbStatement& statement) {
  std::string line = "[";
  for (size_t i = 1; i <= statement.columnCount(); ++i) {
    DbColumn column;
    if (!statement.describe(static_cast<int>(i), &column).ok()) return line + "describe failed]";
    line += column.name + " t" + std::to_string(column.type) + " s" + std::to_string(column.size) + ";";
  }
  return line + "]";
}

// Two sessions (a, b) of one server with two cursors each, as a client
// layer holds them: a cursor's statement stays with it until its next
// parse. Kept: each parse gives the cursor's statement back to its session
// and asks the session for one (its statements kept by text, shapes and
// statements kept by shape); fresh: each parse compiles the text anew and
// keeps nothing.
class Cursors {
 public:
  explicit Cursors(bool kept) : kept_(kept) {
    for (auto& session : sessions_) {
      DbStatus status = DbConnection::logon(server_.path(), DbTestServer::kUser, DbTestServer::password(), &session);
      EXPECT_TRUE(status.ok()) << status.text;
    }
  }

  // What a step ("a0 TEXT": session a, cursor 0, parse and run; "a0? TEXT":
  // parse only) answered, as one line: the parse's fault, or the columns
  // described before the run, the run's fault or the rows it changed, the
  // rows fetched and the columns described after.
  std::string step(const std::string& step) {
    DbConnection& session = *sessions_[step[0] - 'a'];
    Cursor& cursor = cursors_[step[0] - 'a'][step[1] - '0'];
    bool run = step[2] == ' ';
    std::string text = step.substr(run ? 3 : 4);
    DbStatus status;
    if (kept_) {
      if (cursor.statement != nullptr) session.keepStatement(cursor.text, std::move(cursor.statement), status);
      status = session.prepareForCursor(text, &cursor.statement);
    } else {
      cursor.statement.reset();
      status = DbStatement::prepare(session, text, &cursor.statement);
    }
    cursor.text = text;
    if (!status.ok()) return statusLine("parse", status);
    std::string line = describedLine(*cursor.statement);
    if (!run) return line;
    std::vector<DbBindValue> binds;
    int64_t changed = 0;
    status = cursor.statement->execute(binds, &changed);
    if (!status.ok()) return line + statusLine(" run", status);
    line += " changed " + std::to_string(changed);
    std::vector<DbValue> row;
    while (cursor.statement->isQuery() && (status = cursor.statement->fetch(&row)).ok()) {
      line += " (";
      for (const DbValue& value : row) line += (value.isNull() ? "NULL" : value.toText()) + ",";
      line += ")";
    }
    if (status.code != kNoData && !status.ok()) line += statusLine(" fetch", status);
    return line + " " + describedLine(*cursor.statement);
  }

 private:
  struct Cursor {
    std::unique_ptr<DbStatement> statement;
    std::string text;
  };
  bool kept_;
  DbTestServer server_;
  std::unique_ptr<DbConnection> sessions_[2];
  Cursor cursors_[2][2];
};

struct Script {
  const char* name;
  std::vector<std::string> steps;
  // A step of the script that must fail at its parse where it is compiled
  // afresh (the fault that the kept path must tell in the same way).
  const char* failsAtParse;
};

// Every script begins with a's table T, filled and committed.
const std::vector<std::string> kSetUp = {
    "a0 CREATE TABLE T (N INTEGER, S TEXT, V)",
    "a0 INSERT INTO T (N, S, V) VALUES (1, 'one', 'a')",
    "a0 INSERT INTO T (N, S, V) VALUES (2, 'two', 'b')",
    "a0 INSERT INTO T (N, S, V) VALUES (3, 'three', NULL)",
    "a0 COMMIT",
};

// clang-format off
const Script kScripts[] = {
    {"MadeAgainWhileAnotherCursorIsUsed", {
        "a0 CREATE TABLE X (A INTEGER)", "a1 SELECT N FROM T WHERE N = 1", "a0 CREATE TABLE X (A INTEGER)",
        "a1 SELECT N FROM T WHERE N = 2", "a0 CREATE TABLE X (A INTEGER)"},
     "a0 CREATE TABLE X (A INTEGER)"},
    {"TemporaryTableMadeAgain", {
        "a0 CREATE TEMPORARY TABLE Y (A INTEGER)", "a1 SELECT N FROM T WHERE N = 1",
        "a0 CREATE TEMPORARY TABLE Y (A INTEGER)"},
     "a0 CREATE TEMPORARY TABLE Y (A INTEGER)"},
    {"DroppedByTheSameSession", {
        "a0 SELECT S FROM T", "a1 SELECT S FROM T WHERE N = 1", "a1 DROP TABLE T", "a1 SELECT 1 FROM DUAL",
        "a0 SELECT S FROM T", "a1 SELECT S FROM T WHERE N = 2"},
     "a0 SELECT S FROM T"},
    {"DroppedByAnotherSession", {
        "a0 SELECT S FROM T", "a1 SELECT S FROM T WHERE N = 1", "a0 COMMIT", "b0 DROP TABLE T", "b0 COMMIT",
        "a1 SELECT 1 FROM DUAL", "a0 SELECT S FROM T", "a1 SELECT S FROM T WHERE N = 2"},
     "a1 SELECT S FROM T WHERE N = 2"},
    {"AlteredByAnotherSession", {
        "a0 SELECT * FROM T", "a1 SELECT * FROM T WHERE N = 1", "a0 COMMIT", "b0 ALTER TABLE T ADD W INTEGER",
        "b0 UPDATE T SET W = N * 10", "b0 COMMIT", "a1 SELECT 1 FROM DUAL", "a0 SELECT * FROM T",
        "a1 SELECT * FROM T WHERE N = 2"}, nullptr},
    {"ParsedOnlyAfterAnotherSessionsChange", {
        "a0 SELECT * FROM T WHERE N = 1", "a0 COMMIT", "b0 ALTER TABLE T ADD W INTEGER", "b0 COMMIT",
        "a1? SELECT * FROM T WHERE N = 2", "a0 SELECT S FROM T WHERE N = 1", "a1? SELECT * FROM T WHERE N = 3",
        "a0 SELECT S FROM T WHERE N = 2", "a1 SELECT * FROM T WHERE N = 3"}, nullptr},
    {"MadeAgainWithOtherColumns", {
        "a0 SELECT * FROM T WHERE N = 1", "a1 DROP TABLE T", "a1 CREATE TABLE T (N TEXT, M NUMBER(5))",
        "a1 INSERT INTO T (N, M) VALUES ('1', 7)", "a0 SELECT * FROM T WHERE N = 1", "a1 SELECT M FROM T"}, nullptr},
    {"UndoneByARollback", {
        "a0 CREATE TABLE Z (A INTEGER)", "a1 SELECT A FROM Z", "a0 ROLLBACK", "a0 SELECT 1 FROM DUAL",
        "a1 SELECT A FROM Z", "a0 CREATE TABLE Z (A INTEGER, B TEXT)", "a0 SELECT * FROM Z"},
     "a1 SELECT A FROM Z"},
    {"DescribedBeforeTheRun", {
        "a0 SELECT S || N FROM T WHERE N = 3", "a1 SELECT N FROM T", "a0 SELECT S || N FROM T WHERE N = 3",
        "a0 SELECT V FROM T WHERE N = 1", "a0 SELECT V FROM T WHERE N = 3", "a1? SELECT S || N FROM T WHERE N = 3"}, nullptr},
};
// clang-format on

class KeptStatementsTest : public ::testing::TestWithParam<Script> {};

// The kept path answers every step as a fresh compile does: the parse's
// fault with its number, text and offset, the columns described before and
// after the run, the run's fault, the rows changed and fetched.
TEST_P(KeptStatementsTest, AnswerAsStatementsCompiledAfresh) {
  Cursors kept(true);
  Cursors fresh(false);
  std::vector<std::string> steps = kSetUp;
  steps.insert(steps.end(), GetParam().steps.begin(), GetParam().steps.end());
  bool failedAtParse = false;
  for (const std::string& step : steps) {
    std::string answer = fresh.step(step);
    EXPECT_EQ(kept.step(step), answer) << step;
    if (GetParam().failsAtParse != nullptr && step == GetParam().failsAtParse) {
      failedAtParse = failedAtParse || answer.rfind("parse ", 0) == 0;
    }
  }
  EXPECT_EQ(failedAtParse, GetParam().failsAtParse != nullptr);
}

INSTANTIATE_TEST_SUITE_P(SchemaChanges, KeptStatementsTest, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// Megabytes of the process's memory now, once the heap has given back to
// the system what it can.
double residentMegabytes() {
  malloc_trim(0);
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// A session that sends ever-new long texts (IN lists of thousands of
// values, with a value the shape takes out and without) holds what it keeps
// of them to the cache's bytes, whatever their length.
TEST(StatementCacheMemoryTest, ASessionSendingEverNewLongTextsStaysWithinItsBytes) {
  if (zqtest::kAddressSanitized) GTEST_SKIP() << "the sanitizer's guard bytes and held-back blocks";
  constexpr double kMostMegabytes = 64;
  struct Case {
    size_t kilobytes;
    int texts;  // enough to hold over kMostMegabytes, were they all kept
  } cases[] = {{10, 200}, {30, 68}, {100, 20}};
  for (const Case& c : cases) {
    DbTestServer server;
    ASSERT_TRUE(server.admin().runSqlText("CREATE TABLE T (N INTEGER, S TEXT);").ok());
    std::unique_ptr<DbConnection> session;
    ASSERT_TRUE(DbConnection::logon(server.path(), DbTestServer::kUser, DbTestServer::password(), &session).ok());
    double before = residentMegabytes();
    for (int i = 0; i < c.texts; ++i) {
      std::string text = "SELECT S FROM T WHERE " + (i % 2 == 0 ? "N = " + std::to_string(i) + " AND " : "") +
                         "N IN (" + std::to_string(i);
      while (text.size() < c.kilobytes * 1024) text += "," + std::to_string(text.size());
      text += ")";
      std::unique_ptr<DbStatement> statement;
      DbStatus status = session->prepareForCursor(text, &statement);
      ASSERT_TRUE(status.ok()) << status.text;
      std::vector<DbBindValue> binds;
      int64_t changed = 0;
      status = statement->execute(binds, &changed);
      session->keepStatement(text, std::move(statement), status);
      ASSERT_TRUE(status.ok()) << status.text;
    }
    double grown = residentMegabytes() - before;
    std::printf("%zu KB texts: %d sent, the process grew by %.1f MB\n", c.kilobytes, c.texts, grown);
    EXPECT_LT(grown, kMostMegabytes) << c.kilobytes << " KB";
  }
}

}  // namespace
}  // namespace zqdb
