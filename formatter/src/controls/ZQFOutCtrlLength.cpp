/*
 * Brings a field's value to a fixed width, padding or cutting it as needed. The constructors
 * derive the pad byte from the first byte of the literal, and apply falls back to a filler suited
 * to the data type when neither a literal nor an alignment was given. The pad byte and width are
 * then left on the output value, where a later Justify control reads them.
 */
#include "formatter/src/controls/ZQFOutCtrlLength.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/controls/ControlPlacement.h"
#include "formatter/src/loader/FormatLoader.h"
#include "formatter/src/types/DataType.h"

namespace {

unsigned char naturalPad(int baseTypeId) {
  if (baseTypeId == kPackedDecimal || baseTypeId == kSignedPackedDecimal) return 0x00;
  if (baseTypeId == kZonedDecimal || baseTypeId == kSignedZonedDecimal) return 0xF0;
  return ' ';
}

}  // namespace

ZQFOutCtrlLength::ZQFOutCtrlLength(int controlId, const char* name, const char* literal, int literalLength,
                                   int dataLength)
    : ZQFControlCollectionPart(controlId),
      literalLength_(literal != nullptr ? std::clamp(literalLength, 0, kValueSize) : 0),
      dataLength_(dataLength) {
  if (literalLength_ > 0) std::memcpy(literal_, literal, static_cast<size_t>(literalLength_));
  takePadFromLiteral();
  setName(name);
  markLoaded();
}

ZQFOutCtrlLength::ZQFOutCtrlLength(DbmsSession* session, int controlId) : ZQFControlCollectionPart(controlId) {
  if (fmtDbGetLength(session, controlId, &literalLength_, literal_, &dataLength_, nameBuffer()) != 1) return;
  literalLength_ = std::clamp(literalLength_, 0, kValueSize);
  takePadFromLiteral();
  markLoaded();
}

// Must run after the literal length is clamped; with an empty literal the pad byte stays blank.
void ZQFOutCtrlLength::takePadFromLiteral() {
  if (literalLength_ != 0) padChar_ = static_cast<unsigned char>(literal_[0]);
}

int ZQFOutCtrlLength::apply(ControlValue&, ControlValue& output) {
  ControlOutputValue* value = takeOutput(output);
  if (value == nullptr) return 1;
  // A negative stored length counts as width 0.
  const int width = std::max(dataLength_, 0);
  // Both conditions are needed: once an alignment is set, a missing literal means blanks, even for
  // decimal types.
  const bool natural = value->justify() == ControlOutputValue::kTypeDefault && literalLength_ == 0;
  const unsigned char pad = natural ? naturalPad(value->baseTypeId()) : padChar_;
  // With width 5, a value of 3 bytes is placed whole and one of 8 bytes gives only its first 5.
  placeInField(width, pad, value->baseTypeId(), std::min(width, value->length()), 0, *value, value->justify());
  // This records the literal's byte or blank, not the natural filler that may have been used
  // above.
  value->setPadChar(padChar_);
  value->setWidth(width);
  return 0;
}

void ZQFOutCtrlLength::dump(std::ostream& stream, int indent) const {
  ZQFControlCollectionPart::dump(stream, indent);
  dumpLabel(stream, indent, "Length Literal Length: ") << literalLength_ << "\n";
  dumpBytes(stream, indent, "Length Literal Value: ", "Length Literal Value, HEX: ", literal_, literalLength_);
  dumpLabel(stream, indent, "Data Length: ") << dataLength_ << "\n";
}
