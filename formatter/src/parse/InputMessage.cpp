/*
 * Terminators are handled in two steps: skipToTerminator moves to a candidate, and matchTerminator
 * tests the bytes there in full without moving the position.
 */
#include "formatter/src/parse/InputMessage.h"

#include <cctype>
#include <cstring>

#include "schema/ids/TerminatorIds.h"

namespace {

// A negative char passed to isspace is undefined behaviour, hence the cast for bytes above 127.
bool isWhiteSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

int InputMessage::matchTerminator(const char* position, const char* end, int type, const char* literal, int length,
                                  int& consumed) {
  consumed = 0;
  switch (type) {
    case kTermNone:
      return 1;
    case kTermDelimiter:
    case kTermMinLengthDelimiter:
      // The length check keeps memcmp before end; a zero length matches even at end, consuming
      // nothing.
      if (length < 0 || end - position < length) return 0;
      if (length > 0 && std::memcmp(position, literal, length) != 0) return 0;
      consumed = length;
      return 1;
    case kTermWhiteSpace:
    case kTermMinLengthWhiteSpace:
      while (position + consumed < end && isWhiteSpace(position[consumed])) ++consumed;
      return consumed > 0 ? 1 : 0;
    default:
      return 0;
  }
}

int InputMessage::skipToTerminator(const char*& position, const char* end, int type, const char* literal) {
  switch (type) {
    case kTermDelimiter:
    // Only the first byte is compared: for "\r\n" a lone '\r' also stops here, so 1 does not mean
    // a match.
    case kTermMinLengthDelimiter:
      while (position < end && *position != literal[0]) ++position;
      break;
    case kTermWhiteSpace:
    case kTermMinLengthWhiteSpace:
      while (position < end && !isWhiteSpace(*position)) ++position;
      break;
    default:
      break;
  }
  return position < end ? 1 : 0;
}
