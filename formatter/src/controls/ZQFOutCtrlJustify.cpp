/*
 * Records an alignment on the output value for later controls and, when the value is shorter than
 * the width already set, pads it to that width at once.
 */
#include "formatter/src/controls/ZQFOutCtrlJustify.h"

#include <cstring>
#include <ostream>
#include <vector>

#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/loader/FormatLoader.h"

ZQFOutCtrlJustify::ZQFOutCtrlJustify(int controlId, const char* name, int justifyId)
    : ZQFControlCollectionPart(controlId), justifyId_(justifyId) {
  setName(name);
  markLoaded();
}

ZQFOutCtrlJustify::ZQFOutCtrlJustify(DbmsSession* session, int controlId) : ZQFControlCollectionPart(controlId) {
  if (fmtDbGetJustify(session, controlId, &justifyId_, nameBuffer()) == 1) markLoaded();
}

int ZQFOutCtrlJustify::apply(ControlValue&, ControlValue& output) {
  ControlOutputValue* value = takeOutput(output);
  if (value == nullptr) return 1;
  // Id 0 leaves the recorded alignment alone, yet the padding below still centres the value.
  if (justifyId_ != 0) {
    value->setJustify(justifyId_ == 1 || justifyId_ == 2 ? justifyId_ : ControlOutputValue::kCentre);
  }
  const int width = value->width();
  const int length = value->length();
  // Past this point the width exceeds the length, so the buffer size is positive and no offset is
  // negative.
  if (length >= width) return 0;
  std::vector<char> field(static_cast<size_t>(width), static_cast<char>(value->padChar()));
  // For width 7 and length 4 the centre offset is 1, leaving the odd pad byte on the right; left
  // gives 0 and right gives 3.
  int offset = (width - length) / 2;
  if (justifyId_ == 1) offset = 0;
  if (justifyId_ == 2) offset = width - length;
  if (length > 0) std::memcpy(field.data() + offset, value->data(), static_cast<size_t>(length));
  value->setData(field.data(), width);
  return 0;
}

void ZQFOutCtrlJustify::dump(std::ostream& stream, int indent) const {
  ZQFControlCollectionPart::dump(stream, indent);
  dumpLabel(stream, indent, "Justify Type: ") << justifyId_ << "\n";
}
