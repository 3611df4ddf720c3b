// ZQPermission: the component permissions of rules and subscriptions. A
// component is known by its four-level key (ZQPermKey); each participant
// (a database user, or "PUBLIC") holds per component the attributes
// "Owner", "Read" and "Update" as "Granted" or "DenyAll". The module asks
// whether the current database user may read or change a component,
// registers new components with that user as owner, and keeps no state
// between calls: the permission tables are the state. A caller that makes
// several calls on the same names may hand each the same ZQPermLookups, so
// that the ids of component types and participants are looked up once; the
// permission rows are read by every call.
//
// Every function takes the session and an error record that it sets, and
// returns 1 on success, 0 on failure (also for a null error record).
#ifndef ZQ_RULES_RMGR_PERM_ZQPERMISSION_H_
#define ZQ_RULES_RMGR_PERM_ZQPERMISSION_H_

#include "rules/rmgr/perm/ZQPermKey.h"
#include "rules/rmgr/perm/ZQPermLookups.h"
#include "rules/rmgr/perm/ZQPermRecord.h"
#include "rules/rmgr/perm/ZQSecurityError.h"

class DbmsSession;

class ZQPermission {
 public:
  // The node name, the fourth level of every key.
  static int getNode(DbmsSession* session, ZQSecurityError* error, char name[33]);

  // Whether the current user may read (update) the component: allowed when
  // PUBLIC holds the attribute "Granted", else when the user does. The
  // check fails when the component is unknown (-5506), when PUBLIC grants
  // nothing and the user is no participant (-5508) or has no row for the
  // attribute (-5513). A check that ends with allowed 0 succeeds with -5017
  // (-5021) in the error record: the caller decides.
  static int canRead(DbmsSession* session, ZQSecurityError* error, ZQPermKey* key, int& componentId, int& allowed,
                     ZQPermLookups* kept = nullptr);
  static int canUpdate(DbmsSession* session, ZQSecurityError* error, ZQPermKey* key, int& componentId, int& allowed,
                       ZQPermLookups* kept = nullptr);

  // Whether the current user owns the component. Fails unless the user may
  // update it (-5022 for a user who is no participant, -5021 when updates
  // are refused); succeeds with owner 0 and -5022 for a non-owner.
  static int isOwner(DbmsSession* session, ZQSecurityError* error, ZQPermKey* key, int& componentId, int& owner,
                     ZQPermLookups* kept = nullptr);

  // Adds the component of a new rule or subscription: the current user owns
  // it and may read and change it, PUBLIC may read it but not change it.
  static int registerComponent(DbmsSession* session, ZQSecurityError* error, ZQPermKey* key,
                               ZQPermLookups* kept = nullptr);

  // Sets the current user's "Read" or "Update" to "Granted" or "DenyAll";
  // owners only (-5016), other attributes or values -5002.
  static int setPermission(DbmsSession* session, ZQSecurityError* error, ZQPermKey* key, ZQPermRecord* record,
                           ZQPermLookups* kept = nullptr);

  // The component of the old key takes the names of the new key.
  static int renameComponent(DbmsSession* session, ZQSecurityError* error, ZQPermKey* oldKey, ZQPermKey* newKey,
                             ZQPermLookups* kept = nullptr);
  // Deletes the component's key rows and all its permission rows.
  static int deleteComponent(DbmsSession* session, ZQSecurityError* error, int componentId);
};

#endif  // ZQ_RULES_RMGR_PERM_ZQPERMISSION_H_
