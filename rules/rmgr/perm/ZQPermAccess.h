// ZQPermAccess: the permission module's short-lived view of one component
// and one participant, over a store made for it on the session. The
// component id and the participant id are remembered between calls, the
// ids the store looks up in `kept` when given; every failure is in the
// caller's error record.
#ifndef ZQ_RULES_RMGR_PERM_ZQPERMACCESS_H_
#define ZQ_RULES_RMGR_PERM_ZQPERMACCESS_H_

#include <memory>

#include "rules/rmgr/perm/ZQPermDbAbs.h"

class ZQPermAccess {
 public:
  ZQPermAccess(DbmsSession* session, ZQSecurityError* error, ZQPermLookups* kept = nullptr);

  // False when the store could not be made: every other call then fails.
  bool ready() const { return store_ != nullptr; }

  int componentId() const { return componentId_; }
  void setComponentId(int id) { componentId_ = id; }

  // The component of the key becomes the current one.
  int findComponent(ZQPermKey* key);
  // A new component with the key's four rows; it becomes the current one.
  int addComponent(ZQPermKey* key);
  int renameComponent(ZQPermKey* oldKey, ZQPermKey* newKey);
  int deleteComponent();

  // The participant: the current user or PUBLIC, found (0 when missing) or
  // added when missing.
  int useCurrentUser();
  int usePublic();
  int addCurrentUser();
  int addPublic();

  // The participant's attribute on the component, with its value.
  int readPermission(ZQPermRecord* record);
  // 1 when the participant holds the attribute as "Granted"; a missing row
  // is not granted and leaves no error behind.
  bool holdsGranted(const char* attrName);
  // A new row; a row that already exists counts as written.
  int addPermission(const char* attrName, const char* attrValue);
  // The row's value becomes the record's; a missing row is added.
  int setPermission(ZQPermRecord* record);

 private:
  ZQSecurityError* error_;
  std::unique_ptr<ZQPermDbAbs> store_;
  int componentId_;
  int participantId_;
};

#endif  // ZQ_RULES_RMGR_PERM_ZQPERMACCESS_H_
