/*
 * Joins a fixed byte string to the front or back of a field's value. Both constructors bring the
 * string's length into 0 to 512 before marking the control loaded, and apply relies on that when
 * it sizes its buffer. Whether an empty field gets the string depends on the null action.
 */
#include "formatter/src/controls/ZQFOutCtrlFix.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <vector>

#include "formatter/src/controls/ControlInputValue.h"
#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/loader/FormatLoader.h"

ZQFOutCtrlFix::ZQFOutCtrlFix(int controlId, const char* name, const char* fixValue, int fixLength, int placeId,
                             int nullAction)
    : ZQFControlCollectionPart(controlId),
      fixLength_(fixValue != nullptr ? std::clamp(fixLength, 0, kValueSize) : 0),
      placeId_(placeId),
      nullAction_(nullAction) {
  if (fixLength_ > 0) std::memcpy(fixValue_, fixValue, static_cast<size_t>(fixLength_));
  setName(name);
  markLoaded();
}

ZQFOutCtrlFix::ZQFOutCtrlFix(DbmsSession* session, int controlId) : ZQFControlCollectionPart(controlId) {
  if (fmtDbGetFix(session, controlId, &fixLength_, fixValue_, &placeId_, &nullAction_, nameBuffer()) != 1) return;
  fixLength_ = std::clamp(fixLength_, 0, kValueSize);
  markLoaded();
}

int ZQFOutCtrlFix::apply(ControlValue& input, ControlValue& output) {
  ControlOutputValue* value = takeOutput(output);
  if (value == nullptr) return 1;
  const ControlInputValue* original = input.asInput();
  // This check comes before the one for an empty fix value, so a missing input is an error even
  // when there is nothing to add.
  if (original == nullptr) return 2;
  if (fixLength_ == 0) return 0;
  if (nullAction_ != 1) {
    // Without output data the length of the input decides, so a field whose input was not empty
    // still gets the fix value.
    const int present = value->hasData() ? value->length() : original->length();
    if (present == 0) return 0;
  }
  const int length = value->length();
  // Built in a separate buffer because the current value is one of the sources. With fix "$" and
  // value "12", a prefix goes to 0 and the value to 1, giving "$12"; a suffix goes to 2, giving
  // "12$".
  std::vector<char> fixed(static_cast<size_t>(fixLength_ + length));
  const int valueAt = placeId_ == 1 ? fixLength_ : 0;
  std::memcpy(fixed.data() + (placeId_ == 1 ? 0 : length), fixValue_, static_cast<size_t>(fixLength_));
  if (length > 0) std::memcpy(fixed.data() + valueAt, value->data(), static_cast<size_t>(length));
  value->setData(fixed.data(), static_cast<int>(fixed.size()));
  value->addFixBytes(fixLength_);
  return 0;
}

void ZQFOutCtrlFix::dump(std::ostream& stream, int indent) const {
  ZQFControlCollectionPart::dump(stream, indent);
  dumpLabel(stream, indent, "Pre/Suf-fix Length: ") << fixLength_ << "\n";
  dumpBytes(stream, indent, "Pre/Suf-fix Value: ", "Pre/Suf-fix Value, HEX: ", fixValue_, fixLength_);
  dumpLabel(stream, indent, "Pre or Post: ") << placeId_ << "\n";
  dumpLabel(stream, indent, "Null Action: ") << nullAction_ << "\n";
}
