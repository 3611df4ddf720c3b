// HitCollector: the two queues of one evaluation: the rules hit so far, in
// the order they were hit, and the boolean nodes waiting to be judged.
// Their storage is kept from one evaluation to the next, so a steady stream
// of evaluations allocates only when one queues more than any before it.
//
// Each queue has a walk of its own; rewinding starts both again from their
// first entry.
#ifndef ZQ_RULES_INCLUDE_SCORE_H_
#define ZQ_RULES_INCLUDE_SCORE_H_

#include <memory>
#include <vector>

class BooleanNode;
class Rule;

class HitCollector {
 public:
  // Empties both queues and rewinds the walk.
  void startEvaluation();
  // Append an entry; the new number of entries of that queue. Every hit
  // passes here, so these and the walk are inline.
  long addHitRule(Rule* rule) {
    *roomForHitRules(1) = rule;
    return ++ruleCount_;
  }
  // The end of the hit rules with room for n more, which the caller writes
  // there and then counts in with hitRulesAdded(n): an argument checks the
  // room once for all its rules rather than once per rule.
  Rule** roomForHitRules(long n) {
    if (ruleCount_ + n > ruleCapacity_) growRules(n);
    return ruleSlots_.get() + ruleCount_;
  }
  void hitRulesAdded(long n) { ruleCount_ += n; }
  long addNode(BooleanNode* node) {
    nodes_.push_back(node);
    return static_cast<long>(nodes_.size());
  }
  // The next entry of that queue, or null at the end.
  Rule* nextHitRule() { return hitRulesLeft() ? takeHitRule() : nullptr; }
  BooleanNode* nextNode() {
    return nodeCursor_ < static_cast<long>(nodes_.size()) ? nodes_[static_cast<size_t>(nodeCursor_++)] : nullptr;
  }
  // The hit walk in two steps, for a caller that asks whether a hit is left
  // anyway: no hit rule is null, so the step needs no test of its own.
  bool hitRulesLeft() const { return ruleCursor_ < ruleCount_; }
  Rule* takeHitRule() { return ruleSlots_[ruleCursor_++]; }
  // Both walks start again from their first entry.
  void rewind() {
    ruleCursor_ = 0;
    nodeCursor_ = 0;
  }

  long hitRuleCount() const { return ruleCount_; }

 private:
  // Makes room for n more hit rules, at least doubling the room.
  void growRules(long n);

  // The hit rules: ruleCount_ of ruleCapacity_ slots in use. Appending is
  // on the path of every hit, so the queue is a plain block whose room an
  // argument checks once for all its rules.
  std::unique_ptr<Rule*[]> ruleSlots_;
  long ruleCount_ = 0;
  long ruleCapacity_ = 0;
  std::vector<BooleanNode*> nodes_;
  // The place of the entry each walk gives next.
  long ruleCursor_ = 0;
  long nodeCursor_ = 0;
};

#endif  // ZQ_RULES_INCLUDE_SCORE_H_
