// HitCollector: the two queues of one evaluation: the rules hit so far, in
// the order they were hit, and the boolean nodes waiting to be judged.
// Their storage is kept from one evaluation to the next, so a steady stream
// of evaluations allocates only when one queues more than any before it.
//
// Each queue has a walk of its own; rewinding starts both again from their
// first entry.
#ifndef ZQ_RULES_INCLUDE_SCORE_H_
#define ZQ_RULES_INCLUDE_SCORE_H_

#include <cstddef>

#include "formatter/src/base/RecycledList.h"

class BooleanNode;
class Rule;

class HitCollector {
 public:
  // Empties both queues and rewinds the walk.
  void startEvaluation() {
    rewind();
    rules_.retireAll();
    nodes_.retireAll();
  }
  // Append an entry; the new number of entries of that queue.
  long addHitRule(Rule* rule) {
    rules_.next() = rule;
    return static_cast<long>(rules_.count());
  }
  // The end of the hit rules with room for n more, which the caller writes
  // there and then counts in with hitRulesAdded(n): an argument checks the
  // room once for all its rules rather than once per rule.
  Rule** roomForHitRules(long n) { return rules_.room(static_cast<size_t>(n)); }
  void hitRulesAdded(long n) { rules_.commit(static_cast<size_t>(n)); }
  long addNode(BooleanNode* node) {
    nodes_.next() = node;
    return static_cast<long>(nodes_.count());
  }
  // The next entry of that queue, or null at the end.
  Rule* nextHitRule() { return hitRulesLeft() ? takeHitRule() : nullptr; }
  BooleanNode* nextNode() { return nodeCursor_ < nodes_.count() ? nodes_[nodeCursor_++] : nullptr; }
  // The hit walk in two steps, for a caller that asks whether a hit is left
  // anyway: no hit rule is null, so the step needs no test of its own.
  bool hitRulesLeft() const { return ruleCursor_ < rules_.count(); }
  Rule* takeHitRule() { return rules_[ruleCursor_++]; }
  // Both walks start again from their first entry.
  void rewind() {
    ruleCursor_ = 0;
    nodeCursor_ = 0;
  }

  long hitRuleCount() const { return static_cast<long>(rules_.count()); }

 private:
  // The two queues: their first entries are this evaluation's, the rest
  // room kept from earlier ones.
  RecycledList<Rule*> rules_;
  RecycledList<BooleanNode*> nodes_;
  // The place of the entry each walk gives next.
  size_t ruleCursor_ = 0;
  size_t nodeCursor_ = 0;
};

#endif  // ZQ_RULES_INCLUDE_SCORE_H_
