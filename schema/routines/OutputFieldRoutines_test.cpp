// The output-field and output-master routines called as the loaders call
// them, on a server with the out_controls.sql fixture.
#include "schema/routines/OutputFieldRoutines.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dbserver/DbStatus.h"
#include "schema/routines/FormatTestServer.h"
#include "schema/routines/OciBlockCall.h"

namespace {

using zqschema::FormatTestServer;
using zqschema::OciBlockCall;

// The count gives no name, only the number of fields for the format id.
const char kFieldCount[] = "BEGIN :rc := ZQF_GET_OUTFLD.CNT_OUTFLD( :li_FMT_ID, :lio_CNT ); END; ";
// The 21 outputs are matched by position: five columns of the field itself, then the sixteen of
// its master in the order of masterColumns().
const char kFieldFetch[] =
    "BEGIN :rc := ZQF_GET_OUTFLD.GET_OUTFLD( :lo_FLD_ID, :lo_FLD_NAME, :lo_ACCESS_MODE, :lo_SUBSCRIPT, "
    ":lo_IN_FLD_ID, :lo_OPTL_IND, :lo_CNTL_ID, :lo_DATA_TYPE_ID, :lo_TAG_TYPE_ID, :lo_LEN_TYPE_ID, "
    ":lo_TAG_BFOR_LEN_IND, :lo_OUTPUT_CNTL_ID, :lo_CNTL_NAME, :lo_DATA_ATTR_ID, :lo_BASE_DATA_ID, :lo_FLD_TYPE_ID, "
    ":lo_OPERN_ID, :lo_TAG_LITRL_LEN, :lo_TAG_LITRL_VAL, :lo_CMPR_LITRL_LEN, :lo_CMPR_LITRL_VAL ); END; ";
// The master's name is the input here and so is not among the fifteen outputs. Some outputs have
// shorter names than in the list, such as :lo_TAG_LEN for :lo_TAG_LITRL_LEN, so the two blocks
// cannot share their binds.
const char kMaster[] =
    "BEGIN :rc := ZQF_GET_OUT_MSTR( :li_CNTL_NAME, :lo_OPTL_IND, :lo_CNTL_ID, :lo_DATA_TYPE_ID, :lo_TAG_TYPE_ID, "
    ":lo_LEN_TYPE_ID, :lo_TAG_BFOR_LEN, :lo_OUTPUT_CNTL_ID, :lo_DATA_ATTR_ID, :lo_BASE_DATA_ID, :lo_FLD_TYPE_ID, "
    ":lo_OPERN_ID, :lo_TAG_LEN, :lo_TAG_VAL, :lo_CMPR_LEN, :lo_CMPR_VAL ); END; ";

// Gives each test its own server, fixture rows and session, and keeps the long bind lists of the
// two blocks in one place, so that a test states only what it checks.
class OutputFieldRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    zqdb::DbStatus fixture = server_.loadFixture("out_controls.sql");
    ASSERT_TRUE(fixture.ok()) << fixture.text;
    ASSERT_EQ(session_.open(server_.path(), FormatTestServer::kUser, FormatTestServer::password()), 0);
  }

  // The count step for a format: the call's result; *count gets :lio_CNT.
  int countFields(int64_t formatId, int32_t* count, int width = 4) {
    OciBlockCall call(session_.cursor());
    // The width goes with the value: 4 bytes by default, 8 for the test that sends an id beyond 32
    // bits.
    call.integer(":li_FMT_ID", formatId, width);
    call.integer(":lio_CNT");
    int result = call.run(kFieldCount);
    *count = call.integerOf(":lio_CNT");
    return result;
  }

  // The binds of ZQF_GET_OUT_MSTR for a control name.
  static void masterBinds(OciBlockCall* call, const char* name) {
    call->textIn(":li_CNTL_NAME", name, 32);
    // Every output the block names has to be bound, also those that no test reads.
    for (const char* out : {":lo_OPTL_IND", ":lo_CNTL_ID", ":lo_DATA_TYPE_ID", ":lo_TAG_TYPE_ID", ":lo_LEN_TYPE_ID",
                            ":lo_TAG_BFOR_LEN", ":lo_OUTPUT_CNTL_ID", ":lo_DATA_ATTR_ID", ":lo_BASE_DATA_ID",
                            ":lo_FLD_TYPE_ID", ":lo_OPERN_ID", ":lo_TAG_LEN", ":lo_CMPR_LEN"}) {
      call->integer(out);
    }
    call->textOut(":lo_TAG_VAL", 254);
    call->textOut(":lo_CMPR_VAL", 254);
  }

  // Binds all 21 arrays of the fetch, 17 integers and 4 texts. Their order is free because binding
  // goes by name, but a column added to kFieldFetch has to be added here too.
  static void fieldColumns(OciBlockCall* call) {
    const char* texts[] = {":lo_FLD_NAME", ":lo_CNTL_NAME", ":lo_TAG_LITRL_VAL", ":lo_CMPR_LITRL_VAL"};
    const char* integers[] = {":lo_FLD_ID",        ":lo_ACCESS_MODE",      ":lo_SUBSCRIPT",      ":lo_IN_FLD_ID",
                              ":lo_OPTL_IND",      ":lo_CNTL_ID",          ":lo_DATA_TYPE_ID",   ":lo_TAG_TYPE_ID",
                              ":lo_LEN_TYPE_ID",   ":lo_TAG_BFOR_LEN_IND", ":lo_OUTPUT_CNTL_ID", ":lo_DATA_ATTR_ID",
                              ":lo_BASE_DATA_ID",  ":lo_FLD_TYPE_ID",      ":lo_OPERN_ID",       ":lo_TAG_LITRL_LEN",
                              ":lo_CMPR_LITRL_LEN"};
    for (const char* name : integers) call->column(name, 4);
    // Names are 32 wide and literals 254, so the texts are bound one by one.
    call->column(texts[0], 32);
    call->column(texts[1], 32);
    call->column(texts[2], 254);
    call->column(texts[3], 254);
  }

  FormatTestServer server_;
  zqschema::OciTestSession session_;
};

TEST_F(OutputFieldRoutinesTest, FieldsOfAFormatWithTheirMasters) {
  int32_t count = 0;
  ASSERT_EQ(countFields(501, &count), 0);
  ASSERT_EQ(count, 5);
  OciBlockCall fetch(session_.cursor());
  fieldColumns(&fetch);
  ASSERT_EQ(fetch.run(kFieldFetch, 5), 0);
  EXPECT_EQ(fetch.rc(), 0);
  // What is compared for a field; the subscript, the tag and length types and some others are
  // fetched but not checked.
  struct Row {
    int32_t fieldId;
    const char* name;
    int32_t access, inField, optional, control, dataType, fieldType, master;
    const char* masterName;
    int32_t tagLength;
    const char* tag;
    int32_t compareLength;
    const char* compare;
  } rows[] = {
      {500, "OC_NAME", 1, 500, 0, 520, 1, 1, 500, "OM_NAME", 0, "", 0, ""},
      {501, "OC_AMOUNT", 1, 501, 0, 522, 2, 1, 501, "OM_AMOUNT", 0, "", 0, ""},
      {502, "OC_CODE", 1, 502, 0, 500, 1, 2, 502, "OM_CODE", 2, "5431", 0, ""},
      {503, "OC_FLAG", 0, 0, 0, 0, 1, 3, 503, "OM_FLAG", 0, "", 1, "59"},
      {504, "OC_NOTE", 0, 0, 1, 503, 1, 1, 504, "OM_NOTE", 0, "", 0, ""},
  };
  // The index is the position in the format, as the query orders by SEQ_NUM, so a changed order
  // fails here as well. OC_CODE at index 2 has a tag of 2 bytes, written as four hex digits.
  // OC_FLAG at index 3 has input field and control 0, which are real ids and do not count as
  // missing parents.
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Row& r = rows[i];
    EXPECT_EQ(fetch.integerAt(":lo_FLD_ID", i), r.fieldId);
    EXPECT_EQ(fetch.textAt(":lo_FLD_NAME", i), r.name);
    EXPECT_EQ(fetch.integerAt(":lo_ACCESS_MODE", i), r.access);
    EXPECT_EQ(fetch.integerAt(":lo_IN_FLD_ID", i), r.inField);
    EXPECT_EQ(fetch.integerAt(":lo_OPTL_IND", i), r.optional);
    EXPECT_EQ(fetch.integerAt(":lo_CNTL_ID", i), r.control);
    EXPECT_EQ(fetch.integerAt(":lo_DATA_TYPE_ID", i), r.dataType);
    EXPECT_EQ(fetch.integerAt(":lo_FLD_TYPE_ID", i), r.fieldType);
    EXPECT_EQ(fetch.integerAt(":lo_OUTPUT_CNTL_ID", i), r.master);
    EXPECT_EQ(fetch.textAt(":lo_CNTL_NAME", i), r.masterName);
    EXPECT_EQ(fetch.integerAt(":lo_TAG_LITRL_LEN", i), r.tagLength);
    EXPECT_EQ(fetch.textAt(":lo_TAG_LITRL_VAL", i), r.tag);
    EXPECT_EQ(fetch.integerAt(":lo_CMPR_LITRL_LEN", i), r.compareLength);
    EXPECT_EQ(fetch.textAt(":lo_CMPR_LITRL_VAL", i), r.compare);
  }
  // A format without fields counts none; the loader refuses it.
  ASSERT_EQ(countFields(503, &count), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(OutputFieldRoutinesTest, FetchNeedsItsCountAndRoomForEveryRow) {
  // Has to come before any count in this session; otherwise a list would be waiting and the fetch
  // would not be out of sequence.
  OciBlockCall early(session_.cursor());
  fieldColumns(&early);
  EXPECT_EQ(early.run(kFieldFetch, 5), zqdb::kFetchOutOfSequence);

  int32_t count = 0;
  ASSERT_EQ(countFields(501, &count), 0);
  OciBlockCall small(session_.cursor());
  fieldColumns(&small);
  // One element short for the five fields: the call is refused rather than cut to four rows.
  EXPECT_EQ(small.run(kFieldFetch, 4), zqdb::kArrayTooSmall);

  // A format id beyond 32 bits is refused before any statement.
  EXPECT_EQ(countFields(int64_t{1} << 33, &count, 8), zqdb::kValueError);
}

TEST_F(OutputFieldRoutinesTest, MasterByName) {
  struct Case {
    const char* name;
    int32_t rc, control, fieldType, master, tagLength;
    const char* tag;
    int32_t compareLength;
    const char* compare;
  } cases[] = {
      {"OM_CODE", 0, 500, 2, 502, 2, "5431", 0, ""},
      {"OM_FLAG", 0, 0, 3, 503, 0, "", 1, "59"},
      {"NONE", 0, 0, 0, 0, 0, "", 0, ""},  // the reserved master
      {"OM_NOSUCH", 1403, 0, 0, 0, 0, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OciBlockCall call(session_.cursor());
    masterBinds(&call, c.name);
    // The call returns 0 for OM_NOSUCH too; an unknown name is reported in :rc.
    ASSERT_EQ(call.run(kMaster), 0);
    EXPECT_EQ(call.rc(), c.rc);
    // integerOf gives 0 for a NULL as well, so the value alone cannot tell NONE, whose child
    // control is 0, from OM_NOSUCH, which has no row.
    EXPECT_EQ(call.isNull(":lo_CNTL_ID"), c.rc != 0);
    EXPECT_EQ(call.integerOf(":lo_CNTL_ID"), c.control);
    EXPECT_EQ(call.integerOf(":lo_FLD_TYPE_ID"), c.fieldType);
    EXPECT_EQ(call.integerOf(":lo_OUTPUT_CNTL_ID"), c.master);
    EXPECT_EQ(call.integerOf(":lo_TAG_LEN"), c.tagLength);
    EXPECT_EQ(call.textOf(":lo_TAG_VAL"), c.tag);
    EXPECT_EQ(call.integerOf(":lo_CMPR_LEN"), c.compareLength);
    EXPECT_EQ(call.textOf(":lo_CMPR_VAL"), c.compare);
  }
}

// A master whose child control, tag or fixed value was deleted is not handed
// out, neither alone nor with the fields that use it.
TEST_F(OutputFieldRoutinesTest, DanglingReferencesFail) {
  struct Case {
    const char* change;
    // Puts the fixture's value back, since the cases run on one server and share formats: three of
    // them read 501 and two read 502.
    const char* revert;
    // A format with a field that depends on the changed row, so that the missing reference reaches
    // the list as well.
    int32_t format;
    const char* master;  // null: the field itself names what is missing
  } cases[] = {
      {"UPDATE ZQF_OUT_MSTR SET CNTL_ID = 777 WHERE OUTPUT_CNTL_ID = 500",
       "UPDATE ZQF_OUT_MSTR SET CNTL_ID = 520 WHERE OUTPUT_CNTL_ID = 500", 501, "OM_NAME"},
      {"UPDATE ZQF_OUT_MSTR SET TAG_ID = 777 WHERE OUTPUT_CNTL_ID = 502",
       "UPDATE ZQF_OUT_MSTR SET TAG_ID = 500 WHERE OUTPUT_CNTL_ID = 502", 501, "OM_CODE"},
      {"UPDATE ZQF_OUT_MSTR SET FLD_VAL = 777 WHERE OUTPUT_CNTL_ID = 506",
       "UPDATE ZQF_OUT_MSTR SET FLD_VAL = 0 WHERE OUTPUT_CNTL_ID = 506", 502, "OM_STAMP"},
      {"UPDATE ZQF_OUT_FMT_FLD SET IN_FLD_ID = 777 WHERE FMT_ID = 502 AND SEQ_NUM = 1",
       "UPDATE ZQF_OUT_FMT_FLD SET IN_FLD_ID = 502 WHERE FMT_ID = 502 AND SEQ_NUM = 1", 502, nullptr},
      {"UPDATE ZQF_OUT_FMT_FLD SET OUTPUT_CNTL_ID = 777 WHERE FMT_ID = 501 AND SEQ_NUM = 5",
       "UPDATE ZQF_OUT_FMT_FLD SET OUTPUT_CNTL_ID = 504 WHERE FMT_ID = 501 AND SEQ_NUM = 5", 501, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    ASSERT_TRUE(server_.admin().runSqlText(c.change).ok());
    int32_t count = 0;
    // The count step already checks the rows, so a broken one is reported before any fetch. One is
    // enough: with only the tag of OM_CODE missing, all five fields of format 501 are withheld.
    EXPECT_EQ(countFields(c.format, &count), zqdb::kParentMissing);
    // The last two cases change a row of the format and leave the masters whole, so there is no
    // master to read alone.
    if (c.master != nullptr) {
      OciBlockCall call(session_.cursor());
      masterBinds(&call, c.master);
      EXPECT_EQ(call.run(kMaster), zqdb::kParentMissing);
    }
    ASSERT_TRUE(server_.admin().runSqlText(c.revert).ok());
    // Counting again after the revert shows that the change alone caused the error, and that a
    // failed count does not block a later one on the same session.
    ASSERT_EQ(countFields(c.format, &count), 0);
  }
}

}  // namespace
