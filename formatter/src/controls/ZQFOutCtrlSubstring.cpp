/*
 * Cuts a piece out of a field's value and pads it to the requested length. Stored start positions
 * count from 1 and are turned into offsets from 0 during construction; a start below 1 leaves the
 * control not loaded. The pad byte and length are recorded on the output value for later controls.
 */
#include "formatter/src/controls/ZQFOutCtrlSubstring.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/controls/ControlPlacement.h"
#include "formatter/src/loader/FormatLoader.h"
#include "formatter/src/types/DataType.h"

ZQFOutCtrlSubstring::ZQFOutCtrlSubstring(int controlId, const char* name, unsigned char padChar, int storedStart,
                                         int length)
    : ZQFControlCollectionPart(controlId), padChar_(padChar), start_(storedStart), length_(length), read_(1) {
  setName(name);
  acceptStart();
}

ZQFOutCtrlSubstring::ZQFOutCtrlSubstring(DbmsSession* session, int controlId) : ZQFControlCollectionPart(controlId) {
  char pad = 0;
  if (fmtDbGetSubstring(session, controlId, &pad, &start_, &length_, nameBuffer()) != 1) return;
  padChar_ = static_cast<unsigned char>(pad);
  // Lets the failure text tell a bad start from a failed read.
  read_ = 1;
  acceptStart();
}

void ZQFOutCtrlSubstring::acceptStart() {
  // Stored start 1 becomes offset 0, while 0 becomes -1 and is refused. Calling this twice would
  // shift the start again.
  --start_;
  if (start_ >= 0) markLoaded();
}

std::string ZQFOutCtrlSubstring::loadFailureText() const {
  char reason[64] = ", could not load from database.";
  // Adding 1 reports the start as it was stored.
  if (read_) std::snprintf(reason, sizeof(reason), ", bad substring start, = %d", start_ + 1);
  char text[kNameSize + 128];
  std::snprintf(text, sizeof(text), "%s Behavior, DB ID: %d%s", className(), controlId(), reason);
  return text;
}

int ZQFOutCtrlSubstring::apply(ControlValue&, ControlValue& output) {
  ControlOutputValue* value = takeOutput(output);
  if (value == nullptr) return 1;
  // Other types return before the pad byte and width are recorded, so those stay as earlier
  // controls set them.
  if (value->baseTypeId() < kNotApplicable || value->baseTypeId() > kEbcdicData) return 0;
  if (value->length() > 0) {
    if (length_ < 1) {
      value->truncate(0);
    } else if (start_ < value->length()) {
      // Without a chosen alignment the piece goes left, whatever the type.
      const int mode = value->justify() != 0 ? value->justify() : ControlOutputValue::kLeft;
      // For "ABCDEF" with offset 2, length 3 takes "CDE"; length 10 takes the 4 bytes left and
      // pads the other 6.
      placeInField(length_, padChar_, value->baseTypeId(), std::min(length_, value->length() - start_), start_, *value,
                   mode);
    } else {
      // The start lies past the end, so no byte is taken and the result is padding only.
      placeInField(length_, padChar_, value->baseTypeId(), 0, 0, *value, 0);
    }
  }
  // Also reached for an empty value, which is not padded here but can still be filled by a later
  // Justify.
  value->setPadChar(padChar_);
  value->setWidth(length_);
  return 0;
}

void ZQFOutCtrlSubstring::dump(std::ostream& stream, int indent) const {
  ZQFControlCollectionPart::dump(stream, indent);
  const char pad = static_cast<char>(padChar_);
  dumpBytes(stream, indent, "Pad Character Value: ", "Pad Character Value, HEX: ", &pad, 1);
  dumpLabel(stream, indent, "Substring Start: ") << start_ << "\n";
  dumpLabel(stream, indent, "Substring Length: ") << length_ << "\n";
}
