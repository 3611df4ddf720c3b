/*
 * Loads the list-shaped output controls in two steps on the session's cursor: a count block, then
 * an array fetch into the columns that a table declares. Each loader builds an OraListFetch over
 * its own column table, passes it through countList and then fetchList, and only then reads values
 * by column and row index. That order is fixed, because fetchList decides from the row count left
 * by the count block whether to fetch at all. The caller's list or expression buffer is filled
 * after both steps have succeeded, so a failed block adds no rows to it.
 */
#include "formatter/src/loader/OraControlListLoader.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "formatter/src/controls/ControlItemList.h"
#include "formatter/src/controls/SubstitutionPairList.h"
#include "formatter/src/loader/OraControlBlock.h"
#include "formatter/src/loader/OraCursorCalls.h"
#include "formatter/src/loader/OraListFetch.h"
#include "formatter/src/loader/OraRowBuffer.h"
#include "platform/oci/oci.h"

namespace {

constexpr int kInt = OraRowBuffer::kIntegerWidth;
constexpr int kHex = OraRowBuffer::kLiteralWidth;
constexpr int kLineWidth = 256;
constexpr int kNameWidth = 32;
constexpr int kLiteralSize = 127;  // what 254 hexadecimal digits hold

// These values index kSubstitutionColumns, so the two must keep the same order: kOutDataType is 4
// and picks the fifth entry. kSubColumns comes last so that it equals the number of columns.
enum SubstitutionColumn { kInLength, kInValue, kOutLength, kOutValue, kOutDataType, kSubSeq, kSubColumns };
const OraListColumn kSubstitutionColumns[kSubColumns] = {
    {":lo_IN_LITRL_LEN", kExtInteger, kInt},     {":lo_IN_LITRL_VAL", kExtVarchar2, kHex},
    {":lo_OUT_LITRL_LEN", kExtInteger, kInt},    {":lo_OUT_LITRL_VAL", kExtVarchar2, kHex},
    {":lo_OUTPUT_DATA_TYPE", kExtInteger, kInt}, {":lo_SEQ_NUM", kExtInteger, kInt},
};

// Indexes kLineColumns. The sequence number has a column because the fetch block names it as an
// output, but the loader joins the lines in row order and reads only kLine.
enum MathColumn { kLine, kLineSeq, kMathColumns };
const OraListColumn kLineColumns[kMathColumns] = {
    {":lo_MATH_EXP", kExtVarchar2, kLineWidth},
    {":lo_SEQ_NUM", kExtInteger, kInt},
};

enum ItemColumn { kChildId, kChildType, kItemSeq, kItemColumns };
const OraListColumn kItemListColumns[kItemColumns] = {
    {":lo_CHILD_ID", kExtInteger, kInt},
    {":lo_CNTL_TYPE", kExtInteger, kInt},
    {":lo_COLL_SEQ", kExtInteger, kInt},
};

// Null indicators of the count block's own outputs (set to 0, not read: a
// NULL output leaves the caller's variable as it was).
struct CountIndicators {
  int16_t name = 0;
  int16_t settings[2] = {0, 0};
};

// The count block of a list keyed by control id that also returns the
// control's name; `bindMore` binds what else the package returns.
template <class BindMore>
int countList(OraListFetch* list, const char* statement, int controlId, char* controlName, int nameWidth,
              BindMore bindMore) {
  // The binds hand over addresses, not values, so controlId and the indicators must stay alive
  // until the block has run; that is why everything up to endCount happens within this one call.
  OciCursor* cursor = list->cursor();
  CountIndicators indicators;
  if (cursor == nullptr || controlName == nullptr || !list->beginCount(statement) ||
      !oraBindScalar(cursor, ":li_CNTL_ID", &controlId, 4, kExtInteger, nullptr) ||
      !bindMore(cursor, indicators.settings) ||
      !oraBindScalar(cursor, ":lo_CNTL_NAME", controlName, nameWidth, kExtVarchar2, &indicators.name) ||
      !list->endCount(":lio_CNT")) {
    return 0;
  }
  return list->result() == 0 ? 1 : 0;
}

// Returns 1 because countList takes a 0 from bindMore as a failed bind.
int noMoreBinds(OciCursor*, int16_t*) { return 1; }

// Runs the fetch block of a counted list; a count of 0 has nothing to fetch.
int fetchList(OraListFetch* list, const char* statement) {
  if (list->rowCount() == 0) return 1;
  return list->fetch(statement) && list->result() == 0 ? 1 : 0;
}

// One literal of a substitution row, decoded.
struct RowLiteral {
  int length = 0;
  // One byte more than decode offers as capacity, so 127 decoded bytes still have a zero after
  // them.
  char bytes[kLiteralSize + 1] = {};

  // 0 when the stored length is unusable.
  int decode(const OraListFetch& list, int lengthColumn, int textColumn, int i) {
    int textLength = 0;
    // Two lengths are involved: textLength counts hexadecimal digits, length counts the bytes they
    // stand for. The text 4141 has 4 digits and goes with a stored length of 2.
    const char* text = list.text(textColumn, i, &textLength);
    length = list.integer(lengthColumn, i);
    return oraDecodeLiteral(text, textLength, length, bytes, kLiteralSize);
  }
};

}  // namespace

int oraGetSubstitutions(DbmsSession* session, int controlId, SubstitutionPairList* pairs, char* controlName) {
  if (pairs == nullptr) return 0;
  OraListFetch list(oraSessionCursor(session), kSubstitutionColumns, kSubColumns);
  if (!countList(&list, "BEGIN :rc := ZQF_GET_SUB.CNT_SUB( :li_CNTL_ID, :lio_CNT, :lo_CNTL_NAME ); END; ", controlId,
                 controlName, kNameWidth, noMoreBinds) ||
      !fetchList(&list,
                 "BEGIN :rc := ZQF_GET_SUB.GET_SUB( :lo_IN_LITRL_LEN, :lo_IN_LITRL_VAL, :lo_OUT_LITRL_LEN, "
                 ":lo_OUT_LITRL_VAL, :lo_OUTPUT_DATA_TYPE, :lo_SEQ_NUM ); END; ")) {
    return 0;
  }
  for (int i = 0; i < list.rowCount(); ++i) {
    RowLiteral in;
    RowLiteral out;
    // One unusable literal drops the whole pair, and the load still goes on to return 1 with the
    // remaining pairs.
    if (!in.decode(list, kInLength, kInValue, i) || !out.decode(list, kOutLength, kOutValue, i)) continue;
    std::unique_ptr<SubstitutionPair> pair(new (std::nothrow) SubstitutionPair(
        in.length, 0, in.bytes, out.length, list.integer(kOutDataType, i), out.bytes));
    if (pair == nullptr) return 0;  // a pair dropped would change what the control maps
    pairs->append(std::move(pair));
  }
  pairs->sort();
  return 1;
}

int oraGetMathExp(DbmsSession* session, int controlId, int* precision, int* roundingMode, char* expression,
                  char* controlName) {
  if (precision == nullptr || roundingMode == nullptr || expression == nullptr) return 0;
  OraListFetch list(oraSessionCursor(session), kLineColumns, kMathColumns);
  // The references captured here are used only while countList runs, so they cannot outlive the
  // parameters.
  auto bindSettings = [&](OciCursor* cursor, int16_t* indicators) {
    return oraBindScalar(cursor, ":lo_DEC_PRECISION", precision, 4, kExtInteger, &indicators[0]) &&
           oraBindScalar(cursor, ":lo_ROUNDING_MODE", roundingMode, 4, kExtInteger, &indicators[1]);
  };
  if (!countList(&list,
                 "BEGIN :rc := ZQF_GET_MATH_EXP.CNT_MATH_EXP( :li_CNTL_ID, :lo_DEC_PRECISION, :lo_ROUNDING_MODE, "
                 ":lio_CNT, :lo_CNTL_NAME ); END; ",
                 controlId, controlName, kNameWidth, bindSettings) ||
      !fetchList(&list, "BEGIN :rc := ZQF_GET_MATH_EXP.GET_MATH_EXP( :lo_MATH_EXP, :lo_SEQ_NUM ); END; ")) {
    return 0;
  }
  std::string joined;
  for (int i = 0; i < list.rowCount(); ++i) {
    int length = 0;
    const char* line = list.text(kLine, i, &length);
    // Stops at a zero byte or at the reported length, whichever comes first, so a line that fills
    // its column without a terminator is not read past its end.
    joined.append(line, strnlen(line, length));
  }
  // Cleared before the size check so that text that is too long leaves an empty string; a failed
  // count or fetch has returned earlier and leaves the buffer as it was.
  expression[0] = '\0';
  if (joined.size() > kMathExpressionSize - 1) return 0;
  std::memcpy(expression, joined.c_str(), joined.size() + 1);
  return 1;
}

int oraGetCollectionItems(DbmsSession* session, int controlId, ControlItemList* items, char* controlName) {
  if (items == nullptr) return 0;
  OraListFetch list(oraSessionCursor(session), kItemListColumns, kItemColumns);
  if (!countList(&list, "BEGIN :rc := ZQF_GET_COL_ITEM.CNT_COLL_ITEM( :li_CNTL_ID, :lio_CNT, :lo_CNTL_NAME ); END; ",
                 controlId, controlName, kCollectionNameWidth, noMoreBinds) ||
      !fetchList(&list,
                 "BEGIN :rc := ZQF_GET_COL_ITEM.GET_COLL_ITEM( :lo_CHILD_ID, :lo_CNTL_TYPE, :lo_COLL_SEQ ); END; ")) {
    return 0;
  }
  for (int i = 0; i < list.rowCount(); ++i) {
    // Items appended before a refused one stay in the caller's list.
    if (items->append(list.integer(kChildId, i), list.integer(kChildType, i)) != 1) return 0;
  }
  return 1;
}
