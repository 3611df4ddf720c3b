// ZQFOutCtrlFix: puts a fixed prefix or suffix around a field's value.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLFIX_H_
#define ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLFIX_H_

#include "formatter/src/controls/OutputControl.h"

class DbmsSession;

class ZQFOutCtrlFix : public ZQFControlCollectionPart {
 public:
  static constexpr int kValueSize = 512;

  // placeId 1 puts the fix value in front, any other behind; nullAction 1
  // adds it even when the field has no data.
  ZQFOutCtrlFix(int controlId, const char* name, const char* fixValue, int fixLength, int placeId, int nullAction);
  // Reads the settings of the control id.
  ZQFOutCtrlFix(DbmsSession* session, int controlId);

  // 2 without an input value.
  int apply(ControlValue& input, ControlValue& output) override;
  const char* className() const override { return "ZQFOutCtrlFix"; }
  int producesData() const override { return nullAction_ == 1; }
  void dump(std::ostream& stream, int indent) const override;

 private:
  int fixLength_ = 0;
  char fixValue_[kValueSize] = {};
  int placeId_ = 0;
  int nullAction_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLFIX_H_
