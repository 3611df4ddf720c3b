/*
 * Reads one output control per call by running a stored function in an OraControlBlock. Controls
 * with a literal go through readLiteralControl and those with a single byte through
 * readCharacterControl; each takes a callback that binds the remaining outputs between the shared
 * binds and the run. Case, Justify and Exit use the block directly. Numbers and names land
 * straight in the caller's variables, while hexadecimal texts go to a local buffer first and are
 * decoded only after the block succeeded.
 */
#include "formatter/src/loader/OraControlDetailLoader.h"

#include <cstring>

#include "formatter/src/loader/OraControlBlock.h"
#include "tools/misc/strfuncs.h"

namespace {

constexpr int kHexWidth = OraControlBlock::kHexWidth;
constexpr const char* kName = ":lo_CNTL_NAME";

// A hexadecimal text output with room for its terminator.
struct HexText {
  // Only kHexWidth bytes are bound, so the last two stay zero and end even a text of full width.
  // The zero fill also makes a NULL output read as an empty text.
  char text[kHexWidth + 2] = {};
};

// Runs a block whose outputs are a literal length and its text (and what
// `bindRest` adds), then decodes the literal into value.
template <class BindRest>
int readLiteralControl(DbmsSession* session, const char* statement, int controlId, const char* lengthName,
                       const char* textName, int* length, char* value, BindRest bindRest) {
  // The block never sees value, which is written only by the decoding, so its null check has to be
  // made here.
  if (value == nullptr) return 0;
  HexText hex;
  OraControlBlock block(session, statement, controlId);
  block.integer(lengthName, length).text(textName, hex.text, kHexWidth);
  // The callback must bind before run(); a bind that fails in it makes run() answer 0.
  bindRest(block);
  if (!block.run()) return 0;
  // Reading *length needs no check of its own: a null length already failed in block.integer, and
  // run() returned 0.
  return oraDecodeLiteral(hex.text, kHexWidth, *length, value, kControlLiteralSize);
}

// Runs a block whose first output is a one-byte hexadecimal text; a text
// that is not empty gives the byte.
template <class BindRest>
int readCharacterControl(DbmsSession* session, const char* statement, int controlId, const char* textName,
                         char* character, BindRest bindRest) {
  // As with a literal's value, the block does not bind this pointer and so cannot refuse a null
  // one.
  if (character == nullptr) return 0;
  HexText hex;
  OraControlBlock block(session, statement, controlId);
  block.text(textName, hex.text, kHexWidth);
  bindRest(block);
  if (!block.run()) return 0;
  char byte = 0;
  // One byte takes two digits: "2A" gives 0x2A. A text that does not start with two hexadecimal
  // digits leaves the caller's byte alone, and the call still returns 1.
  if (hex.text[0] != '\0' && oraDecodeLiteral(hex.text, kHexWidth, 1, &byte, 1)) *character = byte;
  return 1;
}

}  // namespace

// The callback captures by reference, which works because it is called before readLiteralControl
// returns.
int oraGetDefault(DbmsSession* session, int controlId, int* valueLength, char* value, char* controlName) {
  return readLiteralControl(
      session, "BEGIN :rc := ZQF_GET_DEFAULT( :li_CNTL_ID, :lo_DEF_LEN, :lo_DEF_VAL, :lo_CNTL_NAME ); END; ", controlId,
      ":lo_DEF_LEN", ":lo_DEF_VAL", valueLength, value,
      [&](OraControlBlock& block) { block.text(kName, controlName, kControlNameWidth); });
}

// The place and the null action are bound straight to the caller's integers, so they may be set
// even when the literal is refused and the result is 0.
int oraGetFix(DbmsSession* session, int controlId, int* valueLength, char* value, int* placeId, int* nullActionInd,
              char* controlName) {
  return readLiteralControl(session,
                            "BEGIN :rc := ZQF_GET_FIX( :li_CNTL_ID, :lo_FIX_LEN, :lo_FIX_VAL, :lo_PLACE_ID, "
                            ":lo_NULL_ACTION_IND, :lo_CNTL_NAME ); END; ",
                            controlId, ":lo_FIX_LEN", ":lo_FIX_VAL", valueLength, value, [&](OraControlBlock& block) {
                              block.integer(":lo_PLACE_ID", placeId)
                                  .integer(":lo_NULL_ACTION_IND", nullActionInd)
                                  .text(kName, controlName, kControlNameWidth);
                            });
}

// Two lengths come back: literalLength governs the decoding of the literal, while dataLength is
// passed on as stored.
int oraGetLength(DbmsSession* session, int controlId, int* literalLength, char* literal, int* dataLength,
                 char* controlName) {
  return readLiteralControl(session,
                            "BEGIN :rc := ZQF_GET_LEN( :li_CNTL_ID, :lo_LEN_LITRL_LEN, :lo_LEN_LITRL_VAL, "
                            ":lo_DATA_LEN, :lo_CNTL_NAME ); END; ",
                            controlId, ":lo_LEN_LITRL_LEN", ":lo_LEN_LITRL_VAL", literalLength, literal,
                            [&](OraControlBlock& block) {
                              block.integer(":lo_DATA_LEN", dataLength).text(kName, controlName, kControlNameWidth);
                            });
}

int oraGetCase(DbmsSession* session, int controlId, int* caseId, char* controlName) {
  OraControlBlock block(session, "BEGIN :rc := ZQF_GET_CASE( :li_CNTL_ID, :lo_CASE_ID, :lo_CNTL_NAME ); END; ",
                        controlId);
  // A null caseId or controlName makes its bind fail, the later ones are skipped, and run()
  // answers 0.
  return block.integer(":lo_CASE_ID", caseId).text(kName, controlName, kControlNameWidth).run();
}

int oraGetJustify(DbmsSession* session, int controlId, int* justifyId, char* controlName) {
  OraControlBlock block(session, "BEGIN :rc := ZQF_GET_JUSTIFY( :li_CNTL_ID, :lo_JUSTIFY_ID, :lo_CNTL_NAME ); END; ",
                        controlId);
  return block.integer(":lo_JUSTIFY_ID", justifyId).text(kName, controlName, kControlNameWidth).run();
}

int oraGetSubstring(DbmsSession* session, int controlId, char* padCharacter, int* start, int* length,
                    char* controlName) {
  return readCharacterControl(session,
                              "BEGIN :rc := ZQF_GET_SUBSTR( :li_CNTL_ID, :lo_PAD_CHAR_VAL, :lo_SUBSTRING_START, "
                              ":lo_SUBSTRING_LEN, :lo_CNTL_NAME ); END; ",
                              controlId, ":lo_PAD_CHAR_VAL", padCharacter, [&](OraControlBlock& block) {
                                // Start and length are handed over as stored, with no range check
                                // here.
                                block.integer(":lo_SUBSTRING_START", start)
                                    .integer(":lo_SUBSTRING_LEN", length)
                                    .text(kName, controlName, kControlNameWidth);
                              });
}

int oraGetTrim(DbmsSession* session, int controlId, char* trimCharacter, int* trimId, char* controlName) {
  return readCharacterControl(
      session, "BEGIN :rc := ZQF_GET_TRIM( :li_CNTL_ID, :lo_TRIM_CHAR, :lo_TRIM_ID, :lo_CNTL_NAME ); END; ", controlId,
      ":lo_TRIM_CHAR", trimCharacter, [&](OraControlBlock& block) {
        block.integer(":lo_TRIM_ID", trimId).text(kName, controlName, kControlNameWidth);
      });
}

int oraGetExit(DbmsSession* session, int controlId, char* exitRoutine, char* controlName) {
  // Returns before anything is parsed on the session's cursor.
  if (exitRoutine == nullptr) return 0;
  OraControlBlock block(session, "BEGIN :rc := ZQF_GET_EXIT( :li_CNTL_ID, :lo_EXIT_ROUTINE, :lo_CNTL_NAME ); END; ",
                        controlId);
  block.text(":lo_EXIT_ROUTINE", exitRoutine, kControlNameWidth).text(kName, controlName, kControlNameWidth);
  if (!block.run()) return 0;
  // The block writes up to 32 bytes without a terminator, so index 32 gets one; this is why the
  // buffer needs 33 bytes. It comes before the trim, which works on the text's length.
  exitRoutine[kControlNameWidth] = '\0';
  strTrimRight(exitRoutine, static_cast<int>(strnlen(exitRoutine, kControlNameWidth)));
  return 1;
}
