/*
 * Adds the queue's error number to the readable text and to the appended fields, after what
 * ZQRuntimeError puts there.
 */
#include "tools/error/ZQMQError.h"

ZQString ZQMQError::text() const {
  ZQString out = ZQRuntimeError::text();
  out << "\n\terrorNum: " << errorNum_;
  return out;
}

void ZQMQError::appendFields(ZQString& out) const {
  ZQRuntimeError::appendFields(out);
  appendField(out, errorNum_);
}
