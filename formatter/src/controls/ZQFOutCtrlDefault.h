// ZQFOutCtrlDefault: gives a field a fixed value when its input field had
// no data.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLDEFAULT_H_
#define ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLDEFAULT_H_

#include "formatter/src/controls/OutputControl.h"

class DbmsSession;

class ZQFOutCtrlDefault : public ZQFControlCollectionPart {
 public:
  static constexpr int kValueSize = 512;

  ZQFOutCtrlDefault(int controlId, const char* name, const char* defaultValue, int defaultLength);
  // Reads the settings of the control id.
  ZQFOutCtrlDefault(DbmsSession* session, int controlId);

  int apply(ControlValue& input, ControlValue& output) override;
  const char* className() const override { return "ZQFOutCtrlDefault"; }
  int producesData() const override { return 1; }
  void dump(std::ostream& stream, int indent) const override;

 private:
  int defaultLength_ = 0;
  char defaultValue_[kValueSize] = {};
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLDEFAULT_H_
