/*
 * Runs one block in a fixed order: the constructor parses and binds, the caller adds outputs,
 * run() executes. Bindings hold addresses of members and caller variables, so both must stay in
 * place until run() returns.
 */
#include "formatter/src/loader/OraControlBlock.h"

#include <cstring>

#include "formatter/src/base/HexText.h"
#include "formatter/src/loader/OraCursorCalls.h"
#include "platform/oci/oci.h"

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The number of leading hexadecimal digits among the first width bytes.
int hexDigits(const char* text, int width) {
  int n = 0;
  while (n < width && isHexDigit(text[n])) ++n;
  return n;
}

}  // namespace

OraControlBlock::OraControlBlock(DbmsSession* session, const char* statement, int controlId)
    : cursor_(oraSessionCursor(session)), ok_(0), controlId_(controlId) {
  ok_ = cursor_ != nullptr && oraParse(cursor_, statement) &&
        oraBindScalar(cursor_, ":rc", &rc_, 4, kExtInteger, nullptr) &&
        oraBindScalar(cursor_, ":li_CNTL_ID", &controlId_, 4, kExtInteger, nextIndicator());
}

// The control id takes the first of the eight slots, leaving seven for outputs; a bind after that
// gets no indicator.
int16_t* OraControlBlock::nextIndicator() {
  if (outputs_ >= kMaxOutputs) return nullptr;
  return &indicators_[outputs_++];
}

OraControlBlock& OraControlBlock::integer(const char* name, int* target) {
  ok_ = ok_ && target != nullptr && oraBindScalar(cursor_, name, target, 4, kExtInteger, nextIndicator());
  return *this;
}

OraControlBlock& OraControlBlock::text(const char* name, char* target, int width) {
  ok_ = ok_ && target != nullptr && oraBindScalar(cursor_, name, target, width, kExtVarchar2, nextIndicator());
  return *this;
}

int OraControlBlock::run() { return ok_ && oexec(cursor_) == 0 && rc_ == 0 ? 1 : 0; }

int oraDecodeLiteral(const char* text, int textWidth, int length, char* out, int outSize) {
  std::memset(out, 0, outSize);
  // Two digits make a byte: length 3 against "4142" needs 6 digits but finds 4, so it is refused.
  // Length 0 succeeds with out all zeros.
  if (length < 0 || length > outSize || 2 * length > hexDigits(text, textWidth)) return 0;
  if (length > 0) hexToBytes(text, textWidth, out, outSize, length);
  return 1;
}
