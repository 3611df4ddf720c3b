/*
 * Turns permission operations into SQL text, runs it on the caller's session and maps the result
 * to error codes. An operation checks its arguments, resets the error record through begin(), runs
 * its statements through exec() and reads rows through row(). The statements share one SQLobj, so
 * a value needed later is copied out of a row before the next statement runs. Hierarchy and
 * participant ids are looked up once and then taken from the kept lookups.
 */
#include "rules/rmgr/perm/ZQPermDbOra.h"

#include <cstring>
#include <map>
#include <new>
#include <string_view>

#include "formatter/fmgr/FMgrRow.h"
#include "formatter/fmgr/FMgrText.h"
#include "rules/rmgr/perm/ZQSecurityError.h"
#include "sqlapi/DbmsSession.h"
#include "sqlobj/SQLobj.h"
#include "sqlobj/SqlLiteral.h"

namespace {

constexpr const char* kParticipantIdType = "PARTICIPANT_ID";
constexpr const char* kNodeAttribute = "ZQDatabaseName";

// A text as an SQL string literal; a null text is the empty literal.
std::string quoted(std::string_view text) {
  std::string out;
  appendSqlString(out, text);
  return out;
}
std::string quoted(const char* text) { return quoted(std::string_view(text == nullptr ? "" : text)); }

// A component key name without its trailing blanks; empty for a null name.
std::string_view keyName(const char* text) {
  std::string_view name(text == nullptr ? "" : text);
  // Takes the position of the last character that is not a blank: for "ABC  " that is 2, so the
  // first 3 characters remain. A name of blanks alone gives npos and comes back empty, which the
  // callers refuse as blank.
  size_t end = name.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

bool isEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

}  // namespace

ZQPermDbAbs* createPermDb(DbmsSession* session, ZQSecurityError* error, ZQPermLookups* kept) {
  if (session == nullptr || error == nullptr) return nullptr;
  return new (std::nothrow) ZQPermDbOra(session, error, kept);
}

// The session is read here for its database type, so it must not be null; createPermDb checks that
// before it constructs the store.
ZQPermDbOra::ZQPermDbOra(DbmsSession* session, ZQSecurityError* error, ZQPermLookups* kept)
    : session_(session),
      error_(error),
      sql_(std::make_unique<SQLobj>(session->dbmsType())),
      kept_(kept != nullptr ? kept : &own_) {}

ZQPermDbOra::~ZQPermDbOra() = default;

// Callers test the count in different ways: exactly 1 for a single row, below 0 for a failed
// statement, and 0 where nothing matched.
int ZQPermDbOra::exec(const std::string& sql) { return sql_->execute(session_, sql.c_str()); }

SQLrow* ZQPermDbOra::row(int i) { return sql_->GetRow(i); }

bool ZQPermDbOra::selectInt(const std::string& sql, int& value) {
  // No row, several rows and a failed query all end here, and value is left untouched.
  if (exec(sql) != 1) return false;
  value = columnInt(row(0), 0);
  return true;
}

int ZQPermDbOra::fail(int code) {
  error_->set(code);
  return 0;
}

// Runs after the argument checks and before the first statement, so that a code left by an earlier
// operation is not taken for the result of this one.
void ZQPermDbOra::begin() { error_->set(kZQSecKindDatabase, kZQSecDbNoError); }

int ZQPermDbOra::nextId(const char* idType, int& id) {
  if (isEmpty(idType)) return fail(kZQSecNextIdParams);
  begin();
  // The update first: it locks the counter row until the caller's
  // transaction ends, so two sessions never draw the same id.
  std::string type = quoted(idType);
  int updated = exec(sqlf("UPDATE ZQ_CNTR SET SEQ_NUM = SEQ_NUM + 1 WHERE ID_TYPE = %s", type.c_str()));
  // A negative count is a failed statement, while 0 means that the type has no counter row yet.
  // The two must stay apart, or a failed update would lead to an insert.
  if (updated < 0) return fail(kZQSecNextIdUpdate);
  if (updated == 0) {
    if (exec(sqlf("INSERT INTO ZQ_CNTR (ID_TYPE, SEQ_NUM) VALUES (%s, 1)", type.c_str())) != 1)
      return fail(kZQSecNextIdInsert);
    id = 1;
    return 1;
  }
  // The transaction sees its own update, so a counter at 41 was raised to 42 above and 42 is
  // returned here.
  if (!selectInt(sqlf("SELECT SEQ_NUM FROM ZQ_CNTR WHERE ID_TYPE = %s", type.c_str()), id))
    return fail(kZQSecNextIdInsert);
  return 1;
}

int ZQPermDbOra::getNode(char name[33]) {
  if (name == nullptr) return fail(kZQSecGetNodeParams);
  begin();
  if (exec(sqlf("SELECT ATTR_VAL FROM ZQ_NODE_MSTR WHERE ATTR_NAME = %s", quoted(kNodeAttribute).c_str())) != 1)
    return fail(kZQSecNoNode);
  // The size is written out because an array parameter is a pointer, and sizeof would give the
  // pointer's size.
  columnText(row(0), 0, name, 33);
  return 1;
}

int ZQPermDbOra::getHierarchyLevel(const char* type, int& level) {
  if (isEmpty(type)) return fail(kZQSecHierarchyLevelParams);
  begin();
  // The level is read from the table on each call; the kept lookups hold only the ids of the
  // types.
  if (!selectInt(sqlf("SELECT HIERARCHY_LVL FROM ZQ_HIERARCHY WHERE CMPNT_TYPE = %s", quoted(type).c_str()), level))
    return fail(kZQSecNoHierarchy);
  return 1;
}

int ZQPermDbOra::getHierarchyId(const char* type, int& id) {
  if (isEmpty(type)) return fail(kZQSecHierarchyParams);
  begin();
  if (!hierarchyIdOf(type, id)) return fail(kZQSecNoHierarchy);
  return 1;
}

bool ZQPermDbOra::hierarchyIdOf(const char* type, int& id) {
  std::map<std::string, int, std::less<>>& ids = kept_->hierarchyIds;
  // The table holds a handful of types: one read of all of them serves
  // every key of every level.
  if (ids.empty()) {
    // A failed read gives a negative count, so the loop does not run, the map stays empty and the
    // next call reads again. Once the map holds a type, a type added to the table later is not
    // seen for as long as these lookups are kept.
    int rows = exec("SELECT CMPNT_TYPE, HIERARCHY_ID FROM ZQ_HIERARCHY");
    for (int i = 0; i < rows; ++i) {
      char name[sizeof(ZQPermKeyEntry::type)];
      columnText(row(i), 0, name, sizeof name);
      ids[name] = columnInt(row(i), 1);
    }
  }
  // The map's std::less<> comparison lets it search by string_view without building a std::string.
  auto found = ids.find(std::string_view(type));
  if (found == ids.end()) return false;
  id = found->second;
  return true;
}

int ZQPermDbOra::addComponentRow(int grantId, int hierarchyId, int level, const char* key) {
  std::string_view name = keyName(key);
  if (name.empty()) return fail(kZQSecAddComponentParams);
  begin();
  // The level is stored as SEQ_NUM. findComponents relies on this when it picks the level 1 row of
  // a component by SEQ_NUM = 1.
  if (exec(sqlf("INSERT INTO ZQ_CMPNT_GRANT (GRANT_ID, HIERARCHY_ID, CMPNT_KEY, SEQ_NUM) VALUES (%d, %d, %s, %d)",
                grantId, hierarchyId, quoted(name).c_str(), level)) != 1)
    return fail(kZQSecComponentAdd);
  return 1;
}

int ZQPermDbOra::levelIds(ZQPermKey* key, int ids[ZQPermKey::kLevels]) {
  for (int level = 1; level <= ZQPermKey::kLevels; ++level) {
    // Levels count from 1 and the array from 0, so the id of level 3 goes into ids[2]. The code is
    // set again because getHierarchyId reports a null or empty type with its parameter code, and
    // callers of this method expect the unknown type code.
    if (!getHierarchyId(key->type(level), ids[level - 1])) return fail(kZQSecNoHierarchy);
  }
  return 1;
}

int ZQPermDbOra::componentOf(ZQPermKey* key, const int ids[ZQPermKey::kLevels], int& grantId) {
  begin();
  std::string names[ZQPermKey::kLevels];
  // Names lose their trailing blanks here just as in addComponentRow, so a padded name still
  // matches the stored one.
  for (int level = 1; level <= ZQPermKey::kLevels; ++level) names[level - 1] = quoted(keyName(key->name(level)));
  // A component is spread over four rows, one per level, so the table is joined to itself four
  // times on GRANT_ID. A component matches only when all four pairs of type and name are found
  // under the same id.
  int rows = exec(
      sqlf("SELECT A.GRANT_ID FROM ZQ_CMPNT_GRANT A, ZQ_CMPNT_GRANT B, ZQ_CMPNT_GRANT C, ZQ_CMPNT_GRANT D "
           "WHERE A.GRANT_ID = B.GRANT_ID AND A.GRANT_ID = C.GRANT_ID AND A.GRANT_ID = D.GRANT_ID "
           "AND A.HIERARCHY_ID = %d AND A.CMPNT_KEY = %s AND B.HIERARCHY_ID = %d AND B.CMPNT_KEY = %s "
           "AND C.HIERARCHY_ID = %d AND C.CMPNT_KEY = %s AND D.HIERARCHY_ID = %d AND D.CMPNT_KEY = %s "
           "ORDER BY A.GRANT_ID",
           ids[0], names[0].c_str(), ids[1], names[1].c_str(), ids[2], names[2].c_str(), ids[3], names[3].c_str()));
  // When several components carry the same names, the ordering makes the lowest id win: of 12 and
  // 30, 12 is returned.
  if (rows < 1) return fail(kZQSecComponentLoad);
  grantId = columnInt(row(0), 0);
  return 1;
}

int ZQPermDbOra::findComponent(int levels, ZQPermKey* key, int& grantId) {
  if (levels != ZQPermKey::kLevels || key == nullptr) return fail(kZQSecLoadComponentParams);
  int ids[ZQPermKey::kLevels];
  if (!levelIds(key, ids)) return 0;
  return componentOf(key, ids, grantId);
}

int ZQPermDbOra::renameComponent(int levels, ZQPermKey* oldKey, ZQPermKey* newKey) {
  if (levels != ZQPermKey::kLevels || oldKey == nullptr || newKey == nullptr) return fail(kZQSecLoadComponentParams);
  // The new names are checked on all levels before anything is updated, so a blank name on level 4
  // cannot leave levels 1 to 3 renamed.
  for (int level = 1; level <= ZQPermKey::kLevels; ++level) {
    if (keyName(newKey->name(level)).empty()) return fail(kZQSecAddComponentParams);
  }
  int ids[ZQPermKey::kLevels];
  int grantId = 0;
  // The types come from the old key alone; only the names of the new key are used.
  if (!levelIds(oldKey, ids) || !componentOf(oldKey, ids, grantId)) return 0;
  for (int level = 1; level <= ZQPermKey::kLevels; ++level) {
    if (exec(sqlf("UPDATE ZQ_CMPNT_GRANT SET CMPNT_KEY = %s WHERE GRANT_ID = %d AND HIERARCHY_ID = %d",
                  quoted(keyName(newKey->name(level))).c_str(), grantId, ids[level - 1])) < 0)
      return fail(kZQSecComponentRename);
  }
  return 1;
}

int ZQPermDbOra::renameKey(const char* type, const char* oldName, const char* newName) {
  int hierarchyId = 0;
  if (!getHierarchyId(type, hierarchyId)) return fail(kZQSecNoHierarchy);
  if (keyName(oldName).empty() || keyName(newName).empty()) return fail(kZQSecComponentRename);
  // The statement is not tied to one grant id, so all components that carry the old name under
  // this type change together. Finding no such row counts as success. The error record was already
  // reset by getHierarchyId.
  if (exec(sqlf("UPDATE ZQ_CMPNT_GRANT SET CMPNT_KEY = %s WHERE CMPNT_KEY = %s AND HIERARCHY_ID = %d",
                quoted(keyName(newName)).c_str(), quoted(keyName(oldName)).c_str(), hierarchyId)) < 0)
    return fail(kZQSecComponentRename);
  return 1;
}

int ZQPermDbOra::deleteComponent(int grantId) {
  // Ids drawn by nextId start at 1, so the 0 of a caller that has not chosen a component is
  // refused here.
  if (grantId <= 0) return fail(kZQSecDeleteComponentParams);
  begin();
  // Deleting no rows is no failure, so a component without permissions can be deleted. The
  // permission rows are not touched when the first delete fails.
  if (exec(sqlf("DELETE FROM ZQ_CMPNT_GRANT WHERE GRANT_ID = %d", grantId)) < 0 ||
      exec(sqlf("DELETE FROM ZQ_PERMISSION_LIST WHERE GRANT_ID = %d", grantId)) < 0)
    return fail(kZQSecComponentDelete);
  return 1;
}

int ZQPermDbOra::loadComponentKey(int grantId, ZQPermKey* key) {
  if (key == nullptr) return fail(kZQSecLoadComponentParams);
  int ids[ZQPermKey::kLevels];
  if (!levelIds(key, ids)) return 0;
  begin();
  for (int level = 1; level <= ZQPermKey::kLevels; ++level) {
    if (exec(sqlf("SELECT CMPNT_KEY FROM ZQ_CMPNT_GRANT WHERE GRANT_ID = %d AND HIERARCHY_ID = %d", grantId,
                  ids[level - 1])) != 1)
      return fail(kZQSecComponentLoad);
    char name[sizeof(ZQPermKeyEntry::name)];
    columnText(row(0), 0, name, sizeof name);
    // The key is filled while the levels are read. If level 3 has no single row, levels 1 and 2
    // already hold the new names, so the key should not be used after a failure.
    key->set(level, key->type(level), name);
  }
  return 1;
}

bool ZQPermDbOra::participantIdOf(const std::string& nameSql, int* kept, int& id) {
  // A kept value of 0 or less means that the id has not been found yet; ids from nextId start at
  // 1.
  if (*kept > 0) {
    id = *kept;
    return true;
  }
  if (!selectInt(sqlf("SELECT PARTICIPANT_ID FROM ZQ_PARTICIPANT WHERE PARTICIPANT_NAME = %s", nameSql.c_str()), id))
    return false;
  *kept = id;
  return true;
}

int ZQPermDbOra::addParticipant(const std::string& nameSql, int* kept, int& id) {
  begin();
  if (participantIdOf(nameSql, kept, id)) return 1;
  int newId = 0;
  // nextId has set its own error code when it fails, so that code is passed on as it is.
  if (!nextId(kParticipantIdType, newId)) return 0;
  if (exec(sqlf("INSERT INTO ZQ_PARTICIPANT (PARTICIPANT_ID, PARTICIPANT_NAME) VALUES (%d, %s)", newId,
                nameSql.c_str())) != 1)
    return fail(kZQSecUserAdd);
  // The id is handed out and kept only after the insert succeeded. Otherwise later calls would
  // take the id of a participant that has no row.
  id = newId;
  *kept = newId;
  return 1;
}

int ZQPermDbOra::findOrAddUser(const char* userName, int& id) {
  if (isEmpty(userName)) return fail(kZQSecAddUserParams);
  begin();
  // A user may be taken on only when it shares the current user's first
  // role, as the server's role views tell.
  if (exec("SELECT GRANTED_ROLE FROM USER_ROLE_PRIVS ORDER BY GRANTED_ROLE") < 1) return fail(kZQSecUserNotInDatabase);
  char role[65];
  // The role is copied out before the next statement runs on the same sql_.
  columnText(row(0), 0, role, sizeof role);
  // The names are compared exactly as given, and Oracle stores unquoted names in upper case, so
  // 'scott' does not match SCOTT. SYS is never accepted. A failed query and an empty result are
  // reported alike.
  if (exec(sqlf("SELECT GRANTEE FROM DBA_ROLE_PRIVS WHERE GRANTED_ROLE = %s AND GRANTEE <> 'SYS' AND GRANTEE = %s",
                quoted(role).c_str(), quoted(userName).c_str())) < 1)
    return fail(kZQSecUserNotInDatabase);
  return addParticipant(quoted(userName), &kept_->participantIds[userName], id);
}

// USER is passed without quotes so that the server puts in the session's user, both in the lookup
// and in the insert. Quoted, it would mean a participant with the name USER. The name is not known
// on this side, so the id has a place of its own outside the map by name.
int ZQPermDbOra::addCurrentUser(int& id) { return addParticipant("USER", &kept_->currentUserId, id); }

int ZQPermDbOra::addPublic(int& id) {
  return addParticipant(quoted(kZQPermPublic), &kept_->participantIds[kZQPermPublic], id);
}

int ZQPermDbOra::getParticipantId(const char* name, int& id) {
  if (isEmpty(name)) return fail(kZQSecLoadUserParams);
  begin();
  // Looks up without adding. An id kept by addPublic or findOrAddUser under the same name is used
  // without a query.
  if (!participantIdOf(quoted(name), &kept_->participantIds[name], id)) return fail(kZQSecUserNotInDatabase);
  return 1;
}

int ZQPermDbOra::getCurrentUserId(int& id) {
  begin();
  if (!participantIdOf("USER", &kept_->currentUserId, id)) return fail(kZQSecUnknownUser);
  return 1;
}

std::string ZQPermDbOra::permissionRowCondition(int grantId, int participantId, const char* attrName) {
  // Adding, reading and updating share this condition, so they agree on what one permission is.
  // The sequence is not part of it: a record with sequence 2 meets the row stored with sequence 1.
  return sqlf("GRANT_ID = %d AND PARTICIPANT_ID = %d AND ATTR_NAME = %s", grantId, participantId,
              quoted(attrName).c_str());
}

int ZQPermDbOra::addPermission(int grantId, int participantId, ZQPermRecord* record) {
  if (record == nullptr) return fail(kZQSecAddPermParams);
  begin();
  std::string condition = permissionRowCondition(grantId, participantId, record->attrName);
  int rows = exec("SELECT ATTR_VAL FROM ZQ_PERMISSION_LIST WHERE " + condition);
  if (rows < 0) return fail(kZQSecPermAdd);
  // This code of its own lets ZQPermAccess::addPermission tell an existing row from a failed
  // statement and count it as written.
  if (rows > 0) return fail(kZQSecPermExists);
  if (exec(sqlf("INSERT INTO ZQ_PERMISSION_LIST (GRANT_ID, PARTICIPANT_ID, ATTR_NAME, SEQ_NUM, ATTR_VAL) "
                "VALUES (%d, %d, %s, %d, %s)",
                grantId, participantId, quoted(record->attrName).c_str(), record->sequence,
                quoted(record->attrValue).c_str())) != 1)
    return fail(kZQSecPermAdd);
  return 1;
}

int ZQPermDbOra::readPermission(int grantId, int participantId, ZQPermRecord* record) {
  if (record == nullptr) return fail(kZQSecLoadPermParams);
  begin();
  std::string condition = permissionRowCondition(grantId, participantId, record->attrName);
  // No row, several rows and a failed query all give the same code, and the record keeps its old
  // sequence and value.
  if (exec("SELECT SEQ_NUM, ATTR_VAL FROM ZQ_PERMISSION_LIST WHERE " + condition) != 1) return fail(kZQSecPermNotFound);
  record->sequence = columnInt(row(0), 0);
  columnText(row(0), 1, record->attrValue, sizeof record->attrValue);
  return 1;
}

int ZQPermDbOra::findParticipant(int grantId, ZQPermRecord* record, int& id) {
  if (record == nullptr) return fail(kZQSecLoadPermParams);
  begin();
  // Several participants may hold the same value; the ordering makes the lowest participant id the
  // answer.
  if (exec(sqlf("SELECT PARTICIPANT_ID FROM ZQ_PERMISSION_LIST WHERE GRANT_ID = %d AND ATTR_NAME = %s AND "
                "ATTR_VAL = %s ORDER BY PARTICIPANT_ID",
                grantId, quoted(record->attrName).c_str(), quoted(record->attrValue).c_str())) < 1)
    return fail(kZQSecPermNotFound);
  id = columnInt(row(0), 0);
  return 1;
}

int ZQPermDbOra::updatePermission(int grantId, int participantId, ZQPermRecord* record) {
  if (record == nullptr) return fail(kZQSecUpdatePermParams);
  begin();
  int rows = exec(sqlf("UPDATE ZQ_PERMISSION_LIST SET ATTR_VAL = %s WHERE ", quoted(record->attrValue).c_str()) +
                  permissionRowCondition(grantId, participantId, record->attrName));
  // Failure and no match need different codes, because ZQPermAccess::setPermission adds the row
  // only after the second. Oracle counts the rows matched, so writing the value a row already has
  // still gives 1.
  if (rows < 0) return fail(kZQSecPermUpdate);
  if (rows == 0) return fail(kZQSecPermNotFound);
  return 1;
}

int ZQPermDbOra::loadPermissions(int grantId, std::vector<ZQPermListEntry>& list) {
  begin();
  // Cleared before the query, so that no entries of an earlier call remain when it fails or finds
  // nothing.
  list.clear();
  // The join supplies the participant's name, so a permission row whose participant id is not in
  // ZQ_PARTICIPANT does not appear in the list.
  int rows =
      exec(sqlf("SELECT p.SEQ_NUM, p.ATTR_NAME, p.ATTR_VAL, u.PARTICIPANT_NAME FROM ZQ_PERMISSION_LIST p, "
                "ZQ_PARTICIPANT u WHERE p.GRANT_ID = %d AND u.PARTICIPANT_ID = p.PARTICIPANT_ID "
                "ORDER BY u.PARTICIPANT_NAME, p.ATTR_NAME, p.SEQ_NUM",
                grantId));
  if (rows < 0) return fail(kZQSecPermRead);
  if (rows == 0) return fail(kZQSecNoPermissions);
  for (int i = 0; i < rows; ++i) {
    ZQPermListEntry entry;
    entry.record.clear();
    entry.record.sequence = columnInt(row(i), 0);
    columnText(row(i), 1, entry.record.attrName, sizeof entry.record.attrName);
    columnText(row(i), 2, entry.record.attrValue, sizeof entry.record.attrValue);
    char participant[65];
    columnText(row(i), 3, participant, sizeof participant);
    entry.participant = participant;
    list.push_back(entry);
  }
  return 1;
}

int ZQPermDbOra::changeParticipant(int grantId, int oldId, int newId) {
  if (grantId <= 0 || oldId <= 0 || newId <= 0) return fail(kZQSecChangeUserParams);
  begin();
  // Only a negative count is a failure: when the old participant has no rows on the component, the
  // call still succeeds.
  if (exec(sqlf("UPDATE ZQ_PERMISSION_LIST SET PARTICIPANT_ID = %d WHERE GRANT_ID = %d AND PARTICIPANT_ID = %d", newId,
                grantId, oldId)) < 0)
    return fail(kZQSecChangeUser);
  return 1;
}

int ZQPermDbOra::deletePermissions(int grantId, int participantId) {
  if (grantId <= 0 || participantId <= 0) return fail(kZQSecDeletePermSetParams);
  begin();
  // Only the permission rows of this participant go; the component's key rows and the participant
  // itself stay.
  if (exec(sqlf("DELETE FROM ZQ_PERMISSION_LIST WHERE GRANT_ID = %d AND PARTICIPANT_ID = %d", grantId, participantId)) <
      0)
    return fail(kZQSecDeletePermSet);
  return 1;
}

int ZQPermDbOra::findComponents(const char* type, int participantId, ZQPermRecord* record, std::vector<int>& ids) {
  int hierarchyId = 0;
  // A missing record is reported with the same code as an unknown type. Both cases leave ids as
  // the caller passed it, while a failed or empty query below leaves it empty.
  if (record == nullptr || !getHierarchyId(type, hierarchyId)) return fail(kZQSecNoHierarchy);
  ids.clear();
  // With SEQ_NUM = 1 only the top row of a component can match. For components written by
  // ZQPermAccess::addComponent the type must therefore be that of level 1; a type used on a lower
  // level finds nothing.
  int rows =
      exec(sqlf("SELECT g.GRANT_ID FROM ZQ_CMPNT_GRANT g, ZQ_PERMISSION_LIST p WHERE g.SEQ_NUM = 1 AND "
                "g.HIERARCHY_ID = %d AND p.GRANT_ID = g.GRANT_ID AND p.PARTICIPANT_ID = %d AND "
                "p.ATTR_NAME = %s AND p.ATTR_VAL = %s ORDER BY g.GRANT_ID",
                hierarchyId, participantId, quoted(record->attrName).c_str(), quoted(record->attrValue).c_str()));
  if (rows < 0) return fail(kZQSecPermRead);
  if (rows == 0) return fail(kZQSecNoPermissions);
  for (int i = 0; i < rows; ++i) ids.push_back(columnInt(row(i), 0));
  return 1;
}
