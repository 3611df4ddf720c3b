/*
 * Loads one output master by name through a single PL/SQL call and turns it into a definition the
 * formatter can find. The block's outputs land in a local record, the two hexadecimal literals are
 * decoded, the data type is resolved, and the combined values are set on the caller's definition.
 * Each step returns early on failure, and listing comes last, so a definition that could not be
 * completed is not listed.
 */
#include "formatter/src/loader/OraOutMasterLoader.h"

#include <cstring>

#include "formatter/src/Formatter.h"
#include "formatter/src/loader/OraControlBlock.h"
#include "formatter/src/loader/OraCursorCalls.h"
#include "formatter/src/loader/OraOutFieldTypes.h"
#include "formatter/src/loader/OutputFieldRow.h"
#include "formatter/src/model/OutputFieldDef.h"
#include "platform/oci/oci.h"

namespace {

constexpr const char* kStatement =
    "BEGIN :rc := ZQF_GET_OUT_MSTR( :li_CNTL_NAME, :lo_OPTL_IND, :lo_CNTL_ID, :lo_DATA_TYPE_ID, "
    ":lo_TAG_TYPE_ID, :lo_LEN_TYPE_ID, :lo_TAG_BFOR_LEN, :lo_OUTPUT_CNTL_ID, :lo_DATA_ATTR_ID, "
    ":lo_BASE_DATA_ID, :lo_FLD_TYPE_ID, :lo_OPERN_ID, :lo_TAG_LEN, :lo_TAG_VAL, :lo_CMPR_LEN, "
    ":lo_CMPR_VAL ); END; ";
constexpr int kNameWidth = 32;  // the name bound, terminator included
constexpr int kHexWidth = OraControlBlock::kHexWidth;
constexpr int kLiteralSize = 128;

namespace row = output_field_row;

// The outputs of the master block: its integers by their column in the
// master row; all 0 (texts empty) before the call, so a NULL output
// leaves 0.
struct MasterRecord {
  // Indexed by MasterColumn, so the slots of the three text columns exist too but are not bound
  // and stay 0.
  int integers[row::kMasterColumnCount] = {};
  // Two bytes longer than the width bound for it, so the zeros at the end terminate even a text
  // that fills the whole width.
  char tagText[kHexWidth + 2] = {};
  char compareText[kHexWidth + 2] = {};
};

// Runs the master block for the name; 1 when it ran and :rc is 0.
int readMaster(OciCursor* cursor, char* name, MasterRecord* m) {
  int rc = 1;  // a block that leaves :rc NULL fails
  struct Bind {
    const char* name;
    void* value;
    int width;
    int type;
  };
  auto integer = [m](row::MasterColumn column) { return &m->integers[column]; };
  // Matched to the statement by placeholder name, so the order here is free, except that :rc must
  // stay first because the loop below singles out index 0. Binding only records addresses; Oracle
  // writes through them during oexec, so rc, the indicators and the record must all live until
  // then.
  const Bind binds[] = {
      {":rc", &rc, 4, kExtInteger},
      {":li_CNTL_NAME", name, kNameWidth, kExtString},
      {":lo_OUTPUT_CNTL_ID", integer(row::kOutputControlId), 4, kExtInteger},
      {":lo_BASE_DATA_ID", integer(row::kBaseDataId), 4, kExtInteger},
      {":lo_DATA_ATTR_ID", integer(row::kDataAttrId), 4, kExtInteger},
      {":lo_DATA_TYPE_ID", integer(row::kDataTypeId), 4, kExtInteger},
      {":lo_OPTL_IND", integer(row::kOptionalInd), 4, kExtInteger},
      {":lo_TAG_LEN", integer(row::kTagLength), 4, kExtInteger},
      {":lo_TAG_VAL", m->tagText, kHexWidth, kExtVarchar2},
      {":lo_TAG_TYPE_ID", integer(row::kTagTypeId), 4, kExtInteger},
      {":lo_LEN_TYPE_ID", integer(row::kLenTypeId), 4, kExtInteger},
      {":lo_TAG_BFOR_LEN", integer(row::kTagBeforeLength), 4, kExtInteger},
      {":lo_CNTL_ID", integer(row::kControlId), 4, kExtInteger},
      {":lo_FLD_TYPE_ID", integer(row::kFieldTypeId), 4, kExtInteger},
      {":lo_OPERN_ID", integer(row::kOperationId), 4, kExtInteger},
      {":lo_CMPR_LEN", integer(row::kCompareLength), 4, kExtInteger},
      {":lo_CMPR_VAL", m->compareText, kHexWidth, kExtVarchar2},
  };
  constexpr int kBindCount = sizeof binds / sizeof binds[0];
  int16_t indicators[kBindCount] = {};
  if (!oraParse(cursor, kStatement)) return 0;
  for (int i = 0; i < kBindCount; ++i) {
    // An indicator lets an output come back NULL without failing the call. The return code gets
    // none, as a NULL there must not pass for success.
    int16_t* indicator = i == 0 ? nullptr : &indicators[i];
    if (!oraBindScalar(cursor, binds[i].name, binds[i].value, binds[i].width, binds[i].type, indicator)) return 0;
  }
  return oexec(cursor) == 0 && rc == 0 ? 1 : 0;
}

}  // namespace

int oraGetOutMaster(DbmsSession* session, Formatter* formatter, const char* controlName, OutputFieldDef* definition) {
  OciCursor* cursor = oraSessionCursor(session);
  if (cursor == nullptr || formatter == nullptr || definition == nullptr || controlName == nullptr) return 0;
  char name[kNameWidth] = {};
  // Leaves room for the terminator: 31 characters fit the 32 bytes, 32 are refused rather than cut
  // to a different name.
  if (std::strlen(controlName) >= sizeof name) return 0;
  std::strcpy(name, controlName);
  MasterRecord m;
  if (!readMaster(cursor, name, &m)) return 0;
  auto at = [&m](int column) { return m.integers[column]; };
  char tag[kLiteralSize];
  char compare[kLiteralSize];
  if (!oraDecodeLiteral(m.tagText, kHexWidth, at(row::kTagLength), tag, kLiteralSize) ||
      !oraDecodeLiteral(m.compareText, kHexWidth, at(row::kCompareLength), compare, kLiteralSize)) {
    return 0;
  }
  OutputFieldType type;
  // Parses a statement of its own on the session's cursor, so it has to come after the master's
  // outputs are in m.
  if (!oraResolveOutputType(session, at(row::kDataTypeId), &type)) return 0;
  const row::RowTexts texts{.tagLiteral = tag, .compareLiteral = compare};
  const row::RowType resolved{.dataTypeId = type.dataTypeId, .userTypeId = type.userTypeId};
  if (definition->set(session, row::masterValuesOf(at, texts, resolved)) != 0) return 0;

  // -1 means the name is not listed yet. When it is, the caller's definition has still been set
  // and the result is still 1, but the formatter goes on using the earlier one.
  if (formatter->findOutputControlDef(controlName) == -1) {
    formatter->addOutputControlDef(controlName, definition);
    formatter->sortOutputControlDefs();
  }
  return 1;
}
