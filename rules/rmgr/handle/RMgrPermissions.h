// The handle's side of the component permissions: the component key of a
// rule or a subscription, the Read and Update checks, registration of new
// components, and how the permission module's codes become the handle's.
#ifndef ZQ_RULES_RMGR_HANDLE_RMGRPERMISSIONS_H_
#define ZQ_RULES_RMGR_HANDLE_RMGRPERMISSIONS_H_

#include "rules/rmgr/perm/ZQPermKey.h"
#include "rules/rmgr/perm/ZQPermLookups.h"
#include "rules/rmgr/records/ZQRMgrRecords.h"

struct ZQRMgrHandle;
class ZQRMgrError;
struct ZQSecurityError;

enum class RMgrComponent { kRule, kSubscription };

enum class RMgrAccess { kRead, kUpdate };

// Names of a component: the rule or subscription, its message type and its
// application group.
struct RMgrComponentNames {
  RMgrComponent kind;
  const char* name;
  const char* msgType;
  const char* appGroup;
};

inline RMgrComponentNames rmgrRuleNames(const ZQRMgrKey* key) {
  return {RMgrComponent::kRule, key->ruleName, key->msgType, key->appGroup};
}

// The subscription of a subscription, action or option key.
template <class Key>
RMgrComponentNames rmgrSubscriptionNames(const Key* key) {
  return {RMgrComponent::kSubscription, key->subsName, key->msgType, key->appGroup};
}

// The four-level key of the component, the node name read from the store;
// 0 with the handle's error set when the node cannot be read.
int rmgrComponentKey(ZQRMgrHandle* handle, const RMgrComponentNames& names, ZQPermKey* key);

// The permission module's ids kept by the handle's current manager call;
// null outside one, so that each handle call looks them up itself.
ZQPermLookups* rmgrKeptPermissionIds(ZQRMgrHandle* handle);

// 1 when the current user holds the access as "Granted"; otherwise the
// handle's error tells why (-2656 or -2657 when refused) and the result is 0.
int rmgrCheckAccess(ZQRMgrHandle* handle, const RMgrComponentNames& names, RMgrAccess access);

// Registers a new component owned by the current user.
int rmgrRegisterComponent(ZQRMgrHandle* handle, const RMgrComponentNames& names);

// Records a failure of the permission module: an unknown component becomes
// "rule / subscription name does not exist"; a user without participant or
// permission row becomes `deniedCode` when one is given; every other code
// stays the module's (source 3).
void rmgrRecordPermissionError(ZQRMgrError* error, const ZQSecurityError& failure, RMgrComponent kind,
                               int deniedCode = 0);

#endif  // ZQ_RULES_RMGR_HANDLE_RMGRPERMISSIONS_H_
