#include "formatter/src/parse/InputMessage.h"

#include <cctype>
#include <cstring>

namespace {

bool isWhiteSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

int InputMessage::matchTerminator(const char* position, const char* end, int type,
                                  const char* literal, int length, int& consumed) {
  consumed = 0;
  switch (type) {
    case 0:
      return 1;
    case 1:
    case 4:
      if (length < 0 || end - position < length) return 0;
      if (length > 0 && std::memcmp(position, literal, length) != 0) return 0;
      consumed = length;
      return 1;
    case 3:
    case 5:
      while (position + consumed < end && isWhiteSpace(position[consumed])) ++consumed;
      return consumed > 0 ? 1 : 0;
    default:
      return 0;
  }
}

int InputMessage::skipToTerminator(const char*& position, const char* end, int type,
                                   const char* literal) {
  switch (type) {
    case 1:
    case 4:
      while (position < end && *position != literal[0]) ++position;
      break;
    case 3:
    case 5:
      while (position < end && !isWhiteSpace(*position)) ++position;
      break;
    default:
      break;
  }
  return position < end ? 1 : 0;
}
