// HitCollector: the two queues of one evaluation: the rules hit so far, in
// the order they were hit, and the boolean nodes waiting to be judged.
// Their storage is kept from one evaluation to the next, so a steady stream
// of evaluations allocates only when one queues more than any before it.
//
// Both queues share one walking flag: while it is clear, the next step of
// either queue gives its first entry.
#ifndef RULES_INCLUDE_SCORE_H_
#define RULES_INCLUDE_SCORE_H_

#include <vector>

class BooleanNode;
class Rule;

class HitCollector {
 public:
  // Empties both queues and rewinds the walk.
  void startEvaluation();
  // Append an entry; the new number of entries of that queue.
  long addHitRule(Rule* rule);
  long addNode(BooleanNode* node);
  // The next entry of that queue, or null at the end.
  Rule* nextHitRule();
  BooleanNode* nextNode();
  // Clears the walking flag: the next step gives a queue's first entry.
  void rewind() { iterating_ = 0; }

  long hitRuleCount() const { return static_cast<long>(rules_.size()); }

 private:
  template <typename T>
  T* next(const std::vector<T*>& queue, long& cursor);

  int iterating_ = 0;
  std::vector<Rule*> rules_;
  std::vector<BooleanNode*> nodes_;
  long ruleCursor_ = 0;
  long nodeCursor_ = 0;
};

#endif  // RULES_INCLUDE_SCORE_H_
