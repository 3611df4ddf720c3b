// ZQFOutCtrlJustify: chooses how later Length and Substring controls align
// a field's value (1 left, 2 right, any other centre), and re-pads a value
// that is shorter than the width an earlier one set.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLJUSTIFY_H_
#define ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLJUSTIFY_H_

#include "formatter/src/controls/OutputControl.h"

class DbmsSession;

class ZQFOutCtrlJustify : public ZQFControlCollectionPart {
 public:
  ZQFOutCtrlJustify(int controlId, const char* name, int justifyId);
  // Reads the settings of the control id.
  ZQFOutCtrlJustify(DbmsSession* session, int controlId);

  int apply(ControlValue& input, ControlValue& output) override;
  const char* className() const override { return "ZQFOutCtrlJustify"; }
  void dump(std::ostream& stream, int indent) const override;

 private:
  int justifyId_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLJUSTIFY_H_
