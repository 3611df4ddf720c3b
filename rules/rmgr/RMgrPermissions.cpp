/*
 * Decides whether a session may read or update a rule or subscription, and registers such
 * components with the permission store. Both paths first build the component's key from its names
 * and the session's node, then call ZQPermission. Each answers 1 or 0, and a 0 leaves its reason
 * in the handle's error.
 */
#include "rules/rmgr/RMgrPermissions.h"

#include "rules/rmgr/RMgrHandleState.h"
#include "rules/rmgr/ZQPermission.h"

int rmgrComponentKey(ZQRMgrHandle* handle, const RMgrComponentNames& names, ZQPermKey* key) {
  ZQSecurityError failure;
  char node[33] = "";
  if (!ZQPermission::getNode(handle->session, &failure, node)) {
    handle->error.set(failure.kind, failure.code(), kRMgrFromPermissions);
    return 0;
  }
  key->setComponent(names.kind == RMgrComponent::kRule ? kZQPermTypeRule : kZQPermTypeSubscription, names.name,
                    names.msgType, names.appGroup, node);
  return 1;
}

int rmgrCheckAccess(ZQRMgrHandle* handle, const RMgrComponentNames& names, RMgrAccess access) {
  ZQPermKey key;
  if (!rmgrComponentKey(handle, names, &key)) return 0;
  ZQSecurityError failure;
  int componentId = 0;
  int allowed = 0;
  int checked = access == RMgrAccess::kRead
                    ? ZQPermission::canRead(handle->session, &failure, &key, componentId, allowed)
                    : ZQPermission::canUpdate(handle->session, &failure, &key, componentId, allowed);
  int deniedCode = access == RMgrAccess::kRead ? kRMgrNoReadPermission : kRMgrNoUpdatePermission;
  // A check that could not be completed carries its cause in failure; a completed check that
  // refuses has only deniedCode to report.
  if (!checked) {
    rmgrRecordPermissionError(&handle->error, failure, names.kind, deniedCode);
    return 0;
  }
  if (!allowed) {
    handle->error.setApplication(deniedCode);
    return 0;
  }
  return 1;
}

int rmgrRegisterComponent(ZQRMgrHandle* handle, const RMgrComponentNames& names) {
  ZQPermKey key;
  if (!rmgrComponentKey(handle, names, &key)) return 0;
  ZQSecurityError failure;
  if (ZQPermission::registerComponent(handle->session, &failure, &key)) return 1;
  rmgrRecordPermissionError(&handle->error, failure, names.kind);
  return 0;
}

// A component load failure is tested first, so it reports a missing rule or subscription even when
// deniedCode is given. A deniedCode of 0 turns off the denial mapping: an unknown user on a read
// check becomes kRMgrNoReadPermission, but with 0 keeps its own kind and code.
void rmgrRecordPermissionError(ZQRMgrError* error, const ZQSecurityError& failure, RMgrComponent kind,
                               int deniedCode) {
  int code = failure.code();
  if (code == kZQSecComponentLoad) {
    error->setApplication(kind == RMgrComponent::kRule ? kRMgrNoRule : kRMgrNoSubscription);
  } else if (deniedCode != 0 && (code == kZQSecPermNotFound || code == kZQSecUnknownUser)) {
    error->setApplication(deniedCode);
  } else {
    error->set(failure.kind, code, kRMgrFromPermissions);
  }
}
