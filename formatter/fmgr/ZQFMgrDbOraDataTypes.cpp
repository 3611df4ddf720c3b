// Data types, user data types and the code table.
#include "formatter/fmgr/FMgrRow.h"
#include "formatter/fmgr/FMgrText.h"
#include "formatter/fmgr/ZQFMgrDbOra.h"

// Returns the id, or 0 when there is not exactly one match, so a duplicated description counts as
// not found. Callers test for 0, and lastError_ is cleared by hand on success because the return
// value is the id and not a status.
uint32_t ZQFMgrDbOra::getCodeId(const char* codeType, const char* description) {
  if (codeType == nullptr || description == nullptr) return fail(kFMgrIncompleteArgs);
  if (exec(sqlf("select CD_ID from ZQF_CODE where CD_TYPE = '%s' and DSCR = '%s'", sqlEscape(codeType).c_str(),
                sqlEscape(description).c_str())) != 1)
    return fail(kFMgrNoData);
  lastError_ = 0;
  return static_cast<uint32_t>(columnInt(sql_->GetRow(0), 0));
}

FMgrStatus ZQFMgrDbOra::insertCode(uint32_t id, const char* codeType, const char* description) {
  if (exec(sqlf("insert into ZQF_CODE (CD_ID, CD_TYPE, DSCR) values (%u, '%s', '%s')", id, sqlEscape(codeType).c_str(),
                sqlEscape(description).c_str())) != 1)
    return dbFailure();
  return succeed();
}

// The native type must already be known and the new name must not be, so the second lookup is
// expected to find nothing. One new id then goes into both ZQF_USER_TYPE and ZQF_CODE; this shared
// id is what lets readUserType get from a name to its row.
FMgrStatus ZQFMgrDbOra::createUserType(UserTypeInfo* type) {
  if (type == nullptr || type->marker != kFMgrRecordMarker || type->name[0] == '\0' || type->nativeName[0] == '\0')
    return fail(kFMgrIncompleteArgs);
  std::string name = fieldOf(type->name);
  uint32_t nativeId = getCodeId("DATA_TYPE", fieldOf(type->nativeName).c_str());
  if (nativeId == 0) return fail(kFMgrInconsistentArgs);
  if (getCodeId("DATA_TYPE", name.c_str()) != 0) return fail(kFMgrInconsistentArgs);
  uint32_t id = nextId("ZQF_USER_TYPE");
  if (id == 0) return dbFailure();
  if (exec(sqlf("insert into ZQF_USER_TYPE (DATA_TYPE_ID, NTV_DATATYPE_ID, VALIDN_ROUTINE) values (%u, %u, '%s')", id,
                nativeId, sqlEscape(type->routine, sizeof type->routine).c_str())) != 1)
    return fail(kFMgrNoData);
  if (!insertCode(id, "DATA_TYPE", name.c_str())) return dbFailure();
  return succeed();
}

int ZQFMgrDbOra::dataTypeName(int32_t id, char* buffer, int size) {
  if (exec(sqlf("select DSCR from ZQF_CODE where CD_TYPE = 'DATA_TYPE' and CD_ID = %d", id)) != 1)
    return fail(kFMgrNoData);
  columnText(sql_->GetRow(0), 0, buffer, static_cast<unsigned>(size));
  return 1;
}

// Goes from name to id through the code table, from id to the type's row, and from the native id
// back to a name.
FMgrStatus ZQFMgrDbOra::readUserType(const char* name, UserTypeInfo* type) {
  if (name == nullptr || name[0] == '\0' || type == nullptr) return fail(kFMgrIncompleteArgs);
  uint32_t id = getCodeId("DATA_TYPE", name);
  if (id == 0) return fail(kFMgrInconsistentArgs);
  if (exec(sqlf("select NTV_DATATYPE_ID, VALIDN_ROUTINE from ZQF_USER_TYPE where DATA_TYPE_ID = %u", id)) != 1)
    return fail(kFMgrNoData);
  int32_t nativeId = columnInt(sql_->GetRow(0), 0);
  // The routine is copied out before dataTypeName runs, since that call executes another query on
  // the same sql_ and the current row could no longer be relied on.
  char routine[kFMgrNameSize];
  columnText(sql_->GetRow(0), 1, routine, sizeof routine);
  if (!dataTypeName(nativeId, type->nativeName, sizeof type->nativeName)) return 0;
  copyText(type->name, sizeof type->name, name);
  copyText(type->routine, sizeof type->routine, routine);
  return succeed();
}

FMgrStatus ZQFMgrDbOra::fillUserType(const UserTypeRow& row, UserTypeInfo* out) {
  // Both names are looked up into a local record, so `out` stays unchanged if either lookup fails.
  UserTypeInfo filled{};
  if (!dataTypeName(row.nativeId, filled.nativeName, sizeof filled.nativeName)) return 0;
  if (!dataTypeName(row.id, filled.name, sizeof filled.name)) return 0;
  copyText(filled.routine, sizeof filled.routine, row.routine);
  *out = filled;
  return succeed();
}

// Loads all rows into userTypes_ before resolving any name. fillUserType runs its own queries on
// sql_, so names could not be looked up while still walking this result.
FMgrStatus ZQFMgrDbOra::readFirstUserType(UserTypeInfo* type) {
  if (type == nullptr) return fail(kFMgrIncompleteArgs);
  userTypes_.reset();
  int rows = exec("select DATA_TYPE_ID, NTV_DATATYPE_ID, VALIDN_ROUTINE from ZQF_USER_TYPE");
  if (rows < 1) return fail(kFMgrNoData);
  for (int i = 0; i < rows; ++i) {
    UserTypeRow row{};
    row.id = columnInt(sql_->GetRow(i), 0);
    row.nativeId = columnInt(sql_->GetRow(i), 1);
    columnText(sql_->GetRow(i), 2, row.routine, sizeof row.routine);
    userTypes_.items.push_back(row);
  }
  userTypes_.cursor = 0;
  return readNextUserType(type);
}

FMgrStatus ZQFMgrDbOra::readNextUserType(UserTypeInfo* type) {
  if (type == nullptr) return fail(kFMgrIncompleteArgs);
  // The end of the list is reported as a failure with error code 0, which lets a caller tell it
  // from a real error.
  if (userTypes_.cursor < 0 || userTypes_.cursor >= static_cast<int>(userTypes_.items.size())) return fail(0);
  if (!fillUserType(userTypes_.items[userTypes_.cursor], type)) return 0;  // the cursor stays
  ++userTypes_.cursor;
  return 1;
}

FMgrStatus ZQFMgrDbOra::readDataTypeName(int16_t id, char* buffer, int* size) {
  if (id < 0 || buffer == nullptr || size == nullptr || *size < 1) return fail(kFMgrIncompleteArgs);
  return dataTypeName(id, buffer, *size);
}

// Gives 0 for an unknown name, as getCodeId does.
int16_t ZQFMgrDbOra::getDataTypeId(const char* name) {
  if (name == nullptr) return fail(kFMgrIncompleteArgs);
  return static_cast<int16_t>(getCodeId("DATA_TYPE", name));
}
