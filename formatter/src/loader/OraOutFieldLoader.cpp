/*
 * Turns the fetched rows of one output format into output field definitions and then makes them
 * known to the formatter. Every column is already in the list's buffers after the fetch, so
 * resolving types, reading patterns and setting definitions may use the session between rows.
 * Control names are collected in a vector parallel to the target's records and listed in a second
 * pass, when no row can fail any more. Type resolution comes before the pattern lookup and the
 * definition, as both take the native type.
 */
#include "formatter/src/loader/OraOutFieldLoader.h"

#include <memory>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/loader/OraControlBlock.h"
#include "formatter/src/loader/OraCursorCalls.h"
#include "formatter/src/loader/OraListFetch.h"
#include "formatter/src/loader/OraOutFieldTypes.h"
#include "formatter/src/loader/OutputFieldRow.h"
#include "formatter/src/model/OutputFieldArray.h"
#include "platform/oci/oci.h"

namespace {

constexpr const char* kCountStatement = "BEGIN :rc := ZQF_GET_OUTFLD.CNT_OUTFLD( :li_FMT_ID, :lio_CNT ); END; ";
constexpr const char* kFetchStatement =
    "BEGIN :rc := ZQF_GET_OUTFLD.GET_OUTFLD( :lo_FLD_ID, :lo_FLD_NAME, :lo_ACCESS_MODE, :lo_SUBSCRIPT, "
    ":lo_IN_FLD_ID, :lo_OPTL_IND, :lo_CNTL_ID, :lo_DATA_TYPE_ID, :lo_TAG_TYPE_ID, :lo_LEN_TYPE_ID, "
    ":lo_TAG_BFOR_LEN_IND, :lo_OUTPUT_CNTL_ID, :lo_CNTL_NAME, :lo_DATA_ATTR_ID, :lo_BASE_DATA_ID, "
    ":lo_FLD_TYPE_ID, :lo_OPERN_ID, :lo_TAG_LITRL_LEN, :lo_TAG_LITRL_VAL, :lo_CMPR_LITRL_LEN, "
    ":lo_CMPR_LITRL_VAL ); END; ";

constexpr int kInt = OraRowBuffer::kIntegerWidth;
constexpr int kName = OraRowBuffer::kNameWidth;
constexpr int kHex = OraRowBuffer::kLiteralWidth;

namespace row = output_field_row;

// The fetched columns, bound in the row's column order.
const OraListColumn kColumns[row::kFieldColumnCount] = {
    {":lo_FLD_ID", kExtInteger, kInt},           {":lo_FLD_NAME", kExtVarchar2, kName},
    {":lo_ACCESS_MODE", kExtInteger, kInt},      {":lo_SUBSCRIPT", kExtInteger, kInt},
    {":lo_IN_FLD_ID", kExtInteger, kInt},        {":lo_OPTL_IND", kExtInteger, kInt},
    {":lo_CNTL_ID", kExtInteger, kInt},          {":lo_DATA_TYPE_ID", kExtInteger, kInt},
    {":lo_TAG_TYPE_ID", kExtInteger, kInt},      {":lo_LEN_TYPE_ID", kExtInteger, kInt},
    {":lo_TAG_BFOR_LEN_IND", kExtInteger, kInt}, {":lo_OUTPUT_CNTL_ID", kExtInteger, kInt},
    {":lo_CNTL_NAME", kExtVarchar2, kName},      {":lo_DATA_ATTR_ID", kExtInteger, kInt},
    {":lo_BASE_DATA_ID", kExtInteger, kInt},     {":lo_FLD_TYPE_ID", kExtInteger, kInt},
    {":lo_OPERN_ID", kExtInteger, kInt},         {":lo_TAG_LITRL_LEN", kExtInteger, kInt},
    {":lo_TAG_LITRL_VAL", kExtVarchar2, kHex},   {":lo_CMPR_LITRL_LEN", kExtInteger, kInt},
    {":lo_CMPR_LITRL_VAL", kExtVarchar2, kHex},
};

constexpr int kLiteralSize = 128;
constexpr int kNameSize = OutputFieldDef::kNameSize;

// The bytes of a literal column of row i; 0 when its stored length is
// negative or beyond its text.
int readLiteral(const OraListFetch& list, int lengthColumn, int textColumn, int i, char* out) {
  // The text has no terminator, so its length travels with it. Two hexadecimal digits make one
  // byte: four digits satisfy a stored length of 2, while a stored length of 3 fails.
  int textLength = 0;
  const char* text = list.text(textColumn, i, &textLength);
  return oraDecodeLiteral(text, textLength, list.integer(lengthColumn, i), out, kLiteralSize);
}

// One row's definition, set from the row; `controlName` receives the
// output-master name it is to be listed under. 0 on any failure.
int setRow(const OraListFetch& list, int i, DbmsSession* session, OutputFieldDef* field, char* controlName,
           int* patternFailed) {
  auto at = [&list, i](int column) { return list.integer(column, i); };
  char fieldName[kNameSize];
  char tag[kLiteralSize];
  char compare[kLiteralSize];
  list.name(row::kFieldName, i, fieldName, sizeof fieldName);
  // Filled before the steps that can fail, so it says nothing about whether the row was accepted;
  // the caller keeps it after a result of 1.
  list.name(row::inFieldRow(row::kControlName), i, controlName, kNameSize);
  if (!readLiteral(list, row::inFieldRow(row::kTagLength), row::inFieldRow(row::kTagValue), i, tag) ||
      !readLiteral(list, row::inFieldRow(row::kCompareLength), row::inFieldRow(row::kCompareValue), i, compare)) {
    return 0;
  }
  OutputFieldType type;
  if (!oraResolveOutputType(session, at(row::inFieldRow(row::kDataTypeId)), &type)) return 0;
  // This failure is flagged apart from the others because, among the row failures, the caller
  // resets the target's status for it alone.
  if (!oraCacheDateTimePattern(session, type.dataTypeId, at(row::inFieldRow(row::kDataAttrId)))) {
    *patternFailed = 1;
    return 0;
  }
  const row::RowTexts texts{.tagLiteral = tag, .compareLiteral = compare};
  const row::RowType resolved{.dataTypeId = type.dataTypeId, .userTypeId = type.userTypeId};
  // set answers 0 for success, so its result is turned round to this file's 1 for success.
  return field->set(session, row::fieldValuesOf(at, fieldName, texts, resolved)) == 0 ? 1 : 0;
}

// Lists each definition under its output-master name unless the name is
// listed already (the first definition keeps it).
void listControls(Formatter* formatter, const OutputFieldArray& target, const std::vector<std::string>& names) {
  for (int i = 0; i < target.count(); ++i) {
    const char* name = names[i].c_str();
    // Definitions added earlier in this loop count too, so a name occurring twice in one format
    // keeps its earlier record.
    if (formatter->findOutputControlDef(name) != -1) continue;
    // The formatter gets the address of the target's record, so the target must stay in place
    // while the entry is used.
    formatter->addOutputControlDef(name, target.at(i));
    // Sorting after each addition has the list in order again before the next lookup.
    formatter->sortOutputControlDefs();
  }
}

}  // namespace

int oraLoadOutputFields(Formatter* formatter, OutputFieldArray* target, DbmsSession* session, int formatId) {
  OciCursor* cursor = oraSessionCursor(session);
  if (cursor == nullptr || formatter == nullptr || target == nullptr) return 0;
  OraListFetch list(cursor, kColumns, row::kFieldColumnCount);
  if (!list.count(kCountStatement, ":li_FMT_ID", formatId)) return 0;
  if (list.rowCount() <= 0) {
    target->setStatus(0);
    return 0;
  }
  if (!list.fetch(kFetchStatement)) return 0;
  const int count = list.rowCount();
  if (target->allocate(count) != count) return 0;
  // names[i] belongs to target->at(i); listControls relies on the two having the same indexes.
  std::vector<std::string> names(count);
  for (int i = 0; i < count; ++i) {
    char controlName[kNameSize];
    int patternFailed = 0;
    if (!setRow(list, i, session, target->at(i), controlName, &patternFailed)) {
      // A literal, type or definition failure returns without changing the status.
      if (patternFailed) target->setStatus(0);
      return 0;
    }
    names[i] = controlName;
  }
  listControls(formatter, *target, names);
  target->setStatus(1);
  return 1;
}
