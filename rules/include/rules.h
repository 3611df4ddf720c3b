// RuleSet: the compiled rules of one pair of application group and message
// type: operations (a field compared by an operator with stored arguments
// or with a second field), rules with their boolean trees, and the
// subscriptions of the rules with their ordered actions and options.
//
// The loaders fill a rule set row by row through its callbacks, in the
// order rules, operations, boolean nodes, arguments, subscriptions,
// subscription actions: each row finds what it refers to among the rows
// before. It is then evaluated any number of times against messages that a
// formatter has parsed. Every evaluation takes a new evaluation number and
// every hit and counter carries the number it belongs to, so nothing is
// cleared between evaluations.
//
// After an evaluation the result cursors hand out the hit rules, the rules
// that did not hit, the actions of the hit rules' subscriptions and the
// options of each action, through records that the rule set owns and
// overwrites at each call.
#ifndef ZQ_RULES_INCLUDE_RULES_H_
#define ZQ_RULES_INCLUDE_RULES_H_

#include <string>
#include <vector>

#include "formatter/src/RuleEngine.h"
#include "rules/include/EvaluationStamp.h"
#include "rules/include/PointerArray.h"
#include "rules/include/Rule.h"
#include "rules/include/StringValue.h"
#include "rules/include/bool.h"
#include "rules/include/field.h"
#include "rules/include/oper.h"
#include "rules/include/score.h"
#include "rules/include/subs.h"

class Action;
class DbmsSession;
class FormatterHolder;
class RuleErrorRecord;

class RuleSet {
 public:
  RuleSet(long applicationId, long messageTypeId, const char* applicationGroup, const char* messageType);
  // An independent deep copy, linked again among its copies; loaded, never
  // evaluated, without error record.
  RuleSet(const RuleSet& other);
  RuleSet& operator=(const RuleSet&) = delete;
  ~RuleSet();

  // Fills the rule set through the loaders; 1 on success or when already
  // loaded, 0 on failure (the error in the record).
  int load(RuleErrorRecord* record, DbmsSession* session);
  // Empties operations, rules and subscriptions and the result lists.
  void clear();
  // 1 when both names equal this set's (ignoring case), with its ids.
  int matches(const char* applicationGroup, const char* messageType, long* applicationId, long* messageTypeId) const;
  // Evaluates the rules on what the holder's formatter parsed last.
  int evaluate(RuleErrorRecord* record, FormatterHolder* formatter);

  // Loader callbacks: non-zero to go on, 0 to refuse the row.
  int addRule(long ruleId, long argumentCount, const char* ruleName);
  int addOperation(long operationId, const char* fieldName, long operatorId, const char* secondFieldName);
  int addBoolean(long ruleId, long seq, const char* booleanOperator, long argumentCount, long parentSeq);
  int addArgument(long ruleId, long operationId, const char* value, long whole, const char* fraction, long booleanSeq);
  int addSubscription(long ruleId, long subscriptionId, const char* subscriptionName);
  int addSubscriptionAction(long subscriptionId, long actionSeq, const char* action, long optionSeq,
                            const char* optionName, const char* optionValue);

  // Make room for n operations or rules before a loader adds them (a
  // loader that learns the count first). A negative n records
  // kRuleOperationsNotResized / kRuleRulesNotResized and answers 0; an n
  // that fits answers 1; otherwise the array grows (to n + 2 slots for
  // operations, n + 1 for rules) and the answer is the growth.
  long growOperations(long n);
  long growRules(long n);

  // Result cursors; null at the end of each walk.
  RULE* nextHitRule() {
    if (!hits_.hitRulesLeft()) return endHitWalk();
    const Rule* rule = hits_.takeHitRule();
    hitRule_ = RULE{rule->id(), rule->name()};
    return &hitRule_;
  }
  RULE* nextNoHitRule();
  const char* nextAction();
  SUBSCRIPTION* nextSubscription();
  OPTIONPAIR* nextOption();

  long applicationId() const { return applicationId_; }
  long messageTypeId() const { return messageTypeId_; }
  int loaded() const { return loaded_; }
  EvaluationNumber evaluationNumber() const { return evaluation_; }
  // Numbers the evaluations from n + 1 on, as if n had been made: lets a
  // test carry the count across the widths a long-running engine reaches.
  void continueEvaluationsAfter(EvaluationNumber n) { evaluation_ = n; }
  const PointerArray<Operation>& operations() const { return operations_; }
  const PointerArray<Rule>& rules() const { return rules_; }
  const PointerArray<Subscription>& subscriptions() const { return subscriptions_; }

 private:
  // One step of the action walk: the next action and the id of the
  // subscription it belongs to, or null.
  const Action* advanceActionWalk(long* subscriptionId);
  void buildNoHitList();
  // The hit walk's end: rewinds it and answers null.
  RULE* endHitWalk();
  void resetResults();
  // Evaluates every operation once; 0 after recording a failure.
  int evaluateOperations();
  void judgeQueuedNodes();
  // Raises the code in the caller's error record, when there is one.
  void fail(long code);

  long applicationId_;
  long messageTypeId_;
  int loaded_ = 0;
  int noHitListBuilt_ = 1;
  Rule* currentHitRule_ = nullptr;
  long subscriptionIndex_ = 0;
  long optionIndex_ = 0;
  EvaluationNumber evaluation_ = 0;
  bool fresh_ = true;
  DbmsSession* session_ = nullptr;         // not owned
  const Action* currentAction_ = nullptr;  // whose options the option cursor walks
  RuleErrorRecord* record_ = nullptr;      // not owned
  PointerArray<Operation> operations_;
  PointerArray<Rule> rules_;
  PointerArray<Subscription> subscriptions_;
  FieldFetcher fields_;
  HitCollector hits_;
  std::vector<long> noHitList_;
  StringValue applicationGroup_;
  StringValue messageType_;
  OPTIONPAIR option_{};
  SUBSCRIPTION subscription_{};
  RULE hitRule_{};
  RULE noHitRule_{};
};

#endif  // ZQ_RULES_INCLUDE_RULES_H_
