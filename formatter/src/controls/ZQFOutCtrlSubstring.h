// ZQFOutCtrlSubstring: keeps `length` bytes of a field's value from a start
// position, in a field of exactly `length` bytes filled with the pad byte.
// Only values of the text and raw types (0 to 4) are cut.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLSUBSTRING_H_
#define ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLSUBSTRING_H_

#include "formatter/src/controls/OutputControl.h"

class DbmsSession;

class ZQFOutCtrlSubstring : public ZQFControlCollectionPart {
 public:
  // The stored start counts from 1; below 1 the control does not load.
  ZQFOutCtrlSubstring(int controlId, const char* name, unsigned char padChar, int storedStart, int length);
  // Reads the settings of the control id.
  ZQFOutCtrlSubstring(DbmsSession* session, int controlId);

  int apply(ControlValue& input, ControlValue& output) override;
  const char* className() const override { return "ZQFOutCtrlSubstring"; }
  void dump(std::ostream& stream, int indent) const override;
  // Says why: a bad start or a failed read.
  std::string loadFailureText() const override;

 private:
  // Makes the start count from 0; loaded only when it is then 0 or more.
  void acceptStart();

  unsigned char padChar_ = 0;
  int start_ = 0;  // from 0
  int length_ = 0;
  int read_ = 0;  // the settings were read
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLSUBSTRING_H_
