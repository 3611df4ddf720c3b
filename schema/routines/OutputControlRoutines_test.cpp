// The output-control routines called as the loaders call them, on a server
// with the out_controls.sql fixture: one control of every kind.
#include "schema/routines/OutputControlRoutines.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/dbserver/DbStatus.h"
#include "schema/routines/FormatTestServer.h"
#include "schema/routines/OciBlockCall.h"

namespace {

using zqschema::FormatTestServer;
using zqschema::OciBlockCall;

// A one-row read: its block, the control id, and what each output should be.
struct KindCase {
  const char* block;
  int32_t controlId;
  // The value the block leaves in :rc, 0 for a row found and 1403 for none. It is separate from
  // the result of run(), which tells whether the call itself went through.
  int32_t rc;
  // Doubles as the list of integer outputs to bind. They are bound with -5, so an expected -5
  // means that the routine left the output alone.
  std::map<std::string, int32_t> integers;
  std::map<std::string, std::string> texts;  // binds of width 254, names of 32
};

// The count step of a control's list and the array columns of its fetch.
struct ListCase {
  const char* count;
  const char* fetch;
  int32_t controlId;
  int32_t rc;
  // The expected count, and the array size of the fetch that follows. With 0 the fetch is skipped,
  // so columns and expected stay empty.
  int32_t rows;
  std::map<std::string, int32_t> settings;  // count outputs besides the name
  const char* name;
  // Width 4 marks an integer column, which is read with integerAt and turned into text; every
  // other width is read with textAt.
  std::vector<std::pair<std::string, int>> columns;  // name, width
  std::vector<std::vector<std::string>> expected;    // per row, every column as text
};

// A list is read by two blocks on one session. This one takes the control id and gives the count
// and the control's name; the fetch has no id parameter, so what it returns depends on the count
// that ran before it.
const char kCollectionCount[] =
    "BEGIN :rc := ZQF_GET_COL_ITEM.CNT_COLL_ITEM( :li_CNTL_ID, :lio_CNT, :lo_CNTL_NAME ); END; ";
const char kCollectionFetch[] =
    "BEGIN :rc := ZQF_GET_COL_ITEM.GET_COLL_ITEM( :lo_CHILD_ID, :lo_CNTL_TYPE, :lo_COLL_SEQ ); END; ";
const char kSubCount[] = "BEGIN :rc := ZQF_GET_SUB.CNT_SUB( :li_CNTL_ID, :lio_CNT, :lo_CNTL_NAME ); END; ";
const char kSubFetch[] =
    "BEGIN :rc := ZQF_GET_SUB.GET_SUB( :lo_IN_LITRL_LEN, :lo_IN_LITRL_VAL, :lo_OUT_LITRL_LEN, :lo_OUT_LITRL_VAL, "
    ":lo_OUTPUT_DATA_TYPE, :lo_SEQ_NUM ); END; ";
// The two settings stand before the count here, unlike in the other count blocks that take a
// control id. Binding by name lets runCount serve both orders.
const char kMathCount[] =
    "BEGIN :rc := ZQF_GET_MATH_EXP.CNT_MATH_EXP( :li_CNTL_ID, :lo_DEC_PRECISION, :lo_ROUNDING_MODE, :lio_CNT, "
    ":lo_CNTL_NAME ); END; ";
const char kMathFetch[] = "BEGIN :rc := ZQF_GET_MATH_EXP.GET_MATH_EXP( :lo_MATH_EXP, :lo_SEQ_NUM ); END; ";
// This list has no key and no control name, and its count is called :lo_CNT instead of :lio_CNT,
// so runCount does not fit it and the test binds it by hand.
const char kAllCount[] = "BEGIN :rc := ZQF_GET_ALL_DSCR.CNT_ALL_DSCR( :lo_CNT ); END; ";
const char kAllFetch[] = "BEGIN :rc := ZQF_GET_ALL_DSCR.GET_ALL_DSCR( :lo_CNTL_ID, :lo_CNTL_TYPE ); END; ";
const char kFix[] =
    "BEGIN :rc := ZQF_GET_FIX( :li_CNTL_ID, :lo_FIX_LEN, :lo_FIX_VAL, :lo_PLACE_ID, :lo_NULL_ACTION_IND, "
    ":lo_CNTL_NAME ); END; ";
const char kTrim[] = "BEGIN :rc := ZQF_GET_TRIM( :li_CNTL_ID, :lo_TRIM_CHAR, :lo_TRIM_ID, :lo_CNTL_NAME ); END; ";
const char kCase[] = "BEGIN :rc := ZQF_GET_CASE( :li_CNTL_ID, :lo_CASE_ID, :lo_CNTL_NAME ); END; ";

// Starts a server, loads the fixture and opens a client session for each test. googletest builds a
// new object per test, so tests change rows through server_.admin() without restoring them; the
// fixed count in AllControlTypesWithoutKey relies on rows such as control 590 of OneRowKinds not
// showing up there.
class OutputControlRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The steps depend on each other: the fixture needs a running server, and the session opens
    // the path that server gives. A fatal failure here keeps the test body from running.
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    zqdb::DbStatus fixture = server_.loadFixture("out_controls.sql");
    ASSERT_TRUE(fixture.ok()) << fixture.text;
    ASSERT_EQ(session_.open(server_.path(), FormatTestServer::kUser, FormatTestServer::password()), 0);
  }

  // Runs a one-row read with the case's outputs bound; the call's result.
  int runKind(const KindCase& c, OciBlockCall* call, int64_t controlId, int idWidth = 4) {
    // The id is a separate 64-bit argument instead of the case's own 32-bit field, so that a test
    // can send a value beyond 32 bits with an idWidth of 8.
    call->integer(":li_CNTL_ID", controlId, idWidth);
    // No successful case expects -5, so an output the routine never wrote can be told from one it
    // set to 0.
    for (const auto& [name, value] : c.integers) call->integer(name.c_str(), -5);
    for (const auto& [name, text] : c.texts) call->textOut(name.c_str(), name == ":lo_CNTL_NAME" ? 32 : 254);
    return call->run(c.block);
  }

  // The count step of a list; *count gets the count.
  int runCount(const ListCase& c, OciBlockCall* call, int32_t* count) {
    call->integer(":li_CNTL_ID", c.controlId);
    call->integer(":lio_CNT");
    call->textOut(":lo_CNTL_NAME", 254);
    for (const auto& [name, value] : c.settings) call->integer(name.c_str(), -5);
    // The result is kept until the count has been read, so the caller gets *count even when the
    // call fails or :rc is 1403.
    int result = call->run(c.count);
    *count = call->integerOf(":lio_CNT");
    return result;
  }

  // Declared before session_ and therefore destroyed after it: the session is gone before the
  // server it is connected to.
  FormatTestServer server_;
  zqschema::OciTestSession session_;
};

TEST_F(OutputControlRoutinesTest, OneRowKinds) {
  // A Substring without a pad character names the reserved literal 0.
  ASSERT_TRUE(server_.admin()
                  .runSqlText("INSERT INTO ZQF_CNTL_DSCR VALUES (590, 'OC_SUBSTR_NOPAD', 5);"
                              "INSERT INTO ZQF_SUBSTRING VALUES (590, 0, 1, 4);")
                  .ok());
  // Shared by two cases: 505 has a pad character; 590, inserted above, has none and must still
  // give its start and length, with an empty pad text.
  const char substring[] =
      "BEGIN :rc := ZQF_GET_SUBSTR( :li_CNTL_ID, :lo_PAD_CHAR_VAL, :lo_SUBSTRING_START, :lo_SUBSTRING_LEN, "
      ":lo_CNTL_NAME ); END; ";
  // A literal's length counts bytes, while its text has two hex digits for each byte: the default
  // of 503 is 3 long with the six digits 4e2f41, the fixed value of 502 is 4 long with eight.
  // Names and the exit routine come as plain text.
  const KindCase cases[] = {
      {"BEGIN :rc := ZQF_GET_DEFAULT( :li_CNTL_ID, :lo_DEF_LEN, :lo_DEF_VAL, :lo_CNTL_NAME ); END; ",
       503,
       0,
       {{":lo_DEF_LEN", 3}},
       {{":lo_DEF_VAL", "4e2f41"}, {":lo_CNTL_NAME", "OC_DEF_NA"}}},
      {kFix,
       502,
       0,
       {{":lo_FIX_LEN", 4}, {":lo_PLACE_ID", 1}, {":lo_NULL_ACTION_IND", 0}},
       {{":lo_FIX_VAL", "55534420"}, {":lo_CNTL_NAME", "OC_FIX_USD"}}},
      {"BEGIN :rc := ZQF_GET_LEN( :li_CNTL_ID, :lo_LEN_LITRL_LEN, :lo_LEN_LITRL_VAL, :lo_DATA_LEN, :lo_CNTL_NAME ); "
       "END; ",
       504,
       0,
       {{":lo_LEN_LITRL_LEN", 1}, {":lo_DATA_LEN", 10}},
       {{":lo_LEN_LITRL_VAL", "30"}, {":lo_CNTL_NAME", "OC_LEN_10"}}},
      {substring,
       505,
       0,
       {{":lo_SUBSTRING_START", 2}, {":lo_SUBSTRING_LEN", 3}},
       {{":lo_PAD_CHAR_VAL", "2A"}, {":lo_CNTL_NAME", "OC_SUBSTR_2_3"}}},
      {substring,
       590,
       0,
       {{":lo_SUBSTRING_START", 1}, {":lo_SUBSTRING_LEN", 4}},
       {{":lo_PAD_CHAR_VAL", ""}, {":lo_CNTL_NAME", "OC_SUBSTR_NOPAD"}}},
      {kTrim, 510, 0, {{":lo_TRIM_ID", 3}}, {{":lo_TRIM_CHAR", "20"}, {":lo_CNTL_NAME", "OC_TRIM_BLANKS"}}},
      {kCase, 2, 0, {{":lo_CASE_ID", 2}}, {{":lo_CNTL_NAME", "UPPER_CASE"}}},
      {kCase, 506, 0, {{":lo_CASE_ID", 3}}, {{":lo_CNTL_NAME", "OC_CASE_BAD"}}},
      {"BEGIN :rc := ZQF_GET_JUSTIFY( :li_CNTL_ID, :lo_JUSTIFY_ID, :lo_CNTL_NAME ); END; ",
       4,
       0,
       {{":lo_JUSTIFY_ID", 2}},
       {{":lo_CNTL_NAME", "RIGHT_JUSTIFY"}}},
      {"BEGIN :rc := ZQF_GET_EXIT( :li_CNTL_ID, :lo_EXIT_ROUTINE, :lo_CNTL_NAME ); END; ",
       507,
       0,
       {},
       {{":lo_EXIT_ROUTINE", "UE_Timestamp"}, {":lo_CNTL_NAME", "OC_EXIT_TS"}}},
      {"BEGIN :rc := ZQF_GET_CNTL( :li_CNTL_ID, :lo_CNTL_TYPE ); END; ", 522, 0, {{":lo_CNTL_TYPE", 11}}, {}},
      // Nothing of that kind under the id: 1403 and the outputs left alone.
      {kCase, 500, 1403, {{":lo_CASE_ID", -5}}, {{":lo_CNTL_NAME", ""}}},
      {"BEGIN :rc := ZQF_GET_CNTL( :li_CNTL_ID, :lo_CNTL_TYPE ); END; ", 999, 1403, {{":lo_CNTL_TYPE", -5}}, {}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(std::string(c.block) + std::to_string(c.controlId));
    OciBlockCall call(session_.cursor());
    // Even the 1403 cases must return 0 here: a missing control is an answer given in :rc, not a
    // failed call.
    ASSERT_EQ(runKind(c, &call, c.controlId), 0);
    EXPECT_EQ(call.rc(), c.rc);
    // For the 1403 cases this compares with the -5 bound by runKind, which shows that the output
    // was not written.
    for (const auto& [name, value] : c.integers) EXPECT_EQ(call.integerOf(name), value) << name;
    for (const auto& [name, text] : c.texts) EXPECT_EQ(call.textOf(name), text) << name;
  }
}

TEST_F(OutputControlRoutinesTest, ListsCountedWithTheirControl) {
  // A control with no items and an id of another kind both count 0 rows; :rc and the name tell
  // them apart. 523 gives 0 and OC_COLL_EMPTY, while 500 read as a collection gives 1403 and no
  // name. Collection items come in COLL_SEQ order, not by id: 520 lists 510, 2, 504.
  const ListCase cases[] = {
      {kCollectionCount,
       kCollectionFetch,
       520,
       0,
       3,
       {},
       "OC_NAME_CTLS",
       {{":lo_CHILD_ID", 4}, {":lo_CNTL_TYPE", 4}, {":lo_COLL_SEQ", 4}},
       {{"510", "12", "1"}, {"2", "6", "2"}, {"504", "4", "3"}}},
      {kCollectionCount,
       kCollectionFetch,
       522,
       0,
       2,
       {},
       "OC_AMOUNT_CTLS",
       {{":lo_CHILD_ID", 4}, {":lo_CNTL_TYPE", 4}, {":lo_COLL_SEQ", 4}},
       {{"521", "11", "1"}, {"4", "10", "2"}}},
      {kCollectionCount, kCollectionFetch, 523, 0, 0, {}, "OC_COLL_EMPTY", {}, {}},
      {kCollectionCount, kCollectionFetch, 500, 1403, 0, {}, "", {}, {}},  // a Substitute, no collection
      {kSubCount,
       kSubFetch,
       500,
       0,
       3,
       {},
       "OC_SUB_CODE",
       {{":lo_IN_LITRL_LEN", 4},
        {":lo_IN_LITRL_VAL", 254},
        {":lo_OUT_LITRL_LEN", 4},
        {":lo_OUT_LITRL_VAL", 254},
        {":lo_OUTPUT_DATA_TYPE", 4},
        {":lo_SEQ_NUM", 4}},
       {{"2", "4142", "5", "414c504841", "1", "1"},
        {"1", "43", "7", "434841524c4945", "1", "2"},
        {"2", "4141", "6", "444f55424c45", "1", "3"}}},
      {kSubCount, kSubFetch, 501, 0, 0, {}, "OC_SUB_EMPTY", {}, {}},  // the store's empty pair is no pair
      {kMathCount,
       kMathFetch,
       508,
       0,
       2,
       {{":lo_DEC_PRECISION", 2}, {":lo_ROUNDING_MODE", 1}},
       "OC_MATH_TOTAL",
       {{":lo_MATH_EXP", 256}, {":lo_SEQ_NUM", 4}},
       {{"'OC_AMOUNT'*", "1"}, {"2+1", "2"}}},
      {kMathCount, kMathFetch, 502, 1403, 0, {{":lo_DEC_PRECISION", -5}, {":lo_ROUNDING_MODE", -5}}, "", {}, {}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(std::string(c.count) + std::to_string(c.controlId));
    OciBlockCall count(session_.cursor());
    int32_t rows = -1;
    ASSERT_EQ(runCount(c, &count, &rows), 0);
    EXPECT_EQ(count.rc(), c.rc);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(count.textOf(":lo_CNTL_NAME"), c.name);
    // A 1403 must leave the name NULL; comparing the text alone would not tell that from an empty
    // name.
    EXPECT_EQ(count.isNull(":lo_CNTL_NAME"), c.rc != 0);
    for (const auto& [name, value] : c.settings) EXPECT_EQ(count.integerOf(name), value) << name;
    if (c.rows == 0) continue;

    // The fetch has its own call object but goes over the same session, where the count has just
    // made the list available.
    OciBlockCall fetch(session_.cursor());
    for (const auto& [name, width] : c.columns) fetch.column(name.c_str(), width);
    ASSERT_EQ(fetch.run(c.fetch, static_cast<uint32_t>(c.rows)), 0);
    EXPECT_EQ(fetch.rc(), 0);
    for (size_t row = 0; row < c.expected.size(); ++row) {
      for (size_t col = 0; col < c.columns.size(); ++col) {
        const auto& [name, width] = c.columns[col];
        // Integers become text so that one table can hold both sorts of column: child id 510 is
        // compared as "510".
        std::string got = width == 4 ? std::to_string(fetch.integerAt(name, row)) : fetch.textAt(name, row);
        EXPECT_EQ(got, c.expected[row][col]) << name << " row " << row;
      }
    }
  }
}

TEST_F(OutputControlRoutinesTest, AllControlTypesWithoutKey) {
  OciBlockCall count(session_.cursor());
  count.integer(":lo_CNT");
  ASSERT_EQ(count.run(kAllCount), 0);
  EXPECT_EQ(count.rc(), 0);
  const int32_t rows = count.integerOf(":lo_CNT");
  // Fatal, because rows sizes the arrays and bounds the loop below.
  ASSERT_EQ(rows, 6 + 15);  // the seed's 0 to 5 and the fixture's controls

  OciBlockCall fetch(session_.cursor());
  fetch.column(":lo_CNTL_ID", 4);
  fetch.column(":lo_CNTL_TYPE", 4);
  ASSERT_EQ(fetch.run(kAllFetch, static_cast<uint32_t>(rows)), 0);
  // Keyed by id so that a duplicate shows: two rows with one id would make the map smaller than
  // rows. The size is checked before the lookups because operator[] inserts an id it does not
  // find, with type 0.
  std::map<int32_t, int32_t> types;
  for (int32_t i = 0; i < rows; ++i) types[fetch.integerAt(":lo_CNTL_ID", i)] = fetch.integerAt(":lo_CNTL_TYPE", i);
  EXPECT_EQ(types.size(), static_cast<size_t>(rows));
  EXPECT_EQ(types[0], 0);
  EXPECT_EQ(types[2], 6);
  EXPECT_EQ(types[500], 1);
  EXPECT_EQ(types[510], 12);
  EXPECT_EQ(types[523], 11);

  // The engine files controls by id: an id below 0 fails the whole list.
  ASSERT_TRUE(server_.admin().runSqlText("INSERT INTO ZQF_CNTL_DSCR VALUES (-7, 'OC_NEGATIVE', 3)").ok());
  OciBlockCall refused(session_.cursor());
  refused.integer(":lo_CNT");
  // One bad row beside the 21 valid ones is enough, and the error is the result of the call
  // itself, not a value in :rc.
  EXPECT_EQ(refused.run(kAllCount), zqdb::kValueError);
}

// Settings naming a row that was deleted fail the read instead of handing out
// part of a control; the list's fetch then has nothing to hand out.
// An expression line may hold 256 characters, the width its loader reads;
// a longer one is refused by the table.
TEST_F(OutputControlRoutinesTest, MathLinesHoldUpTo256Characters) {
  // Exactly at the limit; with one more digit appended, the second update below sends 257
  // characters.
  const std::string line(256, '7');
  ASSERT_TRUE(
      server_.admin()
          .runSqlText("UPDATE ZQF_MATH_EXP_SEQ SET MATH_EXP = '" + line + "' WHERE CNTL_ID = 508 AND SEQ_NUM = 1")
          .ok());
  // Aimed at the other line of the same control, so that the last check can show that the refused
  // text left 2+1 in place.
  EXPECT_FALSE(
      server_.admin()
          .runSqlText("UPDATE ZQF_MATH_EXP_SEQ SET MATH_EXP = '" + line + "7' WHERE CNTL_ID = 508 AND SEQ_NUM = 2")
          .ok());
  OciBlockCall count(session_.cursor());
  int32_t rows = -1;
  // runCount uses the count block, the id and the settings, whose names it must bind; the empty
  // name and columns are not looked at here.
  ListCase math = {kMathCount, kMathFetch, 508, 0, 2, {{":lo_DEC_PRECISION", 2}, {":lo_ROUNDING_MODE", 1}}, "", {}, {}};
  ASSERT_EQ(runCount(math, &count, &rows), 0);
  ASSERT_EQ(rows, 2);
  OciBlockCall fetch(session_.cursor());
  fetch.column(":lo_MATH_EXP", 256);
  fetch.column(":lo_SEQ_NUM", 4);
  ASSERT_EQ(fetch.run(kMathFetch, 2), 0);
  EXPECT_EQ(fetch.textAt(":lo_MATH_EXP", 0), line);
  EXPECT_EQ(fetch.textAt(":lo_MATH_EXP", 1), "2+1");
}

// Each change breaks a different control and none is undone, so the cases do not disturb one
// another. Either a reference is pointed at 777, which has no row, or the control's own
// description row is deleted.
TEST_F(OutputControlRoutinesTest, DanglingReferencesFail) {
  struct Case {
    const char* change;
    const char* block;
    int32_t controlId;
  } cases[] = {
      {"UPDATE ZQF_FIX SET LITRL_ID = 777 WHERE CNTL_ID = 502", kFix, 502},
      {"DELETE FROM ZQF_CNTL_DSCR WHERE CNTL_ID = 510", kTrim, 510},
      {"UPDATE ZQF_COLL_ITEM SET CHILD_ID = 777 WHERE CNTL_ID = 520 AND COLL_SEQ = 2", kCollectionCount, 520},
      {"UPDATE ZQF_SUBSTITUTE SET OUT_LITRL_ID = 777 WHERE CNTL_ID = 500 AND SEQ_NUM = 3", kSubCount, 500},
      {"DELETE FROM ZQF_CNTL_DSCR WHERE CNTL_ID = 508", kMathCount, 508},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    ASSERT_TRUE(server_.admin().runSqlText(c.change).ok());
    OciBlockCall call(session_.cursor());
    call.integer(":li_CNTL_ID", c.controlId);
    for (const char* out : {":lio_CNT", ":lo_FIX_LEN", ":lo_PLACE_ID", ":lo_NULL_ACTION_IND", ":lo_TRIM_ID",
                            ":lo_DEC_PRECISION", ":lo_ROUNDING_MODE"}) {
      // The blocks have different outputs, so only the names found in the block's text are bound.
      if (std::string(c.block).find(out) != std::string::npos) call.integer(out);
    }
    for (const char* out : {":lo_FIX_VAL", ":lo_TRIM_CHAR", ":lo_CNTL_NAME"}) {
      if (std::string(c.block).find(out) != std::string::npos) call.textOut(out, 254);
    }
    // An incomplete control is an error of the call, unlike an absent one, where the call returns
    // 0 and :rc holds 1403.
    EXPECT_EQ(call.run(c.block), zqdb::kParentMissing);
  }
  // The only collection count in this session failed on the changed child of 520, so no list is
  // waiting, although two of its three items were intact.
  OciBlockCall fetch(session_.cursor());
  fetch.column(":lo_CHILD_ID", 4);
  fetch.column(":lo_CNTL_TYPE", 4);
  fetch.column(":lo_COLL_SEQ", 4);
  EXPECT_EQ(fetch.run(kCollectionFetch, 3), zqdb::kFetchOutOfSequence);
}

TEST_F(OutputControlRoutinesTest, ControlIdsBeyond32BitsAreRefused) {
  KindCase c{kCase, 0, 0, {{":lo_CASE_ID", 0}}, {{":lo_CNTL_NAME", ""}}};
  OciBlockCall call(session_.cursor());
  // The low 32 bits of this id are 2, which is UPPER_CASE, a control that exists. Were the upper
  // half dropped, the read would succeed with the wrong control, so the error shows that the range
  // is checked on the full 8 bytes.
  EXPECT_EQ(runKind(c, &call, (int64_t{1} << 32) + 2, 8), zqdb::kValueError);
}

}  // namespace
