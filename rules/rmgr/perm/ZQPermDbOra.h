// ZQPermDbOra: the permission store on an Oracle session. Each operation
// writes its statements as text, every name and value in them an SQL string
// literal with its single quotes doubled, and the current user always as the
// server's own USER, so no name a caller passes can change what a statement
// does or whom it speaks for.
#ifndef ZQ_RULES_RMGR_PERM_ZQPERMDBORA_H_
#define ZQ_RULES_RMGR_PERM_ZQPERMDBORA_H_

#include <memory>
#include <string>

#include "rules/rmgr/perm/ZQPermDbAbs.h"

class SQLobj;
class SQLrow;

class ZQPermDbOra : public ZQPermDbAbs {
 public:
  ZQPermDbOra(DbmsSession* session, ZQSecurityError* error, ZQPermLookups* kept);
  ~ZQPermDbOra() override;

  int nextId(const char* idType, int& id) override;
  int getNode(char name[33]) override;
  int getHierarchyLevel(const char* type, int& level) override;
  int getHierarchyId(const char* type, int& id) override;
  int addComponentRow(int grantId, int hierarchyId, int level, const char* key) override;
  int findComponent(int levels, ZQPermKey* key, int& grantId) override;
  int renameComponent(int levels, ZQPermKey* oldKey, ZQPermKey* newKey) override;
  int renameKey(const char* type, const char* oldName, const char* newName) override;
  int deleteComponent(int grantId) override;
  int loadComponentKey(int grantId, ZQPermKey* key) override;
  int findOrAddUser(const char* userName, int& id) override;
  int addCurrentUser(int& id) override;
  int addPublic(int& id) override;
  int getParticipantId(const char* name, int& id) override;
  int getCurrentUserId(int& id) override;
  int addPermission(int grantId, int participantId, ZQPermRecord* record) override;
  int readPermission(int grantId, int participantId, ZQPermRecord* record) override;
  int findParticipant(int grantId, ZQPermRecord* record, int& id) override;
  int updatePermission(int grantId, int participantId, ZQPermRecord* record) override;
  int loadPermissions(int grantId, std::vector<ZQPermListEntry>& list) override;
  int changeParticipant(int grantId, int oldId, int newId) override;
  int deletePermissions(int grantId, int participantId) override;
  int findComponents(const char* type, int participantId, ZQPermRecord* record, std::vector<int>& ids) override;

 private:
  // Runs a statement: rows fetched or processed, negative on failure.
  int exec(const std::string& sql);
  // The first column of the only row of a query into `value`; 0 when the
  // query fails or does not give exactly one row.
  bool selectInt(const std::string& sql, int& value);
  SQLrow* row(int i);
  int fail(int code);
  void begin();
  // The id of a component type from the kept ids; the rows of ZQ_HIERARCHY
  // are read into them when none is kept yet.
  bool hierarchyIdOf(const char* type, int& id);
  // A participant's id by an SQL expression of its name (a literal or
  // USER), taken from `kept` when found before and kept there once found.
  bool participantIdOf(const std::string& nameSql, int* kept, int& id);
  // The hierarchy ids of the key's four levels; 0 with -5504 set when a
  // type is unknown.
  int levelIds(ZQPermKey* key, int ids[ZQPermKey::kLevels]);
  // Finds the component of `key` whose level ids are known.
  int componentOf(ZQPermKey* key, const int ids[ZQPermKey::kLevels], int& grantId);
  // The participant named by an SQL expression (a literal or USER), added
  // with a new id when missing; kept under `kept` as participantIdOf does.
  int addParticipant(const std::string& nameSql, int* kept, int& id);
  std::string permissionRowCondition(int grantId, int participantId, const char* attrName);

  DbmsSession* session_;    // borrowed
  ZQSecurityError* error_;  // borrowed
  std::unique_ptr<SQLobj> sql_;
  ZQPermLookups own_;
  ZQPermLookups* kept_;  // the caller's or own_
};

#endif  // ZQ_RULES_RMGR_PERM_ZQPERMDBORA_H_
