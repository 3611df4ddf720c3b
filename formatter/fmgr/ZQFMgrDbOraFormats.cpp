// Formats and the components of compound formats.
#include "formatter/fmgr/FMgrRow.h"
#include "formatter/fmgr/FMgrText.h"
#include "formatter/fmgr/ZQFMgrDbOra.h"

// Creates formats, links them into compound formats, and lists both. Each format has a row in
// ZQF_FMT; a flat one also gets a row in ZQF_FLAT_FMT, while a compound one is filled later
// through addComponent. Parent and component must both exist before they can be linked, so
// createFormat comes first for each. Reading works through two lists held by the object, one of
// formats and one of components, each loaded by its readFirst method and stepped by its readNext
// method.
FMgrStatus ZQFMgrDbOra::createFormat(FormatInfo* format, FlatFormatInfo* flat) {
  if (format == nullptr || format->marker != kFMgrRecordMarker || format->name[0] == '\0')
    return fail(kFMgrIncompleteArgs);
  // A format name is the key of every operation on it, whatever its direction.
  int taken = exec(
      sqlf("select FMT_ID from ZQF_FMT where FMT_NAME = '%s'", sqlEscape(format->name, sizeof format->name).c_str()));
  // A negative count is a failed query, a positive one a name already in use.
  if (taken < 0) return dbFailure();
  if (taken > 0) return fail(kFMgrInconsistentArgs);  // the name exists, as for user types
  uint32_t id = nextId("ZQF_FMT");
  if (id == 0) return 0;
  if (exec(sqlf("insert into ZQF_FMT (FMT_ID, FMT_NAME, INPUT_IND, COMPOUND_IND) values (%u, '%s', %d, %d)", id,
                sqlEscape(format->name, sizeof format->name).c_str(), format->inputInd, format->compoundInd)) != 1)
    return dbFailure();
  // A compound format has no flat part, so passing one along is a contradiction. Without it the
  // work ends here and no ZQF_FLAT_FMT row is written.
  if (format->compoundInd != 0) return flat != nullptr ? fail(kFMgrInconsistentArgs) : succeed();
  // These defaults are stored when the caller gives no flat part: decomposition 1, and 0 for the
  // rest.
  int decomposition = 1, msgLen = 0, termId = 0;
  uint32_t delimId = 0;
  if (flat != nullptr) {
    std::string delim = fieldOf(flat->delimName);
    bool ok;
    // Failure is reported through ok, which leaves 0 free as the id for no delimiter.
    delimId = delimiterId(delim.c_str(), ok);
    if (!ok) return 0;
    if (flat->decomposition != 1 && flat->decomposition != 2) return fail(kFMgrInvalidData);
    decomposition = flat->decomposition;
    msgLen = flat->msgLen;
    termId = flat->termId;
  }
  if (exec(sqlf("insert into ZQF_FLAT_FMT (FMT_ID, DECOMPOSITION_ID, MSG_LEN, TERM_ID, DELIM_ID) values (%u, %d, "
                "%d, %d, %u)",
                id, decomposition, msgLen, termId, delimId)) != 1)
    return dbFailure();
  return succeed();
}

// requireId signals failure by 0, so a format with id 0 can be neither parent nor component. The
// delimiter and the repeat field are optional and may be stored as 0.
FMgrStatus ZQFMgrDbOra::addComponent(const char* formatName, ComponentInfo* component) {
  if (component == nullptr || component->marker != kFMgrRecordMarker || formatName == nullptr ||
      formatName[0] == '\0' || component->componentName[0] == '\0')
    return fail(kFMgrIncompleteArgs);
  uint32_t parentId = requireId(formatIdByName(formatName));
  if (parentId == 0) return 0;
  uint32_t componentId = requireId(formatIdByName(fieldOf(component->componentName).c_str()));
  if (componentId == 0) return 0;
  bool ok;
  uint32_t delimId = delimiterId(fieldOf(component->repeatDelimName).c_str(), ok);
  if (!ok) return 0;
  uint32_t fieldId = 0;
  std::string fieldName = fieldOf(component->repeatFieldName);
  // An unnamed field skips the lookup and keeps id 0; a named one that cannot be found ends the
  // call.
  if (isNamed(fieldName.c_str()) && (fieldId = requireId(fieldIdByName(fieldName.c_str()))) == 0) return 0;
  // Components are numbered per parent: behind 1 and 2 the next one gets 3.
  int seq = nextSequence(sqlf("select max(SEQ_NUM) + 1 from ZQF_COMPOUND_FMT where FMT_ID = %u", parentId), false);
  if (exec(sqlf("insert into ZQF_COMPOUND_FMT (FMT_ID, SEQ_NUM, CMPNT_FMT_ID, OPTL_IND, REPEAT_IND, REPEAT_TERM_ID, "
                "REPEAT_DELIM_ID, REPEAT_CNT, REPEAT_FLD_ID) values (%u, %d, %u, %d, %d, %d, %u, %d, %u)",
                parentId, seq, componentId, component->optionalInd, component->repeatInd, component->repeatTermId,
                delimId, component->repeatCount, fieldId)) != 1)
    return dbFailure();
  return succeed();
}

// As with fields, only -1 is accepted, and it means append.
FMgrStatus ZQFMgrDbOra::addComponentAt(const char* formatName, int32_t position, ComponentInfo* component) {
  return position == -1 ? addComponent(formatName, component) : fail(kFMgrNotImplemented);
}

// The two halves of the union need the same seven columns. Compound formats have no ZQF_FLAT_FMT
// row, so their half supplies three zeros and the name of literal 0. Fixing the literal to that
// one id also keeps it to one row per compound format. There is no order by, so callers cannot
// rely on a sequence.
FMgrStatus ZQFMgrDbOra::readFirstFormat(FormatInfo* format, FlatFormatInfo* flat) {
  if (format == nullptr) return fail(kFMgrIncompleteArgs);
  formats_.reset();
  int rows = exec(
      "select f.FMT_NAME, f.INPUT_IND, f.COMPOUND_IND, ff.DECOMPOSITION_ID, ff.MSG_LEN, ff.TERM_ID, lit.LITRL_NAME "
      "from ZQF_FMT f, ZQF_FLAT_FMT ff, ZQF_LITRL lit where f.COMPOUND_IND = 0 and f.FMT_ID = ff.FMT_ID and "
      "ff.DELIM_ID = lit.LITRL_ID union all select f.FMT_NAME, f.INPUT_IND, f.COMPOUND_IND, 0, 0, 0, lit.LITRL_NAME "
      "from ZQF_FMT f, ZQF_LITRL lit where f.COMPOUND_IND <> 0 and lit.LITRL_ID = 0");
  if (rows < 1) return fail(kFMgrNoData);
  for (int i = 0; i < rows; ++i) {
    SQLrow* row = sql_->GetRow(i);
    FormatInfo info{};
    FlatFormatInfo flatInfo{};
    columnText(row, 0, info.name, sizeof info.name);
    info.inputInd = static_cast<uint8_t>(columnInt(row, 1));
    info.compoundInd = static_cast<uint8_t>(columnInt(row, 2));
    flatInfo.decomposition = columnInt(row, 3);
    flatInfo.msgLen = columnInt(row, 4);
    flatInfo.termId = columnInt(row, 5);
    columnText(row, 6, flatInfo.delimName, sizeof flatInfo.delimName);
    // Both parts are stored as a pair, so one step of the cursor delivers them together.
    formats_.items.emplace_back(info, flatInfo);
  }
  formats_.cursor = 0;
  return readNextFormat(format, flat);
}

// The flat part is optional. For a compound format it holds zeros and the name of literal 0, so
// compoundInd must be checked before using it.
FMgrStatus ZQFMgrDbOra::readNextFormat(FormatInfo* format, FlatFormatInfo* flat) {
  if (format == nullptr) return fail(kFMgrIncompleteArgs);
  auto* entry = formats_.next();
  if (entry == nullptr) return fail(0);
  *format = entry->first;
  if (flat != nullptr) *flat = entry->second;
  return succeed();
}

// ZQF_FMT is joined as p for the parent and as c for the component. Only one level is read: a
// component that is itself compound comes back by name. Reading its parts takes another call,
// which replaces this list, so a caller who descends must first collect the current level.
FMgrStatus ZQFMgrDbOra::readFirstComponent(const char* formatName, ComponentInfo* component) {
  if (formatName == nullptr || formatName[0] == '\0' || component == nullptr) return fail(kFMgrIncompleteArgs);
  components_.reset();
  int rows = exec(sqlf(
      "select p.FMT_NAME, c.FMT_NAME, cf.OPTL_IND, cf.REPEAT_IND, cf.REPEAT_TERM_ID, lit.LITRL_NAME, cf.REPEAT_CNT, "
      "fld.FLD_NAME from ZQF_COMPOUND_FMT cf, ZQF_FMT p, ZQF_FMT c, ZQF_LITRL lit, ZQF_FLD fld where p.FMT_ID = "
      "cf.FMT_ID and c.FMT_ID = cf.CMPNT_FMT_ID and lit.LITRL_ID = cf.REPEAT_DELIM_ID and fld.FLD_ID = "
      "cf.REPEAT_FLD_ID and p.FMT_NAME = '%s' order by cf.SEQ_NUM",
      sqlEscape(formatName).c_str()));
  if (rows < 1) return fail(kFMgrNoData);
  for (int i = 0; i < rows; ++i) {
    SQLrow* row = sql_->GetRow(i);
    ComponentInfo info{};
    // The column numbers follow the select list above, so a column added in the middle shifts the
    // ones after it.
    columnText(row, 0, info.parentName, sizeof info.parentName);
    columnText(row, 1, info.componentName, sizeof info.componentName);
    info.optionalInd = static_cast<uint8_t>(columnInt(row, 2));
    info.repeatInd = static_cast<uint8_t>(columnInt(row, 3));
    info.repeatTermId = columnInt(row, 4);
    columnText(row, 5, info.repeatDelimName, sizeof info.repeatDelimName);
    info.repeatCount = columnInt(row, 6);
    columnText(row, 7, info.repeatFieldName, sizeof info.repeatFieldName);
    components_.items.push_back(info);
  }
  components_.cursor = 0;
  return readNextComponent(component);
}

// Copies the entry out, so the caller's record stays valid after the list is reloaded.
FMgrStatus ZQFMgrDbOra::readNextComponent(ComponentInfo* component) {
  if (component == nullptr) return fail(kFMgrIncompleteArgs);
  ComponentInfo* entry = components_.next();
  if (entry == nullptr) return fail(0);
  *component = *entry;
  return succeed();
}
