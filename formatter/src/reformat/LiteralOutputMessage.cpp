#include "formatter/src/reformat/LiteralOutputMessage.h"

#include <cstring>
#include <new>

void LiteralOutputMessage::setLiteral(int length, const char* bytes) {
  if (length > 0 && bytes != nullptr) literal_.assign(bytes, bytes + length);
  else literal_.clear();
}

int LiteralOutputMessage::write(char* buffer, int offset) {
  if (!literal_.empty()) std::memcpy(buffer + offset, literal_.data(), literal_.size());
  return offset + length();
}

int LiteralOutputMessage::buildAndSerialise(Formatter*, OutMsgGroup*, FieldInstanceTree*, char*& data,
                                            int& length) {
  data = nullptr;
  length = this->length();
  if (length == 0) return 0;
  data = new (std::nothrow) char[length];
  if (data == nullptr) return length = 0;
  write(data, 0);
  return length;
}
