/*
 * Evaluates the input message against the rules of its application group and message type, and
 * builds a tree of the rules hit and missed. test() clears the old tree, checks the input and
 * calls evaluate(); there the rule engine yields the rule names, and the rule manager the details
 * shown under each. Engine and manager are created at the first evaluation, kept for later ones,
 * reconnected by recache() and released by the destructor. expressionNodes_ points into the tree
 * that roots_ owns, so the two have to be cleared together.
 */
#include "testtool/core/RuleTest.h"

#include "testtool/core/ErrorReport.h"
#include "testtool/core/MessageInput.h"
#include "testtool/core/Prompt.h"
#include "testtool/core/SessionLogin.h"
#include "testtool/core/ZQMgrs.h"
#include "testtool/core/ZQObjs.h"

namespace {

// Subscriptions, actions and options are shown in the rule manager's
// readable text form.
constexpr const char* kReadableForm = "_STD";

// For "ab  " the last non-blank is at 1, so the text is cut from 2 on. For a text that is empty or
// all blanks the search gives npos, and adding 1 wraps to 0, which erases everything.
std::string withoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

// The returned pointer stays good while more children are added, because the list moves only the
// owning pointers and not the nodes.
RuleNode* RuleNode::add(std::string childText, int childIcon) {
  children.push_back(std::make_unique<RuleNode>(std::move(childText), childIcon));
  return children.back().get();
}

// Reaches only the nodes present at the time of the call, so the branch must be filled first.
void RuleNode::expandAll() {
  expanded = true;
  for (auto& child : children) child->expandAll();
}

// The page's engine and manager go with the page; the handle table would
// otherwise keep them until the program ends.
RuleTest::~RuleTest() {
  if (manager_ != 0) {
    mgrs_.disconnect(manager_);
    mgrs_.release(manager_);
  }
  if (rule_ != 0) {
    objs_.ruleDisconnect(rule_);
    objs_.ruleRelease(rule_);
  }
}

void RuleTest::clear() {
  roots_.clear();
  expressionNodes_.clear();
  expressions_.clear();
  expression_.clear();
}

RuleTest::Result RuleTest::test() {
  // The old tree goes before any check, so a test that stops early doesn't leave the results of
  // another message on show.
  clear();
  if (!input_.messageLoaded && input_.options.autoRead && !input_.getMessage()) return Result::kNoMessage;
  // The evaluation and the later lookups in the rule manager use these copies, not the boxes, so
  // both work with the same group and type.
  input_.appGroup = input_.appGroupField;
  input_.msgType = input_.msgTypeField;
  if (input_.appGroup.empty()) {
    input_.refuse(kAppGroupBox, "You must supply an Application Group.");
    return Result::kMissingField;
  }
  if (input_.msgType.empty()) {
    input_.refuse(kMsgTypeBox, "You must supply a Message Type.");
    return Result::kMissingField;
  }
  if (!evaluate()) return Result::kFailed;
  // With auto read on, the next Test reads a new message first.
  input_.messageLoaded = false;
  return Result::kEvaluated;
}

bool RuleTest::evaluate() {
  if (rule_ == 0) {
    objs_.ruleCreate(rule_);
    objs_.ruleConnect(rule_, handles_.dbSession, 1, "");
  }
  setProgress("Evaluating Rules...");
  if (!objs_.ruleEval(rule_, input_.appGroup, input_.msgType, input_.message().bytes(), 0)) {
    std::string text;
    objs_.ruleGetErrorMsg(rule_, text);
    prompt_.error(ErrorReport("The rule engine failed to evaluate the message.", objs_.ruleGetErrorNo(rule_), text));
    return false;
  }
  setProgress("Rules successfully evaluated. Loading hit rules into Vantivo...");
  if (manager_ == 0) {
    mgrs_.create(manager_);
    mgrs_.connect(manager_, handles_.dbSession);
  }
  roots_.push_back(std::make_unique<RuleNode>("Hit Rules", RuleNode::kHitRootIcon));
  // A hit rule that cannot be read ends the evaluation: the hit rules stay unexpanded and no
  // Missed Rules root is added.
  if (!showRules(*roots_.back(), &ZQObjs::ruleGetHitRule)) return false;
  // The hit rules are shown open; the missed rules closed.
  roots_.front()->expandAll();
  setProgress("Loading missed rules into Vantivo...");
  roots_.push_back(std::make_unique<RuleNode>("Missed Rules", RuleNode::kMissedRootIcon));
  if (!showRules(*roots_.back(), &ZQObjs::ruleGetNoHitRule)) return false;
  setProgress("Painting tree ...");
  setProgress("");
  return true;
}

// The caller picks the list by passing the engine's method for it, so one loop serves hit and
// missed rules. Each call yields the next rule until it returns 0. Names are trimmed before they
// are shown or looked up.
bool RuleTest::showRules(RuleNode& root, int (ZQObjs::*next)(int32_t, int32_t&, std::string&)) {
  int32_t id = 0;
  std::string name;
  while ((objs_.*next)(rule_, id, name)) {
    if (!showRule(root, withoutTrailingBlanks(name))) return false;
  }
  return true;
}

// The nodes added before a rule that cannot be read stay in the tree.
bool RuleTest::showRule(RuleNode& root, const std::string& name) {
  // Must come before showSubscriptions(), whose calls pass indexes but no rule name and so depend
  // on the rule fetched here.
  if (!mgrs_.getRule(manager_, input_.appGroup, input_.msgType, name, 0)) {
    int32_t code = 0;
    std::string text;
    mgrs_.getError(manager_, code, text);
    prompt_.error(ErrorReport("Could not retrieve rule from the rule manager.", code, text));
    return false;
  }
  RuleNode* rule = root.add(name, RuleNode::kRuleIcon);
  std::string expression;
  mgrs_.readExpression(manager_, input_.appGroup, input_.msgType, name, expression);
  // Node and expression are added in step, so that the same index finds both; select() relies on
  // this.
  expressionNodes_.push_back(rule->add("Expression: " + expression, RuleNode::kExpressionIcon));
  expressions_.push_back(expression);
  showSubscriptions(*rule);
  return true;
}

// The indexes nest: actions are counted within subscription s, and options within action a of s.
// The one text buffer can be reused because add() takes its text by value.
void RuleTest::showSubscriptions(RuleNode& rule) {
  RuleNode* subscriptions = rule.add("Subscriptions", RuleNode::kSubscriptionsIcon);
  std::string text;
  int32_t subscriptionCount = mgrs_.getSubscriptionCount(manager_);
  for (int32_t s = 0; s < subscriptionCount; ++s) {
    mgrs_.getSubscription(manager_, s, text, kReadableForm);
    subscriptions->add(text, RuleNode::kSubscriptionIcon);
    // Added even when the subscription has no actions, so the tree has the same shape for each
    // subscription.
    RuleNode* actions = subscriptions->add("Actions", RuleNode::kActionsIcon);
    int32_t actionCount = mgrs_.getActionCount(manager_, s);
    for (int32_t a = 0; a < actionCount; ++a) {
      mgrs_.getAction(manager_, s, a, text, kReadableForm);
      RuleNode* action = actions->add(text, RuleNode::kActionIcon);
      int32_t optionCount = mgrs_.getOptionCount(manager_, s, a);
      for (int32_t o = 0; o < optionCount; ++o) {
        mgrs_.getOption(manager_, s, a, o, text, kReadableForm);
        action->add(text, RuleNode::kOptionIcon);
      }
    }
  }
}

void RuleTest::setProgress(std::string text) {
  // Stored before the callback runs, so that a page reading the progress from there gets the new
  // text.
  progress_ = std::move(text);
  if (onProgress) onProgress();
}

// Closes and reopens the connections on the same session and keeps the handles. One that is still
// 0 is skipped, as evaluate() connects it when first needed.
void RuleTest::recache() {
  if (rule_ != 0) {
    objs_.ruleDisconnect(rule_);
    objs_.ruleConnect(rule_, handles_.dbSession, 1, "");
  }
  if (manager_ != 0) {
    mgrs_.disconnect(manager_);
    mgrs_.connect(manager_, handles_.dbSession);
  }
}

// Compares addresses, not texts, so two rules with equal expressions stay apart. Selecting a node
// of another kind leaves the expression last chosen in place.
void RuleTest::select(const RuleNode* node) {
  for (size_t i = 0; i < expressionNodes_.size(); ++i) {
    if (expressionNodes_[i] == node) {
      expression_ = expressions_[i];
      return;
    }
  }
}
