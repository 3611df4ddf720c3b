// BooleanNode: one node of a rule's condition tree. Its children are
// arguments (rows whose boolean sequence number is the node's) and child
// nodes (nodes whose parent sequence number is the node's); the node is
// satisfied when `required` of its children hit.
//
// Hits rise by counting, stamped with the evaluation number so that nothing
// is reset between evaluations. Each argument of a node is either a trigger
// (its hit counts toward queueing the node for judging) or scanned (looked
// at when the node is judged):
//   - a leaf with required 1: every argument triggers, one hit queues it;
//   - a leaf with required n > 1: the first argument is the one trigger and
//     the others are scanned in load order;
//   - a parent with required n > 1: its arguments' hits are only counted
//     (trigger count 0) and its child nodes drive it;
//   - a parent with required 1: every argument triggers.
#ifndef ZQ_RULES_INCLUDE_BOOL_H_
#define ZQ_RULES_INCLUDE_BOOL_H_

#include <cstdint>

#include "rules/include/EvaluationStamp.h"
#include "rules/include/PointerArray.h"

class Argument;
class Operation;
class Rule;

class BooleanNode {
 public:
  static constexpr int kOperatorSize = 33;

  // The operator text is kept as delivered (33 bytes at most) and never
  // consulted.
  BooleanNode(const char* operatorText, long required, long ruleId, long parentSeq, long seq);
  // Copies the node's definition; its links are made again by its rule and
  // by relinkFrom.
  BooleanNode(const BooleanNode& other);
  ~BooleanNode();

  // 1: the node keeps the argument to scan; 0: the argument is a trigger and
  // the caller lists this node among its trigger nodes.
  int addArgument(Argument* argument);
  // A trigger argument hit in evaluation n; 1 when the node must now be
  // queued for judging.
  int trigger(EvaluationNumber n);
  // Judges the node (fromChild: a child node became satisfied); 1 when the
  // judgement ended with the rule hit.
  int onHit(int fromChild, EvaluationNumber n);
  // Copying a rule set: scans the copies of the source node's scanned
  // arguments, found by operation id and index among the copied operations.
  void relinkFrom(const BooleanNode& source, const PointerArray<Operation>& operations);

  // Set by the rule when it links its nodes.
  void linkTo(BooleanNode* parent, Rule* rule) {
    parent_ = parent;
    rule_ = rule;
  }
  // A parent of several required children counts its arguments' hits only.
  void countChildren() {
    firstArgumentPending_ = 0;
    triggerCount_ = 0;
  }

  long seq() const { return seq_; }
  long parentSeq() const { return parentSeq_; }
  long required() const { return required_; }
  long ruleId() const { return ruleId_; }
  const char* operatorText() const { return operatorText_; }
  BooleanNode* parent() const { return parent_; }
  Rule* rule() const { return rule_; }

 private:
  // Starts the node's counts of evaluation n.
  void startEvaluation(EvaluationNumber n, int32_t hits);
  bool ruleHitIn(EvaluationNumber n) const;
  // Counts the scanned arguments hit in evaluation n up to the first that was not.
  void scanArguments(EvaluationNumber n);

  char operatorText_[kOperatorSize + 1] = {};
  BooleanNode* parent_ = nullptr;
  int32_t parentSeq_;
  int32_t required_;
  int32_t triggerCount_;
  int32_t hitCount_ = 0;
  // The evaluation the counts below belong to.
  EvaluationStamp counted_;
  int32_t ruleId_;
  Rule* rule_ = nullptr;
  PointerArray<Argument, false> ownArguments_;
  int failed_ = 0;
  int satisfied_ = 0;
  int scanned_ = 0;
  int firstArgumentPending_ = 1;
  int32_t seq_;
};

#endif  // ZQ_RULES_INCLUDE_BOOL_H_
