// RuleTest: the Test Rule page's work: evaluate the rules of the page's
// application group and message type against its message, and hold the
// result as a tree: under "Hit Rules" and "Missed Rules" each rule with its
// expression and its subscriptions, every subscription followed by an
// "Actions" node with its actions and their options.
//
// The rule engine (ZQRule) is reached through the page's object-library
// control, the rules' details through its rule-manager control (ZQMgrRule);
// both are made on first use on the process-wide database session, and
// disconnected and released when the page goes.
#ifndef ZQ_TESTTOOL_CORE_RULETEST_H_
#define ZQ_TESTTOOL_CORE_RULETEST_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MessageInput;
class Prompt;
class ZQMgrs;
class ZQObjs;
struct SessionHandles;

// One node of the result tree. The icon is an index into the tree's image
// strip.
struct RuleNode {
  enum Icon {
    kOptionIcon = 0,
    kActionIcon = 1,
    kSubscriptionIcon = 3,
    kRuleIcon = 4,
    kHitRootIcon = 5,
    kMissedRootIcon = 6,
    kSubscriptionsIcon = 8,
    kActionsIcon = 9,
    kExpressionIcon = 15,
  };

  RuleNode(std::string text, int icon) : text(std::move(text)), icon(icon) {}
  RuleNode* add(std::string childText, int childIcon);
  void expandAll();

  std::string text;
  int icon;
  bool expanded = false;
  std::vector<std::unique_ptr<RuleNode>> children;
};

class RuleTest {
 public:
  RuleTest(ZQObjs& objs, ZQMgrs& mgrs, const SessionHandles& handles, Prompt& prompt, MessageInput& input)
      : objs_(objs), mgrs_(mgrs), handles_(handles), prompt_(prompt), input_(input) {}
  ~RuleTest();
  RuleTest(const RuleTest&) = delete;
  RuleTest& operator=(const RuleTest&) = delete;

  enum class Result { kEvaluated, kNoMessage, kMissingField, kFailed };

  // Clears the tree and the expression; reads a message first when none was
  // loaded since the last evaluation and auto read is on; then evaluates.
  Result test();
  // Reconnects the rule engine and the rule manager, so that the next Test
  // reads the rules from the database again.
  void recache();
  // The tree's selection changed: an "Expression: " node shows its rule's
  // expression; any other node leaves it as it is.
  void select(const RuleNode* node);

  // "Hit Rules" and then "Missed Rules", as far as the last Test got.
  const std::vector<std::unique_ptr<RuleNode>>& roots() const { return roots_; }
  const std::string& expressionField() const { return expression_; }
  // What the evaluation is doing; onProgress runs at every change.
  const std::string& progress() const { return progress_; }
  std::function<void()> onProgress;

 private:
  bool evaluate();
  bool showRules(RuleNode& root, int (ZQObjs::*next)(int32_t, int32_t&, std::string&));
  bool showRule(RuleNode& root, const std::string& name);
  void showSubscriptions(RuleNode& rule);
  void setProgress(std::string text);
  void clear();

  ZQObjs& objs_;
  ZQMgrs& mgrs_;
  const SessionHandles& handles_;
  Prompt& prompt_;
  MessageInput& input_;
  int32_t rule_ = 0;
  int32_t manager_ = 0;
  std::vector<std::unique_ptr<RuleNode>> roots_;
  // The "Expression: " node of each rule shown, and its expression.
  std::vector<const RuleNode*> expressionNodes_;
  std::vector<std::string> expressions_;
  std::string expression_;
  std::string progress_;
};

#endif  // ZQ_TESTTOOL_CORE_RULETEST_H_
