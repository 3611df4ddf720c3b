// ZQFOutCtrlLength: pads or cuts a field's value to a fixed width.
//
// The pad byte is the first byte of the length literal. Without a literal
// (and no Justify before it) the value is padded with the natural filler of
// its type: blanks, 0x00 for packed decimal, 0xF0 for zoned decimal; text
// is left-aligned and numbers right-aligned.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLLENGTH_H_
#define ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLLENGTH_H_

#include "formatter/src/controls/OutputControl.h"

class DbmsSession;

class ZQFOutCtrlLength : public ZQFControlCollectionPart {
 public:
  static constexpr int kValueSize = 512;

  ZQFOutCtrlLength(int controlId, const char* name, const char* literal, int literalLength, int dataLength);
  // Reads the settings of the control id.
  ZQFOutCtrlLength(DbmsSession* session, int controlId);

  int apply(ControlValue& input, ControlValue& output) override;
  const char* className() const override { return "ZQFOutCtrlLength"; }
  void dump(std::ostream& stream, int indent) const override;

 private:
  // The pad byte comes from the literal once it is known.
  void takePadFromLiteral();

  int literalLength_ = 0;
  char literal_[kValueSize] = {};
  unsigned char padChar_ = ' ';
  int dataLength_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLLENGTH_H_
