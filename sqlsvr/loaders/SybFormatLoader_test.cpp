// The second back-end's format-definition loaders on a server with the
// schema and the format and rules fixtures, through a database session of
// the second back-end. The exported classes on that session give the same
// parse, reformat and rule results as on the first back-end's session.
#include "sqlsvr/loaders/SybFormatLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formatter/src/FormatterHolder.h"
#include "formatter/src/controls/SubstitutionPairList.h"
#include "formatter/src/loader/LoaderTestSupport.h"
#include "formatter/src/model/FlatOutputFormat.h"
#include "interface/CompoundBoundsTestSupport.h"
#include "interface/ZQFormatter.h"
#include "interface/ZQRule.h"
#include "platform/dbserver/RoutineCall.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "schema/routines/FormatSchemaRoutines.h"
#include "schema/routines/FormatTestServer.h"
#include "schema/routines/SchemaFiles.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"

namespace {

using zqdb::DbValue;
using zqschema::FormatTestServer;

class SybFormatLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    for (const char* fixture : {"flat_cust.sql", "reformat_cust.sql", "out_controls.sql", "compound.sql",
                                "full_width.sql", "flat_parse.sql", "tagged_out.sql"}) {
      ASSERT_TRUE(server_.loadFixture(fixture).ok()) << fixture;
    }
    ASSERT_TRUE(server_.admin().runSqlFile(zqschema::testDataPath("rules/flat_cust_rules.sql")).ok());
    ASSERT_TRUE(server_.admin().setSetting("DATABASE_NAMES", "formats").ok());
    session_ = std::make_unique<DbmsSession>(server_.path().c_str(), FormatTestServer::kUser,
                                             FormatTestServer::password(), "formats", kDbmsSybase);
    ASSERT_EQ(session_->ok(), 1);
  }
  // Every test leaves the server's own procedures as they were.
  void TearDown() override { zqschema::registerFormatSchemaRoutines(zqdb::RoutineRegistry::global()); }

  // Wraps a procedure's body for the rest of the test.
  static void wrap(const char* name, std::function<int(zqdb::RoutineCall&, const zqdb::RoutineBody&)> wrapper) {
    const zqdb::RoutineDef* found = zqdb::RoutineRegistry::global().findProcedure(name);
    ASSERT_NE(found, nullptr) << name;
    zqdb::RoutineDef wrapped = *found;
    zqdb::RoutineBody body = found->body;
    wrapped.body = [body, wrapper](zqdb::RoutineCall& call) { return wrapper(call, body); };
    ASSERT_TRUE(zqdb::RoutineRegistry::global().addProcedure(wrapped));
  }

  FormatTestServer server_;
  std::unique_ptr<DbmsSession> session_;
};

// The same message, formats and rules as the first back-end's tests.
TEST_F(SybFormatLoaderTest, ParsesReformatsAndEvaluatesRulesAsTheFirstBackEndDoes) {
  ZQFormatter formatter(session_.get());
  const std::string message = "acme|0042|X1";
  formatter.addInputMessage("FLAT_CUST", message.data(), static_cast<int>(message.size()));
  formatter.addOutputFormat("REFORMAT_CUST");
  ASSERT_EQ(formatter.reformat(), 1) << formatter.getErrorNo();
  const char* value = nullptr;
  ASSERT_EQ(formatter.getFieldAscii("QTY", 0, value), 1);
  EXPECT_STREQ(value, "0042");
  OutMsgGroup* group = nullptr;
  const char* data = nullptr;
  long length = 0;
  ASSERT_EQ(formatter.getOutMsgGroup("REFORMAT_CUST", group), 1);
  ASSERT_EQ(formatter.getOutMsgGroupMsg(group, 0, data, length), 1);
  EXPECT_EQ(std::string(data, static_cast<size_t>(length)), "0042-ACME");

  ZQRule rule(session_.get(), 0, nullptr);
  ASSERT_EQ(rule.eval("CUST_ROUTING", "FLAT_CUST", message.data(), static_cast<long>(message.size()), 0), 1);
  std::set<std::string> hit, missed;
  long id = 0;
  const char* name = nullptr;
  while (rule.getHitRule(id, name)) hit.insert(name);
  while (rule.getNoHitRule(id, name)) missed.insert(name);
  EXPECT_EQ(hit, (std::set<std::string>{"ACME_CODED", "BIG_ORDER", "ZENITH_OR_SMALL"}));
  EXPECT_EQ(missed, std::set<std::string>{"HUGE_ORDER"});
  // A group name longer than any stored one is an unknown group.
  EXPECT_EQ(rule.eval(std::string(33, 'G').c_str(), "FLAT_CUST", message.data(), 12, 0), 0);
  EXPECT_EQ(rule.getErrorNo(), -1001);
}

// Output fields found by their input's tag give the same bytes as on the
// first back-end (the cases of its test): a field's tag literal gives its
// value no width.
TEST_F(SybFormatLoaderTest, FieldsFoundByTagKeepTheirValuesLengthAsOnTheFirstBackEnd) {
  ZQFormatter formatter(session_.get());
  OutMsgGroup* group = nullptr;
  const char* data = nullptr;
  long length = 0;
  for (const loadertest::TaggedOutputCase& c : loadertest::kTaggedOutputCases) {
    formatter.addInputMessage("FLAT_TAGS", c.message.data(), static_cast<int>(c.message.size()));
    formatter.addOutputFormat("TAGGED_OUT");
    EXPECT_TRUE(formatter.reformat() == 1 && formatter.getOutMsgGroup("TAGGED_OUT", group) == 1 &&
                formatter.getOutMsgGroupMsg(group, 0, data, length) == 1)
        << c.message << ": " << formatter.getErrorNo();
    EXPECT_EQ(std::string_view(data, static_cast<size_t>(length)), c.output) << c.message;
  }
}

// Names and values that fill their columns (full_width.sql) come back
// whole: 32-character names, 127-byte delimiter, Fix and Default.
TEST_F(SybFormatLoaderTest, NamesAndValuesThatFillTheirColumnsComeBackWhole) {
  auto full = [](const char* prefix) { return prefix + std::string(32 - std::strlen(prefix), 'X'); };
  ZQFormatter formatter(session_.get());
  const std::string message = "abc" + std::string(127, '#');
  formatter.addInputMessage(full("FW_INPUT_").c_str(), message.data(), static_cast<int>(message.size()));
  formatter.addOutputFormat(full("FW_OUTPUT_").c_str());
  ASSERT_EQ(formatter.reformat(), 1) << formatter.getErrorNo();
  const char* value = nullptr;
  ASSERT_EQ(formatter.getFieldAscii(full("FW_FIELD_A_").c_str(), 0, value), 1);
  EXPECT_STREQ(value, "abc");
  OutMsgGroup* group = nullptr;
  const char* data = nullptr;
  long length = 0;
  ASSERT_EQ(formatter.getOutMsgGroup(full("FW_OUTPUT_").c_str(), group), 1);
  ASSERT_EQ(formatter.getOutMsgGroupMsg(group, 0, data, length), 1);
  EXPECT_EQ(std::string(data, static_cast<size_t>(length)), std::string(127, 'F') + "abc" + std::string(127, 'D'));

  char routine[40] = {};
  char name[40] = {};
  ASSERT_EQ(sybGetExit(session_.get(), 1303, routine, name), 1);
  EXPECT_EQ(std::string(routine), full("FW_EXIT_ROUTINE_"));
  EXPECT_EQ(std::string(name), full("FW_EXIT_CNTL_"));
}

// Compound formats: components and their formats found or made, a shared
// component loaded once, a format without components failing.
TEST_F(SybFormatLoaderTest, CompoundFormatsLoadWithTheirComponents) {
  int itemLoads = 0;
  wrap("ZQF_GET_INFIELDS", [&itemLoads](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
    if (call.in(0).integerValue() == 301) ++itemLoads;  // CP_ITEM
    return body(call);
  });
  ZQFormatter formatter(session_.get());
  const std::string order = "2;a,b,t;";
  formatter.addInputMessage("CP_ORDER", order.data(), static_cast<int>(order.size()));
  ASSERT_EQ(formatter.parse(), 1) << formatter.getErrorNo();
  ParsedMessage* message = nullptr;
  int components = 0;
  ASSERT_EQ(formatter.getParsedMsg(0, message), 1);
  ASSERT_EQ(formatter.getParsedMsgCompCount(message, components), 1);
  EXPECT_EQ(components, 4);

  // CP_ALT shares CP_ITEM with CP_ORDER.
  formatter.addInputMessage("CP_ALT", "a,", 2);
  EXPECT_EQ(formatter.parse(), 1);
  EXPECT_EQ(itemLoads, 1);

  formatter.addInputMessage("CP_EMPTY", "x", 1);
  EXPECT_EQ(formatter.parse(), 0);
}

TEST_F(SybFormatLoaderTest, UnknownNamesAndShortHexValuesFail) {
  int id = 0, compound = 0;
  EXPECT_EQ(sybGetFormatId(session_.get(), "NO_SUCH_FORMAT", 1, &id, &compound), 0);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(sybGetFormatId(session_.get(), "FLAT_CUST", 1, &id, &compound), 1);
  EXPECT_EQ(id, 100);
  EXPECT_EQ(sybGetFormatId(session_.get(), std::string(33, 'F').c_str(), 1, &id, &compound), 0);
  EXPECT_EQ(id, -1);

  // A value whose stored length needs more digits than came back.
  wrap("ZQF_GET_DEFAULT", [](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
    int rc = body(call);
    call.setOut(2, DbValue::integer(5));
    return rc;
  });
  int valueLength = 0;
  char value[128];
  char name[40];
  EXPECT_EQ(sybGetDefault(session_.get(), 503, &valueLength, value, name), 0);
}

// A field whose control collection cannot be loaded fails the output
// format, as does one of a user type without its ZQF_USER_TYPE row.
TEST_F(SybFormatLoaderTest, FieldsThatCannotBeCompletedFailTheirFormat) {
  FormatterHolder holder(session_.get());
  wrap("ZQF_GET_COL_ITEM", [](zqdb::RoutineCall& call, const zqdb::RoutineBody&) {
    call.raise(20001, "the collection is not readable");
    return 0;
  });
  FlatOutputFormat broken("OC_OUT", 501);
  EXPECT_EQ(sybLoadOutputFields(holder.formatter(), &broken.fields(), session_.get(), 501), 0);
  zqschema::registerFormatSchemaRoutines(zqdb::RoutineRegistry::global());
  FlatOutputFormat controlled("OC_OUT", 501);
  EXPECT_EQ(sybLoadOutputFields(holder.formatter(), &controlled.fields(), session_.get(), 501), 1);

  ASSERT_TRUE(
      server_.admin().runSqlText("UPDATE ZQF_INPUT_CNTL SET DATA_TYPE_ID = 1001 WHERE INPUT_CNTL_ID = 101").ok());
  ZQFormatter formatter(session_.get());
  formatter.addInputMessage("FLAT_CUST", "acme|0042|X1", 12);
  EXPECT_EQ(formatter.parse(), 0);
}

TEST_F(SybFormatLoaderTest, ASubstitutionWithoutPairsLoadsEmpty) {
  SubstitutionPairList pairs;
  char name[40] = {};
  EXPECT_EQ(sybGetSubstitutions(session_.get(), 501, &pairs, name), 1);
  EXPECT_EQ(pairs.count(), 0);
  EXPECT_EQ(sybGetSubstitutions(session_.get(), 500, &pairs, name), 1);
  EXPECT_EQ(pairs.count(), 3);

  // A read that fails is not a control without pairs.
  wrap("ZQF_GET_SUB", [](zqdb::RoutineCall& call, const zqdb::RoutineBody&) {
    call.raise(20001, "the pairs are not readable");
    return 0;
  });
  SubstitutionPairList unread;
  EXPECT_EQ(sybGetSubstitutions(session_.get(), 500, &unread, name), 0);
  zqschema::registerFormatSchemaRoutines(zqdb::RoutineRegistry::global());
}

// The code type of a date/time pattern follows the data type.
TEST_F(SybFormatLoaderTest, DateTimePatternsAreAskedForByTheirDataTypesKind) {
  struct Case {
    int dataType;
    int attribute;
    const char* kind;
  };
  for (const Case& c : {Case{28, 2, "ZQF_DEF_DT_TM"}, Case{30, 1001, "ZQF_CUST_DT_TM"}}) {
    std::string asked;
    wrap("ZQF_GET_CSTM_DT", [&asked](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
      asked = call.in(1).toText();
      return body(call);
    });
    ASSERT_TRUE(server_.admin()
                    .runSqlText("UPDATE ZQF_INPUT_CNTL SET DATA_TYPE_ID = " + std::to_string(c.dataType) +
                                ", DATA_ATTR_ID = " + std::to_string(c.attribute) + " WHERE INPUT_CNTL_ID = 102")
                    .ok());
    ZQFormatter formatter(session_.get());
    formatter.addInputMessage("FLAT_CUST", "acme|0042|X1", 12);
    (void)formatter.parse();  // what is checked is the pattern the load asked for, not the parse
    EXPECT_EQ(asked, c.kind) << c.dataType;
  }
}

// The compound parses of the first back-end's bounds tests, through a
// session of this one: ordinary and sparse batch files, tagged batches of
// many optional tags and files of many record types parse within the
// memory they need, shared absent content reads as built, hostile
// definitions end bounded.
class SybCompoundBoundsTest : public SybFormatLoaderTest {
 protected:
  void SetUp() override {
    SybFormatLoaderTest::SetUp();
    for (const char* fixture : {"compound_allowance_memory.sql", "compound_batches.sql", "compound_tag_batches.sql",
                                "compound_sparse.sql", "compound_tag_records.sql", "compound_trailer.sql",
                                "compound_many_types.sql", "compound_alternatives.sql"}) {
      ASSERT_TRUE(server_.loadFixture(fixture).ok()) << fixture;
    }
  }
};

TEST_F(SybCompoundBoundsTest, OrdinaryBatchFilesParseWithinTheMemoryTheyNeed) {
  for (const compoundbounds::OrdinaryCase& c : compoundbounds::kOrdinaryCases) {
    compoundbounds::checkOrdinary(session_.get(), c);
  }
}

TEST_F(SybCompoundBoundsTest, BatchesOfTaggedRecordsParseInLinearTime) {
  compoundbounds::checkTaggedBatches(session_.get());
}

TEST_F(SybCompoundBoundsTest, SparseFilesParseWithinTheMemoryTheyNeed) {
  for (const compoundbounds::OrdinaryCase& c : compoundbounds::kSparseCases) {
    compoundbounds::checkOrdinary(session_.get(), c);
  }
}

TEST_F(SybCompoundBoundsTest, TaggedBatchesOfManyOptionalTagsParseWhole) {
  for (const compoundbounds::TagBatchCase& c : compoundbounds::kTagBatchCases) {
    compoundbounds::checkTagBatch(session_.get(), c);
  }
}

TEST_F(SybCompoundBoundsTest, DISABLED_TaggedBatchesOfFewTagsParseWholeAtTenMegabytes) {
  for (const compoundbounds::TagBatchCase& c : compoundbounds::kTenMegabyteSparseTagBatchCases) {
    compoundbounds::checkTagBatch(session_.get(), c);
  }
}

TEST_F(SybCompoundBoundsTest, FilesOfManyRecordTypesParseWhole) {
  for (int types : compoundbounds::kRecordTypes) compoundbounds::checkManyTypesFiles(session_.get(), types);
}

TEST_F(SybCompoundBoundsTest, DISABLED_FilesOfManyRecordTypesParseWholeAtAHundredMegabytes) {
  for (int types : compoundbounds::kRecordTypes) {
    compoundbounds::checkManyTypes(session_.get(), types, 100 * compoundbounds::kMB);
  }
}

TEST_F(SybCompoundBoundsTest, AlternativesThatFailLateOrOftenParseWhole) {
  compoundbounds::checkAlternativeShapes(session_.get());
}

TEST_F(SybCompoundBoundsTest, DISABLED_AlternativesThatFailLateOrOftenParseWholeAtTwentyMegabytes) {
  compoundbounds::checkAlternativeShapes(session_.get(), 20 * compoundbounds::kMB);
}

TEST_F(SybCompoundBoundsTest, SharedAbsentContentReadsAsBuilt) {
  compoundbounds::checkSharedAbsentReadsAsBuilt(session_.get());
}

TEST_F(SybCompoundBoundsTest, HostileDefinitionsEndBoundedAndNameWhatRanOut) {
  ASSERT_TRUE(server_.admin().runSqlText(compoundbounds::manyTagsDefinitions()).ok());
  for (const compoundbounds::HostileCase& c : compoundbounds::kHostileCases) {
    compoundbounds::checkHostile(session_.get(), c);
  }
}

TEST_F(SybCompoundBoundsTest, DISABLED_OneByteTypesThatParseWholeEndBoundedAtTenMegabytes) {
  for (const compoundbounds::HostileCase& c : compoundbounds::kTenMegabyteOneByteTypeCases) {
    compoundbounds::checkHostile(session_.get(), c);
  }
}

TEST_F(SybCompoundBoundsTest, ATagSearchEndsWithinItsAllowance) {
  ASSERT_TRUE(server_.admin().runSqlText(compoundbounds::partingTagsDefinitions()).ok());
  compoundbounds::checkHostile(session_.get(), compoundbounds::kPartingTagsCase);
}

}  // namespace
