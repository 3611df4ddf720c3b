/*
 * Holds the rules of one application group and message type, evaluates them on a parsed message
 * and hands out the results one at a time. Loading runs a fixed series of database steps, whose
 * rows come in through the add callbacks. An evaluation first runs the operations, which collect
 * directly hit rules and queue boolean nodes in hits_, and then judges those nodes. The result
 * cursors read hits_ afterwards and share its position, so the order in which they are called
 * matters. The evaluation number tells the marks of the current message from older ones.
 */
#include "rules/include/rules.h"

#include <algorithm>
#include <memory>

#include "rules/include/rerror.h"
#include "rules/include/rulesql.h"
#include "sqlapi/DbmsSession.h"
#include "tools/thread/ZQMutexLocker.h"

namespace {

using ListLoader = int (*)(DbmsSession*, long, long, int*, RuleSet*);

// The lists of a rule set in the order their rows rely on: a node and a
// subscription find their rule, an argument its operation, an action its
// subscription among the rows before.
const ListLoader kLoadSteps[] = {dbGetRules,     dbGetOperations,    dbGetBooleans,
                                 dbGetArguments, dbGetSubscriptions, dbGetSubscriptionActions};

}  // namespace

// ---- RuleSet: construction and loading --------------------------------------

RuleSet::RuleSet(long applicationId, long messageTypeId, const char* applicationGroup, const char* messageType)
    : applicationId_(applicationId),
      messageTypeId_(messageTypeId),
      applicationGroup_(applicationGroup, 1, 1),
      messageType_(messageType, 1, 1) {}

// Copies in dependency order: rules first, then operations whose arguments are relinked to the new
// rules, then boolean nodes relinked to the new operations. Another order would leave nothing to
// link to. The copy counts as loaded, so load() returns 1 without touching the database, while the
// results and evaluation number of the source are not taken over.
RuleSet::RuleSet(const RuleSet& other)
    : applicationId_(other.applicationId_),
      messageTypeId_(other.messageTypeId_),
      loaded_(1),
      session_(other.session_),
      applicationGroup_(other.applicationGroup_),
      messageType_(other.messageType_) {
  // Every object keeps its index, because the index is the id by which other objects look it up;
  // gaps stay gaps.
  for (long i = 0; i < other.rules_.capacity(); ++i) {
    if (const Rule* rule = other.rules_.at(i)) rules_.place(i, new Rule(*rule));
  }
  for (long i = 0; i < other.operations_.capacity(); ++i) {
    Operation* operation = other.operations_.at(i);
    if (operation == nullptr) continue;
    auto* copy = new Operation(*operation);
    operations_.place(i, copy);
    copy->relinkArguments(*operation, rules_);
  }
  // A separate pass, since a node may only be relinked once all the operations have been copied.
  for (long i = 0; i < other.rules_.capacity(); ++i) {
    const Rule* rule = other.rules_.at(i);
    if (rule == nullptr) continue;
    for (long seq = 0; seq < rule->booleanNodes().capacity(); ++seq) {
      if (const BooleanNode* node = rule->booleanNode(seq))
        rules_.at(i)->booleanNode(seq)->relinkFrom(*node, operations_);
    }
  }
  // Rules refer to subscriptions by id, not by pointer, so nothing needs relinking here.
  for (long i = 0; i < other.subscriptions_.capacity(); ++i) {
    if (const Subscription* subscription = other.subscriptions_.at(i)) {
      subscriptions_.place(i, new Subscription(*subscription));
    }
  }
}

RuleSet::~RuleSet() = default;

// Without a record, as before the first load or evaluation, the code is dropped and only the
// caller's return value shows the failure.
void RuleSet::fail(long code) {
  if (record_ != nullptr) record_->raise(code);
}

int RuleSet::load(RuleErrorRecord* record, DbmsSession* session) {
  // Stored before the early return, so that even a set already loaded reports later failures to
  // this record.
  record_ = record;
  if (loaded_) return 1;
  if (session == nullptr || !session->ok()) {
    fail(kRuleDeadSession);
    return 0;
  }
  session_ = session;
  loaded_ = 0;
  int resultCode = 0;
  ZQMutex* mutex = session->mutex();
  if (mutex == nullptr || !mutex->isValid()) {
    fail(kRuleDeadSession);
    return 0;
  }
  {
    // One lock spans all the steps and ends before the sorting below, which works on this set
    // alone.
    ZQMutexLocker lock(mutex);
    for (ListLoader step : kLoadSteps) {
      if (!step(session, applicationId_, messageTypeId_, &resultCode, this)) {
        // A step can fail with resultCode still 0, and then a code already raised by an add
        // callback stays in the record.
        if (resultCode != 0) fail(resultCode);
        return 0;
      }
    }
  }
  for (long i = 0; i < operations_.capacity(); ++i) {
    if (Operation* operation = operations_.at(i)) operation->sortArguments();
  }
  loaded_ = 1;
  return 1;
}

// Returns the number of slots added, 1 if n already fits and 0 on failure. Ids start at 0, so id n
// needs n + 1 slots: with a capacity of 10 and n = 25, 16 slots are added.
long RuleSet::growOperations(long n) {
  if (n < 0) {
    fail(kRuleOperationsNotResized);
    return 0;
  }
  const long capacity = operations_.capacity();
  if (n <= capacity) return 1;
  // A count no id can reach: the adds refuse such rows anyway.
  if (n > PointerArray<Operation>::kMaxPlaceId) return 0;
  return operations_.reserveMore(n + 1 - capacity) != 0 ? n - capacity + 1 : 0;
}

// Returns as growOperations does, but grows to n slots exactly: a capacity of 10 and n = 25 add
// 15. Only a negative n raises an error code here.
long RuleSet::growRules(long n) {
  if (n < 0) {
    fail(kRuleRulesNotResized);
    return 0;
  }
  const long capacity = rules_.capacity();
  if (capacity >= n) return 1;
  if (n > PointerArray<Rule>::kMaxPlaceId) return 0;
  return rules_.reserveMore(n - capacity) != 0 ? n - capacity : 0;
}

// The no-hit list is only marked as not built, so its cost falls on the first nextNoHitRule()
// call. With currentAction_ null, nextOption() gives nothing until an action has been handed out.
void RuleSet::resetResults() {
  hits_.startEvaluation();
  noHitList_.clear();
  noHitListBuilt_ = 0;
  currentHitRule_ = nullptr;
  currentAction_ = nullptr;
  fresh_ = true;
}

void RuleSet::clear() {
  operations_.clear();
  rules_.clear();
  subscriptions_.clear();
  loaded_ = 0;
  evaluation_ = 0;
  resetResults();
  // Must follow resetResults(), which sets the flag to 0; an emptied set has no list to build.
  noHitListBuilt_ = 1;
}

int RuleSet::matches(const char* applicationGroup, const char* messageType, long* applicationId,
                     long* messageTypeId) const {
  // Both names must match. Case does not count but a trailing blank in the argument does: a set
  // made for "A" and "B" matches "a" and "b", not "a" and "b ". On a mismatch both ids are set to
  // 0.
  bool same = applicationGroup_.compare(applicationGroup) == 0 && messageType_.compare(messageType) == 0;
  *applicationId = same ? applicationId_ : 0;
  *messageTypeId = same ? messageTypeId_ : 0;
  return same ? 1 : 0;
}

// ---- Loader callbacks --------------------------------------------------------

int RuleSet::addRule(long ruleId, long argumentCount, const char* ruleName) {
  if (ruleId < 0) return 0;
  // A repeated id keeps the first rule and reports success, so the load goes on.
  if (rules_.at(ruleId) != nullptr) return 1;
  auto rule = std::make_unique<Rule>(ruleId, argumentCount, ruleName);
  if (!rules_.place(ruleId, rule.get())) return 0;
  // The array owns the rule only once place() has succeeded; until then the unique_ptr frees it on
  // the way out. The other add callbacks follow the same pattern.
  rule.release();
  return 1;
}

int RuleSet::addOperation(long operationId, const char* fieldName, long operatorId, const char* secondFieldName) {
  auto operation = std::make_unique<Operation>(operationId, fieldName, operatorId, secondFieldName);
  if (!operations_.place(operationId, operation.get())) return 0;
  operation.release();
  return 1;
}

int RuleSet::addBoolean(long ruleId, long seq, const char* booleanOperator, long argumentCount, long parentSeq) {
  Rule* rule = rules_.at(ruleId);
  // A row for an unknown rule is skipped as a success, whereas 0 would stop the load.
  if (rule == nullptr) return 1;
  if (seq <= 0) return 0;  // node 0 would stand for the rule's direct argument
  auto node = std::make_unique<BooleanNode>(booleanOperator, argumentCount, ruleId, parentSeq, seq);
  if (!rule->setBooleanNode(seq, node.get())) return 0;
  node.release();
  return 1;
}

int RuleSet::addArgument(long ruleId, long operationId, const char* value, long whole, const char* fraction,
                         long booleanSeq) {
  // Unlike a node or subscription of an unknown rule, an argument without its operation ends the
  // load. The code tells an id beyond the array from an empty slot within it.
  if (operationId > operations_.capacity()) {
    fail(kRuleOperationIdTooHigh);
    return 0;
  }
  Operation* operation = operations_.at(operationId);
  if (operation == nullptr) {
    fail(kRuleEvaluationFailure2);
    return 0;
  }
  if (!operation->addArgument(ruleId, value, whole, fraction, rules_, booleanSeq)) {
    fail(kRuleLoadFailure1);
    return 0;
  }
  return 1;
}

int RuleSet::addSubscription(long ruleId, long subscriptionId, const char* subscriptionName) {
  Rule* rule = rules_.at(ruleId);
  if (rule == nullptr) return 1;
  // The first row creates the subscription and later rows only link to it, so several rules can
  // share one.
  if (subscriptions_.at(subscriptionId) == nullptr) {
    auto subscription = std::make_unique<Subscription>(subscriptionId, subscriptionName);
    if (!subscriptions_.place(subscriptionId, subscription.get())) {
      fail(kRuleLoadFailure4);
      return 0;
    }
    subscription.release();
  }
  rule->addSubscription(subscriptionId);
  return 1;
}

int RuleSet::addSubscriptionAction(long subscriptionId, long actionSeq, const char* action, long optionSeq,
                                   const char* optionName, const char* optionValue) {
  // An id below 1 is refused, but a valid id that was not loaded is skipped as a success.
  if (subscriptionId < 1) return 0;
  Subscription* subscription = subscriptions_.at(subscriptionId);
  if (subscription == nullptr) return 1;
  return subscription->addAction(actionSeq, action, optionSeq, optionName, optionValue) ? 1 : 0;
}

// ---- Evaluation ----------------------------------------------------------------

int RuleSet::evaluate(RuleErrorRecord* record, FormatterHolder* formatter) {
  record_ = record;
  fields_.setFormatter(formatter);
  // Raising the number makes the marks of earlier evaluations stale without visiting each rule and
  // subscription to clear them.
  ++evaluation_;
  resetResults();
  if (!evaluateOperations()) return 0;
  hits_.rewind();
  judgeQueuedNodes();
  // Judging the nodes used hits_, so the position goes back to the start for the caller's first
  // result.
  hits_.rewind();
  return 1;
}

int RuleSet::evaluateOperations() {
  for (long id = 1; id < operations_.capacity(); ++id) {
    Operation* operation = operations_.at(id);
    if (operation == nullptr) continue;
    if (operation->argumentCount() == 0) {
      operations_.place(id, nullptr);  // never used by a rule: gone for good
      continue;
    }
    // A negative result means failure. The operation's own code is preferred, with a general one
    // when it has set none.
    if (operation->evaluate(hits_, fields_, evaluation_) < 0) {
      fail(operation->errorCode() != 0 ? operation->errorCode() : long{kRuleEvaluationFailure1});
      return 0;
    }
  }
  return 1;
}

// Runs after all the operations, so directly hit rules come before those completed through their
// trees. A rule already hit in this evaluation is skipped, so its tree does not list it again.
void RuleSet::judgeQueuedNodes() {
  while (BooleanNode* node = hits_.nextNode()) {
    Rule* rule = node->rule();
    if (rule == nullptr || rule->hitIn(evaluation_)) continue;
    if (node->onHit(0, evaluation_)) hits_.addHitRule(rule);
  }
}

// ---- Result cursors --------------------------------------------------------------

RULE* RuleSet::endHitWalk() {
  // The rewind lets the next call start the walk again after the null that ends this one.
  hits_.rewind();
  hitRule_ = RULE{};
  return nullptr;
}

// Starts from all the rule ids and strikes out the hit ones. With rules 1 to 4 and the hits 1, 1,
// 2, the list becomes 3, 4; the second 1 is no longer found, hence the check before erasing. The
// rewinds also restart any walk in progress over the hit rules.
void RuleSet::buildNoHitList() {
  for (long id = 1; id < rules_.capacity(); ++id) {
    if (rules_.at(id) != nullptr) noHitList_.push_back(id);
  }
  hits_.rewind();
  while (Rule* rule = hits_.nextHitRule()) {
    auto cell = std::find(noHitList_.begin(), noHitList_.end(), rule->id());
    if (cell != noHitList_.end()) noHitList_.erase(cell);
  }
  hits_.rewind();
  noHitListBuilt_ = 1;
}

RULE* RuleSet::nextNoHitRule() {
  // The same record is refilled on every call, so a caller must copy what it needs first. Ids are
  // used up as they are handed out, and an empty list stays empty until the next evaluation.
  noHitRule_ = RULE{};
  if (!noHitListBuilt_) buildNoHitList();
  if (noHitList_.empty()) return nullptr;
  long id = noHitList_.front();
  noHitList_.erase(noHitList_.begin());
  const Rule* rule = rules_.at(id);
  noHitRule_ = RULE{id, rule != nullptr ? rule->name() : nullptr};
  return &noHitRule_;
}

const Action* RuleSet::advanceActionWalk(long* subscriptionId) {
  // The first call after an evaluation drops any place kept from the previous walk.
  if (fresh_) {
    currentHitRule_ = nullptr;
    currentAction_ = nullptr;
    fresh_ = false;
  }
  for (;;) {
    if (currentHitRule_ == nullptr) {
      currentHitRule_ = hits_.nextHitRule();
      if (currentHitRule_ == nullptr) {
        currentAction_ = nullptr;
        return nullptr;
      }
      subscriptionIndex_ = 0;
    }
    const std::vector<long>& cells = currentHitRule_->subscriptions();
    // The index stays put when an action is found, so the next call asks the same subscription for
    // more. Subscriptions remember what they gave in this evaluation: if two hit rules share one
    // with three actions, the first rule yields all three and the second none.
    for (; subscriptionIndex_ < static_cast<long>(cells.size()); ++subscriptionIndex_) {
      Subscription* subscription = subscriptions_.at(cells[subscriptionIndex_]);
      const Action* action = subscription != nullptr ? subscription->nextAction(evaluation_) : nullptr;
      if (action != nullptr) {
        optionIndex_ = 0;
        currentAction_ = action;
        *subscriptionId = cells[subscriptionIndex_];
        return action;
      }
    }
    currentHitRule_ = nullptr;
  }
}

// Moves the same walk as nextSubscription(): after act1 from here, that call gives act2.
const char* RuleSet::nextAction() {
  long subscriptionId = 0;
  const Action* action = advanceActionWalk(&subscriptionId);
  return action != nullptr ? action->name() : nullptr;
}

SUBSCRIPTION* RuleSet::nextSubscription() {
  long subscriptionId = 0;
  const Action* action = advanceActionWalk(&subscriptionId);
  if (action == nullptr) return nullptr;
  // Cannot be null, as the walk has just taken an action from this subscription.
  const Subscription* subscription = subscriptions_.at(subscriptionId);
  subscription_ = SUBSCRIPTION{subscriptionId, action->name(), subscription->name()};
  return &subscription_;
}

OPTIONPAIR* RuleSet::nextOption() {
  // Covers the options of the action handed out last. Moving to another action resets the index,
  // so options not yet read are passed over.
  if (currentAction_ == nullptr || optionIndex_ >= currentAction_->options().count()) return nullptr;
  const ActionOption* option = currentAction_->options().at(optionIndex_++);
  option_ = OPTIONPAIR{option->number(), option->name(), option->value()};
  return &option_;
}
