/*
 * Holds a copy of a component's closing bytes and writes them at an offset of a larger message or
 * alone into an output buffer.
 */
#include "formatter/src/reformat/LiteralOutputMessage.h"

#include <cstring>
#include <new>

#include "formatter/src/reformat/OutputBuffer.h"

void LiteralOutputMessage::setLiteral(int length, const char* bytes) {
  if (length > 0 && bytes != nullptr)
    literal_.assign(bytes, bytes + length);
  else
    literal_.clear();
}

int LiteralOutputMessage::write(char* buffer, int offset) {
  // An empty vector may give a null data(), which memcpy must not get.
  if (!literal_.empty()) std::memcpy(buffer + offset, literal_.data(), literal_.size());
  return offset + length();
}

int LiteralOutputMessage::buildAndSerialise(Formatter*, OutMsgGroup*, FieldInstanceTree*, OutputBuffer& into) {
  const int length = this->length();
  if (length == 0) return 0;
  char* data = into.room(length);
  if (data == nullptr) return 0;
  write(data, 0);
  into.setLength(length);
  return length;
}
