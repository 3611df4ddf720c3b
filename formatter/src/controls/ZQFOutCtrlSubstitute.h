// ZQFOutCtrlSubstitute: replaces a field's value through a table of pairs.
//
// The key is the field's mapped value (not the value as earlier controls
// left it). A key that matches no pair leaves the value as it is; a match
// gives the pair's output literal, converted to the field's data type when
// its own type differs.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLSUBSTITUTE_H_
#define ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLSUBSTITUTE_H_

#include <memory>

#include "formatter/src/controls/OutputControl.h"
#include "formatter/src/controls/SubstitutionPairList.h"

class DbmsSession;

class ZQFOutCtrlSubstitute : public ZQFControlCollectionPart {
 public:
  // Takes the pairs (sorting them).
  ZQFOutCtrlSubstitute(int controlId, const char* name, SubstitutionPairList pairs);
  // Reads the pairs of the control id.
  ZQFOutCtrlSubstitute(DbmsSession* session, int controlId);

  // 1 without an input value or when the conversion fails.
  int apply(ControlValue& input, ControlValue& output) override;
  const char* className() const override { return "ZQFOutCtrlSubstitute"; }

 private:
  SubstitutionPairList pairs_;
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLSUBSTITUTE_H_
