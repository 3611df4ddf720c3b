// Rule sets built through their loader callbacks and evaluated on a parsed
// FLAT_CUST message: boolean trees, the hit and no-hit lists, the action,
// subscription and option cursors, copies, and evaluation failures.
#include "rules/include/rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/include/rerror.h"
#include "rules/src/RulesTestSupport.h"

namespace {

constexpr long kExist = 1;
constexpr long kNotExist = 0;

struct NodeRow {
  long seq;
  long required;
  long parent;
};

struct ArgumentLink {
  bool hits;  // made to hit (CUST EXIST) or not (CUST NOT_EXIST)
  long node;  // boolean sequence number, 0 for the rule itself
};

class RuleSetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new rulestest::RulesServer();
    parsed_ = new rulestest::ParsedFlatCust(server_->session());
    ASSERT_TRUE(parsed_->parse("acme|0042|X1"));
  }
  static void TearDownTestSuite() {
    delete parsed_;
    delete server_;
  }

  // Rule 1 with the nodes (node 1 handed over last) and one argument per
  // link, each on an operation of its own.
  static void buildTree(RuleSet& rules, const std::vector<NodeRow>& nodes, const std::vector<ArgumentLink>& links) {
    ASSERT_EQ(1, rules.addRule(1, static_cast<long>(links.size()), "TREE"));
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
      ASSERT_NE(0, rules.addBoolean(1, it->seq, "&", it->required, it->parent));
    }
    for (size_t i = 0; i < links.size(); ++i) {
      long operation = static_cast<long>(i) + 1;
      ASSERT_EQ(1, rules.addOperation(operation, "CUST", links[i].hits ? kExist : kNotExist, nullptr));
      ASSERT_EQ(1, rules.addArgument(1, operation, "", 0, "", links[i].node));
    }
  }

  static std::vector<std::string> hitRules(RuleSet& rules) {
    std::vector<std::string> names;
    while (RULE* rule = rules.nextHitRule()) names.push_back(rule->ruleName);
    return names;
  }

  static rulestest::RulesServer* server_;
  static rulestest::ParsedFlatCust* parsed_;
  RuleErrorRecord record_{0, nullptr};
};

rulestest::RulesServer* RuleSetTest::server_ = nullptr;
rulestest::ParsedFlatCust* RuleSetTest::parsed_ = nullptr;

TEST_F(RuleSetTest, BooleanTreesDecideTheRule) {
  const std::vector<NodeRow> andOfThree = {{1, 3, 0}};
  const std::vector<NodeRow> orNode = {{1, 1, 0}};
  const std::vector<NodeRow> rootOfTwoChildren = {{1, 2, 0}, {2, 1, 1}, {3, 1, 1}};
  const std::vector<NodeRow> argumentAndChild = {{1, 2, 0}, {2, 1, 1}};
  struct Case {
    const char* what;
    std::vector<NodeRow> nodes;
    std::vector<ArgumentLink> links;
    bool hit;
  };
  const Case cases[] = {
      {"and: all three", andOfThree, {{true, 1}, {true, 1}, {true, 1}}, true},
      {"and: first missing", andOfThree, {{false, 1}, {true, 1}, {true, 1}}, false},
      {"and: middle missing", andOfThree, {{true, 1}, {false, 1}, {true, 1}}, false},
      {"and: last missing", andOfThree, {{true, 1}, {true, 1}, {false, 1}}, false},
      {"or: first", orNode, {{true, 1}, {false, 1}}, true},
      {"or: second", orNode, {{false, 1}, {true, 1}}, true},
      {"or: neither", orNode, {{false, 1}, {false, 1}}, false},
      {"two children: both", rootOfTwoChildren, {{true, 2}, {true, 3}}, true},
      {"two children: one", rootOfTwoChildren, {{true, 2}, {false, 3}}, false},
      {"two children: other", rootOfTwoChildren, {{false, 2}, {true, 3}}, false},
      {"argument and child: both", argumentAndChild, {{true, 1}, {true, 2}}, true},
      {"argument and child: argument only", argumentAndChild, {{true, 1}, {false, 2}}, false},
      {"argument and child: child only", argumentAndChild, {{false, 1}, {true, 2}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RuleSet rules(1, 1, "A", "B");
    buildTree(rules, c.nodes, c.links);
    for (int round = 0; round < 2; ++round) {  // nothing carries over between evaluations
      ASSERT_EQ(1, rules.evaluate(&record_, parsed_->holder()));
      EXPECT_EQ(c.hit ? std::vector<std::string>{"TREE"} : std::vector<std::string>{}, hitRules(rules));
    }
  }
}

TEST_F(RuleSetTest, CollectsHitAndNoHitRules) {
  RuleSet rules(1, 1, "A", "B");
  EXPECT_EQ(nullptr, rules.nextHitRule());  // nothing before the first evaluation
  EXPECT_EQ(nullptr, rules.nextNoHitRule());
  rules.addRule(1, 1, "DIRECT");
  rules.addRule(2, 2, "TREE");
  rules.addRule(3, 1, nullptr);
  rules.addRule(4, 1, "");
  rules.addRule(1, 9, "SECOND_ROW");  // an id already loaded keeps the first rule
  rules.addBoolean(2, 1, "|", 1, 0);
  rules.addOperation(1, "CUST", kExist, nullptr);
  rules.addOperation(2, "CODE", 8, nullptr);  // CODE STRING=
  rules.addOperation(3, "QTY", 2, nullptr);   // QTY INT=
  rules.addArgument(2, 1, "", 0, "", 1);
  rules.addArgument(1, 2, "x1", 0, "", 0);
  rules.addArgument(1, 2, "X1", 0, "", 0);  // the same value again: the rule is listed twice
  rules.addArgument(3, 3, "", 7, "", 0);
  rules.addOperation(4, "CUST", kExist, nullptr);  // no argument: dropped at the first evaluation
  ASSERT_EQ(1, rules.evaluate(&record_, parsed_->holder()));
  EXPECT_EQ(nullptr, rules.operations().at(4));
  // Directly decided rules first, then those completed through their trees.
  EXPECT_EQ((std::vector<std::string>{"DIRECT", "DIRECT", "TREE"}), hitRules(rules));
  EXPECT_STREQ("DIRECT", rules.nextHitRule()->ruleName);  // the walk starts again after its end
  RULE* held = rules.nextHitRule();
  std::vector<std::string> missed;
  while (RULE* rule = rules.nextNoHitRule()) missed.push_back(std::to_string(rule->ruleId) + rule->ruleName);
  EXPECT_EQ((std::vector<std::string>{"3NO_RULE_NAME", "4"}), missed);
  EXPECT_STREQ("DIRECT", held->ruleName);  // the no-hit record is another one
}

// One argument that is both the whole condition of a rule and the trigger
// of another rule's node passes its hit both ways, whichever row came
// first, beside an argument that is a rule's whole condition alone; a copy
// of the set does the same.
TEST_F(RuleSetTest, SharedArgumentHitsItsRuleAndItsNode) {
  constexpr long kIntGreater = 3;
  for (bool directFirst : {true, false}) {
    SCOPED_TRACE(directFirst ? "rule row first" : "node row first");
    RuleSet rules(1, 1, "A", "B");
    rules.addRule(1, 1, "DIRECT");
    rules.addRule(2, 1, "TREE");
    rules.addRule(3, 1, "ALONE");
    ASSERT_NE(0, rules.addBoolean(2, 1, "|", 1, 0));
    ASSERT_EQ(1, rules.addOperation(1, "QTY", kIntGreater, nullptr));
    ASSERT_EQ(1, rules.addArgument(3, 1, "", 5, "", 0));  // in ascending order, as the database sends them
    for (long rule : directFirst ? std::vector<long>{1, 2} : std::vector<long>{2, 1}) {
      ASSERT_EQ(1, rules.addArgument(rule, 1, "", 10, "", rule == 2 ? 1 : 0));
    }
    ASSERT_EQ(2, rules.operations().at(1)->argumentCount());  // the rows of 10 share one
    RuleSet copy(rules);
    for (RuleSet* set : {&rules, &copy}) {
      ASSERT_EQ(1, set->evaluate(&record_, parsed_->holder()));
      EXPECT_EQ((std::vector<std::string>{"DIRECT", "ALONE", "TREE"}), hitRules(*set));
    }
  }
}

class RuleSetCursorTest : public RuleSetTest {
 protected:
  // R1, R2 and R4 hit and R3 does not; R1 and R2 share S1 (three actions of
  // two options), R4 has S2 (one action of one option).
  void SetUp() override {
    for (long id = 1; id <= 4; ++id) rules_.addRule(id, 1, ("R" + std::to_string(id)).c_str());
    rules_.addOperation(1, "CUST", kExist, nullptr);
    rules_.addOperation(2, "CUST", kNotExist, nullptr);
    for (long rule : {1L, 2L, 4L}) rules_.addArgument(rule, 1, "", 0, "", 0);
    rules_.addArgument(3, 2, "", 0, "", 0);
    rules_.addSubscription(1, 1, "S1");
    rules_.addSubscription(2, 1, "S1");
    rules_.addSubscription(4, 2, "S2  ");
    rules_.addSubscription(9, 2, "UNKNOWN_RULE");
    const char* names[] = {"A", "B", "C", "D", "E", "F"};
    for (long action = 1; action <= 3; ++action) {
      for (long option = 1; option <= 2; ++option) {
        rules_.addSubscriptionAction(1, action, ("act" + std::to_string(action)).c_str(), option,
                                     names[(action - 1) * 2 + option - 1], "v");
      }
    }
    rules_.addSubscriptionAction(2, 1, "act4", 1, "G", "v");
    EXPECT_EQ(1, rules_.addSubscriptionAction(7, 1, "unknown subscription", 1, "X", "v"));
    EXPECT_EQ(0, rules_.addSubscriptionAction(0, 1, "no subscription", 1, "X", "v"));
    ASSERT_EQ(1, rules_.evaluate(&record_, parsed_->holder()));
  }

  // "subscription/action: options" for each step of the walk.
  std::vector<std::string> walk(RuleSet& rules) {
    std::vector<std::string> steps;
    while (SUBSCRIPTION* s = rules.nextSubscription()) {
      std::string step = std::string(s->subscriptionName) + "/" + s->actionName + ":";
      while (OPTIONPAIR* o = rules.nextOption()) step += " " + std::to_string(o->optionSequence) + o->optionName;
      steps.push_back(step);
    }
    return steps;
  }

  RuleSet rules_{1, 1, "A", "B"};
};

TEST_F(RuleSetCursorTest, WalksActionsAndOptionsOfTheHitRules) {
  EXPECT_EQ(nullptr, rules_.nextOption());
  const std::vector<std::string> expected = {"S1/act1: 1A 2B", "S1/act2: 1C 2D", "S1/act3: 1E 2F", "S2/act4: 1G"};
  EXPECT_EQ(expected, walk(rules_));
  EXPECT_EQ(nullptr, rules_.nextSubscription());
  EXPECT_EQ(nullptr, rules_.nextOption());
  // A hit-rule call after the walk's end gives null once, then starts over;
  // the actions stay handed out for this evaluation.
  EXPECT_EQ(nullptr, rules_.nextHitRule());
  EXPECT_STREQ("R1", rules_.nextHitRule()->ruleName);
  EXPECT_EQ(nullptr, rules_.nextSubscription());
  EXPECT_STREQ("R3", rules_.nextNoHitRule()->ruleName);
  EXPECT_EQ(nullptr, rules_.nextNoHitRule());

  ASSERT_EQ(1, rules_.evaluate(&record_, parsed_->holder()));
  EXPECT_EQ(nullptr, rules_.nextOption());
  EXPECT_STREQ("act1", rules_.nextAction());  // the action walk and the subscription walk are one
  SUBSCRIPTION* next = rules_.nextSubscription();
  ASSERT_NE(nullptr, next);
  EXPECT_EQ(1, next->subscriptionId);
  EXPECT_STREQ("act2", next->actionName);
  EXPECT_STREQ("C", rules_.nextOption()->optionName);
}

TEST_F(RuleSetCursorTest, CopiesEvaluateLikeTheOriginal) {
  RuleSet copy(rules_);
  EXPECT_EQ(nullptr, copy.nextHitRule());
  ASSERT_EQ(1, copy.evaluate(&record_, parsed_->holder()));
  EXPECT_EQ((std::vector<std::string>{"R1", "R2", "R4"}), hitRules(copy));
  EXPECT_EQ(4u, walk(copy).size());
  RuleSet treeCopySource(1, 1, "A", "B");
  buildTree(treeCopySource, {{1, 2, 0}, {2, 1, 1}}, {{true, 1}, {true, 2}});
  RuleSet treeCopy(treeCopySource);
  ASSERT_EQ(1, treeCopy.evaluate(&record_, parsed_->holder()));
  EXPECT_EQ(std::vector<std::string>{"TREE"}, hitRules(treeCopy));
  long applicationId = 0;
  long messageTypeId = 0;
  EXPECT_EQ(1, treeCopy.matches("a", "b ", &applicationId, &messageTypeId) == 0 ? 1 : 0);
  EXPECT_EQ(1, treeCopy.matches("a", "b", &applicationId, &messageTypeId));
}

// A long-running engine numbers its evaluations past 2^31 and 2^32: on both
// sides of each, boolean trees, an argument shared by a rule and a node, and
// the actions of hit rules' subscriptions answer as on the first message,
// and nothing of one evaluation counts in the next.
TEST_F(RuleSetTest, AnswersTheSameAcrossTheEvaluationCountWidths) {
  constexpr long kIntGreater = 3;
  constexpr long kStringEqual = 8;
  RuleSet rules(1, 1, "A", "B");
  rules.addRule(1, 1, "DIRECT");
  rules.addRule(2, 2, "AND");
  rules.addRule(3, 2, "OR");
  rules.addRule(4, 2, "NESTED");
  ASSERT_NE(0, rules.addBoolean(2, 1, "&", 2, 0));
  ASSERT_NE(0, rules.addBoolean(3, 1, "|", 1, 0));
  ASSERT_NE(0, rules.addBoolean(4, 3, "|", 1, 1));
  ASSERT_NE(0, rules.addBoolean(4, 2, "|", 1, 1));
  ASSERT_NE(0, rules.addBoolean(4, 1, "&", 2, 0));
  ASSERT_EQ(1, rules.addOperation(1, "QTY", kIntGreater, nullptr));
  ASSERT_EQ(1, rules.addOperation(2, "CODE", kStringEqual, nullptr));
  ASSERT_EQ(1, rules.addArgument(1, 1, "", 5, "", 0));  // QTY > 5: DIRECT's whole condition and AND's trigger
  ASSERT_EQ(1, rules.addArgument(2, 1, "", 5, "", 1));
  ASSERT_EQ(1, rules.addArgument(2, 2, "X1", 0, "", 1));
  ASSERT_EQ(1, rules.addArgument(3, 1, "", 100, "", 1));
  ASSERT_EQ(1, rules.addArgument(3, 2, "X1", 0, "", 1));
  ASSERT_EQ(1, rules.addArgument(4, 1, "", 5, "", 2));
  ASSERT_EQ(1, rules.addArgument(4, 2, "X1", 0, "", 3));
  ASSERT_EQ(1, rules.addSubscription(2, 1, "S_AND"));
  ASSERT_EQ(1, rules.addSubscription(4, 2, "S_NESTED"));
  ASSERT_EQ(1, rules.addSubscriptionAction(1, 1, "route", 1, "TO", "A"));
  ASSERT_EQ(1, rules.addSubscriptionAction(1, 2, "log", 1, "LEVEL", "2"));
  ASSERT_EQ(1, rules.addSubscriptionAction(2, 1, "archive", 1, "DAYS", "30"));
  ASSERT_EQ(2, rules.operations().at(1)->argumentCount());  // the rows of 5 share one argument

  struct Message {
    const char* text;
    std::vector<std::string> hits;     // in name order
    std::vector<std::string> actions;  // "subscription/action option=value"
  };
  const Message all = {"acme|0042|X1",
                       {"AND", "DIRECT", "NESTED", "OR"},
                       {"S_AND/log LEVEL=2", "S_AND/route TO=A", "S_NESTED/archive DAYS=30"}};
  const Message none = {"acme|0001|Y2", {}, {}};
  const Message directOnly = {"acme|0042|Y2", {"DIRECT"}, {}};
  const Message orByCode = {"acme|0001|X1", {"OR"}, {}};
  const Message orByQuantity = {"acme|0200|Y2", {"DIRECT", "OR"}, {}};
  // From two evaluations before the boundary to three after it.
  const Message* sequence[] = {&all, &none, &all, &directOnly, &orByCode, &all, &orByQuantity};

  rulestest::ParsedFlatCust message(server_->session());
  for (EvaluationNumber boundary : {EvaluationNumber{1} << 31, EvaluationNumber{1} << 32}) {
    rules.continueEvaluationsAfter(boundary - 3);
    EvaluationNumber n = boundary - 2;
    for (const Message* m : sequence) {
      SCOPED_TRACE("evaluation " + std::to_string(n) + ": " + m->text);
      ASSERT_TRUE(message.parse(m->text));
      ASSERT_EQ(1, rules.evaluate(&record_, message.holder()));
      EXPECT_EQ(n++, rules.evaluationNumber());
      std::vector<std::string> hits = hitRules(rules);
      std::sort(hits.begin(), hits.end());
      EXPECT_EQ(m->hits, hits);
      std::vector<std::string> actions;
      while (SUBSCRIPTION* s = rules.nextSubscription()) {
        std::string action = std::string(s->subscriptionName) + "/" + s->actionName;
        while (OPTIONPAIR* o = rules.nextOption()) action += std::string(" ") + o->optionName + "=" + o->optionValue;
        actions.push_back(action);
      }
      std::sort(actions.begin(), actions.end());
      EXPECT_EQ(m->actions, actions);
    }
  }
}

TEST_F(RuleSetTest, RefusesRowsItCannotPlace) {
  RuleSet rules(1, 1, "A", "B");
  ASSERT_EQ(1, rules.evaluate(&record_, parsed_->holder()));  // the set now records in record_
  rules.addRule(1, 1, "R");
  rules.addOperation(1, "CUST", 8, nullptr);
  rules.addOperation(2, "CUST", 45, nullptr);
  EXPECT_EQ(0, rules.addArgument(1, 9, "a", 0, "", 0));
  EXPECT_EQ(kRuleOperationIdTooHigh, record_.code());
  EXPECT_EQ(0, rules.addArgument(1, 2, "a", 0, "", 0));
  EXPECT_EQ(kRuleLoadFailure1, record_.code());
  EXPECT_EQ(0, rules.addBoolean(1, 0, "&", 1, 0));
  EXPECT_EQ(1, rules.addBoolean(7, 1, "&", 1, 0));  // unknown rule: ignored
  EXPECT_EQ(0, rules.addRule(-1, 1, "NEGATIVE"));
  EXPECT_EQ(0, rules.addRule(PointerArray<Rule>::kMaxPlaceId + 1, 1, "HUGE"));
}

TEST_F(RuleSetTest, EvaluationFailuresCarryTheirCodes) {
  RuleSet rules(1, 1, "A", "B");
  rules.addRule(1, 1, "R");
  rules.addOperation(1, "CUST", 15, nullptr);
  rules.addArgument(1, 1, "a", 0, "", 0);
  EXPECT_EQ(0, rules.evaluate(&record_, parsed_->holder()));
  EXPECT_EQ(kRuleEvaluationFailure1, record_.code());

  RuleSet empty(1, 1, "A", "B");
  EXPECT_EQ(1, empty.evaluate(&record_, parsed_->holder()));
  EXPECT_EQ(nullptr, empty.nextHitRule());
}

}  // namespace
