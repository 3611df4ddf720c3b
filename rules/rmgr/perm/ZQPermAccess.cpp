/*
 * Keeps a current component and a current participant in front of a permission store, so that
 * callers need not carry the ids. A find or add call fills an id, and the permission calls then
 * work on that pair. Both ids start at 0, so a component and a participant must be chosen first.
 */
#include "rules/rmgr/perm/ZQPermAccess.h"

#include <cstring>

#include "rules/rmgr/perm/ZQSecurityError.h"

namespace {

constexpr const char* kGrantIdType = "GRANT_ID";

}  // namespace

ZQPermAccess::ZQPermAccess(DbmsSession* session, ZQSecurityError* error, ZQPermLookups* kept)
    : error_(error), store_(createPermDb(session, error, kept)), componentId_(0), participantId_(0) {}

int ZQPermAccess::findComponent(ZQPermKey* key) {
  return ready() && store_->findComponent(ZQPermKey::kLevels, key, componentId_);
}

int ZQPermAccess::addComponent(ZQPermKey* key) {
  if (!ready() || key == nullptr) return 0;
  int grantId = 0;
  if (!store_->nextId(kGrantIdType, grantId)) return 0;
  // The rows go in from level 1 to the last under one grant id. If level 3 fails, the rows of
  // levels 1 and 2 stay in the caller's transaction, and componentId_ keeps its old value.
  for (int level = 1; level <= ZQPermKey::kLevels; ++level) {
    int hierarchyId = 0;
    if (!store_->getHierarchyId(key->type(level), hierarchyId) ||
        !store_->addComponentRow(grantId, hierarchyId, level, key->name(level)))
      return 0;
  }
  componentId_ = grantId;
  return 1;
}

int ZQPermAccess::renameComponent(ZQPermKey* oldKey, ZQPermKey* newKey) {
  return ready() && store_->renameComponent(ZQPermKey::kLevels, oldKey, newKey);
}

int ZQPermAccess::deleteComponent() { return ready() && store_->deleteComponent(componentId_); }

int ZQPermAccess::useCurrentUser() { return ready() && store_->getCurrentUserId(participantId_); }

int ZQPermAccess::usePublic() { return ready() && store_->getParticipantId(kZQPermPublic, participantId_); }

int ZQPermAccess::addCurrentUser() { return ready() && store_->addCurrentUser(participantId_); }

int ZQPermAccess::addPublic() { return ready() && store_->addPublic(participantId_); }

int ZQPermAccess::readPermission(ZQPermRecord* record) {
  return ready() && store_->readPermission(componentId_, participantId_, record);
}

bool ZQPermAccess::holdsGranted(const char* attrName) {
  ZQPermRecord record = ZQPermRecord::of(attrName, "");
  // The value is compared only after a successful read, which is what fills it from the row.
  bool granted = readPermission(&record) && std::strcmp(record.attrValue, kZQPermGranted) == 0;
  error_->clear();
  return granted;
}

int ZQPermAccess::addPermission(const char* attrName, const char* attrValue) {
  if (!ready()) return 0;
  ZQPermRecord record = ZQPermRecord::of(attrName, attrValue);
  if (store_->addPermission(componentId_, participantId_, &record)) return 1;
  // Only the code for an existing row is turned into success. The value already stored stays as it
  // is, even when attrValue differs; setPermission is the call that replaces it.
  if (error_->code() != kZQSecPermExists) return 0;
  error_->clear();
  return 1;
}

int ZQPermAccess::setPermission(ZQPermRecord* record) {
  if (!ready()) return 0;
  if (store_->updatePermission(componentId_, participantId_, record)) return 1;
  // Adding is tried only when the update found no row. After a failed statement the update's own
  // code stays for the caller.
  if (error_->code() != kZQSecPermNotFound) return 0;
  return store_->addPermission(componentId_, participantId_, record);
}
