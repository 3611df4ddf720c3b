// HitCollector: the two queues of one evaluation: the rules hit so far, in
// the order they were hit, and the boolean nodes waiting to be judged.
// Their storage is kept from one evaluation to the next, so a steady stream
// of evaluations allocates only when one queues more than any before it.
//
// Both queues share one walking flag: while it is clear, the next step of
// either queue gives its first entry.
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
  Rule* nextHitRule() { return next(ruleSlots_.get(), ruleCount_, ruleCursor_); }
  BooleanNode* nextNode() { return next(nodes_.data(), static_cast<long>(nodes_.size()), nodeCursor_); }
  // Clears the walking flag: the next step gives a queue's first entry.
  void rewind() { iterating_ = 0; }

  long hitRuleCount() const { return ruleCount_; }

 private:
  // cursor is the place of the entry the queue's walk gives next.
  template <typename T>
  T* next(T* const* queue, long size, long& cursor) {
    if (!iterating_) {
      iterating_ = 1;
      cursor = 0;
    }
    return cursor < size ? queue[cursor++] : nullptr;
  }
  // Makes room for n more hit rules, at least doubling the room.
  void growRules(long n);

  int iterating_ = 0;
  // The hit rules: ruleCount_ of ruleCapacity_ slots in use. Appending is
  // on the path of every hit, so the queue is a plain block whose room an
  // argument checks once for all its rules.
  std::unique_ptr<Rule*[]> ruleSlots_;
  long ruleCount_ = 0;
  long ruleCapacity_ = 0;
  std::vector<BooleanNode*> nodes_;
  long ruleCursor_ = 0;
  long nodeCursor_ = 0;
};

#endif  // ZQ_RULES_INCLUDE_SCORE_H_
