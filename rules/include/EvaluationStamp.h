// The evaluation number of a rule set and the stamp that records the
// evaluation something last happened in. Operations, arguments, boolean
// nodes, rules, subscription cursors and field slots all mark and ask their
// stamps through this one type, so none of them counts in a narrower width
// than the rule set does: a long-running engine goes on giving the same
// answers after 2^31 and 2^32 evaluations.
#ifndef ZQ_RULES_INCLUDE_EVALUATIONSTAMP_H_
#define ZQ_RULES_INCLUDE_EVALUATIONSTAMP_H_

#include <cstdint>

// Evaluations count from 1; 64 bits do not run out in any router's life.
using EvaluationNumber = int64_t;

class EvaluationStamp {
 public:
  void mark(EvaluationNumber n) { last_ = n; }
  bool in(EvaluationNumber n) const { return last_ == n; }

 private:
  // No evaluation is numbered -1, so a stamp never marked matches none.
  EvaluationNumber last_ = -1;
};

#endif  // ZQ_RULES_INCLUDE_EVALUATIONSTAMP_H_
