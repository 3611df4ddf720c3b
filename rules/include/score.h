// HitCollector: the two queues of one evaluation: the rules hit so far, in
// the order they were hit, and the boolean nodes waiting to be judged.
// Their storage is kept from one evaluation to the next, so a steady stream
// of evaluations allocates only when one queues more than any before it.
//
// Both queues share one walking flag: while it is clear, the next step of
// either queue gives its first entry.
#ifndef ZQ_RULES_INCLUDE_SCORE_H_
#define ZQ_RULES_INCLUDE_SCORE_H_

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
    rules_.push_back(rule);
    return static_cast<long>(rules_.size());
  }
  long addNode(BooleanNode* node) {
    nodes_.push_back(node);
    return static_cast<long>(nodes_.size());
  }
  // The next entry of that queue, or null at the end.
  Rule* nextHitRule() { return next(rules_, ruleCursor_); }
  BooleanNode* nextNode() { return next(nodes_, nodeCursor_); }
  // Clears the walking flag: the next step gives a queue's first entry.
  void rewind() { iterating_ = 0; }

  long hitRuleCount() const { return static_cast<long>(rules_.size()); }

 private:
  template <typename T>
  T* next(const std::vector<T*>& queue, long& cursor) {
    long size = static_cast<long>(queue.size());
    if (!iterating_) {
      iterating_ = 1;
      cursor = 0;
    } else if (cursor < size) {
      ++cursor;
    }
    return cursor < size ? queue[cursor] : nullptr;
  }

  int iterating_ = 0;
  std::vector<Rule*> rules_;
  std::vector<BooleanNode*> nodes_;
  long ruleCursor_ = 0;
  long nodeCursor_ = 0;
};

#endif  // ZQ_RULES_INCLUDE_SCORE_H_
