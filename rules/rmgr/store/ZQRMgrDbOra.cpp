// Construction, running statements, the id look-ups and counters, the
// product version, application groups and message types.
#include "rules/rmgr/store/ZQRMgrDbOra.h"

#include <cstring>
#include <new>

#include "rules/rmgr/store/RMgrRow.h"
#include "rules/rmgr/store/RMgrText.h"
#include "sqlapi/DbmsSession.h"

namespace {
// Builds the rules store for a database session and carries its basic work: sending statements,
// turning names into ids, drawing new ids, and reading or changing application groups and message
// types. A typical operation checks its key, resolves the group name to an id, then runs one more
// statement with that id. Statements pass through runText, and outcomes usually end in dbFail,
// appFail or succeed, which keep the shared error object and the 1 or 0 result in step. Nothing
// here issues a commit, so counter draws and inserts are left to the caller's transaction.
constexpr char kVersion[] = "4.0";

}  // namespace

// Both pointers are tested before construction because the constructor calls session->dbmsType()
// and later methods write through the error object. The caller owns the returned store; null means
// a missing argument or a failed allocation, of the store or of its statement object.
ZQRMgrDbAbs* createRMgrDb(DbmsSession* session, ZQRMgrError* error) {
  if (session == nullptr || error == nullptr) return nullptr;
  ZQRMgrDbOra* store = new (std::nothrow) ZQRMgrDbOra(session, error);
  if (store != nullptr && store->sql() == nullptr) {
    delete store;
    return nullptr;
  }
  return store;
}

ZQRMgrDbOra::ZQRMgrDbOra(DbmsSession* session, ZQRMgrError* error)
    : ZQRMgrDbAbs(session, error), sql_(SQLobj::createSQLobj(session->dbmsType())) {}

ZQRMgrDbOra::~ZQRMgrDbOra() = default;

int ZQRMgrDbOra::runText(const std::string& sql) {
  // An empty text, or one of 2048 characters or more, never reaches the session, and the -1 looks
  // to callers like any failed statement. The longest text sent is 2047 characters.
  if (sql.empty() || sql.size() >= kStatementLimit) return -1;
  // The comparison is case-sensitive and starts at the first character, so a query must begin with
  // SELECT in capitals or it counts as a change. The call comes before execute, so it happens even
  // when the change then fails.
  if (sql.compare(0, 6, "SELECT") != 0) forgetRowIds();
  return sql_->execute(session_, sql.c_str());
}

int ZQRMgrDbOra::dbFail(int code) {
  error_->setDatabase(code);
  return 0;
}

int ZQRMgrDbOra::appFail(int code) {
  error_->setApplication(code);
  return 0;
}

int ZQRMgrDbOra::succeed() {
  error_->setDatabase(kRMgrNoError);
  return 1;
}

// --- Ids ------------------------------------------------------------------

int ZQRMgrDbOra::getApplicationGroupId(const char* name, int* out) {
  std::string app = rmgrEscaped(name, kRMgrNameSize);
  if (app.empty()) return appFail(kRMgrBadAppGroup);
  // Exactly one row counts as found. A null out turns the look-up into an existence check, which
  // is how the insert and rename operations use it.
  if (run(kSelectAppGroupId, app.c_str()) != 1) return appFail(kRMgrNoAppGroup);
  if (out != nullptr) *out = columnInt(row(0), 0);
  return succeed();
}

short ZQRMgrDbOra::getMessageTypeId(int appId, const char* name, int* out) {
  std::string msg = rmgrEscaped(name, kRMgrNameSize);
  if (msg.empty()) return static_cast<short>(appFail(kRMgrBadMessageType));
  // A message type's id is the id of the format of its name, which the
  // group must hold as a message type.
  if (run(kSelectFormatId, msg.c_str()) != 1) {
    if (out != nullptr) *out = -1;
    return static_cast<short>(appFail(kRMgrNoFormat));
  }
  const int formatId = columnInt(row(0), 0);
  // Written before the group is checked, so a caller that gets 0 with kRMgrNoMessageType still has
  // the format's id. insertMessageType relies on this to learn the id it must insert.
  if (out != nullptr) *out = formatId;
  if (run(kSelectMessageTypeChange, appId, formatId) != 1) return static_cast<short>(appFail(kRMgrNoMessageType));
  return static_cast<short>(succeed());
}

short ZQRMgrDbOra::getRuleId(int appId, int msgId, const char* name, int* out) {
  std::string rule = rmgrEscaped(name, kRMgrNameSize);
  if (rule.empty()) return static_cast<short>(appFail(kRMgrBadRule));
  if (run(kSelectRuleId, appId, msgId, rule.c_str()) != 1) return static_cast<short>(appFail(kRMgrNoRule));
  if (out != nullptr) *out = columnInt(row(0), 0);
  return static_cast<short>(succeed());
}

short ZQRMgrDbOra::getSubscriptionId(int appId, int msgId, const char* name, int* out) {
  std::string subs = rmgrEscaped(name, kRMgrLongSize);
  if (subs.empty()) return static_cast<short>(appFail(kRMgrBadSubscription));
  if (run(kSelectSubscriptionId, appId, msgId, subs.c_str()) != 1)
    return static_cast<short>(appFail(kRMgrNoSubscription));
  if (out != nullptr) *out = columnInt(row(0), 0);
  return static_cast<short>(succeed());
}

short ZQRMgrDbOra::getRuleSubscriptionId(int appId, int msgId, int ruleId, const char* name, int* out) {
  std::string subs = rmgrEscaped(name, kRMgrLongSize);
  if (subs.empty()) return static_cast<short>(appFail(kRMgrBadSubscription));
  // The group and message type ids are passed twice because the statement takes them at two
  // places; the values must keep the statement's order.
  if (run(kSelectRuleSubscriptionId, appId, msgId, subs.c_str(), appId, msgId, ruleId) != 1)
    return static_cast<short>(appFail(kRMgrNoSubscription));
  if (out != nullptr) *out = columnInt(row(0), 0);
  return static_cast<short>(succeed());
}

int ZQRMgrDbOra::nextApplicationGroupId(int* out) {
  const char* idType = kAppGroupIdType;
  // The update first: the counter row stays locked until the caller's
  // transaction ends, so two sessions never draw the same id.
  int changed = run(kUpdateAppCounter, idType);
  if (changed < 0) return dbFail(kRMgrDbCounterUpdate);
  int id = 1;
  // On the first draw the update changes 0 rows, the insert adds the counter row and the id is 1.
  // On a later draw the update changes 1 row and the select reads back the value it left, say 7,
  // which becomes the id.
  if (changed == 1) {
    if (run(kSelectAppCounter, idType) != 1) return dbFail(kRMgrDbCounterRead);
    id = columnInt(row(0), 0);
  } else if (run(kInsertAppCounter, idType) != 1) {
    return dbFail(kRMgrDbCounterInsert);
  }
  *out = id;
  return succeed();
}

short ZQRMgrDbOra::nextRuleSetId(int appId, int msgId, const char* idType, int* out) {
  if (idType == nullptr) return static_cast<short>(appFail(kRMgrBadObject));
  std::string type = rmgrEscaped(idType, kRMgrNameSize);
  // Same order as nextApplicationGroupId, update before select, but the counter is chosen by
  // group, message type and idType together, so the first draw for a new combination yields 1
  // whatever the other counters have reached.
  int changed = run(kUpdateRuleSetCounter, appId, msgId, type.c_str());
  if (changed < 0) return static_cast<short>(dbFail(kRMgrDbCounterInstanceUpdate));
  int id = 1;
  if (changed == 1) {
    if (run(kSelectRuleSetCounter, appId, msgId, type.c_str()) != 1)
      return static_cast<short>(dbFail(kRMgrDbCounterInstanceRead));
    id = columnInt(row(0), 0);
  } else if (run(kInsertRuleSetCounter, appId, msgId, type.c_str()) != 1) {
    return static_cast<short>(dbFail(kRMgrDbCounterInstanceInsert));
  }
  if (out != nullptr) *out = id;
  return static_cast<short>(succeed());
}

// --- Product version, groups and message types ----------------------------

int ZQRMgrDbOra::readProductVersion(char* out) {
  error_->setDatabase(kRMgrNoError);
  int found = run(kSelectProductVersion) == 1;
  // strcpy takes no size, so a non-null out must have room for 8 bytes: the seven characters of
  // "Not 4.0" and the terminator.
  if (out != nullptr) std::strcpy(out, found ? kVersion : "Not 4.0");
  return found ? 1 : 0;
}

int ZQRMgrDbOra::insertApplicationGroup(ZQRMgrAppKey* key, ZQRMgrStamp* stamp) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key) || !isMarked(stamp)) return appFail(kRMgrBadAppGroup);
  std::string app = rmgrEscaped(key->appGroup, sizeof key->appGroup);
  if (app.empty()) return appFail(kRMgrBadAppGroup);
  // Finding the group is the failure here. The raw name is passed because the look-up escapes it
  // itself; the escaped copy above serves the insert.
  if (getApplicationGroupId(key->appGroup, nullptr)) return appFail(kRMgrAppGroupExists);
  int appId = 0;
  if (!nextApplicationGroupId(&appId)) return 0;
  if (run(kInsertAppGroup, appId, app.c_str()) != 1) return dbFail(kRMgrDbAppGroupInsert);
  return succeed();
}

int ZQRMgrDbOra::readApplicationGroup(ZQRMgrAppKey* key, ZQRMgrStamp* stamp) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key) || !isMarked(stamp)) return appFail(kRMgrBadAppGroup);
  std::string app = rmgrEscaped(key->appGroup, sizeof key->appGroup);
  if (app.empty()) return appFail(kRMgrBadAppGroup);
  int appId = 0;
  if (!getApplicationGroupId(key->appGroup, &appId)) return appFail(kRMgrNoAppGroup);
  if (run(kSelectAppGroupStamp, appId, app.c_str()) != 1) return dbFail(kRMgrDbAppGroupRead);
  columnDate(row(0), 0, &stamp->changeDate);
  stamp->changeAction = columnInt(row(0), 1);
  return succeed();
}

int ZQRMgrDbOra::renameApplicationGroup(ZQRMgrAppKey* oldKey, ZQRMgrAppKey* newKey) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(oldKey) || !isMarked(newKey)) return appFail(kRMgrBadAppGroup);
  std::string newName = rmgrEscaped(newKey->appGroup, sizeof newKey->appGroup);
  if (newName.empty() || rmgrEscaped(oldKey->appGroup, sizeof oldKey->appGroup).empty())
    return appFail(kRMgrBadAppGroup);
  int appId = 0;
  if (!getApplicationGroupId(oldKey->appGroup, &appId)) return appFail(kRMgrNoAppGroup);
  // The look-up does not exempt the group being renamed, so renaming a group to its present name
  // ends in kRMgrAppGroupExists.
  if (getApplicationGroupId(newKey->appGroup, nullptr)) return appFail(kRMgrAppGroupExists);
  if (run(kRenameAppGroup, newName.c_str(), appId) != 1) return dbFail(kRMgrDbAppGroupUpdate);
  return succeed();
}

int ZQRMgrDbOra::readApplicationGroups(ZQRMgrList<ZQRMgrAppRecord>* list) {
  error_->setDatabase(kRMgrNoError);
  return readRows(run(kSelectAppGroups), list, kRMgrDbAppGroupRead, kRMgrNoMoreApplications,
                  [](SQLrow* r, ZQRMgrAppRecord& group) {
                    columnDate(r, 0, &group.changeDate);
                    group.changeAction = columnInt(r, 1);
                    columnField(r, 2, group.appGroup);
                  });
}

int ZQRMgrDbOra::readMessageTypes(const char* appName, ZQRMgrList<ZQRMgrMsgRecord>* list) {
  int appId = 0;
  if (!getIds(appName, &appId, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) return 0;
  return readRows(run(kSelectMessageTypes, appId), list, kRMgrDbMessageTypeRead, kRMgrNoMoreMessages,
                  [appName](SQLrow* r, ZQRMgrMsgRecord& type) {
                    // The group name comes from the argument rather than the row. Column 0 of the
                    // row is not used, so the reads start at column 1.
                    copyText(type.appGroup, sizeof type.appGroup, appName);
                    columnDate(r, 1, &type.changeDate);
                    type.changeAction = columnInt(r, 2);
                    columnField(r, 3, type.msgType);
                  });
}

int ZQRMgrDbOra::insertMessageType(ZQRMgrMsgKey* key, ZQRMgrStamp* stamp) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key) || !isMarked(stamp) || rmgrEscaped(key->msgType, sizeof key->msgType).empty())
    return appFail(kRMgrBadMessageType);
  int appId = 0;
  if (!getApplicationGroupId(key->appGroup, &appId)) return appFail(kRMgrNoAppGroup);
  int msgId = 0;
  if (getMessageTypeId(appId, key->msgType, &msgId)) return appFail(kRMgrMessageTypeExists);
  // The misses are told apart here. A missing format keeps its own code and stops; an id below 1
  // is reported as corrupted; otherwise msgId holds the format's id, for example 12, and the pair
  // of appId and 12 is inserted.
  if (error_->code() == kRMgrNoFormat) return 0;
  if (msgId < 1) return dbFail(kRMgrMsgIdCorrupted);
  if (run(kInsertMessageType, appId, msgId) != 1) return dbFail(kRMgrDbMessageTypeInsert);
  return succeed();
}

int ZQRMgrDbOra::readMessageType(ZQRMgrMsgKey* key, ZQRMgrStamp* stamp) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key) || !isMarked(stamp) || rmgrEscaped(key->msgType, sizeof key->msgType).empty())
    return dbFail(kRMgrBadMessageType);
  int appId = 0;
  int msgId = 0;
  if (!getApplicationGroupId(key->appGroup, &appId)) return appFail(kRMgrNoAppGroup);
  if (!getMessageTypeId(appId, key->msgType, &msgId)) return appFail(kRMgrNoMessageType);
  if (appId < 1 || msgId < 1) return dbFail(kRMgrMsgIdCorrupted);
  if (run(kSelectMessageTypeStamp, appId, msgId) != 1) return dbFail(kRMgrDbMessageTypeRead);
  columnDate(row(0), 0, &stamp->changeDate);
  stamp->changeAction = columnInt(row(0), 1);
  return succeed();
}

int ZQRMgrDbOra::checkFormatNotUsed(const char* formatName) {
  // The escaped string is a temporary that lives until this statement ends, long enough for run to
  // build and send its text.
  int rows = run(kCountFormatUses, rmgrEscaped(formatName, kRMgrNameSize).c_str());
  if (rows < 0) return dbFail(kRMgrDbMessageTypeRead);
  if (rows == 0) return 1;
  return columnInt(row(0), 0) == 0 ? 1 : 0;
}

int ZQRMgrDbOra::notImplemented(int) { return appFail(kRMgrNotImplemented); }

int ZQRMgrDbOra::notImplemented(const char*) { return appFail(kRMgrNotImplemented); }

// Does nothing and reports success, leaving the database and the error object as they were.
int ZQRMgrDbOra::reservedOperation(int, int, int, int, int) { return 1; }
