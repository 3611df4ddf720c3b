// Deleting definitions by name. The reserved rows (id 0 of fields, literals,
// input controls and output masters; control descriptions 0 to 5) are never
// removed. Rows removed before a failing step stay removed in the caller's
// transaction.
#include <cstring>

#include "formatter/fmgr/FMgrRow.h"
#include "formatter/fmgr/FMgrText.h"
#include "formatter/fmgr/ZQFMgrDbOra.h"

namespace {
// Removes definitions from the ZQF_ tables, mostly by name, with a series of statements on the
// shared sql_ object. A null or empty name is refused before a statement is sent. Where rows in
// several tables belong together, the id is looked up first, because the dependent rows are keyed
// by id and not by name. Most kinds of control go through deleteControlOfKind, while fields and
// literals need a single guarded delete. Success is judged by the row counts that exec returns,
// except in a few cleanup steps that may well find nothing.
bool missing(const char* name) { return name == nullptr || name[0] == '\0'; }
}  // namespace

// The two indicators are read together with the id because they say which other tables hold the
// rest of the format: ZQF_COMPOUND_FMT for a compound one, ZQF_FLAT_FMT and a field table for a
// flat one.
FMgrStatus ZQFMgrDbOra::deleteFormat(const char* name) {
  if (missing(name)) return fail(kFMgrIncompleteArgs);
  if (exec(sqlf("select FMT_ID, INPUT_IND, COMPOUND_IND from ZQF_FMT where FMT_NAME = '%s'",
                sqlEscape(name).c_str())) != 1)
    return fail(kFMgrNoData);
  // All three values are copied out now, since the next exec reuses sql_ and its rows.
  int id = columnInt(sql_->GetRow(0), 0);
  int input = columnInt(sql_->GetRow(0), 1);
  int compound = columnInt(sql_->GetRow(0), 2);
  if (exec(sqlf("delete from ZQF_FMT where FMT_ID = %d", id)) < 1) return fail(kFMgrNoData);
  if (compound != 0) {
    if (exec(sqlf("delete from ZQF_COMPOUND_FMT where FMT_ID = %d", id)) < 1) return fail(kFMgrNoData);
    return succeed();
  }
  if (exec(sqlf("delete from ZQF_FLAT_FMT where FMT_ID = %d", id)) < 1) return fail(kFMgrNoData);
  if (exec(sqlf("delete from %s where FMT_ID = %d", input ? "ZQF_INPUT_FMT_FLD" : "ZQF_OUT_FMT_FLD", id)) < 1)
    return fail(kFMgrNoData);
  return succeed();
}

FMgrStatus ZQFMgrDbOra::deleteOutputMaster(const char* name) {
  if (missing(name)) return fail(kFMgrIncompleteArgs);
  std::string escaped = sqlEscape(name);
  int rows = exec(sqlf("select cntl_id from ZQF_OUT_MSTR where CNTL_NAME = '%s'", escaped.c_str()));
  if (rows < 0) return fail(kFMgrNoData);
  // An unknown name gives 0 rows and skips this block; the last delete then finds nothing and
  // reports kFMgrNoData.
  if (rows > 0) {
    int childId = columnInt(sql_->GetRow(0), 0);
    // Only a description of type 11 that bears the master's own name is removed. The count is
    // ignored because a master need not have one.
    exec(sqlf("delete from ZQF_CNTL_DSCR where CNTL_NAME = '%s' and CNTL_ID = %d and CNTL_TYPE = %d", escaped.c_str(),
              childId, 11));
    exec(sqlf("delete from ZQF_COLL_ITEM where CNTL_ID = %d", childId));
  }
  if (exec(sqlf("delete from ZQF_OUT_MSTR where CNTL_NAME = '%s' and OUTPUT_CNTL_ID <> 0", escaped.c_str())) < 1)
    return fail(kFMgrNoData);
  return succeed();
}

// The id and data type are read before the delete, as the name/value cleanup needs both once the
// row is gone.
FMgrStatus ZQFMgrDbOra::deleteInputControl(const char* name) {
  if (missing(name)) return fail(kFMgrIncompleteArgs);
  uint32_t id = inputControlIdByName(name);
  // Id 0 is a real, reserved row, so a failed lookup shows in lastError_ and not in the id.
  if (lastError_ != 0) return fail(kFMgrNoData);
  if (exec(sqlf("select DATA_TYPE_ID from ZQF_INPUT_CNTL where INPUT_CNTL_ID = %lu", static_cast<unsigned long>(id))) !=
      1)
    return fail(kFMgrNoData);
  int dataType = columnInt(sql_->GetRow(0), 0);
  if (exec(sqlf("delete from ZQF_INPUT_CNTL where CNTL_NAME = '%s' and INPUT_CNTL_ID <> 0", sqlEscape(name).c_str())) !=
      1)
    return dbFailure();
  // Type 31 has its values cleared, type 30 does not. The count is ignored, since a control may
  // have no such rows.
  if (dataType >= 31)
    exec(sqlf("delete from ZQF_NAME_VAL where INPUT_CNTL_ID = %u and NAME_VALUE_TYPE = 'IPC_DATA_VAL'", id));
  return succeed();
}

// Lookup and guard are one statement, so an unknown name and the reserved row both end in
// kFMgrNoData.
FMgrStatus ZQFMgrDbOra::deleteField(const char* name) {
  if (missing(name)) return fail(kFMgrIncompleteArgs);
  if (exec(sqlf("delete from ZQF_FLD where FLD_NAME = '%s' and FLD_ID <> 0", sqlEscape(name).c_str())) != 1)
    return fail(kFMgrNoData);
  return succeed();
}

FMgrStatus ZQFMgrDbOra::deleteLiteral(const char* name) {
  if (missing(name)) return fail(kFMgrIncompleteArgs);
  if (exec(sqlf("delete from ZQF_LITRL where LITRL_NAME = '%s' and LITRL_ID <> 0", sqlEscape(name).c_str())) != 1)
    return fail(kFMgrNoData);
  return succeed();
}

// Delimiters are rows of ZQF_LITRL, like other literals.
FMgrStatus ZQFMgrDbOra::deleteDelimiter(const char* name) { return deleteLiteral(name); }

// Ids 0 to 5 match no row and so count as a failure, which stops deleteControlOfKind before it
// touches the table of the kind.
FMgrStatus ZQFMgrDbOra::deleteControlDescription(uint32_t controlId) {
  if (exec(sqlf("delete ZQF_CNTL_DSCR where CNTL_ID = %ld and CNTL_ID not in (0,1,2,3,4,5)",
                static_cast<long>(controlId))) < 1)
    return dbFailure();
  return succeed();
}

// Both texts are sqlf formats and must hold exactly one %ld, filled with the control id. The order
// is description, row of the kind, then lines; a null linesText skips the last step.
FMgrStatus ZQFMgrDbOra::deleteControlOfKind(const char* name, int type, const char* deleteText, const char* linesText) {
  if (missing(name)) return fail(kFMgrIncompleteArgs);
  uint32_t id = controlIdByNameType(name, type);
  if (lastError_ != 0) return fail(kFMgrNoData);
  if (!deleteControlDescription(id)) return dbFailure();
  if (exec(sqlf(deleteText, static_cast<long>(id))) < 1) return dbFailure();
  if (linesText != nullptr && exec(sqlf(linesText, static_cast<long>(id))) < 0) return dbFailure();
  return succeed();
}

// The table name is pasted between string literals, so it must be a literal itself. For deleteFix
// the text becomes "delete ZQF_FIX where CNTL_ID = %ld".
#define FMGR_DELETE_KIND(operation, type, table)                                    \
  FMgrStatus ZQFMgrDbOra::operation(const char* name) {                             \
    return deleteControlOfKind(name, type, "delete " table " where CNTL_ID = %ld"); \
  }
// The numbers are the control types by which the name is looked up, so they must equal the stored
// ones. A collection may lose many item rows at once, which the test for fewer than one row
// allows.
FMGR_DELETE_KIND(deleteSubstitute, 1, "ZQF_SUBSTITUTE")
FMGR_DELETE_KIND(deleteFix, 2, "ZQF_FIX")
FMGR_DELETE_KIND(deleteDefault, 3, "ZQF_DEFAULT")
FMGR_DELETE_KIND(deleteLength, 4, "ZQF_LGTH")
FMGR_DELETE_KIND(deleteSubstring, 5, "ZQF_SUBSTRING")
FMGR_DELETE_KIND(deleteUserExit, 7, "ZQF_EXIT")
FMGR_DELETE_KIND(deleteTrim, 12, "ZQF_TRIM")
FMGR_DELETE_KIND(deleteCollection, 11, "ZQF_COLL_ITEM")
#undef FMGR_DELETE_KIND

FMgrStatus ZQFMgrDbOra::deleteMathExp(const char* name) {
  // A control without expression lines is fine.
  return deleteControlOfKind(name, 8, "delete ZQF_MATH_EXP where CNTL_ID = %ld",
                             "delete ZQF_MATH_EXP_SEQ where CNTL_ID = %ld");
}

// The pairs array must end with an entry whose name is null. Each pair has to match exactly one
// row by name and value, and the first that does not ends the call.
FMgrStatus ZQFMgrDbOra::deleteNameValues(NameValueInfo* values) {
  if (values == nullptr || values->marker != kFMgrRecordMarker || values->pairs == nullptr ||
      values->controlName[0] == '\0' || values->type[0] == '\0' ||
      sqlEscape(values->type, sizeof values->type) != "IPC_DATA_VAL")
    return fail(kFMgrIncompleteArgs);
  std::string name = fieldOf(values->controlName);
  uint32_t controlId = 0;
  // The comma runs the lookup and then tests lastError_, so an id of 0 is no failure. The name
  // NONE skips the lookup and addresses the values kept under control id 0.
  if (name != "NONE" && (controlId = inputControlIdByName(name.c_str()), lastError_ != 0)) return fail(kFMgrNoData);
  for (FMgrNameValuePair* pair = values->pairs; pair->name != nullptr; ++pair) {
    if (exec(sqlf("delete from ZQF_NAME_VAL where INPUT_CNTL_ID = %u and NAME_VALUE_TYPE = 'IPC_DATA_VAL' and F_NAME = "
                  "'%s' and F_VALUE = '%s'",
                  controlId, sqlEscape(pair->name).c_str(), sqlEscape(pair->value).c_str())) != 1)
      return fail(kFMgrNoData);
  }
  return succeed();
}

FMgrStatus ZQFMgrDbOra::deleteUserType(const char* name) {
  if (missing(name)) return fail(kFMgrIncompleteArgs);
  uint32_t id = getCodeId("DATA_TYPE", name);
  // Here 0 does mean that the name was not found.
  if (id == 0) return dbFailure();
  if (exec(sqlf("delete from ZQF_USER_TYPE where DATA_TYPE_ID = %i ", static_cast<int>(id))) < 1) return dbFailure();
  // The code row goes last, so the name still resolves to its id while the type's other rows are
  // being removed.
  if (exec(sqlf("delete from ZQF_CODE where CD_ID = %i and   CD_TYPE = '%s' ", static_cast<int>(id), "DATA_TYPE")) < 1)
    return dbFailure();
  return succeed();
}
