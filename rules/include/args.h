// Argument: one stored argument of an operation: the value that a message
// field is compared with, and the links that carry a hit upward. An
// argument is the whole condition of the rules in its rule list (rows with
// boolean sequence number 0), and a trigger of the boolean nodes in its
// trigger list. Operations own their arguments; the lists do not own what
// they point to.
#ifndef ZQ_RULES_INCLUDE_ARGS_H_
#define ZQ_RULES_INCLUDE_ARGS_H_

#include <cstdint>

#include "rules/include/EvaluationStamp.h"
#include "rules/include/PointerArray.h"
#include "rules/include/Rule.h"
#include "rules/include/RuleValue.h"
#include "rules/include/score.h"

class BooleanNode;

class Argument : public RuleValue {
 public:
  // No value (type 4).
  Argument() = default;
  explicit Argument(int32_t value) : RuleValue(value) {}
  Argument(int32_t whole, const char* fraction) : RuleValue(whole, fraction) {}
  // A string: type 3 when ignoreCase is set, else 5.
  Argument(const char* text, int ignoreCase, int trim) : RuleValue(text, ignoreCase, trim) {}
  // A date (6), time (7) or date and time (8).
  Argument(const char* text, int type) { setFromText(text, type, 0); }
  // A copy of the value alone: unlinked and never hit.
  explicit Argument(const RuleValue& value) : RuleValue(value) {}
  Argument(const Argument& other) : RuleValue(other) {}
  ~Argument() override;

  // Links the argument to the rule with that id, or to that rule's node of
  // the boolean sequence number; unknown rules and nodes leave it unlinked.
  void attach(long ruleId, PointerArray<Rule>& rules, long booleanSequence);
  // Appends the rule with that id, when there is one, to the rule list.
  void addRule(long ruleId, PointerArray<Rule>& rules);
  // The argument matched in evaluation n: marks it, marks and queues its
  // rules, and queues the trigger nodes that now wait to be judged.
  void hit(HitCollector& collector, EvaluationNumber n) {
    hit_.mark(n);
    const long ruleCount = rules_.count();
    if (ruleCount > 0) {
      Rule* const* rules = rules_.slots();
      Rule** queued = collector.roomForHitRules(ruleCount);
      for (long i = 0; i < ruleCount; ++i) {
        rules[i]->setHit(n);
        queued[i] = rules[i];
      }
      collector.hitRulesAdded(ruleCount);
    }
    // Most arguments trigger no node: the walk of the triggers is a step of
    // its own.
    if (triggers_.count() > 0) hitTriggers(collector, n);
  }
  // What hit does for an argument that is the whole condition of one rule
  // and triggers no node, without the collector: that rule, which the
  // caller queues; null (nothing marked) for any other argument.
  Rule* hitAlone(EvaluationNumber n) {
    Rule* rule = soleRule_;
    if (rule == nullptr) return nullptr;
    hit_.mark(n);
    rule->setHit(n);
    return rule;
  }
  // 1 when the argument hit in evaluation n.
  int hitIn(EvaluationNumber n) const { return hit_.in(n) ? 1 : 0; }

  // Copying a rule set: the source argument's place, then the copy's links
  // rebuilt against the copied rules.
  void setPlace(long operationId, long index) {
    operationId_ = operationId;
    index_ = index;
  }
  long operationId() const { return operationId_; }
  long index() const { return index_; }
  void relink(const Argument& source, PointerArray<Rule>& rules);

  long ruleCount() const { return rules_.count(); }
  long triggerCount() const { return triggers_.count(); }

 private:
  // hit's step for the trigger nodes.
  void hitTriggers(HitCollector& collector, EvaluationNumber n);
  // Sets soleRule_ from the lists, after any change to them.
  void noteSoleRule() { soleRule_ = rules_.count() == 1 && triggers_.count() == 0 ? rules_.at(0) : nullptr; }

  // The evaluation the argument last hit in.
  EvaluationStamp hit_;
  PointerArray<Rule, false> rules_;
  PointerArray<BooleanNode, false> triggers_;
  // The rule when the argument is the whole condition of that one rule and
  // triggers no node, else null: what hitAlone asks at every hit, in one word.
  Rule* soleRule_ = nullptr;
  long operationId_ = -1;
  long index_ = -1;
};

// A stored argument text holds at most 64 characters.
constexpr int kArgumentTextSize = 65;

// Puts back the trailing blanks of an argument text that a client layer cut:
// when the text's length differs from the length stored beside it, its
// trailing white space is cut and blanks are added up to the stored length
// (at most kArgumentTextSize - 1). text holds kArgumentTextSize bytes.
void restoreArgumentText(char* text, int length, long storedLength);

#endif  // ZQ_RULES_INCLUDE_ARGS_H_
