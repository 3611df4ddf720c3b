/*
 * Trims a field's output value: apply gets the value through takeOutput and hands it to trimChars
 * with the stored character and trim id. The settings come from the caller or from fmtDbGetTrim,
 * and with the latter the control is marked loaded only when the read returns 1.
 */
#include "formatter/src/controls/ZQFOutCtrlTrim.h"

#include <ostream>

#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/controls/ControlPlacement.h"
#include "formatter/src/loader/FormatLoader.h"

ZQFOutCtrlTrim::ZQFOutCtrlTrim(int controlId, const char* name, unsigned char trimChar, int trimId)
    : ZQFControlCollectionPart(controlId), trimChar_(static_cast<char>(trimChar)), trimId_(trimId) {
  setName(name);
  markLoaded();
}

ZQFOutCtrlTrim::ZQFOutCtrlTrim(DbmsSession* session, int controlId) : ZQFControlCollectionPart(controlId) {
  if (fmtDbGetTrim(session, controlId, &trimChar_, &trimId_, nameBuffer()) == 1) markLoaded();
}

int ZQFOutCtrlTrim::apply(ControlValue&, ControlValue& output) {
  ControlOutputValue* value = takeOutput(output);
  if (value == nullptr) return 1;
  // trimChar_ is a single char with no terminator after it, so its length of 1 goes with the
  // pointer.
  trimChars(trimId_, &trimChar_, 1, *value);
  return 0;
}

void ZQFOutCtrlTrim::dump(std::ostream& stream, int indent) const {
  ZQFControlCollectionPart::dump(stream, indent);
  dumpLabel(stream, indent, "Trim Character ID: ") << trimId_ << "\n";
  dumpBytes(stream, indent, "Trim Character Value: ", "Trim Character Value, HEX: ", &trimChar_, 1);
}
