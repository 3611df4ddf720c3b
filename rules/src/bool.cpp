/*
 * Decides when a boolean node of a rule is satisfied within one evaluation. Arguments that trigger
 * the node count their hits first; onHit then checks the arguments the node keeps itself and adds
 * satisfied children. A satisfied node reports to its parent, and one without a parent makes the
 * rule hit. Counts belong to an evaluation number and restart when a new one arrives.
 */
#include "rules/include/bool.h"

#include <cstring>

#include "rules/include/args.h"
#include "rules/include/oper.h"
#include "rules/include/rules.h"

BooleanNode::BooleanNode(const char* operatorText, long required, long ruleId, long parentSeq, long seq)
    : parentSeq_(static_cast<int32_t>(parentSeq)),
      required_(static_cast<int32_t>(required)),
      triggerCount_(static_cast<int32_t>(required)),
      ruleId_(static_cast<int32_t>(ruleId)),
      seq_(static_cast<int32_t>(seq)) {
  if (operatorText != nullptr) std::strncpy(operatorText_, operatorText, kOperatorSize);
}

BooleanNode::BooleanNode(const BooleanNode& other)
    : parentSeq_(other.parentSeq_),
      required_(other.required_),
      triggerCount_(other.triggerCount_),
      ruleId_(other.ruleId_),
      firstArgumentPending_(other.firstArgumentPending_),
      seq_(other.seq_) {
  std::memcpy(operatorText_, other.operatorText_, sizeof operatorText_);
}

BooleanNode::~BooleanNode() = default;

// With 3 required and the first argument pending, the first returns 0 and becomes the trigger, the
// trigger count drops to 1, and later arguments are kept for scanning. With 1 required nothing
// changes, so every argument triggers the node.
int BooleanNode::addArgument(Argument* argument) {
  if (!firstArgumentPending_ && triggerCount_ != 0) {
    if (argument != nullptr) ownArguments_.append(argument);
    return 1;
  }
  if (triggerCount_ > 1) {
    firstArgumentPending_ = 0;
    triggerCount_ = 1;
  }
  return 0;
}

void BooleanNode::startEvaluation(EvaluationNumber n, int32_t hits) {
  counted_.mark(n);
  failed_ = satisfied_ = scanned_ = 0;
  hitCount_ = hits;
}

bool BooleanNode::ruleHitIn(EvaluationNumber n) const { return rule_ != nullptr && rule_->hitIn(n); }

int BooleanNode::trigger(EvaluationNumber n) {
  if (ruleHitIn(n)) return 0;
  if (counted_.in(n)) {
    ++hitCount_;
  } else {
    startEvaluation(n, 1);
  }
  // Equality, not "at least", keeps a further hit from queueing the node again.
  return hitCount_ == triggerCount_ ? 1 : 0;
}

void BooleanNode::scanArguments(EvaluationNumber n) {
  for (long i = 0; i < ownArguments_.count(); ++i) {
    if (!ownArguments_.at(i)->hitIn(n)) {
      failed_ = 1;
      return;
    }
    ++hitCount_;
  }
}

int BooleanNode::onHit(int fromChild, EvaluationNumber n) {
  if (!counted_.in(n)) startEvaluation(n, 0);
  if (satisfied_ || failed_) return 0;
  // A node that no rule linked can never make a rule hit.
  if (rule_ == nullptr || ruleHitIn(n)) return 0;
  if (fromChild) {
    // The kept arguments are counted once per evaluation, whichever of a trigger or a child comes
    // first; a second scan would count them twice.
    if (!scanned_) {
      if (required_ == 1) satisfied_ = 1;
      scanned_ = 1;
      scanArguments(n);
    }
    ++hitCount_;
  } else if (!scanned_) {
    scanned_ = 1;
    if (required_ <= hitCount_) {
      satisfied_ = 1;
    } else {
      scanArguments(n);
    }
  }
  if (required_ <= hitCount_) satisfied_ = 1;
  if (!satisfied_) return 0;
  if (parent_ != nullptr) return parent_->onHit(1, n);
  return rule_->setHit(n);
}

// Finds each copied argument by its operation id and index, so Operation::relinkArguments must
// have set those places on the source arguments before.
void BooleanNode::relinkFrom(const BooleanNode& source, const PointerArray<Operation>& operations) {
  for (long i = 0; i < source.ownArguments_.count(); ++i) {
    const Argument* original = source.ownArguments_.at(i);
    if (original == nullptr || original->operationId() < 0 || original->index() < 0) continue;
    const Operation* operation = operations.at(original->operationId());
    Argument* copy = operation != nullptr ? operation->argument(original->index()) : nullptr;
    if (copy != nullptr) ownArguments_.append(copy);
  }
}
