// ZQFOutCtrlTrim: cuts one character from the start (trimId 1), the end (2)
// or both ends (3) of a field's value; other trim ids change nothing.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLTRIM_H_
#define ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLTRIM_H_

#include "formatter/src/controls/OutputControl.h"

class DbmsSession;

class ZQFOutCtrlTrim : public ZQFControlCollectionPart {
 public:
  ZQFOutCtrlTrim(int controlId, const char* name, unsigned char trimChar, int trimId);
  // Reads the settings of the control id.
  ZQFOutCtrlTrim(DbmsSession* session, int controlId);

  int apply(ControlValue& input, ControlValue& output) override;
  const char* className() const override { return "ZQFOutCtrlTrim"; }
  void dump(std::ostream& stream, int indent) const override;

 private:
  char trimChar_ = 0;
  int trimId_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLTRIM_H_
