// The Oracle rules loaders against the rules schema on a test server: name
// look-up, lists read batch by batch, texts restored or cut, failures and
// the codes they leave.
#include "rules/include/rulesqlora.h"

#include <gtest/gtest.h>

#include <string>

#include "rules/include/rerror.h"
#include "rules/include/rules.h"
#include "rules/include/rulesql.h"
#include "rules/src/RulesTestSupport.h"
#include "schema/routines/RulesListPackage.h"

namespace {

using loadertest::RoutineCounter;

// Each test starts with its own server and a rule set for ids 100 and 100, the pair that the
// inserts below add rows for. code_ starts at 0, so a code found in it later was left by a loader
// call.
class RulesLoaderTest : public ::testing::Test {
 protected:
  rulestest::RulesServer server_;
  RuleSet rules_{100, 100, "CUST_ROUTING", "FLAT_CUST"};
  int code_ = 0;
};

// The two look-ups report an unknown name differently: oraGetAppMsg still returns 1 and tells of
// it through the code alone, while dbGetAppMsg returns 0 as well as leaving the code. A caller of
// the first must therefore test the code before using the ids.
TEST_F(RulesLoaderTest, LooksUpGroupAndMessageTypeIds) {
  const std::string tooLong(33, 'A');
  struct Case {
    const char* group;
    const char* type;
    int result;
    int code;
    int applicationId;
  };
  const Case cases[] = {
      {"CUST_ROUTING", "FLAT_CUST", 1, 0, 100},
      {"KESTRIX_FORMATTER", "FLAT_CUST", 1, 0, 101},
      {"NOPE", "FLAT_CUST", 1, kRuleNoApplicationGroup, -1},
      {"CUST_ROUTING", "NOPE", 1, kRuleNoMessageType, -1},
      // A name longer than any stored one is unknown like any other.
      {tooLong.c_str(), "FLAT_CUST", 1, kRuleNoApplicationGroup, -1},
      {"CUST_ROUTING", tooLong.c_str(), 1, kRuleNoMessageType, -1},
      {tooLong.c_str(), tooLong.c_str(), 1, kRuleNoApplicationGroup, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    // The failing rows expect the preset -1, even where the group is known and only the message
    // type is not. When both names are unknown, the group's code is the one reported.
    int applicationId = -1;
    int messageTypeId = -1;
    int code = 0;
    EXPECT_EQ(c.result, oraGetAppMsg(server_.session(), c.group, c.type, &applicationId, &messageTypeId, &code));
    EXPECT_EQ(c.code, code);
    EXPECT_EQ(c.applicationId, applicationId);
  }
  long applicationId = -1;
  long messageTypeId = -1;
  int code = 0;
  EXPECT_EQ(0, dbGetAppMsg(server_.session(), "NOPE", "FLAT_CUST", &applicationId, &messageTypeId, &code));
  EXPECT_EQ(kRuleNoApplicationGroup, code);
  code = 0;
  // A null name is turned away with no code at all. The reset above lets the 0 prove it, since the
  // call before left kRuleNoApplicationGroup.
  EXPECT_EQ(0, dbGetAppMsg(server_.session(), nullptr, "FLAT_CUST", &applicationId, &messageTypeId, &code));
  EXPECT_EQ(0, code);
  // A name longer than any stored one is unknown like any other.
  EXPECT_EQ(0, dbGetAppMsg(server_.session(), tooLong.c_str(), "FLAT_CUST", &applicationId, &messageTypeId, &code));
  EXPECT_EQ(kRuleNoApplicationGroup, code);
  // code still holds the group's error here, so this also shows that a new failure overwrites an
  // older code.
  EXPECT_EQ(0, dbGetAppMsg(server_.session(), "CUST_ROUTING", tooLong.c_str(), &applicationId, &messageTypeId, &code));
  EXPECT_EQ(kRuleNoMessageType, code);
}

TEST_F(RulesLoaderTest, ReadsAListInBatches) {
  // Rules 10 to last added to the four of the fixture: two full batches of
  // the database's size and five rows more.
  const int last = 2 * zqschema::kRulesBatchSize + 10;
  // With a batch size of B the ids run from 10 to 2B + 10, which is 2B + 1 rows; the fixture's
  // four make 2B + 5.
  ASSERT_TRUE(server_.admin()
                  .runSqlText("INSERT INTO ZQR_RULE (APP_ID, MSG_ID, RULE_ID, RULE_NAME, ARG_CNT, RULE_ACTIVE)"
                              " WITH RECURSIVE ids(id) AS (SELECT 10 UNION ALL SELECT id + 1 FROM ids WHERE id < " +
                              std::to_string(last) + ") SELECT 100, 100, id, 'EXTRA_' || id, 1, 1 FROM ids")
                  .ok());
  RoutineCounter fetches("ZQR_GET_RULES.GET_RULES");
  ASSERT_EQ(1, oraGetRules(server_.session(), 100, 100, &code_, &rules_));
  // Two calls bring B rows each and the third brings the remaining five. That short batch is
  // enough to end the reading, so no fourth call follows.
  EXPECT_EQ(3, fetches.calls());
  EXPECT_EQ(2 * zqschema::kRulesBatchSize + 5, rules_.rules().count());
  // at() takes the rule id and not a position: last is 2B + 10, which lies beyond the count of 2B
  // + 5.
  EXPECT_STREQ(("EXTRA_" + std::to_string(last)).c_str(), rules_.rules().at(last)->name());
  EXPECT_STREQ("HUGE_ORDER", rules_.rules().at(5)->name());
}

TEST_F(RulesLoaderTest, RestoresArgumentValuesToTheirStoredLength) {
  // The value is stored as 'AB' with an ARG_VAL_LEN of 4, so loading has to put back two trailing
  // blanks to give the four characters expected below.
  ASSERT_TRUE(server_.admin()
                  .runSqlText("INSERT INTO ZQR_OPERATION (APP_ID, MSG_ID, OPERN_ID, FLD_NAME1, OPER_ID, FLD_NAME2, "
                              "REF_CNT) VALUES (100, 100, 6, 'CODE', 56, ' ', 1);\n"
                              "INSERT INTO ZQR_ARG (APP_ID, MSG_ID, RULE_ID, SEQ_NUM, OPERN_ID, ARG_VAL, "
                              "WHOLE_NUM_PART, DECIMAL_PART, ARG_ACTIVE, BOOLEAN_SEQ_NUM, ARG_VAL_LEN) VALUES "
                              "(100, 100, 1, 2, 6, 'AB', 0, ' ', 1, 0, 4);\n")
                  .ok());
  RuleErrorRecord record(0, nullptr);
  ASSERT_EQ(1, rules_.load(&record, server_.session())) << record.text();
  const Operation* operation = rules_.operations().at(6);
  // ASSERT and not EXPECT, because the lines below dereference the operation and its first
  // argument.
  ASSERT_NE(nullptr, operation);
  ASSERT_EQ(1, operation->argumentCount());
  EXPECT_STREQ("AB  ", operation->argument(0)->impl()->asText());
  EXPECT_EQ(2, rules_.operations().at(2)->argumentCount());  // acme and zenith
}

TEST_F(RulesLoaderTest, ReportsMissingListsAndDeadSessions) {
  RoutineCounter fetches("ZQR_GET_RULES.GET_RULES");
  // An absent rule list is a failure with its own code, found before GET_RULES is called even
  // once.
  EXPECT_EQ(0, oraGetRules(server_.session(), 999, 999, &code_, &rules_));
  EXPECT_EQ(kRuleNoRules, code_);
  EXPECT_EQ(0, fetches.calls());
  code_ = 0;
  EXPECT_EQ(1, oraGetBooleans(server_.session(), 101, 100, &code_, &rules_));  // no nodes: an empty list
  EXPECT_EQ(0, code_);
  // A null session leaves kRuleDeadSession, whereas a null rule set returns 0 and leaves the code
  // alone. code_ is reset between the calls so that an older code can't pass for a new one.
  EXPECT_EQ(0, oraGetRules(nullptr, 100, 100, &code_, &rules_));
  EXPECT_EQ(kRuleDeadSession, code_);
  code_ = 0;
  EXPECT_EQ(0, oraGetRules(server_.session(), 100, 100, &code_, nullptr));
  EXPECT_EQ(0, code_);
  EXPECT_EQ(0, dbGetOperations(nullptr, 100, 100, &code_, &rules_));
  EXPECT_EQ(kRuleDeadSession, code_);
}

// The tables accept both rows, and the trouble shows only when load reads them. The code names the
// list being read at that moment, the arguments, although the cause lies in operation 6.
TEST_F(RulesLoaderTest, RefusedRowsLeaveTheListCode) {
  ASSERT_TRUE(server_.admin()
                  .runSqlText("INSERT INTO ZQR_OPERATION (APP_ID, MSG_ID, OPERN_ID, FLD_NAME1, OPER_ID, FLD_NAME2, "
                              "REF_CNT) VALUES (100, 100, 6, 'CODE', 45, ' ', 1);\n"
                              "INSERT INTO ZQR_ARG (APP_ID, MSG_ID, RULE_ID, SEQ_NUM, OPERN_ID, ARG_VAL, "
                              "WHOLE_NUM_PART, DECIMAL_PART, ARG_ACTIVE, BOOLEAN_SEQ_NUM, ARG_VAL_LEN) VALUES "
                              "(100, 100, 1, 2, 6, 'AB', 0, ' ', 1, 0, 2);\n")
                  .ok());
  RuleErrorRecord record(0, nullptr);
  EXPECT_EQ(0, rules_.load(&record, server_.session()));
  // The operation of an unusable operator refuses the argument row.
  EXPECT_EQ(kRuleArgumentNotAdded, record.code());
  EXPECT_STREQ("Error adding an argument to Rules Engine", record.text());
  EXPECT_EQ(5, rules_.operations().count());  // the rows before the refusal stay
  // loaded() stays 0 although rows were kept, so a partly filled set can be told from a complete
  // one.
  EXPECT_EQ(0, rules_.loaded());
}

}  // namespace
