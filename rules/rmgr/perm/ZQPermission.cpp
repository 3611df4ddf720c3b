/*
 * Decides who may read, change or own a component, and writes the rows that say so. Apart from
 * getNode, the functions work through a ZQPermAccess: for checks and grants the component is fixed
 * first, then a participant is chosen, then attributes are read or written for that pair. canRead
 * and canUpdate share checkAccess, and isOwner builds on canUpdate. The error record is cleared on
 * entry, so it tells of the current call alone.
 */
#include "rules/rmgr/perm/ZQPermission.h"

#include <cstring>
#include <string_view>

#include "rules/rmgr/perm/ZQPermAccess.h"

namespace {

// The access check of one attribute; a refusal succeeds with `deniedCode`.
int checkAccess(DbmsSession* session, ZQSecurityError* error, ZQPermKey* key, const char* attrName, int deniedCode,
                int& componentId, int& allowed, ZQPermLookups* kept) {
  if (error == nullptr) return 0;
  error->clear();
  allowed = 0;
  ZQPermAccess access(session, error, kept);
  if (!access.findComponent(key)) return 0;
  // Handed out before the check is decided, so a caller has the id even when access is refused; an
  // unknown component leaves the argument as it was.
  componentId = access.componentId();
  // PUBLIC first: its grant holds for every user.
  if (access.usePublic() && access.holdsGranted(attrName)) {
    allowed = 1;
    error->clear();
    return 1;
  }
  // PUBLIC granting nothing is no failure, so its code goes before the user's own row is asked.
  // With Update at "DenyAll" for PUBLIC and "Granted" for the user, allowed ends as 1.
  error->clear();
  ZQPermRecord record = ZQPermRecord::of(attrName, "");
  if (!access.useCurrentUser() || !access.readPermission(&record)) return 0;
  allowed = std::strcmp(record.attrValue, kZQPermGranted) == 0;
  if (allowed) {
    error->clear();
  } else {
    error->set(kZQSecKindApplication, deniedCode);
  }
  return 1;
}

// Whether the current user holds "Owner" on the access's component; a user
// who is no participant, or has no owner row, is not the owner.
bool currentUserOwns(ZQPermAccess& access, ZQSecurityError* error) {
  bool owner = access.useCurrentUser() && access.holdsGranted(kZQPermOwner);
  // Drops the code of a failed lookup as well, so callers set their own refusal code after this
  // call.
  error->clear();
  return owner;
}

// Whether a record's field holds one of two texts; the field is read only
// within its width, terminated or not.
template <size_t N>
bool isOneOf(const char (&field)[N], std::string_view a, std::string_view b) {
  std::string_view text(field, strnlen(field, N));
  // The whole text must match, case included: "read" is not "Read".
  return text == a || text == b;
}

}  // namespace

int ZQPermission::getNode(DbmsSession* session, ZQSecurityError* error, char name[33]) {
  if (error == nullptr) return 0;
  error->clear();
  std::unique_ptr<ZQPermDbAbs> store(createPermDb(session, error));
  return store != nullptr && store->getNode(name);
}

int ZQPermission::canRead(DbmsSession* session, ZQSecurityError* error, ZQPermKey* key, int& componentId, int& allowed,
                          ZQPermLookups* kept) {
  return checkAccess(session, error, key, kZQPermRead, kZQSecNoReadPermission, componentId, allowed, kept);
}

int ZQPermission::canUpdate(DbmsSession* session, ZQSecurityError* error, ZQPermKey* key, int& componentId,
                            int& allowed, ZQPermLookups* kept) {
  return checkAccess(session, error, key, kZQPermUpdate, kZQSecNoUpdatePermission, componentId, allowed, kept);
}

int ZQPermission::isOwner(DbmsSession* session, ZQSecurityError* error, ZQPermKey* key, int& componentId, int& owner,
                          ZQPermLookups* kept) {
  if (error == nullptr) return 0;
  error->clear();
  owner = 0;
  int allowed = 0;
  // Both steps ask for the current user.
  ZQPermLookups local;
  // The local lookups live until the return, so the user id found by canUpdate serves the second
  // access too.
  if (kept == nullptr) kept = &local;
  if (!canUpdate(session, error, key, componentId, allowed, kept)) {
    // Only an unknown user is turned into the ownership code; an unknown component or a missing
    // row keeps the code canUpdate set.
    if (error->code() == kZQSecUnknownUser) error->set(kZQSecKindApplication, kZQSecNotOwnerToDelete);
    return 0;
  }
  if (!allowed) {
    error->set(kZQSecKindApplication, kZQSecNoUpdatePermission);
    return 0;
  }
  ZQPermAccess access(session, error, kept);
  // canUpdate has already resolved the key, so its id is reused instead of a second search.
  access.setComponentId(componentId);
  owner = currentUserOwns(access, error);
  if (!owner) error->set(kZQSecKindApplication, kZQSecNotOwnerToDelete);
  return 1;
}

int ZQPermission::registerComponent(DbmsSession* session, ZQSecurityError* error, ZQPermKey* key, ZQPermLookups* kept) {
  if (error == nullptr) return 0;
  error->clear();
  ZQPermLookups local;
  if (kept == nullptr) kept = &local;
  ZQPermAccess access(session, error, kept);
  if (!access.addComponent(key)) return 0;
  // A second access on the same component keeps the user chosen while the first keeps PUBLIC, so
  // the grants below can alternate between them.
  ZQPermAccess user(session, error, kept);
  user.setComponentId(access.componentId());
  if (!access.addPublic() || !user.addCurrentUser()) return 0;
  // The chain stops at the first failure and leaves that step's code in the record; steps already
  // done are not undone here, so the caller must settle the transaction.
  if (!user.addPermission(kZQPermOwner, kZQPermGranted) || !access.addPermission(kZQPermRead, kZQPermGranted) ||
      !access.addPermission(kZQPermUpdate, kZQPermDenyAll) || !user.addPermission(kZQPermRead, kZQPermGranted) ||
      !user.addPermission(kZQPermUpdate, kZQPermGranted))
    return 0;
  error->clear();
  return 1;
}

int ZQPermission::setPermission(DbmsSession* session, ZQSecurityError* error, ZQPermKey* key, ZQPermRecord* record,
                                ZQPermLookups* kept) {
  if (error == nullptr) return 0;
  error->clear();
  // The null tests come first because isOneOf reads the record's fields. "Owner" is refused here,
  // so ownership cannot be granted this way.
  if (key == nullptr || record == nullptr || !isOneOf(record->attrName, kZQPermRead, kZQPermUpdate) ||
      !isOneOf(record->attrValue, kZQPermGranted, kZQPermDenyAll)) {
    error->set(kZQSecKindApplication, kZQSecUpdatePermParams);
    return 0;
  }
  ZQPermAccess access(session, error, kept);
  if (!access.findComponent(key)) return 0;
  // Besides guarding the write, this leaves the current user chosen in the access, and that is the
  // participant setPermission then writes for.
  if (!currentUserOwns(access, error)) {
    error->set(kZQSecKindApplication, kZQSecNotOwnerToGrant);
    return 0;
  }
  if (!access.setPermission(record)) return 0;
  error->clear();
  return 1;
}

int ZQPermission::renameComponent(DbmsSession* session, ZQSecurityError* error, ZQPermKey* oldKey, ZQPermKey* newKey,
                                  ZQPermLookups* kept) {
  if (error == nullptr) return 0;
  error->clear();
  ZQPermAccess access(session, error, kept);
  return access.renameComponent(oldKey, newKey);
}

// Takes an id already resolved, such as the one isOwner hands out, and does not ask about
// ownership itself; the caller checks that first.
int ZQPermission::deleteComponent(DbmsSession* session, ZQSecurityError* error, int componentId) {
  if (error == nullptr) return 0;
  error->clear();
  ZQPermAccess access(session, error);
  access.setComponentId(componentId);
  return access.deleteComponent();
}
