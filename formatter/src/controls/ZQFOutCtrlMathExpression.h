// ZQFOutCtrlMathExpression: computes a field's value from an arithmetic
// expression over numbers and input fields (see MathExpressionParser.h),
// written with a number of decimals, rounded or cut.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLMATHEXPRESSION_H_
#define ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLMATHEXPRESSION_H_

#include "formatter/src/controls/MathExpressionParser.h"
#include "formatter/src/controls/OutputControl.h"

class DbmsSession;

class ZQFOutCtrlMathExpression : public ZQFControlCollectionPart {
 public:
  static constexpr int kExpressionSize = kMaxExpressionLength + 1;

  // roundingMode 0 rounds half up, any other cuts; at most 511 characters
  // of the expression are kept.
  ZQFOutCtrlMathExpression(int controlId, const char* name, int precision, int roundingMode, const char* expression);
  // Reads the settings of the control id.
  ZQFOutCtrlMathExpression(DbmsSession* session, int controlId);

  // kFmtMathNoExpression for an empty expression, kFmtMathParseFailed for a failed evaluation (except a
  // field that is not there, which leaves the value alone), kFmtMathBadPrecision for a
  // negative precision, each raised; 1 when the conversion fails.
  int apply(ControlValue& input, ControlValue& output) override;
  const char* className() const override { return "ZQFOutCtrlMathExpression"; }
  int producesData() const override { return 1; }
  void dump(std::ostream& stream, int indent) const override;

 private:
  int precision_ = 0;
  int roundingMode_ = 0;
  char expression_[kExpressionSize] = {};
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLMATHEXPRESSION_H_
