/*
 * Runs RuleTest over scripted controls and checks the tree it builds, the calls it makes, its
 * progress texts and its error boxes. RulePage sets up sessions, a typed message and two rules,
 * and a test changes that script before it calls test(). dump turns the tree into text, so one
 * comparison covers nesting, order, icons and which nodes are open. The fakes record calls in
 * order, which lets the tests check when the engine and the manager are connected and released.
 */
#include "testtool/core/RuleTest.h"

#include "gtest/gtest.h"
#include "testtool/core/MessageInput.h"
#include "testtool/core/SessionLogin.h"
#include "testtool/core/TestDoubles.h"

namespace {

// The tree as indented lines "text <icon>", with "+" before an open node.
void dump(const RuleNode& node, int depth, std::string& out) {
  // An open node with icon 15 at depth 2 gives four blanks, then "+Expression: ... <15>"; a closed
  // one lacks the "+".
  out +=
      std::string(2 * depth, ' ') + (node.expanded ? "+" : "") + node.text + " <" + std::to_string(node.icon) + ">\n";
  for (const auto& child : node.children) dump(*child, depth + 1, out);
}

std::string dump(const RuleTest& test) {
  std::string out;
  for (const auto& root : test.roots()) dump(*root, 0, out);
  return out;
}

// A Test Rule page over scripted controls, with a message typed in.
struct RulePage {
  // The body runs after all members are built, so the page already holds its references when the
  // script is filled in; RuleTest's constructor only stores them.
  RulePage() {
    // The two session numbers differ, so the 8 in "connect 41 8" proves that the database session
    // was handed over and not the queue session.
    handles.queueSession = 9;
    handles.dbSession = 8;
    input.setSource(kSourceScreen);
    input.messageFieldLeft("acme|0042|X1", true);
    input.appGroupField = "CUST_ROUTING";
    input.msgTypeField = "FLAT_CUST";
    // BIG_ORDER: two subscriptions, the first with two actions, the second
    // with none.
    mgrs.rules["BIG_ORDER"] = {
        "\"QTY\" INT> 40", {{"BILLING", {{"1 putqueue", {"1 QLV_FORMAT : MQSTR"}}, {"2 notify", {}}}}, {"AUDIT", {}}}};
    // A rule without subscriptions still gets its "Subscriptions" node in the tree, with nothing
    // below it.
    mgrs.rules["HUGE_ORDER"] = {"\"QTY\" INT> 500", {}};
    objs.hitRules = {"BIG_ORDER   "};
    objs.missedRules = {"HUGE_ORDER"};
  }

  FakeObjs objs;
  FakeMgrs mgrs;
  SessionHandles handles;
  ScriptedPrompt prompt;
  MemorySettings settings;
  MessageInput input{objs, handles, prompt, settings, "k"};
  // Must stay the last member: it is built from references to those above, and being destroyed
  // first it can still release its handles through objs and mgrs.
  RuleTest page{objs, mgrs, handles, prompt, input};
};

// RulePage is kept apart from the gtest class so that a test can also build plain pages of its
// own, as the failure table does for each case.
class RuleTestTest : public ::testing::Test, public RulePage {};

TEST_F(RuleTestTest, HitAndMissedRulesWithSubscriptionsEachFollowedByItsActions) {
  std::vector<std::string> progress;
  // Collects the text at every change; the last entry is empty because a successful Test clears
  // its progress.
  page.onProgress = [&] { progress.push_back(page.progress()); };
  ASSERT_EQ(page.test(), RuleTest::Result::kEvaluated);
  // The hit side is expected open down to the options and the missed side closed. A subscription
  // and its "Actions" node are siblings, so AUDIT, which has no actions, is still followed by an
  // empty "Actions".
  EXPECT_EQ(dump(page),
            "+Hit Rules <5>\n"
            "  +BIG_ORDER <4>\n"
            "    +Expression: \"QTY\" INT> 40 <15>\n"
            "    +Subscriptions <8>\n"
            "      +_STD:BILLING <3>\n"
            "      +Actions <9>\n"
            "        +_STD:1 putqueue <1>\n"
            "          +_STD:1 QLV_FORMAT : MQSTR <0>\n"
            "        +_STD:2 notify <1>\n"
            "      +_STD:AUDIT <3>\n"
            "      +Actions <9>\n"
            "Missed Rules <6>\n"
            "  HUGE_ORDER <4>\n"
            "    Expression: \"QTY\" INT> 500 <15>\n"
            "    Subscriptions <8>\n");
  // The engine's padded name is looked up without its blanks.
  EXPECT_EQ(mgrs.calls,
            (std::vector<std::string>{"create", "connect 41 8", "getRule CUST_ROUTING/FLAT_CUST/BIG_ORDER 0",
                                      "getRule CUST_ROUTING/FLAT_CUST/HUGE_ORDER 0"}));
  // A single entry: the hit and the missed names both come from one evaluation.
  EXPECT_EQ(objs.evaluations, (std::vector<std::string>{"CUST_ROUTING/FLAT_CUST/acme|0042|X1/0"}));
  EXPECT_EQ(progress, (std::vector<std::string>{"Evaluating Rules...",
                                                "Rules successfully evaluated. Loading hit rules into Vantivo...",
                                                "Loading missed rules into Vantivo...", "Painting tree ...", ""}));
  // Success uses the message up, which is what lets auto read fetch another one at the next Test.
  EXPECT_FALSE(input.messageLoaded);
}

TEST_F(RuleTestTest, WithNoHitEveryRuleIsMissed) {
  objs.hitRules.clear();
  objs.missedRules = {"BIG_ORDER", "HUGE_ORDER"};
  ASSERT_EQ(page.test(), RuleTest::Result::kEvaluated);
  // Both roots exist even when no rule was hit; the assertion also guards the indexing below.
  ASSERT_EQ(page.roots().size(), 2u);
  EXPECT_TRUE(page.roots()[0]->children.empty());
  ASSERT_EQ(page.roots()[1]->children.size(), 2u);
  EXPECT_EQ(page.roots()[1]->children[0]->text, "BIG_ORDER");
  EXPECT_EQ(page.roots()[1]->children[1]->text, "HUGE_ORDER");
}

TEST_F(RuleTestTest, FailuresSayWhatFailedAndKeepWhatWasShown) {
  struct Case {
    const char* name;
    std::function<void(RulePage&)> arrange;
    RuleTest::Result result;
    std::string error;
    // How far the tree got: 0 when the failure comes before any list is loaded, 2 when it comes
    // while the missed rules are being read.
    size_t roots;
  } cases[] = {
      {"no group", [](RulePage& t) { t.input.appGroupField.clear(); }, RuleTest::Result::kMissingField,
       "You must supply an Application Group.", 0},
      {"no type", [](RulePage& t) { t.input.msgTypeField.clear(); }, RuleTest::Result::kMissingField,
       "You must supply a Message Type.", 0},
      {"engine fails",
       [](RulePage& t) {
         t.objs.evalResult = 0;
         t.objs.errorNo = 5;
         t.objs.errorText = "no rules";
       },
       RuleTest::Result::kFailed,
       "The rule engine failed to evaluate the message.\nError Code     = 5\nError Message  = no rules", 0},
      {"rule unreadable",
       [](RulePage& t) {
         // "GONE" has no entry in mgrs.rules, so the engine names a rule that the manager cannot
         // find.
         t.objs.missedRules = {"HUGE_ORDER", "GONE"};
       },
       RuleTest::Result::kFailed,
       "Could not retrieve rule from the rule manager.\nError Code     = -2510\nError Message  = Rule not found", 2},
  };
  for (const Case& c : cases) {
    RulePage t;
    // Set by hand, so the check at the end of the loop shows that a failed Test leaves the flag
    // alone.
    t.input.messageLoaded = true;
    c.arrange(t);
    EXPECT_EQ(t.page.test(), c.result) << c.name;
    ASSERT_EQ(t.prompt.errors.size(), 1u) << c.name;
    EXPECT_EQ(t.prompt.errors[0], c.error) << c.name;
    EXPECT_EQ(t.page.roots().size(), c.roots) << c.name;
    // The message stays loaded, so the next Test evaluates it again.
    EXPECT_TRUE(t.input.messageLoaded) << c.name;
  }
  RulePage t;
  t.objs.evalResult = 0;
  t.page.test();
  // A failure does not clear the progress text: it still names the step that failed.
  EXPECT_EQ(t.page.progress(), "Evaluating Rules...");
  t.objs.evalResult = 1;
  t.objs.missedRules = {"HUGE_ORDER", "GONE"};
  t.page.test();
  // The rules read before the failure stay in the tree.
  ASSERT_EQ(t.page.roots().size(), 2u);
  // HUGE_ORDER was read before GONE failed, hence one child and not two.
  EXPECT_EQ(t.page.roots()[1]->children.size(), 1u);
}

TEST_F(RuleTestTest, AutoReadTakesTheNextQueueMessageOnlyAfterASuccessfulTest) {
  objs.queues["IN"].messages = {{"first", {}}, {"second", {}}};
  input.setSource(kSourceQueue);
  input.nameField = "IN";
  // With this off, the group and type typed below stay in force for the messages read from the
  // queue.
  input.options.groupAndTypeFromMessage = false;
  input.appGroupField = "CUST_ROUTING";
  input.msgTypeField = "FLAT_CUST";
  page.test();
  page.test();
  // The second Test used up "second", but with auto read off the third reads nothing and evaluates
  // the same text again.
  input.options.autoRead = false;
  page.test();
  EXPECT_EQ(objs.evaluations,
            (std::vector<std::string>{"CUST_ROUTING/FLAT_CUST/first/0", "CUST_ROUTING/FLAT_CUST/second/0",
                                      "CUST_ROUTING/FLAT_CUST/second/0"}));
}

TEST_F(RuleTestTest, AnExpressionNodeShowsItsExpressionAndOtherNodesLeaveIt) {
  ASSERT_EQ(page.test(), RuleTest::Result::kEvaluated);
  const RuleNode& bigOrder = *page.roots()[0]->children[0];
  page.select(bigOrder.children[0].get());
  EXPECT_EQ(page.expressionField(), "\"QTY\" INT> 40");
  // This is the BILLING subscription: selecting it must not blank the expression already shown.
  page.select(bigOrder.children[1]->children[0].get());
  EXPECT_EQ(page.expressionField(), "\"QTY\" INT> 40");
  page.select(page.roots()[1]->children[0]->children[0].get());
  EXPECT_EQ(page.expressionField(), "\"QTY\" INT> 500");
  // Replaces the tree, so bigOrder must not be used after this call.
  page.test();
  EXPECT_EQ(page.expressionField(), "");
}

TEST_F(RuleTestTest, TheEngineAndManagerAreMadeOnceReconnectedByRecacheAndReleasedAtTheEnd) {
  {
    // A page of its own scope, so that its destructor runs inside the test. The fixture's page
    // never tests here and adds no calls to the lists.
    RuleTest other(objs, mgrs, handles, prompt, input);
    // Before the first Test there is no handle to reconnect, so recache must not reach either
    // control.
    other.recache();
    EXPECT_TRUE(objs.calls.empty());
    EXPECT_TRUE(mgrs.calls.empty());
    other.test();
    // Marks the message as loaded again, so the second Test evaluates it without reading one
    // first.
    input.messageLoaded = true;
    other.test();
    objs.calls.clear();
    mgrs.calls.clear();
    other.recache();
    // Recache keeps the handles, 1 for the engine and 41 for the manager: it disconnects and
    // connects them without a new create.
    EXPECT_EQ(objs.calls, (std::vector<std::string>{"ruleDisconnect 1", "ruleConnect 1 8 1 ''"}));
    EXPECT_EQ(mgrs.calls, (std::vector<std::string>{"disconnect 41", "connect 41 8"}));
    objs.calls.clear();
    mgrs.calls.clear();
  }
  // Each handle is disconnected before it is released.
  EXPECT_EQ(objs.calls, (std::vector<std::string>{"ruleDisconnect 1", "ruleRelease 1"}));
  EXPECT_EQ(mgrs.calls, (std::vector<std::string>{"disconnect 41", "release 41"}));
}

}  // namespace
