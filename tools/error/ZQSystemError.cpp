/*
 * Carries errno with a runtime error and adds it to the text and the fields after the base class's
 * own.
 */
#include "tools/error/ZQSystemError.h"

#include <cerrno>

// errno is taken in the initialiser list so that nothing done by fill() can change it first.
ZQSystemError::ZQSystemError(int code, int line, const char* file, const char* originator, const char* info)
    : errnoValue_(errno) {
  fill(code, line, file, originator, info);
}

ZQString ZQSystemError::text() const {
  ZQString out = ZQRuntimeError::text();
  out << "\n\terrnoValue: " << errnoValue_;
  return out;
}

void ZQSystemError::appendFields(ZQString& out) const {
  ZQRuntimeError::appendFields(out);
  appendField(out, errnoValue_);
}
