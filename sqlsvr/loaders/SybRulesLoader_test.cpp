// The second back-end's rules loaders on a server with the schema and the
// rules fixture, through a database session of the second back-end; the
// cases a stored procedure cannot produce come from stand-in procedures
// that replace it for one test.
#include "sqlsvr/loaders/SybRulesLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dbserver/RoutineCall.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "rules/include/oper.h"
#include "rules/include/rerror.h"
#include "rules/include/rules.h"
#include "schema/routines/FormatTestServer.h"
#include "schema/routines/RulesSchemaRoutines.h"
#include "schema/routines/SchemaFiles.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"

namespace {

using zqdb::DbValue;
using zqschema::FormatTestServer;

constexpr int kApplication = 100;  // CUST_ROUTING
constexpr int kMessage = 100;      // FLAT_CUST

class SybRulesLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    ASSERT_TRUE(server_.loadFixture("flat_cust.sql").ok());
    ASSERT_TRUE(server_.admin().runSqlFile(zqschema::testDataPath("rules/flat_cust_rules.sql")).ok());
    ASSERT_TRUE(server_.admin().setSetting("DATABASE_NAMES", "formats").ok());
    session_ = std::make_unique<DbmsSession>(server_.path().c_str(), FormatTestServer::kUser,
                                             FormatTestServer::password(), "formats", kDbmsSybase);
    const ZQDBError* error = session_->errorAt(0);
    ASSERT_EQ(session_->ok(), 1) << (error != nullptr ? error->dbErrorText().data() : "");
  }
  // Every test leaves the server's own procedures as they were.
  void TearDown() override { zqschema::registerRulesSchemaRoutines(zqdb::RoutineRegistry::global()); }

  // Replaces a rule list's procedure by one that answers `rows` (each of
  // its own width), a count of `count` and the result code, and succeeds.
  static void standIn(const char* name, bool withCount, int count, std::vector<std::vector<DbValue>> rows,
                      int resultCode = 0) {
    zqdb::RoutineDef procedure;
    procedure.name = name;
    procedure.params = {{"APPLICATION_ID"}, {"MESSAGE_ID"}};
    if (withCount) procedure.params.push_back({"COUNT", zqdb::DbType::Integer, zqdb::ParamMode::Out});
    procedure.params.push_back({"RESULT_CODE", zqdb::DbType::Integer, zqdb::ParamMode::Out});
    procedure.body = [=](zqdb::RoutineCall& call) {
      if (withCount) call.setOut(2, DbValue::integer(count));
      call.setOut(withCount ? 3 : 2, DbValue::integer(resultCode));
      for (const std::vector<DbValue>& row : rows) {
        std::vector<zqdb::DbColumn> columns(row.size(), zqdb::DbColumn{"C", zqdb::kColumnNumber, 22});
        for (size_t c = 0; c < row.size(); ++c) {
          if (row[c].type() == zqdb::DbType::Text) columns[c] = zqdb::DbColumn{"T", zqdb::kColumnVarchar, 64};
        }
        call.addResultSet(columns).rows.push_back(row);
      }
      return 0;
    };
    ASSERT_TRUE(zqdb::RoutineRegistry::global().addProcedure(procedure));
  }

  FormatTestServer server_;
  std::unique_ptr<DbmsSession> session_;
};

TEST_F(SybRulesLoaderTest, LoadsTheRuleSetThroughTheBuildsLoader) {
  int application = 0, message = 0, code = 1;
  ASSERT_EQ(sybGetAppMsg(session_.get(), "CUST_ROUTING", "FLAT_CUST", &application, &message, &code), 1);
  EXPECT_EQ(application, kApplication);
  EXPECT_EQ(message, kMessage);
  EXPECT_EQ(code, 0);
  sybGetAppMsg(session_.get(), "NO_GROUP", "FLAT_CUST", &application, &message, &code);
  EXPECT_EQ(code, kRuleNoApplicationGroup);

  RuleErrorRecord record(0, nullptr);
  RuleSet rules(kApplication, kMessage, "CUST_ROUTING", "FLAT_CUST");
  ASSERT_EQ(rules.load(&record, session_.get()), 1) << record.code() << " " << record.text();
  EXPECT_EQ(rules.rules().count(), 4);
  EXPECT_EQ(rules.operations().count(), 4);  // those of the active rules
  EXPECT_GT(rules.subscriptions().count(), 0);
}

// A name longer than any stored one is answered as an unknown name, with
// the code the first back-end gives it; the procedure's call fails for
// every unknown name.
TEST_F(SybRulesLoaderTest, AnswersANameTooLongAsAnUnknownName) {
  const std::string tooLong(33, 'A');
  struct Case {
    const char* group;
    const char* type;
    int result;
    int code;
    int applicationId;
  };
  const Case cases[] = {
      {"CUST_ROUTING", "FLAT_CUST", 1, 0, kApplication},
      {"NOPE", "FLAT_CUST", 0, kRuleNoApplicationGroup, -1},
      {"CUST_ROUTING", "NOPE", 0, kRuleNoMessageType, -1},
      {tooLong.c_str(), "FLAT_CUST", 0, kRuleNoApplicationGroup, -1},
      {"CUST_ROUTING", tooLong.c_str(), 0, kRuleNoMessageType, -1},
      {tooLong.c_str(), tooLong.c_str(), 0, kRuleNoApplicationGroup, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.group) + " / " + c.type);
    int application = -1, message = -1, code = 0;
    EXPECT_EQ(sybGetAppMsg(session_.get(), c.group, c.type, &application, &message, &code), c.result);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(application, c.applicationId);
  }
}

// A text the conversion cut is padded back to its stored length.
TEST_F(SybRulesLoaderTest, ArgumentTextsGetTheirCutBlanksBack) {
  ASSERT_TRUE(server_.admin()
                  .runSqlText("UPDATE ZQR_ARG SET ARG_VAL = 'AB', ARG_VAL_LEN = 5 WHERE APP_ID = 100 AND RULE_ID = 2"
                              " AND SEQ_NUM = 1")
                  .ok());
  RuleErrorRecord record(0, nullptr);
  RuleSet rules(kApplication, kMessage, "CUST_ROUTING", "FLAT_CUST");
  ASSERT_EQ(rules.load(&record, session_.get()), 1) << record.code();
  const Operation* cust = rules.operations().at(2);
  ASSERT_NE(cust, nullptr);
  bool padded = false;
  for (long i = 0; i < cust->argumentCount(); ++i) {
    if (cust->argument(i) != nullptr && cust->argument(i)->compare("AB   ") == 0) padded = true;
  }
  EXPECT_TRUE(padded);
}

// An argument row of the older form ends after the whole-number part: it
// loads without a decimal part as the whole condition of its rule (node 0),
// its text as it came.
TEST_F(SybRulesLoaderTest, ArgumentRowsOfTheOlderFormLoadWithoutTheLaterColumns) {
  RuleSet rules(kApplication, kMessage, "CUST_ROUTING", "FLAT_CUST");
  int code = 1;
  ASSERT_EQ(sybGetRules(session_.get(), kApplication, kMessage, &code, &rules), 1);
  ASSERT_EQ(sybGetOperations(session_.get(), kApplication, kMessage, &code, &rules), 1);
  standIn("ZQR_GET_ARG", false, 0,
          {{DbValue::integer(1), DbValue::integer(2), DbValue::text("AB"), DbValue::integer(0)}});
  code = 1;
  EXPECT_EQ(sybGetArguments(session_.get(), kApplication, kMessage, &code, &rules), 1);
  EXPECT_EQ(code, 0);
  const Operation* cust = rules.operations().at(2);
  ASSERT_NE(cust, nullptr);
  ASSERT_EQ(cust->argumentCount(), 1);
  EXPECT_EQ(cust->argument(0)->compare("AB"), 0);
  EXPECT_EQ(rules.rules().at(1)->directArgument(), cust->argument(0));
}

TEST_F(SybRulesLoaderTest, AMessageTypeWithoutBooleanNodesLoadsWithoutThem) {
  RuleSet rules(101, kMessage, "KESTRIX_FORMATTER", "FLAT_CUST");
  int code = 1;
  EXPECT_EQ(sybGetBooleans(session_.get(), 101, kMessage, &code, &rules), 1);
  EXPECT_EQ(code, 0);

  // Only a failed call means that: a call that succeeded with that code is
  // not a list the load can take.
  standIn("ZQR_GET_BOOLEAN", false, 0, {}, kRuleNoBooleanOperators);
  code = 1;
  EXPECT_EQ(sybGetBooleans(session_.get(), 101, kMessage, &code, &rules), 0);
  EXPECT_EQ(code, kRuleNoBooleanOperators);
}

// Rows of the wrong shape end the list's load with its code.
TEST_F(SybRulesLoaderTest, RowsOfTheWrongShapeAreRefusedWithTheListsCode) {
  struct Case {
    const char* procedure;
    bool withCount;
    std::vector<DbValue> row;
    int (*loader)(DbmsSession*, int, int, int*, RuleSet*);
    int code;
  };
  const std::vector<Case> cases = {
      {"ZQR_GET_RULES",
       true,
       {DbValue::integer(1), DbValue::integer(1), DbValue::text("R"), DbValue::integer(9)},
       sybGetRules,
       kRuleRuleColumnUnexpected},
      {"ZQR_GET_RULES", true, {DbValue::integer(1), DbValue::integer(1)}, sybGetRules, kRuleRuleColumnCount},
      {"ZQR_GET_RULES",
       true,
       {DbValue::integer(1), DbValue::null(), DbValue::text("R")},
       sybGetRules,
       kRuleRuleColumnNull},
      {"ZQR_GET_OPERNS",
       true,
       {DbValue::integer(1), DbValue::text("QTY"), DbValue::integer(3)},
       sybGetOperations,
       kRuleOperationColumnCount},
      {"ZQR_GET_ARG",
       false,
       {DbValue::integer(1), DbValue::integer(1), DbValue::text("x")},
       sybGetArguments,
       kRuleArgumentColumnCount},
      // An argument text over 64 characters does not fit the rule set's buffer.
      {"ZQR_GET_ARG",
       false,
       {DbValue::integer(1), DbValue::integer(1), DbValue::text(std::string(65, 'a')), DbValue::integer(0)},
       sybGetArguments,
       kRuleArgumentNotAdded},
      {"ZQR_GET_SUBACT",
       false,
       {DbValue::integer(1), DbValue::integer(1), DbValue::text("a")},
       sybGetSubscriptionActions,
       kRuleSubscriptionColumnCount},
      // A column too many is a wrong count as well.
      {"ZQR_GET_SUBACT",
       false,
       {DbValue::integer(1), DbValue::integer(1), DbValue::text("a"), DbValue::integer(1), DbValue::text("o"),
        DbValue::text("v"), DbValue::text("x")},
       sybGetSubscriptionActions,
       kRuleSubscriptionColumnCount},
  };
  for (const Case& c : cases) {
    standIn(c.procedure, c.withCount, 1, {c.row});
    RuleSet rules(kApplication, kMessage, "CUST_ROUTING", "FLAT_CUST");
    int code = 0;
    EXPECT_EQ(c.loader(session_.get(), kApplication, kMessage, &code, &rules), 0) << c.procedure;
    EXPECT_EQ(code, c.code) << c.procedure << " with " << c.row.size() << " columns";
  }
}

// A count of -1 is recorded on the rule set's record; the load goes on.
TEST_F(SybRulesLoaderTest, ANegativeOperationCountIsRecordedAndTheLoadGoesOn) {
  standIn("ZQR_GET_OPERNS", true, -1,
          {{DbValue::integer(1), DbValue::text("QTY"), DbValue::integer(3), DbValue::text(" ")},
           {DbValue::integer(2), DbValue::text("CUST"), DbValue::integer(8), DbValue::text(" ")},
           {DbValue::integer(3), DbValue::text("CODE"), DbValue::integer(1), DbValue::text(" ")},
           {DbValue::integer(4), DbValue::text("QTY"), DbValue::integer(36), DbValue::text(" ")}});
  RuleErrorRecord record(0, nullptr);
  RuleSet rules(kApplication, kMessage, "CUST_ROUTING", "FLAT_CUST");
  EXPECT_EQ(rules.load(&record, session_.get()), 1);
  EXPECT_EQ(record.code(), kRuleOperationsNotResized);
  EXPECT_EQ(rules.operations().count(), 4);
}

}  // namespace
