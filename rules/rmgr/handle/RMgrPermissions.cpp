/*
 * Guards rules and subscriptions by asking the permission module about the component each one is
 * registered as. The names are turned into a component key that includes the node name, and that
 * key is used for the access check or the registration. While the handle's lookup depth is above
 * 0, the node name, the granted accesses and the module's ids are kept in the handle and used
 * again. Failures of the module end up in the handle's error record, some of them translated into
 * rule-management codes.
 */
#include "rules/rmgr/handle/RMgrPermissions.h"

#include <string>

#include "formatter/fmgr/FMgrText.h"
#include "rules/rmgr/handle/RMgrHandleState.h"
#include "rules/rmgr/perm/ZQPermission.h"

namespace {

// The key under which a granted access is kept while lookups are kept.
std::string grantedKey(const RMgrComponentNames& names, RMgrAccess access) {
  std::string key = names.kind == RMgrComponent::kRule ? "R" : "S";
  // The line break after each part keeps names from running together: "AB" with "C" and "A" with
  // "BC" give different keys. A null part counts as empty. Read on a rule gives "R", the three
  // parts, then "r".
  for (const char* part : {names.appGroup, names.msgType, names.name}) {
    key += part != nullptr ? part : "";
    key += '\n';
  }
  key += access == RMgrAccess::kRead ? 'r' : 'u';
  return key;
}

}  // namespace

int rmgrComponentKey(ZQRMgrHandle* handle, const RMgrComponentNames& names, ZQPermKey* key) {
  ZQSecurityError failure;
  char node[33] = "";
  RMgrLookups& lookups = handle->lookups;
  if (lookups.depth > 0 && !lookups.node.empty()) {
    copyText(node, sizeof node, lookups.node.c_str());
  } else if (!ZQPermission::getNode(handle->session, &failure, node)) {
    handle->error.set(failure.kind, failure.code(), kRMgrFromPermissions);
    return 0;
  } else if (lookups.depth > 0) {
    lookups.node = node;
  }
  key->setComponent(names.kind == RMgrComponent::kRule ? kZQPermTypeRule : kZQPermTypeSubscription, names.name,
                    names.msgType, names.appGroup, node);
  return 1;
}

ZQPermLookups* rmgrKeptPermissionIds(ZQRMgrHandle* handle) {
  return handle->lookups.depth > 0 ? &handle->lookups.permissionIds : nullptr;
}

int rmgrCheckAccess(ZQRMgrHandle* handle, const RMgrComponentNames& names, RMgrAccess access) {
  RMgrLookups& lookups = handle->lookups;
  // Only grants are kept, so a refused access is asked for again on the next call.
  if (lookups.depth > 0 && lookups.granted.count(grantedKey(names, access)) > 0) return 1;
  ZQPermKey key;
  if (!rmgrComponentKey(handle, names, &key)) return 0;
  ZQSecurityError failure;
  int componentId = 0;
  int allowed = 0;
  ZQPermLookups* kept = rmgrKeptPermissionIds(handle);
  int checked = access == RMgrAccess::kRead
                    ? ZQPermission::canRead(handle->session, &failure, &key, componentId, allowed, kept)
                    : ZQPermission::canUpdate(handle->session, &failure, &key, componentId, allowed, kept);
  int deniedCode = access == RMgrAccess::kRead ? kRMgrNoReadPermission : kRMgrNoUpdatePermission;
  // Two separate answers: `checked` is 0 when the module failed to give a result, `allowed` is 0
  // when it gave one and the access is not granted.
  if (!checked) {
    rmgrRecordPermissionError(&handle->error, failure, names.kind, deniedCode);
    return 0;
  }
  if (!allowed) {
    handle->error.setApplication(deniedCode);
    return 0;
  }
  if (lookups.depth > 0) lookups.granted.insert(grantedKey(names, access));
  return 1;
}

int rmgrRegisterComponent(ZQRMgrHandle* handle, const RMgrComponentNames& names) {
  ZQPermKey key;
  if (!rmgrComponentKey(handle, names, &key)) return 0;
  ZQSecurityError failure;
  if (ZQPermission::registerComponent(handle->session, &failure, &key, rmgrKeptPermissionIds(handle))) {
    // Its owner, the current user, may read and update it.
    if (handle->lookups.depth > 0) {
      handle->lookups.granted.insert(grantedKey(names, RMgrAccess::kRead));
      handle->lookups.granted.insert(grantedKey(names, RMgrAccess::kUpdate));
    }
    return 1;
  }
  rmgrRecordPermissionError(&handle->error, failure, names.kind);
  return 0;
}

void rmgrRecordPermissionError(ZQRMgrError* error, const ZQSecurityError& failure, RMgrComponent kind, int deniedCode) {
  int code = failure.code();
  if (code == kZQSecComponentLoad) {
    error->setApplication(kind == RMgrComponent::kRule ? kRMgrNoRule : kRMgrNoSubscription);
  } else if (deniedCode != 0 && (code == kZQSecPermNotFound || code == kZQSecUnknownUser)) {
    error->setApplication(deniedCode);
  } else {
    error->set(failure.kind, code, kRMgrFromPermissions);
  }
}
