// Output master controls, control descriptions, collections and the cycle
// checks of compound formats and collections.
#include <cstring>

#include "formatter/fmgr/FMgrRow.h"
#include "formatter/fmgr/FMgrText.h"
#include "formatter/fmgr/ZQFMgrDbOra.h"
#include "schema/ids/ControlTypeIds.h"
#include "schema/ids/DataTypeIds.h"
#include "schema/ids/FieldTypeIds.h"
#include "sqlapi/DbmsSession.h"

namespace {
// Number of ids in the array hasCycle sets up, the start id included. walkChildren checks against
// it before it writes a deeper entry.
constexpr int kPathLength = 100;

// Compares each pair of ids; n is at most kPathLength, so the quadratic cost stays small.
bool hasDuplicateId(const uint32_t* ids, int n) {
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (ids[i] == ids[j]) return true;
  return false;
}
}  // namespace

// Returns the new control id, or 0 on failure. The name is an in/out buffer that must have room
// for kFMgrNameSize characters, because a default name may be written into it.
uint32_t ZQFMgrDbOra::createControlDescription(char* name, int32_t type) {
  if (name == nullptr) return fail(kFMgrIncompleteArgs);
  if (!isValidControlType(type)) return fail(kFMgrInvalidControlType);
  uint32_t id = nextId("ZQF_CNTL_DSCR");
  if (id == 0) return 0;
  std::string given = fieldText(name, kFMgrNameSize);
  // An empty name or the word ZQ_DEFAULT_NAME asks for a generated name. It goes into the caller's
  // buffer, so the insert below and the caller see the same name.
  if ((given.empty() || given == "ZQ_DEFAULT_NAME") && !makeDefaultControlName(type, name)) return dbFailure();
  if (exec(sqlf("insert into ZQF_CNTL_DSCR (CNTL_ID, CNTL_NAME, CNTL_TYPE) values (%u, '%s', %d)", id,
                sqlEscape(name, kFMgrNameSize).c_str(), type)) != 1)
    return dbFailure();
  lastError_ = 0;
  return id;
}

// With 4 rows in the control table the first candidate ends in 5; if that name is taken, 6 is
// tried, and so on until a name has no row for this type.
FMgrStatus ZQFMgrDbOra::makeDefaultControlName(int32_t type, char* name) {
  if (!isValidControlType(type)) return fail(kFMgrInvalidControlType);
  if (name == nullptr) return fail(kFMgrIncompleteArgs);
  if (exec(sqlf("select count(*) + 1 from %s", controlTableName(type))) != 1) return dbFailure();
  // The count is where the search starts: after a delete it names a control
  // that still exists, so the number goes up until the name is free.
  for (int number = columnInt(sql_->GetRow(0), 0);; ++number) {
    std::string candidate = sqlf("ZQDef_%s_%d", controlTypeName(type), number);
    // The result is a row count. A negative one is a database error and must end the loop, or a
    // broken connection would be taken for a name in use and the search would go on.
    int taken = exec(
        sqlf("select CNTL_ID from ZQF_CNTL_DSCR where CNTL_NAME = '%s' and CNTL_TYPE = %d", candidate.c_str(), type));
    if (taken < 0) return dbFailure();
    if (taken == 0) {
      copyText(name, kFMgrNameSize, candidate.c_str());
      return succeed();
    }
  }
}

// Checks the record and resolves names to ids before the master row is inserted, so the row refers
// to its literals and its child control by id.
FMgrStatus ZQFMgrDbOra::createOutputMaster(OutMstrCntlInfo* master) {
  if (master == nullptr || master->marker != kFMgrRecordMarker || master->name[0] == '\0')
    return fail(kFMgrIncompleteArgs);
  if (master->tagLength > kFMgrLiteralMaxLength || master->fldValueLength > kFMgrLiteralMaxLength)
    return fail(kFMgrInvalidData);
  if (!isValidFieldType(master->fieldType, 2)) return fail(kFMgrInvalidFieldType);
  if (!isValidDataTypeId(master->dataType)) return fail(kFMgrInvalidDataType);
  int32_t attrId = 0;
  // For these four data types the attribute is a pattern that is mapped to an id; for the others 0
  // is stored. readOutputMaster turns the id back into text.
  if (master->dataType >= 27 && master->dataType <= 30) {
    char pattern[kFMgrNameSize];
    copyText(pattern, sizeof pattern, fieldOf(master->dataAttr).c_str());
    // dateTimeAttrId can return 0 both for a failure and for an unknown pattern. Clearing
    // lastError_ first makes the two distinguishable: an id of 0 with no error becomes
    // kFMgrInvalidDataAttr.
    lastError_ = 0;
    attrId = dateTimeAttrId(master->dataType, pattern);
    if (lastError_ != 0) return 0;
    if (attrId == 0) return fail(kFMgrInvalidDataAttr);
  }
  if (!isValidDataTypeId(master->baseDataType) || !isValidDataTypeId(master->tagType) ||
      !isValidDataTypeId(master->lenType))
    return fail(kFMgrInvalidDataType);
  std::string tagName = fieldOf(master->tagName);
  // A tagged field needs its tag either by name or as at least one byte of value. For other field
  // types a missing tag is accepted and gives the id 0.
  if (master->fieldType == kOutputTagData && !isNamed(tagName.c_str()) && master->tagLength == 0)
    return fail(kFMgrTagValueRequired);
  uint32_t tagId = literalIdFor(tagName.c_str(), master->tagValue, master->tagLength);
  // The id is not tested, since 0 with no error is the valid answer for a master without a tag.
  if (lastError_ != 0) return 0;
  // The range test relies on the operation ids being consecutive from kOperationAdd to
  // kOperationDivide.
  if (master->fieldType == kOutputComputed &&
      (master->operation < kOperationAdd || master->operation > kOperationDivide))
    return fail(kFMgrInvalidOperation);
  std::string valueName = fieldOf(master->fldValueName);
  if (master->fieldType == kOutputBooleanEquals && !isNamed(valueName.c_str()) && master->fldValueLength == 0)
    return fail(kFMgrFldValueRequired);
  uint32_t valueId = literalIdFor(valueName.c_str(), master->fldValue, master->fldValueLength);
  if (lastError_ != 0) return 0;
  if (!isValidControlType(master->childType)) return fail(kFMgrInvalidControlType);
  uint32_t childId = 0;
  if (master->childType != kControlNone) {
    // The child must already exist. A missing one gets its own error code, so the caller can tell
    // it from other data that was not found; other lookup errors keep their code.
    childId = controlIdByNameType(fieldOf(master->childName).c_str(), master->childType);
    if (lastError_ == kFMgrNoData) return fail(kFMgrChildNotFound);
    if (lastError_ != 0) return 0;
  }
  uint32_t id = nextId("ZQF_OUT_MSTR");
  if (id == 0) return 0;
  // tagId, valueId and childId are 0 where the master has no such part. The number and order of
  // the values must stay in step with the column list.
  if (exec(sqlf("insert into ZQF_OUT_MSTR (OUTPUT_CNTL_ID, CNTL_NAME, FLD_TYPE_ID, DATA_TYPE_ID, DATA_ATTR_ID, "
                "OPTL_IND, BASE_DATA_ID, TAG_ID, TAG_TYPE_ID, LEN_TYPE_ID, TAG_BFOR_LEN_IND, OPERN_ID, FLD_VAL, "
                "CNTL_ID) values (%u, '%s', %d, %d, %d, %d, %d, %u, %d, %d, %d, %d, %u, %u)",
                id, sqlEscape(master->name, sizeof master->name).c_str(), master->fieldType, master->dataType, attrId,
                master->optionalInd, master->baseDataType, tagId, master->tagType, master->lenType,
                master->tagBeforeLength, master->operation, valueId, childId)) != 1)
    return dbFailure();
  return succeed();
}

FMgrStatus ZQFMgrDbOra::readOutputMaster(int32_t mode, OutMstrCntlInfo* master) {
  // All joins are inner joins: a master is returned only if its tag, value and child ids each
  // match a row. That includes the id 0 which createOutputMaster stores for a part that is absent.
  ModeQuery query{
      "select omc.CNTL_NAME, omc.FLD_TYPE_ID, omc.OPTL_IND, omc.DATA_TYPE_ID, omc.DATA_ATTR_ID, omc.BASE_DATA_ID, "
      "omc.TAG_TYPE_ID, tag.LITRL_NAME, tag.LITRL_LEN, tag.LITRL_VAL, omc.TAG_BFOR_LEN_IND, omc.LEN_TYPE_ID, "
      "omc.OPERN_ID, fldval.LITRL_NAME, fldval.LITRL_LEN, fldval.LITRL_VAL, child.CNTL_NAME, child.CNTL_TYPE from "
      "ZQF_OUT_MSTR omc, ZQF_LITRL tag, ZQF_LITRL fldval, ZQF_CNTL_DSCR child where omc.TAG_ID = tag.LITRL_ID and "
      "omc.FLD_VAL = fldval.LITRL_ID and omc.CNTL_ID = child.CNTL_ID",
      master ? sqlf(" and omc.CNTL_NAME = '%s'", sqlEscape(master->name, sizeof master->name).c_str()) : "", ""};
  // The numbers are positions in the select list above, so adding or moving a column there means
  // renumbering here.
  return readByMode<OutMstrCntlInfo>(mode, master, outputMasters_, query, [this](SQLrow* row, OutMstrCntlInfo* out) {
    columnText(row, 0, out->name, sizeof out->name);
    out->fieldType = static_cast<int16_t>(columnInt(row, 1));
    out->optionalInd = static_cast<int16_t>(columnInt(row, 2));
    out->dataType = static_cast<int16_t>(columnInt(row, 3));
    out->baseDataType = static_cast<int16_t>(columnInt(row, 5));
    out->tagType = static_cast<int16_t>(columnInt(row, 6));
    // Takes the three columns 7 to 9, which are name, length and value of the tag. The single
    // columns therefore go on at 10.
    columnLiteral(row, 7, out->tagName, out->tagValue, sizeof out->tagValue, &out->tagLength);
    out->tagBeforeLength = static_cast<int16_t>(columnInt(row, 10));
    out->lenType = static_cast<int16_t>(columnInt(row, 11));
    out->operation = static_cast<int16_t>(columnInt(row, 12));
    columnLiteral(row, 13, out->fldValueName, out->fldValue, sizeof out->fldValue, &out->fldValueLength);
    columnText(row, 16, out->childName, sizeof out->childName);
    out->childType = columnInt(row, 17);
    // Comes last because it needs the data type already read from column 3. Its result is also the
    // result for the row, so a failed attribute lookup is passed on to readByMode.
    return dateTimeAttrText(out->dataType, columnInt(row, 4), out->dataAttr);
  });
}

FMgrStatus ZQFMgrDbOra::createCollection(CollectionCntlInfo* collection) {
  if (collection == nullptr || collection->marker != kFMgrRecordMarker) return fail(kFMgrIncompleteArgs);
  // The description row is the whole collection at this point; items are added later. The id is
  // reduced to a status, and a generated name is left in collection->name.
  return createControlDescription(collection->name, kControlCollection) != 0;
}

FMgrStatus ZQFMgrDbOra::addCollectionItem(const char* collectionName, int32_t position, CollItemInfo* item) {
  if (collectionName == nullptr || collectionName[0] == '\0' || item == nullptr || item->marker != kFMgrRecordMarker ||
      item->name[0] == '\0')
    return fail(kFMgrIncompleteArgs);
  // Both ids are resolved before anything is changed, so an unknown collection or item does not
  // leave a gap in the sequence numbers.
  uint32_t collectionId = controlIdByNameType(collectionName, kControlCollection);
  if (lastError_ != 0) return 0;
  uint32_t childId = controlIdByNameType(fieldOf(item->name).c_str(), item->type);
  if (lastError_ != 0) return 0;
  int next = nextSequence(sqlf("select max(items.COLL_SEQ) + 1 from ZQF_COLL_ITEM items, ZQF_CNTL_DSCR cntl where "
                               "items.CNTL_ID = cntl.CNTL_ID and cntl.CNTL_NAME = '%s' and cntl.CNTL_TYPE = %d",
                               sqlEscape(collectionName).c_str(), kControlCollection),
                          true);
  if (next < 0) return dbFailure();
  int seq = next;
  // Positions from 1 up to the last used number insert before that item; any other value, such as
  // -1, appends. With items 1 to 3, next is 4: position 2 moves items 2 and 3 to 3 and 4 and
  // stores the new one as 2.
  if (position >= 1 && position < next) {
    // The shift must come before the insert, or the new row would be moved along with the old
    // ones. At least one row has to change, because the item numbered next - 1 lies in the range.
    if (exec(sqlf("update ZQF_COLL_ITEM set COLL_SEQ = COLL_SEQ + 1 where CNTL_ID = %u and COLL_SEQ >= %d",
                  collectionId, position)) < 1)
      return dbFailure();
    seq = position;
  }
  if (exec(sqlf("insert into ZQF_COLL_ITEM (CNTL_ID, COLL_SEQ, CHILD_ID) values (%u, %d, %u)", collectionId, seq,
                childId)) != 1)
    return dbFailure();
  return succeed();
}

FMgrStatus ZQFMgrDbOra::readCollection(int32_t mode, CollectionCntlInfo* collection) {
  // The base statement already has a where clause, so the condition for a single collection starts
  // with "and".
  ModeQuery query{sqlf("select CNTL_NAME from ZQF_CNTL_DSCR where CNTL_TYPE = %d", kControlCollection),
                  collection ? sqlf(" and CNTL_NAME = '%s'", sqlEscape(collection->name, kFMgrNameSize).c_str()) : "",
                  ""};
  return readByMode<CollectionCntlInfo>(mode, collection, collections_, query,
                                        [](SQLrow* row, CollectionCntlInfo* out) {
                                          columnText(row, 0, out->name, sizeof out->name);
                                          return 1;
                                        });
}

// The item is both key and result: its name and type select one item, and the row found overwrites
// them. It is read while the query is built, so it has to be checked for null here.
FMgrStatus ZQFMgrDbOra::readCollectionItem(const char* collectionName, int32_t mode, CollItemInfo* item) {
  if (collectionName == nullptr || collectionName[0] == '\0' || item == nullptr) return fail(kFMgrIncompleteArgs);
  // The sort by COLL_SEQ gives the items in the order addCollectionItem numbered them. findItems
  // and applyItem32 depend on that order.
  ModeQuery query{sqlf("select child.CNTL_NAME, child.CNTL_TYPE from ZQF_COLL_ITEM items, ZQF_CNTL_DSCR child, "
                       "ZQF_CNTL_DSCR cntl where cntl.CNTL_NAME = '%s' and cntl.CNTL_TYPE = %d and items.CNTL_ID = "
                       "cntl.CNTL_ID and child.CNTL_ID = items.CHILD_ID",
                       sqlEscape(collectionName).c_str(), kControlCollection),
                  sqlf(" and child.CNTL_NAME = '%s' and child.CNTL_TYPE = %d",
                       sqlEscape(item->name, sizeof item->name).c_str(), item->type),
                  " order by items.COLL_SEQ"};
  return readByMode<CollItemInfo>(mode, item, collItems_, query, [](SQLrow* row, CollItemInfo* out) {
    columnText(row, 0, out->name, sizeof out->name);
    out->type = columnInt(row, 1);
    return 1;
  });
}

// One path array serves all levels of the walk. The flag is only ever set on the way, so the
// caller has to clear it first, as both functions below do.
FMgrStatus ZQFMgrDbOra::hasCycle(uint32_t startId, bool formats, uint16_t* flag) {
  uint32_t path[kPathLength] = {};
  return formats ? walkFormatComponents(startId, path, 0, flag) : walkCollectionItems(startId, path, 0, flag);
}

// The flag is cleared before the name is checked, so it reads 0 when the lookup fails. The status
// then tells that no answer was reached.
FMgrStatus ZQFMgrDbOra::formatHasCycle(const char* formatName, uint16_t* flag) {
  if (flag == nullptr) return fail(kFMgrIncompleteArgs);
  *flag = 0;
  if (!isNamed(formatName)) return fail(kFMgrIncompleteArgs);
  uint32_t id = formatIdByName(formatName);
  if (lastError_ != 0) return 0;
  return hasCycle(id, true, flag);
}

FMgrStatus ZQFMgrDbOra::collectionHasCycle(const char* collectionName, uint16_t* flag) {
  if (flag == nullptr) return fail(kFMgrIncompleteArgs);
  *flag = 0;
  if (!isNamed(collectionName)) return fail(kFMgrIncompleteArgs);
  uint32_t id = controlIdByNameType(collectionName, kControlCollection);
  if (lastError_ != 0) return 0;
  return hasCycle(id, false, flag);
}

namespace {
// One level of a depth-first walk over child ids, on a statement object of
// its own so the levels keep their rows.
template <class Recurse>
FMgrStatus walkChildren(DbmsSession* session, const std::string& sql, uint32_t id, uint32_t* path, int depth,
                        uint16_t* flag, Recurse recurse) {
  // The path holds just the ids from the start to the current level, and siblings overwrite each
  // other's slot. If 1 has the children 2 and 3 and both contain 4, the paths 1,2,4 and 1,3,4 have
  // no duplicate, so sharing is no cycle. If 4 contains 1, the path 1,2,4,1 is one.
  path[depth] = id;
  SQLobj children(session->dbmsType());
  int rows = children.execute(session, sql.c_str());
  // No rows means a leaf, which is a success, unless the session counted an error. Only the error
  // count separates the two cases.
  if (rows < 1) return session->errorCount() > 0 ? 0 : 1;
  for (int i = 0; i < rows; ++i) {
    uint32_t child = static_cast<uint32_t>(columnInt(children.GetRow(i), 0));
    // The path holds 100 ids: a deeper chain is refused rather than overrun.
    if (depth + 1 >= kPathLength) return 0;
    // The child is entered before the test, so the first depth + 2 entries are valid; a child
    // equal to its own parent is found here too.
    path[depth + 1] = child;
    if (hasDuplicateId(path, depth + 2)) {
      *flag = 1;
      // A cycle found is a successful walk with the flag set; 0 is kept for a walk that could not
      // be finished. Levels above see the flag and stop as well.
      return 1;
    }
    if (!recurse(child, path, depth + 1, flag)) return 0;
    if (*flag) return 1;
  }
  return 1;
}
}  // namespace

FMgrStatus ZQFMgrDbOra::walkFormatComponents(uint32_t formatId, uint32_t* path, int depth, uint16_t* flag) {
  return walkChildren(
      session_,
      sqlf("SELECT CMPNT_FMT_ID FROM ZQF_COMPOUND_FMT WHERE FMT_ID = %lu", static_cast<unsigned long>(formatId)),
      formatId, path, depth, flag,
      [this](uint32_t id, uint32_t* p, int d, uint16_t* f) { return walkFormatComponents(id, p, d, f); });
}

// Items that are not collections have no rows under their id in ZQF_COLL_ITEM, so the walk treats
// them as leaves without looking at their type.
FMgrStatus ZQFMgrDbOra::walkCollectionItems(uint32_t controlId, uint32_t* path, int depth, uint16_t* flag) {
  return walkChildren(
      session_, sqlf("SELECT CHILD_ID FROM ZQF_COLL_ITEM WHERE CNTL_ID = %lu", static_cast<unsigned long>(controlId)),
      controlId, path, depth, flag,
      [this](uint32_t id, uint32_t* p, int d, uint16_t* f) { return walkCollectionItems(id, p, d, f); });
}
