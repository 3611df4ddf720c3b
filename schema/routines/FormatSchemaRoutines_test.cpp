// The format-definition routines called as the loaders call them: anonymous
// blocks through the database call interface, on a server with the schema
// and the flat_cust.sql fixture.
#include "schema/routines/FormatSchemaRoutines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dbserver/DbStatus.h"
#include "platform/oci/oci.h"
#include "schema/routines/FormatTestServer.h"

namespace {

using zqschema::FormatTestServer;

// The count takes the format id and the fetch below does not: the fetch hands out the rows that
// the count found on the same cursor.
const char kFieldCount[] = "BEGIN :rc := ZQF_GET_INFIELDS.CNT_INFIELDS( :li_FMT_ID, :lio_CNT ); END; ";
// The 28 placeholders stand in the order of the columns in inputFieldSpec, since the call passes
// its arguments by position.
const char kFieldFetch[] =
    "BEGIN :rc := ZQF_GET_INFIELDS.GET_INFIELDS( :lo_FLD_ID, :lo_FLD_NAME, :lo_OPTL_IND, :lo_FLD_TYPE_ID, "
    ":lo_DATA_TYPE_ID, :lo_DATA_LEN, :lo_DATA_TERM_ID, :lo_DATA_DELIM_LEN, :lo_DATA_DELIM_VAL, :lo_TAG_TYPE_ID, "
    ":lo_TAG_LEN, :lo_TAG_VAL, :lo_TAG_TERM_ID, :lo_TAG_DELIM_LEN, :lo_TAG_DELIM_VAL, :lo_LEN_LOC_ID, "
    ":lo_LEN_TYPE_ID, :lo_LEN_LEN, :lo_LEN_TERM_ID, :lo_LEN_DELIM_LEN, :lo_LEN_DELIM_VAL, :lo_DECIMAL_LOC, "
    ":lo_USER_PARM_NAME, :lo_INPUT_CNTL_ID, :lo_BASE_DATA_ID, :lo_DATA_ATTR_ID, :lo_TAG_LENGTH, :lo_YEAR_CUTOFF ); "
    "END; ";
const char kComponentCount[] = "BEGIN :rc := ZQF_GET_CMPNT.CNT_CMPNT( :li_CMPNT_FMT_ID, :lio_CNT ); END; ";
// Ten outputs in the order of componentSpec, with the repeat field's id last; only the procedure
// form moves it ahead of the literal.
const char kComponentFetch[] =
    "BEGIN :rc := ZQF_GET_CMPNT.GET_CMPNT( :lo_COMPNT_FMT_ID, :lo_COMPOUND_IND, :lo_OPTL_IND, :lo_REPEAT_IND, "
    ":lo_REPEAT_TERM_ID, :lo_REPEAT_CNT, :lo_LITRL_LEN, :lo_LITRL_VAL, :lo_FMT_NAME, :lo_REPEAT_FLD_ID ); END; ";

// One column of an array fetch: values, indicators, lengths, return codes.
struct Column {
  const char* name;
  // The width also chooses the external type, so a text column of exactly four bytes cannot be
  // described.
  int width;  // 4 for integers, else a VARCHAR2 text
  std::vector<char> values;
  std::vector<int16_t> indicators;
  std::vector<uint16_t> lengths;
  std::vector<uint16_t> codes;

  int type() const { return width == 4 ? kExtInteger : kExtVarchar2; }
  // The values lie in a plain byte buffer, so the four bytes are copied out rather than read
  // through a cast pointer.
  int32_t integer(size_t row) const {
    int32_t v = 0;
    std::memcpy(&v, &values[row * 4], 4);
    return v;
  }
  // VARCHAR2 output carries no terminating NUL, so the text ends where the returned length for
  // that row says.
  std::string text(size_t row) const { return std::string(&values[row * width], lengths[row]); }
};

// The buffers start empty; fetch sizes them once the number of rows is known.
std::vector<Column> columnsOf(const std::vector<std::pair<const char*, int>>& spec) {
  std::vector<Column> columns;
  for (const auto& [name, width] : spec) columns.push_back(Column{name, width, {}, {}, {}, {}});
  return columns;
}

// A logged-on session with the one cursor the loaders use.
class FormatRoutinesTest : public ::testing::Test {
 protected:
  // The steps build on each other: the server must be up before the fixture loads, and the logon
  // needs the server's path. A failed assertion ends the setup, and the test body is then skipped.
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    zqdb::DbStatus fixture = server_.loadFixture("flat_cust.sql");
    ASSERT_TRUE(fixture.ok()) << fixture.text;
    const std::string& path = server_.path();
    ASSERT_EQ(olog(&lda_, &hda_, FormatTestServer::kUser, -1, FormatTestServer::password(), -1, path.c_str(), -1, 0),
              0);
    ASSERT_EQ(oopen(&cursor_, &lda_, nullptr, -1, -1, nullptr, -1), 0);
  }
  // This runs even when SetUp stopped early, so each handle is released only if it was opened. The
  // cursor goes first because it was opened on the logon.
  void TearDown() override {
    if (cursor_.state != nullptr) oclose(&cursor_);
    if (lda_.state != nullptr) ologof(&lda_);
  }

  int parse(const char* text) { return oparse(&cursor_, text, -1, 0, 2); }
  // The bind keeps the variable's address, not its value. The variable must live until the
  // execute, which reads inputs from it and writes outputs to it.
  int bindInt(const char* name, int32_t* value) {
    return obndrv(&cursor_, name, -1, value, 4, kExtInteger, -1, nullptr, nullptr, -1, -1);
  }
  // The width is the size of the whole buffer, and the type decides how the text ends: kExtString
  // stops at a NUL.
  int bindText(const char* name, char* buffer, int width, int type) {
    return obndrv(&cursor_, name, -1, buffer, width, type, -1, nullptr, nullptr, -1, -1);
  }

  // The count step: :rc and :lio_CNT for the key.
  int count(const char* statement, const char* keyName, int32_t key, int32_t* rc, int32_t* cnt) {
    *cnt = 0;
    // The key is a by-value parameter bound by address, which works because the execute below
    // happens before this function returns. A parse or bind failure answers -1, which keeps it
    // apart from the error codes the execute returns.
    if (parse(statement) != 0 || bindInt(":rc", rc) != 0 || bindInt(keyName, &key) != 0 ||
        bindInt(":lio_CNT", cnt) != 0) {
      return -1;
    }
    return oexec(&cursor_);
  }

  // The fetch step: one array bind a column for rows rows.
  int fetch(const char* statement, uint32_t rows, std::vector<Column>* columns, int32_t* rc) {
    // Parsing the fetch reuses the cursor that ran the count, so the counted rows must outlive the
    // new parse.
    if (parse(statement) != 0 || bindInt(":rc", rc) != 0) return -1;
    for (Column& c : *columns) {
      // All four arrays get one entry a row. They are sized before the bind because the bind keeps
      // their addresses, and a later resize could move them before the execute writes.
      c.values.assign(rows * c.width, 0);
      c.indicators.assign(rows, 0);
      // Each length starts as the full width of an element; the execute replaces it with the
      // length of the text returned.
      c.lengths.assign(rows, static_cast<uint16_t>(c.width));
      c.codes.assign(rows, 0);
      // The rows argument is the capacity of the arrays, which the server holds against the number
      // of counted rows.
      if (obndra(&cursor_, c.name, -1, c.values.data(), c.width, c.type(), -1, c.indicators.data(), c.lengths.data(),
                 c.codes.data(), rows, nullptr, nullptr, -1, -1) != 0) {
        return -1;
      }
    }
    return oexec(&cursor_);
  }

  // ZQF_GET_ID as the format-id loader binds it; the result of the execute.
  int formatId(char* name, int nameWidth, int32_t inputInd, int32_t* rc, int32_t* id, int32_t* compound) {
    // The binds go by name, so the format name can be bound last although it is the first
    // argument.
    if (parse("BEGIN :rc := ZQF_GET_ID( :li_FMT_NAME, :li_INPUT_IND, :lo_FMT_ID, :lo_COMPOUND_IND ); END; ") != 0 ||
        bindInt(":rc", rc) != 0 || bindInt(":li_INPUT_IND", &inputInd) != 0 || bindInt(":lo_FMT_ID", id) != 0 ||
        bindInt(":lo_COMPOUND_IND", compound) != 0 || bindText(":li_FMT_NAME", name, nameWidth, kExtString) != 0) {
      return -1;
    }
    return oexec(&cursor_);
  }

  // The literal texts are 254 wide, two digits for each of the 127 bytes a literal may have. The
  // order follows kFieldFetch for reading only, since each column is bound by its name.
  std::vector<Column> fieldColumns() {
    return columnsOf(
        {{":lo_FLD_ID", 4},           {":lo_FLD_NAME", 32},     {":lo_OPTL_IND", 4},        {":lo_FLD_TYPE_ID", 4},
         {":lo_DATA_TYPE_ID", 4},     {":lo_DATA_LEN", 4},      {":lo_DATA_TERM_ID", 4},    {":lo_DATA_DELIM_LEN", 4},
         {":lo_DATA_DELIM_VAL", 254}, {":lo_TAG_TYPE_ID", 4},   {":lo_TAG_LEN", 4},         {":lo_TAG_VAL", 254},
         {":lo_TAG_TERM_ID", 4},      {":lo_TAG_DELIM_LEN", 4}, {":lo_TAG_DELIM_VAL", 254}, {":lo_LEN_LOC_ID", 4},
         {":lo_LEN_TYPE_ID", 4},      {":lo_LEN_LEN", 4},       {":lo_LEN_TERM_ID", 4},     {":lo_LEN_DELIM_LEN", 4},
         {":lo_LEN_DELIM_VAL", 254},  {":lo_DECIMAL_LOC", 4},   {":lo_USER_PARM_NAME", 32}, {":lo_INPUT_CNTL_ID", 4},
         {":lo_BASE_DATA_ID", 4},     {":lo_DATA_ATTR_ID", 4},  {":lo_TAG_LENGTH", 4},      {":lo_YEAR_CUTOFF", 4}});
  }

  FormatTestServer server_;
  // The handles start zeroed, so TearDown finds a null state in any that SetUp never opened.
  OciLogon lda_{};
  OciHostArea hda_{};
  OciCursor cursor_{};
};

// A name that is not found is an answer and not a failure: the execute returns 0, while the
// routine's own result is 1403 and both outputs are -1.
TEST_F(FormatRoutinesTest, FormatIdByNameAndDirection) {
  struct Case {
    const char* name;
    int32_t inputInd;
    int32_t rc, id, compound;
  } cases[] = {
      {"FLAT_CUST", 1, 0, 100, 0},
      {"FLAT_CUST", 0, 1403, -1, -1},  // only an input format of that name
      {"NO_SUCH_FORMAT", 1, 1403, -1, -1},
      {"", 1, 1403, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + std::to_string(c.inputInd));
    // The starting values match no expected result, so an output that was never written fails the
    // comparison.
    int32_t rc = 1, id = 77, compound = 77;
    char name[32] = {};
    // At most 31 characters are copied into the zeroed buffer, so the last byte stays NUL and the
    // string bind finds an end.
    std::strncpy(name, c.name, sizeof name - 1);
    ASSERT_EQ(formatId(name, sizeof name, c.inputInd, &rc, &id, &compound), 0);
    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(compound, c.compound);
  }
}

// A refused input fails the execute itself, so the error is read from the call's result and not
// from :rc.
TEST_F(FormatRoutinesTest, InputsAreCheckedBeforeAnyStatement) {
  int32_t rc = 1, id = 0, compound = 0;
  char name[48] = {};
  // Forty characters in a zeroed buffer of 48 leave a NUL behind them, so the name is well formed
  // and only too long.
  std::memset(name, 'N', 40);  // longer than any name of the tables
  EXPECT_EQ(formatId(name, sizeof name, 1, &rc, &id, &compound), zqdb::kValueError);

  // A key beyond 32 bits is refused too.
  int64_t bigKey = int64_t{1} << 40;
  int32_t cnt = 0;
  ASSERT_EQ(parse(kFieldCount), 0);
  ASSERT_EQ(bindInt(":rc", &rc), 0);
  // bindInt passes four bytes, so the eight-byte key is bound directly. The low 32 bits of 2^40
  // are all zero, so a conversion that merely dropped the high half would look up format 0 instead
  // of failing.
  ASSERT_EQ(obndrv(&cursor_, ":li_FMT_ID", -1, &bigKey, 8, kExtInteger, -1, nullptr, nullptr, -1, -1), 0);
  ASSERT_EQ(bindInt(":lio_CNT", &cnt), 0);
  EXPECT_EQ(oexec(&cursor_), zqdb::kValueError);
}

TEST_F(FormatRoutinesTest, FlatFormatAttributes) {
  // The new delimiter has length 2 and four hexadecimal digits, so nothing is cut. Its mixed case
  // checks that the digits go out as stored.
  ASSERT_TRUE(server_.admin()
                  .runSqlText("INSERT INTO ZQF_FMT VALUES (101, 'FLAT_CRLF', 1, 0);"
                              "INSERT INTO ZQF_LITRL VALUES (101, 'CRLF', 2, '0D0a');"
                              "INSERT INTO ZQF_FLAT_FMT VALUES (101, 2, 80, 1, 101);")
                  .ok());
  struct Case {
    int32_t formatId;
    int32_t rc, decomposition, length, term, literalLength;
    const char* literal;
  } cases[] = {
      {100, 0, 1, 0, 0, 0, ""},
      {101, 0, 2, 80, 1, 2, "0D0a"},
      {999, 1403, -5, -5, -5, -5, "untouched"},  // no row: outputs left as they were
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formatId);
    int32_t rc = 1, id = c.formatId;
    // No case expects -5 from a row that exists, so it marks outputs the routine did not touch.
    int32_t outs[4] = {-5, -5, -5, -5};  // decomposition, message length, terminator, literal length
    int16_t indicators[5] = {};
    char literal[256] = "untouched";
    const char* names[4] = {":lo_DECOMPOSITION_ID", ":lo_MSG_LEN", ":lo_TERM_ID", ":lo_LITRL_LEN"};
    ASSERT_EQ(parse("BEGIN :rc := ZQF_GET_FLAT_FMT( :li_FMT_ID, :lo_DECOMPOSITION_ID, :lo_MSG_LEN, :lo_TERM_ID, "
                    ":lo_LITRL_LEN, :lo_LITRL_VAL ); END; "),
              0);
    ASSERT_EQ(bindInt(":rc", &rc), 0);
    ASSERT_EQ(bindInt(":li_FMT_ID", &id), 0);
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(obndrv(&cursor_, names[i], -1, &outs[i], 4, kExtInteger, -1, &indicators[i], nullptr, -1, -1), 0);
    }
    ASSERT_EQ(obndrv(&cursor_, ":lo_LITRL_VAL", -1, literal, 254, kExtString, -1, &indicators[4], nullptr, -1, -1), 0);
    ASSERT_EQ(oexec(&cursor_), 0);
    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(outs[0], c.decomposition);
    EXPECT_EQ(outs[1], c.length);
    EXPECT_EQ(outs[2], c.term);
    EXPECT_EQ(outs[3], c.literalLength);
    EXPECT_STREQ(literal, c.literal);
    // An indicator of -1 tells a missing row from a real 0, which the buffer alone could not do
    // for a caller that starts with zeros.
    EXPECT_EQ(indicators[0], c.rc == 0 ? 0 : -1);
  }
}

// The fields are read as a loader reads them: the count gives the array size, and the fetch fills
// arrays of exactly that size. A fourth field is added between the two steps, yet three rows come
// back.
TEST_F(FormatRoutinesTest, InputFieldsByCountThenFetch) {
  int32_t rc = 1, cnt = 0;
  ASSERT_EQ(count(kFieldCount, ":li_FMT_ID", 100, &rc, &cnt), 0);
  EXPECT_EQ(rc, 0);
  ASSERT_EQ(cnt, 3);

  // Rows the count found are the rows fetched, whatever changes in between.
  ASSERT_TRUE(server_.admin().runSqlText("INSERT INTO ZQF_INPUT_FMT_FLD VALUES (100, 4, 101, 101)").ok());

  std::vector<Column> columns = fieldColumns();
  ASSERT_EQ(fetch(kFieldFetch, static_cast<uint32_t>(cnt), &columns, &rc), 0);
  EXPECT_EQ(rc, 0);
  // Finds a column by its placeholder so that the checks do not depend on places in the list. An
  // unknown name answers the first column, because a reference has to refer to something.
  auto column = [&](const char* name) -> const Column& {
    for (const Column& c : columns) {
      if (std::strcmp(c.name, name) == 0) return c;
    }
    return columns.front();
  };
  // The first two fields end at a one-byte delimiter, "7c"; the third has a data length of 2 and
  // an empty literal of length 0.
  struct Expected {
    int32_t fieldId;
    const char* name;
    int32_t dataType, dataLength, termId, delimLength;
    const char* delim;
    int32_t controlId;
  } expected[] = {
      {100, "CUST", 1, 0, 1, 1, "7c", 100},
      {101, "QTY", 2, 0, 1, 1, "7c", 101},
      {102, "CODE", 1, 2, 2, 0, "", 102},
  };
  // The rows are compared by place, which also checks that they arrive in position order.
  for (size_t row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const Expected& e = expected[row];
    EXPECT_EQ(column(":lo_FLD_ID").integer(row), e.fieldId);
    EXPECT_EQ(column(":lo_FLD_NAME").text(row), e.name);
    EXPECT_EQ(column(":lo_FLD_TYPE_ID").integer(row), 1);
    EXPECT_EQ(column(":lo_DATA_TYPE_ID").integer(row), e.dataType);
    EXPECT_EQ(column(":lo_DATA_LEN").integer(row), e.dataLength);
    EXPECT_EQ(column(":lo_DATA_TERM_ID").integer(row), e.termId);
    EXPECT_EQ(column(":lo_DATA_DELIM_LEN").integer(row), e.delimLength);
    EXPECT_EQ(column(":lo_DATA_DELIM_VAL").text(row), e.delim);
    EXPECT_EQ(column(":lo_TAG_LEN").integer(row), 0);  // no tag: the reserved literal 0
    EXPECT_EQ(column(":lo_TAG_VAL").text(row), "");
    EXPECT_EQ(column(":lo_INPUT_CNTL_ID").integer(row), e.controlId);
    EXPECT_EQ(column(":lo_USER_PARM_NAME").text(row), " ");
    EXPECT_EQ(column(":lo_YEAR_CUTOFF").integer(row), 101);
  }

  // The fetch used up the counted rows: another fetch is out of sequence.
  EXPECT_EQ(fetch(kFieldFetch, 3, &columns, &rc), zqdb::kFetchOutOfSequence);
}

// Arrays of two for three counted rows fail the whole fetch; the caller does not receive the first
// two rows as if they were the full list.
TEST_F(FormatRoutinesTest, FetchNeedsRoomForEveryCountedRow) {
  int32_t rc = 1, cnt = 0;
  ASSERT_EQ(count(kFieldCount, ":li_FMT_ID", 100, &rc, &cnt), 0);
  ASSERT_EQ(cnt, 3);
  std::vector<Column> columns = fieldColumns();
  EXPECT_EQ(fetch(kFieldFetch, 2, &columns, &rc), zqdb::kArrayTooSmall);
}

TEST_F(FormatRoutinesTest, UnknownFormatCountsNoFields) {
  int32_t rc = 1, cnt = 5;
  // An unknown format is not an error for a list: the count succeeds and answers 0.
  ASSERT_EQ(count(kFieldCount, ":li_FMT_ID", 999, &rc, &cnt), 0);
  EXPECT_EQ(cnt, 0);
}

TEST_F(FormatRoutinesTest, DanglingReferenceFailsTheCount) {
  // A control whose data delimiter literal was deleted: the field is not
  // handed out without its delimiter, the whole list fails.
  ASSERT_TRUE(
      server_.admin().runSqlText("UPDATE ZQF_INPUT_CNTL SET DATA_DELIM_ID = 777 WHERE INPUT_CNTL_ID = 101").ok());
  int32_t rc = 1, cnt = 0;
  // Control 101 belongs to the second of three fields. Its join to literal 777 finds nothing, the
  // literal columns are NULL, and the conversion reports a missing parent for the list.
  EXPECT_EQ(count(kFieldCount, ":li_FMT_ID", 100, &rc, &cnt), zqdb::kParentMissing);
  std::vector<Column> columns = fieldColumns();
  // A failed count leaves nothing to fetch, so the fetch is refused as out of sequence and not
  // answered with the fields that did convert.
  EXPECT_EQ(fetch(kFieldFetch, 3, &columns, &rc), zqdb::kFetchOutOfSequence);
}

// The row for position 2 is inserted before the one for position 1, so the expected order can come
// only from the query's sort.
TEST_F(FormatRoutinesTest, ComponentsInPositionOrder) {
  // CUST_PAIR: FLAT_CUST once, then repeated and ended by the pipe.
  ASSERT_TRUE(server_.admin()
                  .runSqlText("INSERT INTO ZQF_FMT VALUES (150, 'CUST_PAIR', 1, 1);"
                              "INSERT INTO ZQF_COMPOUND_FMT VALUES (150, 2, 100, 1, 1, 1, 100, 3, 101);"
                              "INSERT INTO ZQF_COMPOUND_FMT VALUES (150, 1, 100, 0, 0, 0, 0, 0, 0);")
                  .ok());
  int32_t rc = 1, cnt = 0;
  ASSERT_EQ(count(kComponentCount, ":li_CMPNT_FMT_ID", 150, &rc, &cnt), 0);
  ASSERT_EQ(cnt, 2);
  std::vector<Column> columns = columnsOf({{":lo_COMPNT_FMT_ID", 4},
                                           {":lo_COMPOUND_IND", 4},
                                           {":lo_OPTL_IND", 4},
                                           {":lo_REPEAT_IND", 4},
                                           {":lo_REPEAT_TERM_ID", 4},
                                           {":lo_REPEAT_CNT", 4},
                                           {":lo_LITRL_LEN", 4},
                                           {":lo_LITRL_VAL", 254},
                                           {":lo_FMT_NAME", 32},
                                           {":lo_REPEAT_FLD_ID", 4}});
  ASSERT_EQ(fetch(kComponentFetch, 2, &columns, &rc), 0);
  const int32_t integers[2][8] = {{100, 0, 0, 0, 0, 0, 0, 0}, {100, 0, 1, 1, 1, 3, 1, 101}};
  // Maps the eight expected integers to their places among the ten columns. Places 7 and 8 are
  // texts and are checked apart, so the last integer, the repeat field's id, is read from place 9.
  const int integerColumns[8] = {0, 1, 2, 3, 4, 5, 6, 9};
  for (size_t row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(columns[integerColumns[i]].integer(row), integers[row][i]) << columns[integerColumns[i]].name;
    // The first component has no repeat delimiter, so its literal has length 0 and its text is
    // empty.
    EXPECT_EQ(columns[7].text(row), row == 0 ? "" : "7c");
    EXPECT_EQ(columns[8].text(row), "FLAT_CUST");
  }
}

// Id 1001 is found under the custom type and not under the default one, so the id alone does not
// select a pattern. DATA_TYPE answers no data because the query admits only the two date/time
// types.
TEST_F(FormatRoutinesTest, DateTimePatternsByCodeType) {
  ASSERT_TRUE(server_.admin().runSqlText("INSERT INTO ZQF_CODE VALUES (1001, 'ZQF_CUST_DT_TM', 'DD-MON-YY')").ok());
  struct Case {
    int32_t attribute;
    const char* type;
    int32_t rc;
    const char* pattern;
  } cases[] = {
      {1, "ZQF_DEF_DT_TM", 0, "YYYYMNDDHHMMSS"}, {2, "ZQF_DEF_DT_TM", 0, "HHMMSS"},
      {3, "ZQF_DEF_DT_TM", 0, "YYYYMNDD"},       {1001, "ZQF_CUST_DT_TM", 0, "DD-MON-YY"},
      {1001, "ZQF_DEF_DT_TM", 1403, ""},         {1, "DATA_TYPE", 1403, ""},  // other codes are not patterns
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.attribute) + c.type);
    int32_t rc = 1, attribute = c.attribute;
    char type[16] = {};
    std::strncpy(type, c.type, sizeof type - 1);
    // The buffer is one byte longer than the 32 that are bound. VARCHAR2 output is not terminated,
    // so the zeroed last byte ends even a pattern that fills the field.
    char pattern[33] = {};
    int16_t patternInd = 0;
    ASSERT_EQ(parse("BEGIN :rc := ZQF_GET_CSTM_DT( :li_DATA_ATTR_ID, :li_TYPE, :lo_DSCR ); END; "), 0);
    ASSERT_EQ(bindInt(":rc", &rc), 0);
    ASSERT_EQ(bindInt(":li_DATA_ATTR_ID", &attribute), 0);
    ASSERT_EQ(bindText(":li_TYPE", type, sizeof type, kExtString), 0);
    ASSERT_EQ(obndrv(&cursor_, ":lo_DSCR", -1, pattern, 32, kExtVarchar2, -1, &patternInd, nullptr, -1, -1), 0);
    ASSERT_EQ(oexec(&cursor_), 0);
    EXPECT_EQ(rc, c.rc);
    EXPECT_STREQ(pattern, c.pattern);
  }
}

// The two plain queries the input-field loader runs for a user data type.
TEST_F(FormatRoutinesTest, UserTypeAndParameterQueries) {
  ASSERT_TRUE(server_.admin()
                  .runSqlText("INSERT INTO ZQF_USER_TYPE VALUES (1001, 2, 'ValidateQty');"
                              "INSERT INTO ZQF_CODE VALUES (1001, 'DATA_TYPE', 'Quantity');"
                              "INSERT INTO ZQF_NAME_VAL VALUES (101, 'IPC_DATA_VAL', 'MIN', '1');"
                              "INSERT INTO ZQF_NAME_VAL VALUES (101, 'IPC_DATA_VAL', 'MAX', '9999');")
                  .ok());
  int32_t typeId = 1001, nativeType = 0;
  char routine[33] = {};
  // Plain selects return their columns through defines by position, not through out parameters,
  // and the defines must be in place before the row is fetched.
  ASSERT_EQ(parse("    SELECT         NTV_DATATYPE_ID, VALIDN_ROUTINE     FROM         ZQF_USER_TYPE     WHERE    "
                  "     DATA_TYPE_ID = :data_type_id"),
            0);
  ASSERT_EQ(bindInt(":data_type_id", &typeId), 0);
  ASSERT_EQ(odefin(&cursor_, 1, &nativeType, 4, kExtInteger, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
  ASSERT_EQ(odefin(&cursor_, 2, routine, 33, kExtString, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
  // The last argument asks for exactly one row, so no row or a second one would make this call
  // fail.
  ASSERT_EQ(oexfet(&cursor_, 1, 0, 1), 0);
  EXPECT_EQ(nativeType, 2);
  EXPECT_STREQ(routine, "ValidateQty");

  int32_t controlId = 101;
  char kind[] = "IPC_DATA_VAL";
  // One buffer holds both columns: the name in the first 33 bytes and the value in the next 33,
  // each with room for 32 characters and a NUL.
  char row[66] = {};
  ASSERT_EQ(parse("    SELECT         F_NAME, F_VALUE     FROM         ZQF_NAME_VAL     WHERE         INPUT_CNTL_ID = "
                  ":id         and NAME_VALUE_TYPE = :name_value_type"),
            0);
  ASSERT_EQ(bindInt(":id", &controlId), 0);
  ASSERT_EQ(bindText(":name_value_type", kind, sizeof kind, kExtString), 0);
  ASSERT_EQ(odefin(&cursor_, 1, row, 33, kExtString, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
  ASSERT_EQ(odefin(&cursor_, 2, row + 33, 33, kExtString, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
  // This time the exact flag is 0, since the control has several pairs; the call executes the
  // query and fetches just the first.
  ASSERT_EQ(oexfet(&cursor_, 1, 0, 0), 0);
  std::vector<std::string> pairs;
  // The first row is already in the buffer, so it is saved before the next fetch writes over it.
  do {
    pairs.push_back(std::string(row) + "=" + std::string(row + 33));
  } while (ofetch(&cursor_) == 0);
  // Any nonzero result ends the loop, so the return code is checked to show that the rows ran out
  // and no other error stopped it.
  EXPECT_EQ(cursor_.returnCode, kOciNoData);
  std::sort(pairs.begin(), pairs.end());  // the query states no order
  EXPECT_EQ(pairs, (std::vector<std::string>{"MAX=9999", "MIN=1"}));
}

}  // namespace
