// ZQFOutCtrlCase: turns the letters A-Z and a-z of a field's value to lower
// (caseId 1) or upper case (caseId 2); every other byte stays, whatever
// locale the program runs in. Other case ids do not load.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLCASE_H_
#define ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLCASE_H_

#include "formatter/src/controls/OutputControl.h"

class DbmsSession;

class ZQFOutCtrlCase : public ZQFControlCollectionPart {
 public:
  enum CaseId { kLower = 1, kUpper = 2 };

  ZQFOutCtrlCase(int controlId, const char* name, int caseId);
  // Reads the settings of the control id.
  ZQFOutCtrlCase(DbmsSession* session, int controlId);

  int apply(ControlValue& input, ControlValue& output) override;
  const char* className() const override { return "ZQFOutCtrlCase"; }
  const ZQFOutCtrlCase* asCase() const override { return this; }
  void dump(std::ostream& stream, int indent) const override;

  // Changes the case of the bytes in place, as apply does to a value.
  void changeCase(char* bytes, int length) const;

 private:
  void acceptCaseId();

  int caseId_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLCASE_H_
