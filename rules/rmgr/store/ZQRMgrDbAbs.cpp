/*
 * Turns names into ids step by step, from application group through message type to rule and
 * subscription, with an optional memory in front of the database look-ups. getIds drives the four
 * private helpers; each tries its map first while keeping is on, then calls the virtual look-up
 * that a derived store supplies. Only ids that were found are remembered, so a missed name is
 * queried again next time.
 */
#include "rules/rmgr/store/ZQRMgrDbAbs.h"

// A step without both name and out-parameter is skipped, and later steps use what the caller left
// there, or 0 for a null pointer: with msgName null and *msgId 12, the rule is sought under
// message type 12. Ids written before a failing step stay written.
int ZQRMgrDbAbs::getIds(const char* appName, int* appId, const char* msgName, int* msgId, const char* ruleName,
                        int* ruleId, const char* subsName, int* subsId) {
  error_->setApplication(kRMgrNoError);
  int result = 1;
  // Each step needs the ids of the steps before it.
  if (appName != nullptr && appId != nullptr && !groupId(appName, appId)) {
    error_->setApplication(kRMgrNoAppGroup);
    return 0;
  }
  if (msgName != nullptr && msgId != nullptr) {
    result = messageTypeId(appId ? *appId : 0, msgName, msgId);
    if (!result) {
      error_->setApplication(kRMgrNoMessageType);
      return 0;
    }
  }
  if (ruleName != nullptr && ruleId != nullptr) {
    // The parameter ruleId hides the method of that name, hence this->.
    result = this->ruleId(appId ? *appId : 0, msgId ? *msgId : 0, ruleName, ruleId);
    if (!result) {
      error_->setApplication(kRMgrNoRule);
      return 0;
    }
    if (subsName != nullptr && subsId != nullptr) {
      result = subscriptionId(appId ? *appId : 0, msgId ? *msgId : 0, *ruleId, subsName, subsId);
      if (!result) error_->setApplication(kRMgrNoSubscription);
    }
    return result;
  }
  if (subsName != nullptr && subsId != nullptr) {
    result = subscriptionId(appId ? *appId : 0, msgId ? *msgId : 0, 0, subsName, subsId);
    if (!result) error_->setApplication(kRMgrNoSubscription);
  }
  return result;
}

void ZQRMgrDbAbs::keepNameIds(bool keep) {
  keepNameIds_ = keep;
  if (keep) return;
  groupIds_.clear();
  messageTypeIds_.clear();
  forgetRowIds();
}

int ZQRMgrDbAbs::ruleId(int appId, int msgId, const char* name, int* out) {
  // The third part stays 0 because a rule has no parent rule.
  auto key = std::make_tuple(appId, msgId, 0, std::string(name));
  if (keepNameIds_) {
    auto found = ruleIds_.find(key);
    if (found != ruleIds_.end()) {
      *out = found->second;
      return 1;
    }
  }
  if (!getRuleId(appId, msgId, name, out)) return 0;
  if (keepNameIds_) ruleIds_[key] = *out;
  return 1;
}

// Of the rule's linked subscriptions when ruleId is not 0, else of the
// message type's.
int ZQRMgrDbAbs::subscriptionId(int appId, int msgId, int ruleId, const char* name, int* out) {
  // With ruleId in the key, a subscription kept for the message type (0) never answers for rule 5,
  // to which it may not be linked.
  auto key = std::make_tuple(appId, msgId, ruleId, std::string(name));
  if (keepNameIds_) {
    auto found = subscriptionIds_.find(key);
    if (found != subscriptionIds_.end()) {
      *out = found->second;
      return 1;
    }
  }
  int found =
      ruleId != 0 ? getRuleSubscriptionId(appId, msgId, ruleId, name, out) : getSubscriptionId(appId, msgId, name, out);
  if (!found) return 0;
  if (keepNameIds_) subscriptionIds_[key] = *out;
  return 1;
}

int ZQRMgrDbAbs::groupId(const char* name, int* out) {
  if (keepNameIds_) {
    auto found = groupIds_.find(name);
    if (found != groupIds_.end()) {
      *out = found->second;
      return 1;
    }
  }
  if (!getApplicationGroupId(name, out)) return 0;
  if (keepNameIds_) groupIds_[name] = *out;
  return 1;
}

int ZQRMgrDbAbs::messageTypeId(int appId, const char* name, int* out) {
  if (keepNameIds_) {
    // Pairing the name with its group keeps equal names in different groups apart.
    auto found = messageTypeIds_.find({appId, name});
    if (found != messageTypeIds_.end()) {
      *out = found->second;
      return 1;
    }
  }
  if (!getMessageTypeId(appId, name, out)) return 0;
  if (keepNameIds_) messageTypeIds_[{appId, name}] = *out;
  return 1;
}
