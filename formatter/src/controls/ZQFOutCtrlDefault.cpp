/*
 * Replaces a field's value with a stored default of at most 512 bytes when the input field had no
 * data.
 */
#include "formatter/src/controls/ZQFOutCtrlDefault.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/loader/FormatLoader.h"

ZQFOutCtrlDefault::ZQFOutCtrlDefault(int controlId, const char* name, const char* defaultValue, int defaultLength)
    : ZQFControlCollectionPart(controlId),
      defaultLength_(defaultValue != nullptr ? std::clamp(defaultLength, 0, kValueSize) : 0) {
  // The length is already 0 for a null default and cut to the buffer size otherwise, so a length
  // of 600 copies 512 bytes.
  if (defaultLength_ > 0) std::memcpy(defaultValue_, defaultValue, static_cast<size_t>(defaultLength_));
  setName(name);
  markLoaded();
}

ZQFOutCtrlDefault::ZQFOutCtrlDefault(DbmsSession* session, int controlId) : ZQFControlCollectionPart(controlId) {
  // A failed read leaves the control not marked as loaded.
  if (fmtDbGetDefault(session, controlId, &defaultLength_, defaultValue_, nameBuffer()) != 1) return;
  defaultLength_ = std::clamp(defaultLength_, 0, kValueSize);
  markLoaded();
}

int ZQFOutCtrlDefault::apply(ControlValue&, ControlValue& output) {
  ControlOutputValue* value = takeOutput(output);
  if (value == nullptr) return 1;
  // The test looks at the input field, not at the current value: a value emptied by an earlier
  // control is kept, and one produced for a missing field is overwritten.
  if (value->inputFieldData() == nullptr) value->setData(defaultValue_, defaultLength_);
  return 0;
}

void ZQFOutCtrlDefault::dump(std::ostream& stream, int indent) const {
  ZQFControlCollectionPart::dump(stream, indent);
  dumpLabel(stream, indent, "Default Length: ") << defaultLength_ << "\n";
  dumpBytes(stream, indent, "Default Value: ", "Default Value, HEX: ", defaultValue_, defaultLength_);
}
