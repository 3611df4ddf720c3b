// The handle operations that go through the rule builder: arguments, the
// expression text of a rule, actions and options.
#include "rules/rmgr/builder/ZQRMgrRuleBuilder.h"
#include "rules/rmgr/handle/RMgrHandleState.h"
#include "rules/rmgr/handle/RMgrPermissions.h"
#include "rules/rmgr/handle/ZQRMgrHandle.h"

// Guards the calls that read or change a rule's text, arguments, actions and options, and hands
// them to a rule builder. Each function returns 0 at once for a null handle, since there is no
// error record to write to. It then resets the handle's application error, so that no code from an
// earlier call remains, checks its arguments, asks for access and only then reaches the store. The
// builder is made per call over the handle's own store and error record.
int ZQRMgrReadExpression(ZQRMgrHandle* handle, ZQRMgrKey* key, ZQRMgrExpression* expression) {
  if (handle == nullptr) return 0;
  handle->error.setApplication(kRMgrNoError);
  if (!isMarked(key) || expression == nullptr) return ZQRMgrRefuse(handle, kRMgrBadRule);
  if (!rmgrCheckAccess(handle, rmgrRuleNames(key), RMgrAccess::kRead)) return 0;
  ZQRMgrRuleBuilder builder(handle->store.get(), &handle->error);
  return builder.readExpression(key, expression);
}

int ZQRMgrAddArgument(ZQRMgrHandle* handle, ZQRMgrKey* key, ZQRMgrArgument* argument) {
  if (handle == nullptr) return 0;
  handle->error.setApplication(kRMgrNoError);
  if (!isMarked(key) || !isMarked(argument)) return ZQRMgrRefuse(handle, kRMgrBadArgument);
  if (!rmgrCheckAccess(handle, rmgrRuleNames(key), RMgrAccess::kUpdate)) return 0;
  ZQRMgrRuleBuilder builder(handle->store.get(), &handle->error);
  return builder.addArgument(key, argument);
}

int ZQRMgrAddAction(ZQRMgrHandle* handle, ZQRMgrActionKey* key, ZQRMgrValue* value, int* sequence) {
  if (handle == nullptr) return 0;
  handle->error.setApplication(kRMgrNoError);
  if (!isMarked(key) || !isMarked(value) || sequence == nullptr) return ZQRMgrRefuse(handle, kRMgrBadAction);
  // Access is asked for by the names of the subscription in the key, where the rule calls above
  // use the names of the rule. The marks are checked first because the names are taken out of the
  // key.
  if (!rmgrCheckAccess(handle, rmgrSubscriptionNames(key), RMgrAccess::kUpdate)) return 0;
  return ZQRMgrRuleBuilder(handle->store.get(), &handle->error).addAction(key, value, sequence);
}

int ZQRMgrAddOption(ZQRMgrHandle* handle, ZQRMgrOptionKey* key, ZQRMgrValue* value) {
  if (handle == nullptr) return 0;
  handle->error.setApplication(kRMgrNoError);
  if (!isMarked(key) || !isMarked(value)) return ZQRMgrRefuse(handle, kRMgrBadOption);
  if (!rmgrCheckAccess(handle, rmgrSubscriptionNames(key), RMgrAccess::kUpdate)) return 0;
  return ZQRMgrRuleBuilder::addOptionOnce(handle->store.get(), &handle->error, key, value);
}
