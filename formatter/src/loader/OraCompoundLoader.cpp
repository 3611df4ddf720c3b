/*
 * Reads the component rows of a compound format through one counting block and one fetching block,
 * and plugs that reader into the loading procedure both directions share. The public functions
 * only pass kSteps on: loadInCompoundWith and loadOutCompoundWith get the reader, the flat input
 * loader and the output field loader as function pointers. Rows are copied into the CompoundParts
 * before the reader returns, because loading the component formats works on the same session and
 * its one cursor.
 */
#include "formatter/src/loader/OraCompoundLoader.h"

#include "formatter/src/loader/CompoundLoad.h"
#include "formatter/src/loader/OraCursorCalls.h"
#include "formatter/src/loader/OraFormatLoader.h"
#include "formatter/src/loader/OraListFetch.h"
#include "formatter/src/loader/OraOutFieldLoader.h"
#include "formatter/src/loader/OraRowBuffer.h"
#include "formatter/src/model/CompoundParts.h"
#include "formatter/src/model/FlatOutputFormat.h"
#include "platform/oci/oci.h"

namespace {

constexpr const char* kCountStatement = "BEGIN :rc := ZQF_GET_CMPNT.CNT_CMPNT( :li_CMPNT_FMT_ID, :lio_CNT ); END; ";
constexpr const char* kFetchStatement =
    "BEGIN :rc := ZQF_GET_CMPNT.GET_CMPNT( :lo_COMPNT_FMT_ID, :lo_COMPOUND_IND, :lo_OPTL_IND, :lo_REPEAT_IND, "
    ":lo_REPEAT_TERM_ID, :lo_REPEAT_CNT, :lo_LITRL_LEN, :lo_LITRL_VAL, :lo_FMT_NAME, :lo_REPEAT_FLD_ID ); END; ";

constexpr int kInt = OraRowBuffer::kIntegerWidth;

// The fetched columns, in bind order.
enum Column {
  kFormatId,
  kCompoundInd,
  kOptionalInd,
  kRepeatInd,
  kRepeatTermId,
  kRepeatCount,
  kLiteralLength,
  kLiteralValue,
  kFormatName,
  kRepeatFieldId,
  kColumnCount
};

// Entry i describes Column i, and the readers pass the enum values as indexes into this table. A
// new or moved column has to change in both places, and its name must match a placeholder in
// kFetchStatement.
const OraListColumn kColumns[kColumnCount] = {
    {":lo_COMPNT_FMT_ID", kExtInteger, kInt},
    {":lo_COMPOUND_IND", kExtInteger, kInt},
    {":lo_OPTL_IND", kExtInteger, kInt},
    {":lo_REPEAT_IND", kExtInteger, kInt},
    {":lo_REPEAT_TERM_ID", kExtInteger, kInt},
    {":lo_REPEAT_CNT", kExtInteger, kInt},
    {":lo_LITRL_LEN", kExtInteger, kInt},
    {":lo_LITRL_VAL", kExtVarchar2, OraRowBuffer::kLiteralWidth},
    {":lo_FMT_NAME", kExtVarchar2, OraRowBuffer::kNameWidth},
    {":lo_REPEAT_FLD_ID", kExtInteger, kInt},
};

constexpr int kDecodedLiteralSize = 128;

// Reads the component rows of the format into its component records and
// sizes its list of component formats.
ComponentRead readComponents(CompoundParts& parts, DbmsSession* session, int formatId) {
  // A session that yields no cursor ends the load here, before parts is touched.
  OciCursor* cursor = oraSessionCursor(session);
  if (cursor == nullptr) return ComponentRead::kFailed;
  OraListFetch list(cursor, kColumns, kColumnCount);
  if (!list.count(kCountStatement, ":li_CMPNT_FMT_ID", formatId)) return ComponentRead::kFailed;
  // No rows is reported apart from a failed call, so the shared procedure can tell the two cases
  // apart.
  if (list.rowCount() <= 0) return ComponentRead::kEmpty;
  if (!list.fetch(kFetchStatement)) return ComponentRead::kFailed;
  const int count = parts.components().allocate(list.rowCount());
  // The list gets one null slot per component, so index i means the same component in both lists;
  // the formats themselves are not loaded here.
  parts.componentFormats().assign(static_cast<size_t>(count), nullptr);
  for (int i = 0; i < count; ++i) {
    char literal[kDecodedLiteralSize];
    char name[FormatComponent::kNameSize];
    // The stored length is needed twice: to decode the hexadecimal text and as the component's own
    // literalLength.
    const int literalLength = list.integer(kLiteralLength, i);
    list.literal(kLiteralValue, i, literalLength, literal, sizeof literal);
    list.name(kFormatName, i, name, sizeof name);
    parts.components().set(i, list.integer(kFormatId, i), list.integer(kCompoundInd, i), list.integer(kOptionalInd, i),
                           list.integer(kRepeatInd, i), list.integer(kRepeatTermId, i), list.integer(kRepeatCount, i),
                           literalLength, literal, name, list.integer(kRepeatFieldId, i));
  }
  return ComponentRead::kRead;
}

// The first back-end's steps of a compound load.
int loadOutFlatFields(Formatter* formatter, FlatOutputFormat* format, DbmsSession* session) {
  return oraLoadOutputFields(formatter, &format->fields(), session, format->id());
}

// The order follows the members of CompoundLoadSteps: component reader, flat input loader, output
// field loader.
constexpr CompoundLoadSteps kSteps = {readComponents, oraLoadFlatFormat, loadOutFlatFields};

}  // namespace

int oraLoadInCompound(CompoundInputFormat* format, DbmsSession* session, FormatList* formats) {
  return loadInCompoundWith(kSteps, format, session, formats);
}

int oraLoadOutCompound(Formatter* formatter, CompoundOutputFormat* format, DbmsSession* session, FormatList* formats) {
  return loadOutCompoundWith(kSteps, formatter, format, session, formats);
}
