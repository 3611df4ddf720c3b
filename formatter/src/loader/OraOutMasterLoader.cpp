#include "formatter/src/loader/OraOutMasterLoader.h"

#include <cstring>

#include "formatter/src/Formatter.h"
#include "formatter/src/loader/OraControlBlock.h"
#include "formatter/src/loader/OraCursorCalls.h"
#include "formatter/src/loader/OraOutFieldTypes.h"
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

// The outputs of the master block; all 0 (texts empty) before the call, so
// a NULL output leaves 0.
struct MasterRecord {
  int outputControlId = 0;
  int baseDataId = 0;
  int dataAttrId = 0;
  int dataTypeId = 0;
  int optionalInd = 0;
  int tagLength = 0;
  char tagText[kHexWidth + 2] = {};
  int tagTypeId = 0;
  int lenTypeId = 0;
  int tagBeforeLength = 0;
  int controlId = 0;
  int fieldTypeId = 0;
  int operationId = 0;
  int compareLength = 0;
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
  const Bind binds[] = {
      {":rc", &rc, 4, kExtInteger},
      {":li_CNTL_NAME", name, kNameWidth, kExtString},
      {":lo_OUTPUT_CNTL_ID", &m->outputControlId, 4, kExtInteger},
      {":lo_BASE_DATA_ID", &m->baseDataId, 4, kExtInteger},
      {":lo_DATA_ATTR_ID", &m->dataAttrId, 4, kExtInteger},
      {":lo_DATA_TYPE_ID", &m->dataTypeId, 4, kExtInteger},
      {":lo_OPTL_IND", &m->optionalInd, 4, kExtInteger},
      {":lo_TAG_LEN", &m->tagLength, 4, kExtInteger},
      {":lo_TAG_VAL", m->tagText, kHexWidth, kExtVarchar2},
      {":lo_TAG_TYPE_ID", &m->tagTypeId, 4, kExtInteger},
      {":lo_LEN_TYPE_ID", &m->lenTypeId, 4, kExtInteger},
      {":lo_TAG_BFOR_LEN", &m->tagBeforeLength, 4, kExtInteger},
      {":lo_CNTL_ID", &m->controlId, 4, kExtInteger},
      {":lo_FLD_TYPE_ID", &m->fieldTypeId, 4, kExtInteger},
      {":lo_OPERN_ID", &m->operationId, 4, kExtInteger},
      {":lo_CMPR_LEN", &m->compareLength, 4, kExtInteger},
      {":lo_CMPR_VAL", m->compareText, kHexWidth, kExtVarchar2},
  };
  constexpr int kBindCount = sizeof binds / sizeof binds[0];
  int16_t indicators[kBindCount] = {};
  if (!oraParse(cursor, kStatement)) return 0;
  for (int i = 0; i < kBindCount; ++i) {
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
  if (std::strlen(controlName) >= sizeof name) return 0;
  std::strcpy(name, controlName);
  MasterRecord m;
  if (!readMaster(cursor, name, &m)) return 0;
  char tag[kLiteralSize];
  char compare[kLiteralSize];
  if (!oraDecodeLiteral(m.tagText, kHexWidth, m.tagLength, tag, kLiteralSize) ||
      !oraDecodeLiteral(m.compareText, kHexWidth, m.compareLength, compare, kLiteralSize)) {
    return 0;
  }
  OutputFieldType type;
  if (!oraResolveOutputType(session, m.dataTypeId, &type)) return 0;

  OutputFieldValues values;
  values.controlId = m.controlId;
  values.fieldName = "";
  values.optionalInd = m.optionalInd;
  values.fieldTypeId = m.fieldTypeId;
  values.dataTypeId = type.dataTypeId;
  values.tagLength = m.tagLength;
  values.tagLiteral = tag;
  values.tagLiteralLength = m.tagLength;
  values.tagTypeId = m.tagTypeId;
  values.lenTypeId = m.lenTypeId;
  values.tagBeforeLength = m.tagBeforeLength;
  values.compareLiteral = compare;
  values.compareLiteralLength = m.compareLength;
  values.operationId = m.operationId;
  values.userTypeId = type.userTypeId;
  values.baseDataId = m.baseDataId;
  values.dataAttrId = m.dataAttrId;
  values.outputControlId = m.outputControlId;
  if (definition->set(session, values) != 0) return 0;

  if (formatter->findOutputControlDef(controlName) == -1) {
    formatter->addOutputControlDef(controlName, definition);
    formatter->sortOutputControlDefs();
  }
  return 1;
}
