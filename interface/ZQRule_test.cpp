/*
 * Tests ZQRule without an engine and then on a rules server, where messages of the FLAT_CUST type
 * are evaluated and the results walked. The fixture holds one handle whose engine uses the
 * server's session. The tests cover both forms of eval, the order and end of each walk, and the
 * error record after failures, including what a copy of the handle sees.
 */
#include "interface/ZQRule.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "interface/InterfaceTestSupport.h"
#include "rules/src/RulesTestSupport.h"

namespace {

constexpr const char* kNullText = "The underlying Pelvar Object pointer is NULL.";

TEST(ZQRuleWithoutEngine, FailsAndLeavesOutArgumentsAlone) {
  ZQRule rule;
  EXPECT_EQ(rule.eval("G", "T", "m", 1, 0), 0);
  expectRecord(rule, 1, kNullText);
  // Recognisable start values show that calls without an engine write nothing, unlike a getter at
  // the end of its list, which writes 0 and null.
  long id = 5;
  const char* name = "n";
  const char* value = "v";
  EXPECT_EQ(rule.getHitRule(id, name), 0);
  EXPECT_EQ(rule.getOpt(id, name, value), 0);
  EXPECT_EQ(rule.getAction(name), 0);
  EXPECT_EQ(rule.getLog(name), 0);
  EXPECT_EQ(id, 5);
  EXPECT_STREQ(name, "n");
  EXPECT_STREQ(value, "v");
  expectRecord(rule, 1, kNullText);
  rule.threadCleanup();
  rule.disconnect();
  EXPECT_EQ(rule.connect(nullptr, 0, nullptr), 0);
  expectRecord(rule, 1, kNullText);
}

class ZQRuleOnServer : public ::testing::Test {
 protected:
  int eval(const std::string& message) {
    return rule_.eval("CUST_ROUTING", "FLAT_CUST", message.data(), static_cast<long>(message.size()), 0);
  }

  // The server must stay declared before the handle: members are destroyed in reverse order, and
  // the session has to outlive the engine.
  rulestest::RulesServer server_;
  ZQRule rule_{server_.session(), 0, nullptr};
};

TEST_F(ZQRuleOnServer, WalksTheResultsOfAnEvaluation) {
  ASSERT_EQ(eval("acme|0042|X1"), 1);
  EXPECT_EQ(rule_.getErrorNo(), 0);
  std::vector<std::string> hits;
  long id = 0;
  const char* name = nullptr;
  while (rule_.getHitRule(id, name)) hits.push_back(name);
  EXPECT_EQ(hits, (std::vector<std::string>{"BIG_ORDER", "ACME_CODED", "ZENITH_OR_SMALL"}));
  // At the end: id 0, name null.
  EXPECT_EQ(id, 0);
  EXPECT_EQ(name, nullptr);
  // The hit walk has run to its end by now, as it must before getSubscription starts, because the
  // two share a cursor.
  ASSERT_EQ(rule_.getNoHitRule(id, name), 1);
  EXPECT_STREQ(name, "HUGE_ORDER");
  EXPECT_EQ(rule_.getNoHitRule(id, name), 0);

  std::vector<std::string> steps;
  while (rule_.getSubscription(id, name)) {
    std::string step = std::to_string(id) + name + ":";
    long number = 0;
    const char* option = nullptr;
    const char* value = nullptr;
    while (rule_.getOpt(number, option, value)) step += std::string(" ") + option + "=" + value;
    steps.push_back(step);
  }
  // There is one entry per action, not per subscription: BILLING has two actions and so appears
  // twice with id 1, and NOTIFY has one.
  EXPECT_EQ(steps, (std::vector<std::string>{"1BILLING: QLV_FORMAT=MQSTR QLV_PERSIST=PERSIST",
                                             "1BILLING: default=default", "2NOTIFY: QLV_FORMAT=MQSTR"}));
  const char* text = "t";
  EXPECT_EQ(rule_.getTrace(text), 0);
  EXPECT_EQ(text, nullptr);
}

TEST_F(ZQRuleOnServer, EvaluatesWhatAFormatterParsed) {
  rulestest::ParsedFlatCust parsed(server_.session());
  ASSERT_TRUE(parsed.parse("acme|0042|X1"));
  ASSERT_EQ(rule_.eval("FLAT_CUST", parsed.holder()->formatter(), 0), 1) << rule_.getErrorNo();
  const char* name = nullptr;
  long id = 0;
  // The formatter's own rules: one subscription for its output controls.
  ASSERT_EQ(rule_.getSubscription(id, name), 1);
  EXPECT_STREQ(name, "OutputFormatControl");
}

TEST_F(ZQRuleOnServer, FailedEvaluationLeavesTheEngineError) {
  EXPECT_EQ(rule_.eval("NO_GROUP", "FLAT_CUST", "x", 1, 0), 0);
  EXPECT_NE(rule_.getErrorNo(), 0);
  // Code 1 would mean that there is no engine, so a number other than 0 and 1 shows that the error
  // came from the engine itself.
  EXPECT_NE(rule_.getErrorNo(), 1);
  const char* text = nullptr;
  EXPECT_EQ(rule_.getErrorMsg(text), 1);
  // A group name longer than any stored one is an unknown group.
  EXPECT_EQ(rule_.eval(std::string(33, 'G').c_str(), "FLAT_CUST", "acme|0042|X1", 12, 0), 0);
  EXPECT_EQ(rule_.getErrorNo(), -1001);

  // A new engine replaces the first; after disconnect there is none.
  ZQRule shared(rule_);
  // Connecting through the copy replaces the engine for both handles, so the evaluation through
  // the first handle runs on the new one.
  EXPECT_EQ(shared.connect(server_.session(), 0, nullptr), 1);
  ASSERT_EQ(eval("acme|0042|X1"), 1);
  rule_.disconnect();
  rule_.disconnect();
  EXPECT_EQ(eval("acme|0042|X1"), 0);
  // The evaluation failed on the first handle, and the copy reads the same record.
  expectRecord(shared, 1, kNullText);
}

}  // namespace
