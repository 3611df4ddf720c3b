/*
 * Resolves format names to ids and loads flat input formats through PL/SQL blocks on the session's
 * cursor. Every block follows the same order: parse, bind each placeholder, execute, then check
 * the function's result before its outputs are used. Loading a flat format reads its attributes
 * first and its input fields second, and sets the loaded flag only when both have succeeded.
 */
#include "formatter/src/loader/OraFormatLoader.h"

#include <cstring>

#include "formatter/src/base/HexText.h"
#include "formatter/src/loader/OraCursorCalls.h"
#include "formatter/src/loader/OraInputFieldLoader.h"
#include "formatter/src/model/FlatInputFormat.h"
#include "platform/oci/oci.h"

namespace {

constexpr const char* kFormatIdStatement =
    "BEGIN :rc := ZQF_GET_ID( :li_FMT_NAME, :li_INPUT_IND, :lo_FMT_ID, :lo_COMPOUND_IND ); END; ";
constexpr const char* kFlatFormatStatement =
    "BEGIN :rc := ZQF_GET_FLAT_FMT( :li_FMT_ID, :lo_DECOMPOSITION_ID, :lo_MSG_LEN, :lo_TERM_ID, "
    ":lo_LITRL_LEN, :lo_LITRL_VAL ); END; ";

constexpr int kNameWidth = 32;  // format names: 32 characters (and a terminator)
// Two digits make one byte, so this is room for a literal of 127 bytes.
constexpr int kLiteralTextWidth = 254;

// One integer out value and its NULL indicator.
struct IntegerOut {
  int value = 0;
  int16_t indicator = 0;

  // Binds the addresses of this object's own members, so the object must stay where it is until
  // the statement has been executed.
  int bind(OciCursor* cursor, const char* name) {
    return oraBindScalar(cursor, name, &value, 4, kExtInteger, &indicator);
  }
  // The library sets an indicator to -1 for NULL; any other value means that something was stored.
  bool present() const { return indicator != -1; }
};

}  // namespace

int oraGetFormatId(DbmsSession* session, const char* name, int inputInd, int* formatId, int* compoundInd) {
  OciCursor* cursor = oraSessionCursor(session);
  if (cursor == nullptr || name == nullptr || formatId == nullptr || compoundInd == nullptr) return 0;
  // A longer name names no stored format (it would be cut into another one).
  if (std::strlen(name) > kNameWidth) return 0;
  // A name of exactly 32 characters fits with its terminator; one of 33 has already been refused,
  // which keeps the copy within bounds.
  char nameText[kNameWidth + 1] = {};
  std::strcpy(nameText, name);
  // Starts non-zero, so the lookup succeeds only if the block itself stores a 0.
  int rc = 1;
  IntegerOut id;
  IntegerOut compound;
  if (!oraParse(cursor, kFormatIdStatement) || !oraBindScalar(cursor, ":rc", &rc, 4, kExtInteger, nullptr) ||
      !oraBindScalar(cursor, ":li_INPUT_IND", &inputInd, 4, kExtInteger, nullptr) || !id.bind(cursor, ":lo_FMT_ID") ||
      !compound.bind(cursor, ":lo_COMPOUND_IND") ||
      !oraBindScalar(cursor, ":li_FMT_NAME", nameText, sizeof nameText, kExtString, nullptr)) {
    return 0;
  }
  if (oexec(cursor) != 0) return 0;
  // The function's result says whether the name was found; without it the
  // out values are whatever the function left in them.
  if (rc != 0 || !id.present() || !compound.present()) return 0;
  *formatId = id.value;
  *compoundInd = compound.value;
  return 1;
}

int oraGetFlatFormat(FlatFormatAttributes* attributes, DbmsSession* session, int formatId) {
  OciCursor* cursor = oraSessionCursor(session);
  if (cursor == nullptr || attributes == nullptr) return 0;
  int rc = 1;
  // The extra zeroed bytes lie beyond the bound width, so the text stays terminated even when all
  // 254 digits are used.
  char literalText[kLiteralTextWidth + 2] = {};
  int16_t literalIndicator = 0;
  // The numeric attributes are bound directly to the caller's object, so they may have changed
  // even when the function reports a failure. The literal goes through a local buffer because it
  // arrives as hexadecimal text.
  if (!oraParse(cursor, kFlatFormatStatement) || !oraBindScalar(cursor, ":rc", &rc, 4, kExtInteger, nullptr) ||
      !oraBindScalar(cursor, ":li_FMT_ID", &formatId, 4, kExtInteger, nullptr) ||
      !oraBindScalar(cursor, ":lo_DECOMPOSITION_ID", &attributes->decompositionId, 4, kExtInteger, nullptr) ||
      !oraBindScalar(cursor, ":lo_MSG_LEN", &attributes->messageLength, 4, kExtInteger, nullptr) ||
      !oraBindScalar(cursor, ":lo_TERM_ID", &attributes->termId, 4, kExtInteger, nullptr) ||
      !oraBindScalar(cursor, ":lo_LITRL_LEN", &attributes->literalLength, 4, kExtInteger, nullptr) ||
      !oraBindScalar(cursor, ":lo_LITRL_VAL", literalText, kLiteralTextWidth, kExtVarchar2, &literalIndicator)) {
    return 0;
  }
  if (oexec(cursor) != 0 || rc != 0) return 0;
  // Clears the previous literal only after the block has succeeded, so no old bytes remain behind
  // a shorter new one.
  std::memset(attributes->literal, 0, sizeof attributes->literal);
  // A NULL literal counts as no digits, whatever the buffer holds.
  int textLength = literalIndicator == -1 ? 0 : static_cast<int>(strnlen(literalText, kLiteralTextWidth));
  hexToBytes(literalText, textLength, attributes->literal, sizeof attributes->literal, attributes->literalLength);
  return 1;
}

int oraLoadFlatFormat(FlatInputFormat* format, DbmsSession* session) {
  if (format == nullptr) return 0;
  if (!oraGetFlatFormat(&format->attributes(), session, format->id())) return 0;
  // A failure here leaves the attributes already read in the format, but the loaded flag is not
  // set by this call.
  if (!oraLoadInputFields(&format->fields(), format->countFieldIndexTarget(), session, format->id())) return 0;
  format->setLoaded(1);
  return 1;
}
