// ZQPermDbAbs: the database access of the component permissions, over the
// permission tables (ZQ_CNTR, ZQ_NODE_MSTR, ZQ_HIERARCHY, ZQ_CMPNT_GRANT,
// ZQ_PARTICIPANT, ZQ_PERMISSION_LIST) and the server's role views.
//
// Every operation returns 1 on success and 0 on failure. Each checks its
// arguments first (a failed check sets the operation's parameter code,
// -50xx, kind 2), then sets the caller's error record to kind 1, code
// -5500, and on failure to the operation's database code (-55xx). Nothing
// commits: every statement runs in the caller's transaction.
#ifndef ZQ_RULES_RMGR_PERM_ZQPERMDBABS_H_
#define ZQ_RULES_RMGR_PERM_ZQPERMDBABS_H_

#include <string>
#include <vector>

#include "rules/rmgr/perm/ZQPermKey.h"
#include "rules/rmgr/perm/ZQPermLookups.h"
#include "rules/rmgr/perm/ZQPermRecord.h"

class DbmsSession;
struct ZQSecurityError;

// One row of a component's permission list.
struct ZQPermListEntry {
  ZQPermRecord record;
  std::string participant;
};

class ZQPermDbAbs {
 public:
  virtual ~ZQPermDbAbs() = default;

  // The next id of a counter type ("GRANT_ID", "PARTICIPANT_ID"): 1 for a
  // type without counter row (the row is then inserted), else the row's
  // value plus one. Errors -5001, -5501 (select or insert), -5502 (update).
  virtual int nextId(const char* idType, int& id) = 0;
  // The node name: the one ZQ_NODE_MSTR value of "ZQDatabaseName". -5003;
  // -5503 when there is no such row or more than one.
  virtual int getNode(char name[33]) = 0;
  // Level and id of a component type. -5004 / -5005; -5504 for no row.
  virtual int getHierarchyLevel(const char* type, int& level) = 0;
  virtual int getHierarchyId(const char* type, int& id) = 0;
  // One key row of a component: its name (trailing blanks removed) on a
  // level. -5006 for a missing or blank name; -5505.
  virtual int addComponentRow(int grantId, int hierarchyId, int level, const char* key) = 0;
  // The component whose four levels carry the key's names under the key's
  // types. -5007 unless levels is 4; -5504 for an unknown type; -5506 when
  // no component matches.
  virtual int findComponent(int levels, ZQPermKey* key, int& grantId) = 0;
  // The component of the old key takes the new key's names on every level.
  // -5007; -5006 for a blank new name; -5504; -5506; -5520.
  virtual int renameComponent(int levels, ZQPermKey* oldKey, ZQPermKey* newKey) = 0;
  // Every key row of the type named oldName is renamed. -5504; -5520 for a
  // blank name or a failed update.
  virtual int renameKey(const char* type, const char* oldName, const char* newName) = 0;
  // The key rows, then the permission rows of a component. -5008; -5507.
  virtual int deleteComponent(int grantId) = 0;
  // The names of a component on the key's levels (their types set by the
  // caller). -5007; -5504; -5506.
  virtual int loadComponentKey(int grantId, ZQPermKey* key) = 0;
  // A database user as participant, when the user holds the role that the
  // current user holds first. -5010; -5509; -5511.
  virtual int findOrAddUser(const char* userName, int& id) = 0;
  // The current database user, or "PUBLIC", as participant, added when
  // missing. -5511.
  virtual int addCurrentUser(int& id) = 0;
  virtual int addPublic(int& id) = 0;
  // Participant ids by name and of the current user. -5009; -5509 / -5508.
  virtual int getParticipantId(const char* name, int& id) = 0;
  virtual int getCurrentUserId(int& id) = 0;
  // A new permission row. -5011; -5013 when the participant already holds
  // the attribute on the component (nothing changes); -5512.
  virtual int addPermission(int grantId, int participantId, ZQPermRecord* record) = 0;
  // Sequence and value of the record's attribute. -5012; -5513.
  virtual int readPermission(int grantId, int participantId, ZQPermRecord* record) = 0;
  // The first participant holding the record's attribute and value. -5012;
  // -5513.
  virtual int findParticipant(int grantId, ZQPermRecord* record, int& id) = 0;
  // The value of an existing row becomes the record's. -5002; -5513 when
  // there is no row; -5515.
  virtual int updatePermission(int grantId, int participantId, ZQPermRecord* record) = 0;
  // Every row of a component with its participant's name, ordered by name,
  // attribute and sequence. -5519 for none; -5514.
  virtual int loadPermissions(int grantId, std::vector<ZQPermListEntry>& list) = 0;
  // Moves a component's rows from one participant to another. -5014; -5517.
  virtual int changeParticipant(int grantId, int oldId, int newId) = 0;
  // Deletes a component's rows of one participant. -5015; -5518.
  virtual int deletePermissions(int grantId, int participantId) = 0;
  // The components of a type on which a participant holds the record's
  // attribute and value, ascending. -5504; -5519 for none; -5514.
  virtual int findComponents(const char* type, int participantId, ZQPermRecord* record, std::vector<int>& ids) = 0;
};

// A new store on the session that reports into `error`; null when either is
// null or memory runs out. It keeps the ids it looks up in `kept` when
// given (which must outlive it), else for its own life.
ZQPermDbAbs* createPermDb(DbmsSession* session, ZQSecurityError* error, ZQPermLookups* kept = nullptr);

#endif  // ZQ_RULES_RMGR_PERM_ZQPERMDBABS_H_
