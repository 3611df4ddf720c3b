// The output-field and output-master loaders against the out_controls
// fixture (flat_loader brings the user types and a custom date/time
// pattern), through the load dispatch.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/loader/FormatLoader.h"
#include "formatter/src/loader/LoaderTestSupport.h"
#include "formatter/src/model/FlatOutputFormat.h"
#include "formatter/src/model/OutputFieldDef.h"
#include "formatter/src/types/DateTimePatternCache.h"
#include "schema/ids/FieldTypeIds.h"

namespace {

using loadertest::LoaderServer;
using loadertest::RoutineCounter;
using loadertest::RoutineWrap;
using zqdb::DbValue;

constexpr const char* kFetchFields = "ZQF_GET_OUTFLD.GET_OUTFLD";

// Rewrites one column of one row of the output-field fetch.
RoutineWrap changeField(const char* column, int row, DbValue value) {
  // The captures are copies because the wrapper runs after this function has returned. The wrapped
  // body must run first, as it supplies the rows; at() then throws if the fixture has no such row.
  return RoutineWrap(kFetchFields, [=](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
    int rc = body(call);
    call.arg(column).rows.at(row) = value;
    return rc;
  });
}

// Gives each test its own server and formatter, so control names listed by one test are absent
// from the next. Date/time patterns are different: they are cached for the process, so a test that
// needs a pattern to be read must use an attribute id that no other test has cached.
class OraOutFieldLoaderTest : public ::testing::Test {
 protected:
  OraOutFieldLoaderTest()
      : server_({"flat_loader.sql", "out_controls.sql"}), holder_(std::make_unique<FormatterHolder>(session())) {}
  DbmsSession* session() { return server_.session(); }
  Formatter* formatter() { return holder_->formatter(); }

  // Loads an output format by name as the format container does.
  std::unique_ptr<FlatOutputFormat> load(const char* name, int* result) {
    // The result and the format are handed back separately because tests also look at the format
    // after a failed load. A failed id lookup is recorded and the load still goes on, with
    // whatever id was set.
    int id = 0;
    int compound = 0;
    EXPECT_EQ(fmtDbGetFormatId(session(), name, 0, &id, &compound), 1) << name;
    auto format = std::make_unique<FlatOutputFormat>(name, id);
    *result = fmtDbLoadOutFlat(formatter(), format.get(), session());
    return format;
  }
  // Gives the definition the formatter holds, so that comparing addresses shows which record was
  // listed under the name.
  OutputFieldDef* listed(const char* name) {
    return formatter()->getOutputControlDef(formatter()->findOutputControlDef(name));
  }

  // Must stay declared before holder_: the holder is built from this server's session, and members
  // are destroyed in reverse order, which ends the holder first.
  LoaderServer server_;
  std::unique_ptr<FormatterHolder> holder_;
};

TEST_F(OraOutFieldLoaderTest, FlatOutputFormatLoadsItsFieldsWithTheirControls) {
  int result = 0;
  auto format = load("OC_OUT", &result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(format->loaded(), 1);
  const OutputFieldArray& fields = format->fields();
  EXPECT_EQ(fields.status(), 1);
  ASSERT_EQ(fields.count(), 5);

  struct Expected {
    const char* name;
    int fieldId;
    int inputFieldId;
    int accessMode;
    int fieldTypeId;
    int optionalInd;
    int outputControlId;
    std::string tag;
    std::string compare;
    bool hasControls;
    const char* master;
  };
  // The tag and compare texts are the decoded bytes, not the digits of the table. OC_CODE, row 2,
  // is the one with a tag, which the bounds test below depends on.
  const Expected expected[] = {
      {"OC_NAME", 500, 500, 1, kOutputData, 0, 500, "", "", true, "OM_NAME"},
      {"OC_AMOUNT", 501, 501, 1, kOutputData, 0, 501, "", "", true, "OM_AMOUNT"},
      {"OC_CODE", 502, 502, 1, kOutputTagData, 0, 502, "T1", "", true, "OM_CODE"},
      {"OC_FLAG", 503, 0, 0, kOutputFixed, 0, 503, "", "Y", false, "OM_FLAG"},
      {"OC_NOTE", 504, 0, 0, kOutputData, 1, 504, "", "", true, "OM_NOTE"},
  };
  for (int i = 0; i < 5; ++i) {
    const Expected& e = expected[i];
    const OutputFieldDef* field = fields.at(i);
    SCOPED_TRACE(e.name);
    EXPECT_STREQ(field->fieldName, e.name);
    EXPECT_EQ(field->fieldId, e.fieldId);
    EXPECT_EQ(field->inputFieldId, e.inputFieldId);
    EXPECT_EQ(field->accessMode, e.accessMode);
    EXPECT_EQ(field->fieldTypeId, e.fieldTypeId);
    EXPECT_EQ(field->optionalInd, e.optionalInd);
    EXPECT_EQ(field->outputControlId, e.outputControlId);
    EXPECT_EQ(std::string(field->tagLiteral, field->tagLiteralLength), e.tag);
    EXPECT_EQ(std::string(field->compareLiteral, field->compareLiteralLength), e.compare);
    // Holds for OC_CODE as well, whose tag has two bytes: in a field of a format, that size is in
    // tagLiteralLength. A master read by name sets tagLength too.
    EXPECT_EQ(field->tagLength, 0);
    // The master name goes to the formatter's list and is not kept in the field.
    EXPECT_STREQ(field->controlName, "");
    EXPECT_EQ(field->controls.count() > 0, e.hasControls);
    EXPECT_NE(field->dataType, nullptr);
    EXPECT_EQ(listed(e.master), field);
  }
}

TEST_F(OraOutFieldLoaderTest, AFormatWithoutFieldsDoesNotLoad) {
  int result = 1;
  auto format = load("OC_OUT_EMPTY", &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(format->loaded(), 0);
  EXPECT_EQ(format->fields().status(), 0);
  EXPECT_EQ(format->fields().count(), 0);
}

TEST_F(OraOutFieldLoaderTest, AnOutputControlNameKeepsItsFirstDefinition) {
  int result = 0;
  auto first = load("OC_OUT", &result);
  ASSERT_EQ(result, 1);
  // The first format has to stay alive here, because the formatter's entries point to its records.
  auto more = load("OC_OUT_MORE", &result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(listed("OM_NAME"), first->fields().at(0));
  EXPECT_EQ(listed("OM_SUBSTR"), more->fields().at(0));
  EXPECT_EQ(listed("OM_STAMP"), more->fields().at(1));
}

TEST_F(OraOutFieldLoaderTest, UserTypesResolveToTheirNativeType) {
  {
    auto wrap = changeField("DATA_TYPE_ID", 1, DbValue::integer(1801));  // native 2
    int result = 0;
    auto format = load("OC_OUT", &result);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(format->fields().at(1)->dataTypeId, 2);
    // The stored id survives as userTypeId, while a field with a native type has 0 there.
    EXPECT_EQ(format->fields().at(1)->userTypeId, 1801);
    EXPECT_EQ(format->fields().at(0)->userTypeId, 0);
  }
  // Type 1000 is native, whatever the user-type table says.
  for (int typeId : {1000, 1899}) {
    SCOPED_TRACE(typeId);
    // The fixture's own formatter already lists OM_NAME from the load above, so checking for an
    // unlisted name needs a new one.
    FormatterHolder fresh(session());
    auto wrap = changeField("DATA_TYPE_ID", 2, DbValue::integer(typeId));
    int id = 0;
    int compound = 0;
    ASSERT_EQ(fmtDbGetFormatId(session(), "OC_OUT", 0, &id, &compound), 1);
    FlatOutputFormat format("OC_OUT", id);
    // 1000 is no data type the registry knows and 1899 has no user-type row:
    // either way the load fails, and no definition of the failed load is
    // left listed with the formatter.
    EXPECT_EQ(fmtDbLoadOutFlat(fresh.formatter(), &format, session()), 0);
    EXPECT_EQ(format.loaded(), 0);
    EXPECT_EQ(fresh.formatter()->findOutputControlDef("OM_NAME"), -1);
    // Type 1000 gets through type resolution and fails in the definition's set, after its id was
    // stored. Type 1899 fails in resolution, before the record of row 2 is set.
    if (typeId == 1000) {
      EXPECT_EQ(format.fields().at(2)->dataTypeId, 1000);
    }
  }
}

TEST_F(OraOutFieldLoaderTest, DateTimePatternsAreReadOncePerTypeAndAttribute) {
  // Fields 0 and 1 as custom date/time (30) with attribute 1801, field 2 as
  // default date (29) with attribute 3.
  RoutineWrap wrap(kFetchFields, [](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
    int rc = body(call);
    const int types[] = {30, 30, 29};
    const int attributes[] = {1801, 1801, 3};
    for (int i = 0; i < 3; ++i) {
      call.arg("DATA_TYPE_ID").rows.at(i) = DbValue::integer(types[i]);
      call.arg("BASE_DATA_ID").rows.at(i) = DbValue::integer(1);
      call.arg("DATA_ATTR_ID").rows.at(i) = DbValue::integer(attributes[i]);
    }
    return rc;
  });
  RoutineCounter patterns("ZQF_GET_CSTM_DT");
  int result = 0;
  auto format = load("OC_OUT", &result);
  ASSERT_EQ(result, 1);
  EXPECT_STREQ(getDateTimeDescription(30, 1801), "YYYY-MN-DD");
  EXPECT_STREQ(getDateTimeDescription(29, 3), "YYYYMNDD");
  int first = patterns.calls();
  // Three fields make two pairs, 30 with 1801 and 29 with 3, hence two reads at most. The bound is
  // not exact because the process may already hold either pattern.
  EXPECT_LE(first, 2);
  auto again = load("OC_OUT", &result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(patterns.calls(), first);  // cached for the process
}

TEST_F(OraOutFieldLoaderTest, AnUnreadablePatternFailsTheLoad) {
  // Answers non-zero without calling the real body, so the pattern read fails. Attribute 1777 must
  // not be cached beforehand, or no read would take place and the load would succeed.
  RoutineWrap noPattern("ZQF_GET_CSTM_DT", [](zqdb::RoutineCall&, const zqdb::RoutineBody&) { return 1403; });
  RoutineWrap customType(kFetchFields, [](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
    int rc = body(call);
    call.arg("DATA_TYPE_ID").rows.at(0) = DbValue::integer(30);
    call.arg("DATA_ATTR_ID").rows.at(0) = DbValue::integer(1777);
    return rc;
  });
  int result = 1;
  auto format = load("OC_OUT", &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(format->fields().status(), 0);
}

// A NULL pattern loads the format; the type then has no usable pattern.
TEST_F(OraOutFieldLoaderTest, ANullPatternLoadsWithoutAUsablePattern) {
  RoutineWrap nullPattern("ZQF_GET_CSTM_DT", [](zqdb::RoutineCall& call, const zqdb::RoutineBody&) {
    call.setOut("DSCR", DbValue::null());
    return 0;
  });
  RoutineWrap customType(kFetchFields, [](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
    int rc = body(call);
    call.arg("DATA_TYPE_ID").rows.at(0) = DbValue::integer(30);
    call.arg("DATA_ATTR_ID").rows.at(0) = DbValue::integer(1778);
    return rc;
  });
  int result = 0;
  auto format = load("OC_OUT", &result);
  EXPECT_EQ(result, 1);
  // A present but empty entry differs from a missing one: the NULL was cached as an empty text, so
  // the pair counts as known.
  ASSERT_NE(getDateTimeDescription(30, 1778), nullptr);
  EXPECT_STREQ(getDateTimeDescription(30, 1778), "");
}

TEST_F(OraOutFieldLoaderTest, FetchedLiteralsAndNamesAreBounded) {
  struct Case {
    const char* column;
    DbValue value;
    int result;
  };
  // Each value breaks the match between stored length and digits in row 2. Three bytes would need
  // six digits where four are present; 200 bytes exceed both the empty compare text and the
  // 128-byte buffer; three digits cannot make two bytes.
  const Case cases[] = {
      {"TAG_LITRL_LEN", DbValue::integer(3), 0},  // beyond the 4-digit text
      {"TAG_LITRL_LEN", DbValue::integer(-1), 0},
      {"CMPR_LITRL_LEN", DbValue::integer(200), 0},
      {"TAG_LITRL_VAL", DbValue::text("5A5"), 0},  // odd digit count for 2 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    FormatterHolder fresh(session());
    auto wrap = changeField(c.column, 2, c.value);
    FlatOutputFormat format("OC_OUT", 501);
    EXPECT_EQ(fmtDbLoadOutFlat(fresh.formatter(), &format, session()), c.result);
  }
  // A tag of 40 bytes is cut to the definition's 32; a name of 40
  // characters to 31.
  std::string hex;
  // Makes 80 digits for 40 bytes of A, which fit the loader's decode buffer, so the cut to 32
  // happens when the definition is set.
  for (int i = 0; i < 40; ++i) hex += "41";
  RoutineWrap wrap(kFetchFields, [&hex](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
    int rc = body(call);
    call.arg("TAG_LITRL_LEN").rows.at(2) = DbValue::integer(40);
    call.arg("TAG_LITRL_VAL").rows.at(2) = DbValue::text(hex);
    call.arg("FLD_NAME").rows.at(2) = DbValue::text(std::string(40, 'N'));
    return rc;
  });
  int result = 0;
  auto format = load("OC_OUT", &result);
  ASSERT_EQ(result, 1);
  const OutputFieldDef* field = format->fields().at(2);
  EXPECT_EQ(field->tagLiteralLength, 32);
  EXPECT_EQ(std::string(field->tagLiteral), std::string(32, 'A'));
  EXPECT_EQ(std::string(field->fieldName), std::string(31, 'N'));
}

TEST_F(OraOutFieldLoaderTest, FetchThatDisagreesWithTheCountFails) {
  RoutineWrap wrap(kFetchFields, [](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
    int rc = body(call);
    // Takes one row from every column, so the columns agree with each other but return four rows
    // against a count of five.
    for (size_t a = 0; a < call.argCount(); ++a) call.arg(a).rows.pop_back();
    return rc;
  });
  int result = 1;
  auto format = load("OC_OUT", &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(format->loaded(), 0);
  // The load stops at the fetch, before any definition exists to be listed.
  EXPECT_EQ(formatter()->findOutputControlDef("OM_NAME"), -1);
}

TEST_F(OraOutFieldLoaderTest, OutputMasterIsReadByNameAndListed) {
  auto master = std::make_unique<OutputFieldDef>();
  ASSERT_EQ(fmtDbGetOutMaster(session(), formatter(), "OM_CODE", master.get()), 1);
  EXPECT_STREQ(master->fieldName, "");
  EXPECT_EQ(master->fieldId, 0);
  EXPECT_EQ(master->inputFieldId, 0);
  EXPECT_EQ(master->fieldTypeId, kOutputTagData);
  EXPECT_EQ(master->outputControlId, 502);
  EXPECT_EQ(master->tagLength, 2);
  EXPECT_EQ(std::string(master->tagLiteral, master->tagLiteralLength), "T1");
  EXPECT_EQ(master->controls.count(), 1);
  // The formatter lists the caller's own object, so master has to outlive the lookups below.
  EXPECT_EQ(listed("OM_CODE"), master.get());

  // A second read of a listed name succeeds and leaves the list as it was.
  auto again = std::make_unique<OutputFieldDef>();
  ASSERT_EQ(fmtDbGetOutMaster(session(), formatter(), "OM_CODE", again.get()), 1);
  EXPECT_EQ(listed("OM_CODE"), master.get());

  // Unknown, over-long names and a block that leaves :rc NULL fail unlisted.
  OutputFieldDef missing;
  EXPECT_EQ(fmtDbGetOutMaster(session(), formatter(), "OM_NONE", &missing), 0);
  // One character more than the 31 a name can hold.
  EXPECT_EQ(fmtDbGetOutMaster(session(), formatter(), std::string(32, 'M').c_str(), &missing), 0);
  RoutineWrap nullResult("ZQF_GET_OUT_MSTR", [](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
    // The outputs are filled as usual, and OM_FLAG exists in the fixture, so the failure can come
    // only from the returned value.
    body(call);
    return -1;  // the routine answers something other than 0
  });
  EXPECT_EQ(fmtDbGetOutMaster(session(), formatter(), "OM_FLAG", &missing), 0);
  EXPECT_EQ(formatter()->findOutputControlDef("OM_NONE"), -1);
  EXPECT_EQ(formatter()->findOutputControlDef("OM_FLAG"), -1);
}

TEST_F(OraOutFieldLoaderTest, OutputMasterUserTypeNeedsExactlyOneRow) {
  // 1802 has one user-type row and resolves to native type 1; 1899 has none, so the read fails.
  for (int typeId : {1802, 1899}) {
    SCOPED_TRACE(typeId);
    RoutineWrap wrap("ZQF_GET_OUT_MSTR", [typeId](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
      int rc = body(call);
      call.setOut("DATA_TYPE_ID", DbValue::integer(typeId));
      return rc;
    });
    auto master = std::make_unique<OutputFieldDef>();
    int result = fmtDbGetOutMaster(session(), formatter(), "OM_NOTE", master.get());
    if (typeId == 1802) {
      ASSERT_EQ(result, 1);
      EXPECT_EQ(master->dataTypeId, 1);
      EXPECT_EQ(master->userTypeId, 1802);
    } else {
      EXPECT_EQ(result, 0);
    }
  }
}

}  // namespace
