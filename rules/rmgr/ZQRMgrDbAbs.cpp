/*
 * Resolves names to ids from the application group down to the subscription, each id found serving
 * the lookups after it. A pair is skipped when its name or its id pointer is null, and a null id
 * pointer counts as 0 further down. The first step that fails sets its own error code and ends the
 * work with 0.
 */
#include "rules/rmgr/ZQRMgrDbAbs.h"

int ZQRMgrDbAbs::getIds(const char* appName, int* appId, const char* msgName, int* msgId, const char* ruleName,
                        int* ruleId, const char* subsName, int* subsId) {
  error_->setApplication(kRMgrNoError);
  int result = 1;
  // Each step needs the ids of the steps before it.
  if (appName != nullptr && appId != nullptr && !getApplicationGroupId(appName, appId)) {
    error_->setApplication(kRMgrNoAppGroup);
    return 0;
  }
  if (msgName != nullptr && msgId != nullptr) {
    result = getMessageTypeId(appId ? *appId : 0, msgName, msgId);
    if (!result) {
      error_->setApplication(kRMgrNoMessageType);
      return 0;
    }
  }
  if (ruleName != nullptr && ruleId != nullptr) {
    result = getRuleId(appId ? *appId : 0, msgId ? *msgId : 0, ruleName, ruleId);
    if (!result) {
      error_->setApplication(kRMgrNoRule);
      return 0;
    }
    if (subsName != nullptr && subsId != nullptr) {
      result = getRuleSubscriptionId(appId ? *appId : 0, msgId ? *msgId : 0, *ruleId, subsName, subsId);
      if (!result) error_->setApplication(kRMgrNoSubscription);
    }
    return result;
  }
  // Reached only when no rule was asked for, so the subscription is looked up without a rule id.
  if (subsName != nullptr && subsId != nullptr) {
    result = getSubscriptionId(appId ? *appId : 0, msgId ? *msgId : 0, subsName, subsId);
    if (!result) error_->setApplication(kRMgrNoSubscription);
  }
  return result;
}
