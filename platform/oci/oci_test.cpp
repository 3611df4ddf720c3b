#include "platform/oci/oci.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/RoutineCall.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "platform/dbserver/StatementLimits.h"
#include "testsupport/DbTestServer.h"
#include "testsupport/KeyRuleSteps.h"
#include "testsupport/NotStoreFiles.h"

namespace {

using zqdb::DbTestServer;
using zqdb::DbType;
using zqdb::DbValue;
using zqdb::ParamMode;

// OCIT_PKG.LIST_CNT(P_KEY in int, P_CNT in/out int) keeps the key for the
// session; OCIT_PKG.LIST_GET(names out text[], nums out int[], days out date[],
// blobs out raw[]) returns P_CNT rows made from it.
struct ListState : zqdb::PackageState {
  int64_t key = 0;
  int64_t count = 0;
};

void registerRoutines() {
  zqdb::RoutineDef count;
  count.name = "OCIT_PKG.LIST_CNT";
  count.params = {{"P_KEY", DbType::Integer, ParamMode::In, false},
                  {"P_CNT", DbType::Integer, ParamMode::InOut, false}};
  count.body = [](zqdb::RoutineCall& call) {
    ListState& state = call.connection().packageState().get<ListState>("OCIT_PKG");
    state.key = call.inInteger(0);
    state.count = call.inInteger(1);
    return 0;
  };
  zqdb::RoutineDef fetch;
  fetch.name = "OCIT_PKG.LIST_GET";
  fetch.params = {{"NAMES", DbType::Text, ParamMode::Out, true},
                  {"NUMS", DbType::Integer, ParamMode::Out, true},
                  {"DAYS", DbType::Date, ParamMode::Out, true},
                  {"BLOBS", DbType::Bytes, ParamMode::Out, true}};
  fetch.body = [](zqdb::RoutineCall& call) {
    ListState& state = call.connection().packageState().get<ListState>("OCIT_PKG");
    for (int64_t i = 0; i < state.count; ++i) {
      std::string name = "name-" + std::to_string(state.key) + "-" + std::to_string(i);
      if (i == 1) name += std::string(40, 'x');  // longer than the callers' 32 bytes
      call.arg("NAMES").rows.push_back(DbValue::text(name));
      call.arg("NUMS").rows.push_back(i == 2 ? DbValue::null() : DbValue::integer(state.key * 100 + i));
      call.arg("DAYS").rows.push_back(DbValue::date("1999011517245" + std::to_string(i)));
      call.arg("BLOBS").rows.push_back(DbValue::bytes(std::string(1, static_cast<char>(i)) + "\xff"));
    }
    return 0;
  };
  zqdb::RoutineDef scalars;
  scalars.name = "OCIT_SCALARS";
  scalars.params = {{"P_NAME", DbType::Text, ParamMode::In, false},
                    {"P_GREETING", DbType::Text, ParamMode::Out, false},
                    {"P_COUNTER", DbType::Integer, ParamMode::InOut, false},
                    {"P_DAY", DbType::Date, ParamMode::InOut, false},
                    {"P_NOTHING", DbType::Integer, ParamMode::Out, false}};
  scalars.body = [](zqdb::RoutineCall& call) {
    call.setOut(1, DbValue::text("hello " + call.in(0).data()));
    call.setOut(2, DbValue::integer(call.inInteger(2) + 1));
    call.setOut(3, DbValue::date(call.in(3).data().substr(0, 8) + "000000"));
    call.setOut(4, DbValue::null());
    return 42;
  };
  // OCIT_ECHO(P_IN in text, P_OUT out text, P_FIRST out int): P_OUT is P_IN;
  // P_FIRST is set only when P_IN is "first", and is left alone otherwise.
  zqdb::RoutineDef echo;
  echo.name = "OCIT_ECHO";
  echo.params = {{"P_IN", DbType::Text, ParamMode::In, false},
                 {"P_OUT", DbType::Text, ParamMode::Out, false},
                 {"P_FIRST", DbType::Integer, ParamMode::Out, false}};
  echo.body = [](zqdb::RoutineCall& call) {
    call.setOut(1, call.in(0));
    if (call.in(0).data() == "first") call.setOut(2, DbValue::integer(1));
    return 0;
  };
  zqdb::RoutineRegistry::global().add(count);
  zqdb::RoutineRegistry::global().add(fetch);
  zqdb::RoutineRegistry::global().add(scalars);
  zqdb::RoutineRegistry::global().add(echo);
}

// A logged-on data area with one open cursor.
struct Session {
  OciLogon lda{};
  OciHostArea hda{};
  OciCursor cursor{};
  int logonResult = -1;

  Session(const std::string& server, const char* password = DbTestServer::password(),
          const char* user = DbTestServer::kUser) {
    logonResult = olog(&lda, &hda, user, -1, password, -1, server.c_str(), -1, 0);
    if (logonResult == 0) oopen(&cursor, &lda, nullptr, -1, -1, nullptr, -1);
  }
  ~Session() {
    if (cursor.state != nullptr) oclose(&cursor);
    if (lda.state != nullptr) ologof(&lda);
  }
  std::string errorText(int code) {
    char buffer[kOciErrorTextSize];
    oerhms(&lda, code, buffer, sizeof buffer);
    return buffer;
  }
  int run(const char* sql) {
    int rc = oparse(&cursor, sql, -1, 0, 2);
    return rc != 0 ? rc : oexec(&cursor);
  }
};

// The number of columns describe finds for sql run on the session's cursor;
// -1 when it does not run.
int describedColumns(Session& session, const char* sql) {
  if (oparse(&session.cursor, sql, -1, 0, 2) != 0 || oexec(&session.cursor) != 0) return -1;
  int count = 0;
  int16_t type = 0;
  while (odescr(&session.cursor, count + 1, nullptr, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) ==
         0) {
    ++count;
  }
  return count;
}

class OciTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { registerRoutines(); }
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    ASSERT_TRUE(
        server_.admin().runSqlText("CREATE TABLE T (N NUMBER(10), S VARCHAR2(8), D DATE, R RAW(4), X NUMBER);").ok());
  }
  DbTestServer server_;
};

TEST_F(OciTest, WrongPasswordIsRefusedWithNumberAndText) {
  Session session(server_.path(), "wrong");
  EXPECT_EQ(session.logonResult, kOciLogonDenied);
  EXPECT_EQ(session.lda.returnCode, kOciLogonDenied);
  EXPECT_EQ(session.lda.state, nullptr);
  const std::string denied = "ZQDB-01017: log-on denied: wrong user name or password\n";
  EXPECT_EQ(session.errorText(kOciLogonDenied), denied);
  // The text is cut to the caller's buffer, keeps its line end and is
  // always terminated; the result is the whole text's length.
  char small[12];
  std::memset(small, '#', sizeof small);
  EXPECT_EQ(oerhms(&session.lda, kOciLogonDenied, small, 8), static_cast<int>(denied.size()));
  EXPECT_STREQ(small, "ZQDB-0\n");
  EXPECT_EQ(small[8], '#');
}

// A reason longer than the caller's buffer, naming a path of two-byte
// letters: whatever the buffer's size, the text placed in it is the whole
// text's start cut between letters, then its line end; the result tells
// the size that holds it whole.
TEST_F(OciTest, ACutReasonEndsBetweenLettersWithItsLineEnd) {
  const std::string letters = "\xc3\xa9";  // e acute
  std::string deep = server_.folder();
  for (int level = 0; level < 3; ++level) {
    deep += "/";
    for (int i = 0; i < 120; ++i) deep += letters;
  }
  deep += "/missing.db";
  Session session(deep);
  ASSERT_EQ(session.logonResult, zqdb::kServerUnknown);
  char probe[1];
  const int whole = oerhms(&session.lda, zqdb::kServerUnknown, probe, sizeof probe);
  ASSERT_GT(whole, kOciErrorTextSize);
  std::string all(static_cast<size_t>(whole) + 1, '#');
  ASSERT_EQ(oerhms(&session.lda, zqdb::kServerUnknown, all.data(), whole + 1), whole);
  all.resize(static_cast<size_t>(whole));
  EXPECT_TRUE(all.ends_with(deep + ": No such file or directory\n")) << all;
  const std::string text = all.substr(0, all.size() - 1);
  for (int size = 2; size <= whole; ++size) {
    std::string buffer(static_cast<size_t>(size) + 1, '#');
    ASSERT_EQ(oerhms(&session.lda, zqdb::kServerUnknown, buffer.data(), size), whole) << size;
    ASSERT_EQ(buffer[static_cast<size_t>(size)], '#') << size;
    const std::string placed = buffer.c_str();
    ASSERT_TRUE(placed.ends_with("\n")) << size;
    const size_t kept = placed.size() - 1;
    ASSERT_EQ(text.compare(0, kept, placed, 0, kept), 0) << size;
    // Never inside a letter, and no shorter than the buffer needs.
    ASSERT_NE(static_cast<unsigned char>(text[kept]) & 0xC0, 0x80) << size << ": " << placed;
    ASSERT_GE(kept + 2, static_cast<size_t>(size) - 1) << size;
  }
}

// A refused log-on names the file and why, whole; one that is no server's
// file is left as it was.
TEST_F(OciTest, RefusedLogonKeepsTheServersReason) {
  zqtest::NotStoreFiles notServers;
  struct Case {
    std::string server;
    std::string reason;
  };
  // A reason is kept whole, however long the path it names.
  const std::string deep = server_.folder() + "/" + std::string(150, 'd') + "/" + std::string(100, 'e') + "/missing.db";
  std::vector<Case> cases = {{server_.folder() + "/missing.db", "missing.db: No such file or directory"},
                             {deep, deep + ": No such file or directory\n"}};
  for (const zqtest::NotStoreFiles::File& file : notServers.files())
    cases.push_back({file.path, file.path + ": not a server's file " + file.reason});
  for (const Case& c : cases) {
    Session session(c.server);
    EXPECT_EQ(session.logonResult, zqdb::kServerUnknown);
    std::string text = session.errorText(zqdb::kServerUnknown);
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    // A later success leaves no stale reason behind.
    EXPECT_EQ(olog(&session.lda, &session.hda, DbTestServer::kUser, -1, DbTestServer::password(), -1,
                   server_.path().c_str(), -1, 0),
              0);
    EXPECT_EQ(session.lda.refusal, "");
  }
  EXPECT_EQ(notServers.changes(), "");
}

TEST_F(OciTest, ParseErrorReportsItsOffset) {
  Session session(server_.path());
  ASSERT_EQ(session.logonResult, 0);
  const char* sql = "SELECT N FROM T WHERE N = = 1";
  int rc = oparse(&session.cursor, sql, -1, 0, 2);
  EXPECT_NE(rc, 0);
  EXPECT_EQ(session.cursor.returnCode, rc);
  EXPECT_EQ(session.cursor.parseErrorOffset, 26);
  EXPECT_NE(session.errorText(rc).find("syntax error"), std::string::npos);
  // Deferred: the fault comes with the execute.
  EXPECT_EQ(oparse(&session.cursor, "BEGIN :rc := NOPE(1); END;", -1, 1, 2), 0);
  EXPECT_EQ(oexec(&session.cursor), 6550);
  EXPECT_EQ(session.cursor.parseErrorOffset, 13);
}

TEST_F(OciTest, BlockWithScalarBindsOfEveryDirection) {
  Session session(server_.path());
  ASSERT_EQ(session.logonResult, 0);
  ASSERT_EQ(
      oparse(&session.cursor,
             "begin :SPRetValue := OCIT_SCALARS( 'it''s me', :Greeting, :COUNTER, :day, :nothing); end;", -1, 0, 2),
      0);
  int rc = 0, counter = 41, nothing = 5;
  char greeting[9];
  std::memset(greeting, '#', sizeof greeting);
  unsigned char day[7];
  const unsigned char jan15[7] = {119, 199, 1, 15, 18, 25, 58};  // 1999-01-15 17:24:57
  std::memcpy(day, jan15, 7);
  int16_t greetingInd = 0, nothingInd = 0;
  uint16_t greetingLength = 0, greetingCode = 0;
  ASSERT_EQ(obndrv(&session.cursor, ":spretvalue", -1, &rc, 4, kExtInteger, -1, nullptr, nullptr, -1, -1), 0);
  ASSERT_EQ(obndra(&session.cursor, ":GREETING", -1, greeting, 8, kExtString, -1, &greetingInd, &greetingLength,
                   &greetingCode, 0, nullptr, nullptr, -1, -1),
            0);
  ASSERT_EQ(obndrv(&session.cursor, ":counter", -1, &counter, 4, kExtInteger, -1, nullptr, nullptr, -1, -1), 0);
  ASSERT_EQ(obndrv(&session.cursor, ":DAY", -1, day, 7, kExtDate, -1, nullptr, nullptr, -1, -1), 0);
  ASSERT_EQ(obndrv(&session.cursor, ":nothing", -1, &nothing, 4, kExtInteger, -1, &nothingInd, nullptr, -1, -1), 0);
  EXPECT_EQ(obndrv(&session.cursor, ":absent", -1, &rc, 4, kExtInteger, -1, nullptr, nullptr, -1, -1), 1036);
  ASSERT_EQ(oexec(&session.cursor), 0);
  EXPECT_EQ(rc, 42);
  EXPECT_EQ(counter, 42);
  // "hello it's me" is cut to the 8-byte buffer: 7 characters and the NUL.
  EXPECT_STREQ(greeting, "hello i");
  EXPECT_EQ(greeting[8], '#');
  EXPECT_EQ(greetingLength, 13);
  EXPECT_EQ(greetingInd, 13);
  EXPECT_EQ(greetingCode, kOciTruncated);
  const unsigned char midnight[7] = {119, 199, 1, 15, 1, 1, 1};
  EXPECT_EQ(std::memcmp(day, midnight, 7), 0);
  EXPECT_EQ(nothingInd, -1);  // NULL came back: the buffer keeps its value
  EXPECT_EQ(nothing, 5);
}

TEST_F(OciTest, NothingOfAnEarlierExecuteCarriesOverToTheNext) {
  Session session(server_.path());
  ASSERT_EQ(session.logonResult, 0);
  ASSERT_EQ(oparse(&session.cursor, "BEGIN OCIT_ECHO(:p_in, :p_out, :p_first); END;", -1, 0, 2), 0);
  char in[16], out[16];
  int first = 0;
  int16_t inInd = 0, outInd = 0, firstInd = 0;
  ASSERT_EQ(obndrv(&session.cursor, ":p_in", -1, in, sizeof in, kExtString, -1, &inInd, nullptr, -1, -1), 0);
  ASSERT_EQ(obndrv(&session.cursor, ":p_out", -1, out, sizeof out, kExtString, -1, &outInd, nullptr, -1, -1), 0);
  ASSERT_EQ(obndrv(&session.cursor, ":p_first", -1, &first, 4, kExtInteger, -1, &firstInd, nullptr, -1, -1), 0);
  // Out values the routine does not set come back NULL, and each execute
  // reads the binds afresh, also when they become shorter or NULL.
  struct Step {
    const char* in;   // null: bound as NULL
    const char* out;  // null: NULL comes back
    int16_t firstInd;
  } steps[] = {{"first", "first", 0}, {"second call", "second call", -1}, {"x", "x", -1}, {nullptr, nullptr, -1}};
  for (const Step& step : steps) {
    std::snprintf(in, sizeof in, "%s", step.in != nullptr ? step.in : "stale");
    inInd = step.in != nullptr ? 0 : -1;
    std::snprintf(out, sizeof out, "unchanged");
    ASSERT_EQ(oexec(&session.cursor), 0) << in;
    EXPECT_STREQ(out, step.out != nullptr ? step.out : "unchanged") << in;
    EXPECT_EQ(outInd, step.out != nullptr ? 0 : -1) << in;
    EXPECT_EQ(firstInd, step.firstInd) << in;
  }
}

// A placeholder is read or written as the statement parsed last on the
// cursor uses it, whatever an earlier statement made of the same name.
TEST_F(OciTest, EachParseBindsItsPlaceholdersInTheirOwnDirections) {
  Session session(server_.path());
  ASSERT_EQ(session.logonResult, 0);
  char a[16], b[16];
  int first = 0;
  int16_t aInd = 0, bInd = 0, firstInd = 0;
  const struct {
    const char* block;
    const char* a;  // a and b after the execute
    const char* b;
  } steps[] = {
      {"BEGIN OCIT_ECHO(:a, :b, :first); END;", "A", "A"},
      {"BEGIN OCIT_ECHO(:b, :a, :first); END;", "B", "B"},
      {"BEGIN OCIT_ECHO(:a, :b, :first); END;", "A", "A"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.block);
    ASSERT_EQ(oparse(&session.cursor, step.block, -1, 0, 2), 0);
    std::snprintf(a, sizeof a, "A");
    std::snprintf(b, sizeof b, "B");
    aInd = bInd = 0;
    ASSERT_EQ(obndrv(&session.cursor, ":a", -1, a, sizeof a, kExtString, -1, &aInd, nullptr, -1, -1), 0);
    ASSERT_EQ(obndrv(&session.cursor, ":b", -1, b, sizeof b, kExtString, -1, &bInd, nullptr, -1, -1), 0);
    ASSERT_EQ(obndrv(&session.cursor, ":first", -1, &first, 4, kExtInteger, -1, &firstInd, nullptr, -1, -1), 0);
    ASSERT_EQ(oexec(&session.cursor), 0);
    EXPECT_STREQ(a, step.a);
    EXPECT_STREQ(b, step.b);
  }
}

TEST_F(OciTest, AQueryKeepsTheValuesBoundAtItsExecuteUntilItsLastRow) {
  Session session(server_.path());
  ASSERT_EQ(session.logonResult, 0);
  for (const char* row : {"(1, 'a')", "(4, 'b')", "(2, 'a')", "(3, 'a')"}) {
    ASSERT_EQ(session.run((std::string("INSERT INTO T (N, S) VALUES ") + row).c_str()), 0);
  }
  // Without an order the rows are matched one fetch at a time, each against
  // the values bound at the execute, whatever the caller's buffers hold since.
  char s[8] = "a";
  unsigned char d[7] = {119, 199, 1, 15, 1, 1, 1};
  int n = 0;
  ASSERT_EQ(oparse(&session.cursor, "SELECT N FROM T WHERE S = :s AND (D IS NULL OR D <> :d)", -1, 0, 2), 0);
  ASSERT_EQ(obndrv(&session.cursor, ":s", -1, s, sizeof s, kExtString, -1, nullptr, nullptr, -1, -1), 0);
  ASSERT_EQ(obndrv(&session.cursor, ":d", -1, d, sizeof d, kExtDate, -1, nullptr, nullptr, -1, -1), 0);
  ASSERT_EQ(odefin(&session.cursor, 1, &n, 4, kExtInteger, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
  ASSERT_EQ(oexec(&session.cursor), 0);
  std::vector<int> fetched;
  while (ofetch(&session.cursor) == 0) {
    fetched.push_back(n);
    std::snprintf(s, sizeof s, "b");
  }
  EXPECT_EQ(fetched, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(oexec(&session.cursor), 0);
  ASSERT_EQ(ofetch(&session.cursor), 0);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(ofetch(&session.cursor), kOciNoData);
  // An execute refused for a bind's value ends the run before it.
  std::snprintf(s, sizeof s, "a");
  ASSERT_EQ(oexec(&session.cursor), 0);
  ASSERT_EQ(ofetch(&session.cursor), 0);
  std::snprintf(s, sizeof s, "b");
  d[2] = 13;  // no such month
  EXPECT_EQ(oexec(&session.cursor), zqdb::kInvalidDate);
  EXPECT_EQ(ofetch(&session.cursor), kOciNoData);
}

TEST_F(OciTest, CountThenArrayFetchKeepsStatePerSession) {
  Session first(server_.path()), second(server_.path());
  ASSERT_EQ(first.logonResult, 0);
  ASSERT_EQ(second.logonResult, 0);
  const char* countBlock = "BEGIN :rc := OCIT_PKG.LIST_CNT( :li_KEY, :lio_CNT ); END; ";
  for (auto [session, key] : {std::pair{&first, 7}, std::pair{&second, 8}}) {
    int rc = 1, count = 3;
    int16_t ind = 0;
    ASSERT_EQ(oparse(&session->cursor, countBlock, -1, 0, 2), 0);
    ASSERT_EQ(obndrv(&session->cursor, ":rc", -1, &rc, 4, kExtInteger, -1, &ind, nullptr, -1, -1), 0);
    ASSERT_EQ(obndrv(&session->cursor, ":li_key", -1, &key, 4, kExtInteger, -1, &ind, nullptr, -1, -1), 0);
    ASSERT_EQ(obndrv(&session->cursor, ":LIO_cnt", -1, &count, 4, kExtInteger, -1, &ind, nullptr, -1, -1), 0);
    ASSERT_EQ(oexec(&session->cursor), 0);
    EXPECT_EQ(rc, 0);
  }
  for (auto [session, key] : {std::pair{&first, 7}, std::pair{&second, 8}}) {
    const uint32_t n = 3;
    char names[n][32];
    int nums[n] = {-9, -9, -9};
    unsigned char days[n][7];
    unsigned char blobs[n][2];
    int16_t ind[4][n];
    uint16_t len[4][n], code[4][n];
    uint32_t current[4] = {n, n, n, n};
    int rc = 1;
    ASSERT_EQ(oparse(&session->cursor,
                     "BEGIN :rc := OCIT_PKG.LIST_GET( :lo_NAMES, :lo_NUMS, :lo_DAYS, :lo_BLOBS ); END; ", -1, 0, 2),
              0);
    ASSERT_EQ(obndrv(&session->cursor, ":rc", -1, &rc, 4, kExtInteger, -1, nullptr, nullptr, -1, -1), 0);
    struct Column {
      const char* name;
      void* values;
      int width, type;
    } columns[] = {{":lo_names", names, 32, kExtVarchar2},
                   {":lo_nums", nums, 4, kExtInteger},
                   {":lo_days", days, 7, kExtDate},
                   {":lo_blobs", blobs, 2, kExtRaw}};
    for (int c = 0; c < 4; ++c) {
      ASSERT_EQ(obndra(&session->cursor, columns[c].name, -1, columns[c].values, columns[c].width, columns[c].type, -1,
                       ind[c], len[c], code[c], n, &current[c], nullptr, -1, -1),
                0);
    }
    ASSERT_EQ(oexec(&session->cursor), 0);
    EXPECT_EQ(current[0], n);
    std::string prefix = "name-" + std::to_string(key) + "-";
    EXPECT_EQ(std::string(names[0], len[0][0]), prefix + "0");
    EXPECT_EQ(len[0][1], prefix.size() + 41);  // the full length of the cut value
    EXPECT_EQ(code[0][1], kOciTruncated);
    EXPECT_EQ(std::string(names[1], 32), (prefix + "1" + std::string(40, 'x')).substr(0, 32));
    EXPECT_EQ(nums[0], key * 100);
    EXPECT_EQ(nums[1], key * 100 + 1);
    EXPECT_EQ(ind[1][2], -1);
    EXPECT_EQ(nums[2], -9);
    EXPECT_EQ(days[2][6], 52 + 1);  // second 52
    EXPECT_EQ(blobs[1][0], 1);
    EXPECT_EQ(blobs[1][1], 0xff);
    EXPECT_EQ(len[3][1], 2);
  }
}

// The rows of an array fetch keep their storage for the cursor's next
// statements; each fetch still returns only its own rows, also after a
// larger one and a statement of other binds in between.
TEST_F(OciTest, AnArrayFetchReturnsOnlyItsOwnRowsAfterALargerOne) {
  Session session(server_.path());
  ASSERT_EQ(session.logonResult, 0);
  constexpr uint32_t kMax = 4;
  for (int count : {4, 1, 0, 2}) {
    int rc = 1, key = 5;
    ASSERT_EQ(oparse(&session.cursor, "BEGIN :rc := OCIT_PKG.LIST_CNT( :li_KEY, :lio_CNT ); END; ", -1, 0, 2), 0);
    ASSERT_EQ(obndrv(&session.cursor, ":rc", -1, &rc, 4, kExtInteger, -1, nullptr, nullptr, -1, -1), 0);
    ASSERT_EQ(obndrv(&session.cursor, ":li_key", -1, &key, 4, kExtInteger, -1, nullptr, nullptr, -1, -1), 0);
    ASSERT_EQ(obndrv(&session.cursor, ":lio_cnt", -1, &count, 4, kExtInteger, -1, nullptr, nullptr, -1, -1), 0);
    ASSERT_EQ(oexec(&session.cursor), 0);
    char names[kMax][32];
    int nums[kMax] = {-9, -9, -9, -9};
    unsigned char days[kMax][7];
    unsigned char blobs[kMax][2];
    int16_t ind[4][kMax];
    uint16_t len[4][kMax], code[4][kMax];
    uint32_t current[4] = {kMax, kMax, kMax, kMax};
    ASSERT_EQ(oparse(&session.cursor,
                     "BEGIN :rc := OCIT_PKG.LIST_GET( :lo_NAMES, :lo_NUMS, :lo_DAYS, :lo_BLOBS ); END; ", -1, 0, 2),
              0);
    ASSERT_EQ(obndrv(&session.cursor, ":rc", -1, &rc, 4, kExtInteger, -1, nullptr, nullptr, -1, -1), 0);
    void* buffers[] = {names, nums, days, blobs};
    const char* placeholders[] = {":lo_names", ":lo_nums", ":lo_days", ":lo_blobs"};
    int widths[] = {32, 4, 7, 2}, types[] = {kExtVarchar2, kExtInteger, kExtDate, kExtRaw};
    for (int c = 0; c < 4; ++c) {
      ASSERT_EQ(obndra(&session.cursor, placeholders[c], -1, buffers[c], widths[c], types[c], -1, ind[c], len[c],
                       code[c], kMax, &current[c], nullptr, -1, -1),
                0);
    }
    ASSERT_EQ(oexec(&session.cursor), 0);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(current[c], static_cast<uint32_t>(count)) << count;
    for (int i = 0; i < static_cast<int>(kMax); ++i) {
      // The third row's number is NULL: its buffer keeps what it had.
      EXPECT_EQ(nums[i], i < count && i != 2 ? key * 100 + i : -9) << count << " row " << i;
    }
    if (count > 0) {
      EXPECT_EQ(std::string(names[0], len[0][0]), "name-5-0");
    }
  }
}

TEST_F(OciTest, QueryDescribeDefineAndFetch) {
  Session session(server_.path());
  ASSERT_EQ(session.logonResult, 0);
  ASSERT_EQ(session.run("INSERT INTO T (N, S, D, R, X) VALUES (1, 'one', to_date('19990115172457','yyyymmddhh24miss'),"
                        " hextoraw('0aff'), 2.5)"),
            0);
  EXPECT_EQ(session.cursor.rowsProcessed, 1u);
  ASSERT_EQ(session.run("INSERT INTO T (N) VALUES (2)"), 0);
  ASSERT_EQ(oparse(&session.cursor, "SELECT N, S, D, R, X FROM T ORDER BY N", -1, 0, 2), 0);
  ASSERT_EQ(oexec(&session.cursor), 0);
  struct Expected {
    int16_t type;
    int32_t size;
    const char* name;
  } expected[] = {{2, 22, "N"}, {1, 8, "S"}, {12, 7, "D"}, {23, 4, "R"}, {2, 22, "X"}};
  for (int p = 0; p < 5; ++p) {
    int32_t size = 0, nameLength = 30;
    int16_t type = 0;
    char name[30];
    ASSERT_EQ(odescr(&session.cursor, p + 1, &size, &type, name, &nameLength, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(type, expected[p].type);
    EXPECT_EQ(size, expected[p].size);
    EXPECT_EQ(std::string(name, nameLength), expected[p].name);
  }
  int16_t type = 0;
  EXPECT_EQ(odescr(&session.cursor, 6, nullptr, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            kOciNotInSelectList);
  EXPECT_EQ(session.cursor.returnCode, kOciNotInSelectList);
  char n[23], s[9], x[23];
  unsigned char d[7], r[4];
  int16_t ind[5] = {};
  uint16_t len[5] = {};
  ASSERT_EQ(odefin(&session.cursor, 1, n, 23, kExtString, -1, &ind[0], nullptr, -1, -1, &len[0], nullptr), 0);
  ASSERT_EQ(odefin(&session.cursor, 2, s, 9, kExtString, -1, &ind[1], nullptr, -1, -1, &len[1], nullptr), 0);
  ASSERT_EQ(odefin(&session.cursor, 3, d, 7, kExtDate, -1, &ind[2], nullptr, -1, -1, &len[2], nullptr), 0);
  ASSERT_EQ(odefin(&session.cursor, 4, r, 4, kExtRaw, -1, &ind[3], nullptr, -1, -1, &len[3], nullptr), 0);
  ASSERT_EQ(odefin(&session.cursor, 5, x, 23, kExtString, -1, nullptr, nullptr, -1, -1, &len[4], nullptr), 0);
  EXPECT_EQ(odefin(&session.cursor, 6, x, 23, kExtString, -1, nullptr, nullptr, -1, -1, nullptr, nullptr),
            kOciNotInSelectList);
  ASSERT_EQ(ofetch(&session.cursor), 0);
  EXPECT_STREQ(n, "1");
  EXPECT_STREQ(s, "one");
  EXPECT_EQ(len[1], 3);
  const unsigned char jan15[7] = {119, 199, 1, 15, 18, 25, 58};
  EXPECT_EQ(std::memcmp(d, jan15, 7), 0);
  EXPECT_EQ(len[3], 2);
  EXPECT_EQ(r[0], 0x0a);
  EXPECT_STREQ(x, "2.5");
  // The second row has NULLs; X has no indicator.
  EXPECT_EQ(ofetch(&session.cursor), kOciNullFetched);
  EXPECT_STREQ(n, "2");
  EXPECT_EQ(ind[1], -1);
  EXPECT_EQ(session.cursor.rowsProcessed, 2u);
  EXPECT_EQ(ofetch(&session.cursor), kOciNoData);
  EXPECT_EQ(session.cursor.returnCode, kOciNoData);
}

TEST_F(OciTest, ExecuteAndFetchExactlyOneRow) {
  Session session(server_.path());
  ASSERT_EQ(session.logonResult, 0);
  ASSERT_EQ(session.run("INSERT INTO T (N) VALUES (1)"), 0);
  ASSERT_EQ(session.run("INSERT INTO T (N) VALUES (1)"), 0);
  ASSERT_EQ(session.run("INSERT INTO T (N) VALUES (2)"), 0);
  struct Case {
    int key;
    int expected;
  } cases[] = {{2, 0}, {3, kOciNoData}, {1, 1422}};
  for (const Case& c : cases) {
    int key = c.key, n = 0;
    ASSERT_EQ(oparse(&session.cursor, "SELECT N FROM T WHERE N = :id", -1, 0, 2), 0);
    ASSERT_EQ(obndrv(&session.cursor, ":ID", -1, &key, 4, kExtInteger, -1, nullptr, nullptr, -1, -1), 0);
    ASSERT_EQ(odefin(&session.cursor, 1, &n, 4, kExtInteger, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    EXPECT_EQ(oexfet(&session.cursor, 1, 0, 1), c.expected) << c.key;
  }
}

TEST_F(OciTest, CommitAndRollbackStatementsEndTheTransaction) {
  Session writer(server_.path()), reader(server_.path());
  ASSERT_EQ(writer.logonResult, 0);
  auto rows = [&reader]() {
    int count = -1;
    oparse(&reader.cursor, "SELECT COUNT(*) FROM T", -1, 0, 2);
    odefin(&reader.cursor, 1, &count, 4, kExtInteger, -1, nullptr, nullptr, -1, -1, nullptr, nullptr);
    oexfet(&reader.cursor, 1, 1, 0);
    return count;
  };
  ASSERT_EQ(writer.run("INSERT INTO T (N) VALUES (1)"), 0);
  EXPECT_EQ(rows(), 0);
  ASSERT_EQ(writer.run("COMMIT WORK"), 0);
  EXPECT_EQ(rows(), 1);
  ASSERT_EQ(writer.run("INSERT INTO T (N) VALUES (2)"), 0);
  ASSERT_EQ(writer.run("ROLLBACK WORK"), 0);
  EXPECT_EQ(rows(), 1);
  // A cursor kept for ending transactions ends one at each parse and
  // execute of the same statement, and the other statement after it.
  OciCursor ender{};
  ASSERT_EQ(oopen(&ender, &writer.lda, nullptr, -1, -1, nullptr, -1), 0);
  const struct {
    const char* end;
    int rows;  // after an insert and the end
  } ends[] = {{"COMMIT WORK", 2}, {"COMMIT WORK", 3}, {"ROLLBACK WORK", 3}, {"ROLLBACK WORK", 3}, {"COMMIT WORK", 4}};
  for (const auto& end : ends) {
    ASSERT_EQ(writer.run("INSERT INTO T (N) VALUES (3)"), 0);
    ASSERT_EQ(oparse(&ender, end.end, -1, 0, 2), 0);
    ASSERT_EQ(oexec(&ender), 0);
    EXPECT_EQ(rows(), end.rows) << end.end;
  }
  ASSERT_EQ(oclose(&ender), 0);
  // After log-off the cursor reports that it has no session.
  ASSERT_EQ(ologof(&writer.lda), 0);
  EXPECT_EQ(writer.run("SELECT N FROM T"), 1012);
}

}  // namespace

// OCIT_STEP(P_OUT out int) = step: the routine a test replaces between
// parses of the same block.
zqdb::RoutineDef stepRoutine(int step, size_t params = 1) {
  zqdb::RoutineDef routine;
  routine.name = "OCIT_STEP";
  for (size_t i = 0; i < params; ++i) {
    routine.params.push_back({"P_OUT" + std::to_string(i), DbType::Integer, ParamMode::Out, false});
  }
  routine.body = [step](zqdb::RoutineCall& call) {
    call.setOut(0, DbValue::integer(step * 10));
    return step;
  };
  return routine;
}

TEST_F(OciTest, ABlockParsedAgainRunsTheRoutineAsItIsNow) {
  Session session(server_.path());
  ASSERT_EQ(session.logonResult, 0);
  OciCursor other{};
  ASSERT_EQ(oopen(&other, &session.lda, nullptr, -1, -1, nullptr, -1), 0);
  const char* block = "BEGIN :rc := OCIT_STEP(:out); END;";
  auto call = [block](OciCursor* cursor, int* rc) {
    int out = 0;
    int parsed = oparse(cursor, block, -1, 0, 2);
    if (parsed != 0) return parsed;
    obndrv(cursor, ":rc", -1, rc, 4, kExtInteger, -1, nullptr, nullptr, -1, -1);
    obndrv(cursor, ":out", -1, &out, 4, kExtInteger, -1, nullptr, nullptr, -1, -1);
    int executed = oexec(cursor);
    return executed != 0 || out == *rc * 10 ? executed : -1;
  };
  struct Step {
    int step;
    size_t params;
    int expected;  // 0, or the error of the parse
  } steps[] = {{1, 1, 0}, {2, 1, 0}, {3, 2, 6550}, {4, 1, 0}};
  for (const Step& s : steps) {
    zqdb::RoutineRegistry::global().add(stepRoutine(s.step, s.params));
    // Both cursors hold the block at once, then each parses it again.
    for (int round = 0; round < 2; ++round) {
      for (OciCursor* cursor : {&session.cursor, &other}) {
        int rc = -1;
        EXPECT_EQ(call(cursor, &rc), s.expected) << "step " << s.step;
        if (s.expected == 0) {
          EXPECT_EQ(rc, s.step);
        }
      }
    }
  }
  zqdb::RoutineRegistry::global().remove("OCIT_STEP");
  int rc = -1;
  EXPECT_EQ(call(&session.cursor, &rc), 6550);
  oclose(&other);
}

// A store writes each row's values into its statement texts: texts that
// differ only in those values share one compiled statement, and each run
// still reads and writes the rows of its own values, also on two cursors
// holding texts of one shape at once.
TEST_F(OciTest, TextsThatDifferOnlyInTheirValuesEachReachTheirOwnRows) {
  Session session(server_.path());
  ASSERT_EQ(session.logonResult, 0);
  OciCursor other{};
  ASSERT_EQ(oopen(&other, &session.lda, nullptr, -1, -1, nullptr, -1), 0);
  auto firstText = [](OciCursor* cursor, const char* sql) -> std::string {
    char text[9] = {};
    int16_t indicator = 0;
    if (oparse(cursor, sql, -1, 0, 2) != 0 ||
        odefin(cursor, 1, text, sizeof text, kExtString, -1, &indicator, nullptr, -1, -1, nullptr, nullptr) != 0) {
      return "<error>";
    }
    int rc = oexfet(cursor, 1, 0, 0);
    return rc == kOciNoData ? "<none>" : rc != 0 ? "<error>" : indicator < 0 ? "<null>" : text;
  };
  for (const char* insert : {"INSERT INTO T (N, S) VALUES (1, 'one')", "INSERT INTO T (N, S) VALUES (2, 'two')",
                             "INSERT INTO T (N, S) VALUES (3, 'it''s')", "INSERT INTO T (N, S) VALUES (4, NULL)"}) {
    ASSERT_EQ(session.run(insert), 0) << insert;
  }
  struct Case {
    const char* query;
    const char* expected;
  } cases[] = {
      {"SELECT S FROM T WHERE N = 1", "one"},     {"SELECT S FROM T WHERE N = 2", "two"},
      {"SELECT S FROM T WHERE N = 5", "<none>"},  {"SELECT S FROM T WHERE N = '2'", "two"},  // as a number
      {"SELECT N FROM T WHERE S = 'it''s'", "3"}, {"SELECT N FROM T WHERE S = 'one'", "1"},
      {"SELECT S FROM T WHERE N = 4", "<null>"},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      EXPECT_EQ(firstText(round == 0 ? &session.cursor : &other, c.query), c.expected) << c.query;
    }
  }
  // Held at once: each cursor fetches by its own values.
  EXPECT_EQ(oparse(&session.cursor, "SELECT S FROM T WHERE N >= 1 ORDER BY N", -1, 0, 2), 0);
  char first[9] = {};
  ASSERT_EQ(odefin(&session.cursor, 1, first, sizeof first, kExtString, -1, nullptr, nullptr, -1, -1, nullptr, nullptr),
            0);
  ASSERT_EQ(oexec(&session.cursor), 0);
  ASSERT_EQ(ofetch(&session.cursor), 0);
  EXPECT_STREQ(first, "one");
  EXPECT_EQ(firstText(&other, "SELECT S FROM T WHERE N >= 3 ORDER BY N"), "it's");
  ASSERT_EQ(ofetch(&session.cursor), 0);
  EXPECT_STREQ(first, "two");
  // Changes count the rows of their own values.
  for (int n : {1, 9}) {
    std::string update = "UPDATE T SET S = 'x' WHERE N = " + std::to_string(n);
    ASSERT_EQ(session.run(update.c_str()), 0);
    EXPECT_EQ(session.cursor.rowsProcessed, n == 1 ? 1u : 0u) << update;
  }
  EXPECT_EQ(firstText(&other, "SELECT S FROM T WHERE N = 1"), "x");
  oclose(&other);
}

// A statement a session keeps from an earlier parse of its text is compiled
// again when the table under it changed, and one kept before a rollback is
// not handed out after it.
TEST_F(OciTest, AStatementParsedAgainReadsTheTableAsItIsNow) {
  Session session(server_.path());
  ASSERT_EQ(session.logonResult, 0);
  auto columns = [&session](const char* sql) { return describedColumns(session, sql); };
  const char* query = "SELECT * FROM U WHERE A = 1";
  ASSERT_EQ(session.run("CREATE TABLE U (A NUMBER)"), 0);
  EXPECT_EQ(columns(query), 1);
  ASSERT_EQ(session.run("DROP TABLE U"), 0);
  ASSERT_EQ(session.run("CREATE TABLE U (A NUMBER, B VARCHAR2(5))"), 0);
  EXPECT_EQ(columns(query), 2);
  ASSERT_EQ(session.run("COMMIT WORK"), 0);
  ASSERT_EQ(session.run("ALTER TABLE U ADD C NUMBER"), 0);
  EXPECT_EQ(columns(query), 3);
  ASSERT_EQ(session.run("ROLLBACK WORK"), 0);
  EXPECT_EQ(columns(query), 2);
}

// What one session keeps from its earlier parses never holds back another
// session's change of the table, and the next parse sees the table as that
// change left it: its columns, its rows, and that it is gone.
TEST_F(OciTest, AStatementKeptByOneSessionMeetsTheTableAsAnotherSessionChangedIt) {
  Session reader(server_.path());
  Session writer(server_.path());
  ASSERT_EQ(reader.logonResult, 0);
  ASSERT_EQ(writer.logonResult, 0);
  auto columns = [&reader](const char* sql) { return describedColumns(reader, sql); };
  ASSERT_EQ(writer.run("CREATE TABLE U (A NUMBER)"), 0);
  ASSERT_EQ(writer.run("COMMIT WORK"), 0);
  // Two texts of one shape: the reader keeps one compiled statement for both.
  EXPECT_EQ(columns("SELECT * FROM U WHERE A = 1"), 1);
  EXPECT_EQ(columns("SELECT * FROM U WHERE A = 2"), 1);
  ASSERT_EQ(writer.run("ALTER TABLE U ADD B VARCHAR2(5)"), 0);
  ASSERT_EQ(writer.run("INSERT INTO U (A, B) VALUES (3, 'three')"), 0);
  ASSERT_EQ(writer.run("COMMIT WORK"), 0);
  EXPECT_EQ(columns("SELECT * FROM U WHERE A = 3"), 2);
  char text[9] = {};
  ASSERT_EQ(oparse(&reader.cursor, "SELECT B FROM U WHERE A = 3", -1, 0, 2), 0);
  ASSERT_EQ(odefin(&reader.cursor, 1, text, sizeof text, kExtString, -1, nullptr, nullptr, -1, -1, nullptr, nullptr),
            0);
  ASSERT_EQ(oexfet(&reader.cursor, 1, 0, 0), 0);
  EXPECT_STREQ(text, "three");
  ASSERT_EQ(writer.run("DROP TABLE U"), 0);
  ASSERT_EQ(writer.run("COMMIT WORK"), 0);
  EXPECT_NE(reader.run("SELECT * FROM U WHERE A = 4"), 0);
}

// A text a cursor parses again after its own run made the table fails at
// its parse, with its number, text and offset, as its first parse would:
// also when another cursor of the session parses and runs in between.
TEST_F(OciTest, ATextParsedAgainAfterItMadeItsTableFailsAtItsParse) {
  Session session(server_.path());
  ASSERT_EQ(session.logonResult, 0);
  OciCursor other{};
  ASSERT_EQ(oopen(&other, &session.lda, nullptr, -1, -1, nullptr, -1), 0);
  const char* create = "CREATE TABLE X (A NUMBER)";
  ASSERT_EQ(session.run(create), 0);
  for (const char* between : {"SELECT N FROM T WHERE N = 1", "SELECT N FROM T WHERE N = 2"}) {
    ASSERT_EQ(oparse(&other, between, -1, 0, 2), 0);
    ASSERT_EQ(oexec(&other), 0);
    EXPECT_EQ(oparse(&session.cursor, create, -1, 0, 2), zqdb::kNotUnderstood);
    EXPECT_EQ(session.cursor.parseErrorOffset, 13);
    EXPECT_NE(session.errorText(zqdb::kNotUnderstood).find("table X already exists"), std::string::npos);
  }
  oclose(&other);
}

// A value written into a text is held to the session's value limit as it
// was written, also where texts of its shape share a statement.
TEST_F(OciTest, AValueInATextIsHeldToTheSessionsValueLimit) {
  ASSERT_TRUE(server_.admin().setSetting(zqdb::StatementLimits::kValueSetting, "1000").ok());
  Session session(server_.path());
  ASSERT_EQ(session.logonResult, 0);
  for (size_t length : {900u, 1200u, 900u}) {
    std::string query = "SELECT N FROM T WHERE S = '" + std::string(length, 'v') + "'";
    int rc = session.run(query.c_str());
    EXPECT_EQ(rc, length > 1000 ? zqdb::kValueTooLarge : 0) << length;
    if (rc != 0) {
      EXPECT_NE(session.errorText(rc).find("STATEMENT_VALUE_LIMIT_BYTES"), std::string::npos);
    }
  }
}

// A user's tables are the user's across log-ons and sessions: the steps of
// KeyRuleSteps.h, on sessions of this layer.
TEST_F(OciTest, KeysJoinAUsersOwnTablesAcrossLogOnsAndSessions) {
  ASSERT_TRUE(server_.admin().addUser(zqdb::kOtherUser, zqdb::kOtherPassword).ok());
  auto logOn = [this](zqdb::KeyRuleStep::Session who) {
    return who == zqdb::KeyRuleStep::Session::Other
               ? std::make_unique<Session>(server_.path(), zqdb::kOtherPassword, zqdb::kOtherUser)
               : std::make_unique<Session>(server_.path());
  };
  std::unique_ptr<Session> sessions[] = {logOn(zqdb::KeyRuleStep::Session::First),
                                         logOn(zqdb::KeyRuleStep::Session::Second),
                                         logOn(zqdb::KeyRuleStep::Session::Other)};
  for (const auto& session : sessions) ASSERT_EQ(session->logonResult, 0);
  zqdb::runKeyRuleSteps([&](const zqdb::KeyRuleStep& step) {
    std::unique_ptr<Session>& session = sessions[static_cast<int>(step.session)];
    if (step.action == zqdb::KeyRuleStep::Action::LogOnAgain) {
      session.reset();
      session = logOn(step.session);
      return zqdb::KeyRuleOutcome{session->logonResult, ""};
    }
    int rc = session->run(step.action == zqdb::KeyRuleStep::Action::Commit ? "COMMIT WORK" : step.sql);
    return zqdb::KeyRuleOutcome{rc, rc != 0 ? session->errorText(rc) : "", session->cursor.rowsProcessed};
  });
}

// A foreign key of a session's table naming a table the session did not
// make would take part in every drop (a drop writes the catalogue and the
// planner's statistics): it is refused with that table's name, and the
// administrator's and another session's drops still run.
TEST_F(OciTest, AForeignKeyToATableTheSessionDidNotMakeIsRefusedAndStopsNoDrop) {
  ASSERT_TRUE(server_.admin().runSqlText("CREATE INDEX T_N ON T (N); INSERT INTO T (N) VALUES (1); ANALYZE;").ok());
  Session session(server_.path()), other(server_.path());
  ASSERT_EQ(session.logonResult, 0);
  ASSERT_EQ(other.logonResult, 0);
  const struct {
    const char* sql;
    const char* named;
  } forms[] = {
      {"CREATE TABLE EV (X VARCHAR2(8) REFERENCES sqlite_stat1 (tbl))", "SQLITE_STAT1"},
      {"CREATE TABLE EV (X VARCHAR2(8) REFERENCES \"Sqlite_Stat1\" (idx))", "SQLITE_STAT1"},
      {"CREATE TEMP TABLE EV (X VARCHAR2(8) REFERENCES [sqlite_master] (name))", "SQLITE_MASTER"},
      {"CREATE TABLE main.EV (X VARCHAR2(30), FOREIGN KEY (X) REFERENCES `zqdb_user` (USER_NAME))", "ZQDB_USER"},
      {"CREATE TABLE EV (X NUMBER(10) REFERENCES t (N))", "T"},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.sql);
    int rc = session.run(form.sql);
    EXPECT_EQ(rc, 1031);
    EXPECT_NE(session.errorText(rc).find(form.named), std::string::npos) << session.errorText(rc);
    ASSERT_EQ(session.run("COMMIT WORK"), 0);
    zqdb::DbStatus dropped = server_.admin().runSqlText("CREATE TABLE ADM (N NUMBER(10)); DROP TABLE ADM;");
    EXPECT_TRUE(dropped.ok()) << dropped.text;
    EXPECT_EQ(other.run("CREATE TABLE OWN (N NUMBER(10))"), 0);
    EXPECT_EQ(other.run("DROP TABLE OWN"), 0) << other.errorText(other.cursor.returnCode);
    EXPECT_EQ(other.run("COMMIT WORK"), 0);
  }
}
