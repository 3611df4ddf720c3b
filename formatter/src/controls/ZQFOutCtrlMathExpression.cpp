/*
 * Computes a field's value from an arithmetic expression and stores the result as text or
 * converted to the field's type. The expression is evaluated against the field tree and occurrence
 * in the output value's context, so the current bytes of the value are not an input. Failures in
 * the expression or the precision are raised as errors and also returned as the result of apply.
 */
#include "formatter/src/controls/ZQFOutCtrlMathExpression.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/controls/ControlPlacement.h"
#include "formatter/src/loader/FormatLoader.h"
#include "formatter/src/types/DataType.h"

ZQFOutCtrlMathExpression::ZQFOutCtrlMathExpression(int controlId, const char* name, int precision, int roundingMode,
                                                   const char* expression)
    : ZQFControlCollectionPart(controlId), precision_(precision), roundingMode_(roundingMode) {
  // Cuts an expression that is too long and always ends it with a null byte; a null pointer
  // becomes an empty expression, which loads but fails in apply.
  std::snprintf(expression_, sizeof(expression_), "%s", expression != nullptr ? expression : "");
  setName(name);
  markLoaded();
}

ZQFOutCtrlMathExpression::ZQFOutCtrlMathExpression(DbmsSession* session, int controlId)
    : ZQFControlCollectionPart(controlId) {
  const int read = fmtDbGetMathExp(session, controlId, &precision_, &roundingMode_, expression_, nameBuffer());
  // Ends the buffer whatever the read put there, since apply and dump treat it as a C string.
  expression_[kExpressionSize - 1] = '\0';
  if (read == 1) markLoaded();
}

int ZQFOutCtrlMathExpression::apply(ControlValue&, ControlValue& output) {
  ControlOutputValue* value = takeOutput(output);
  if (value == nullptr) return 1;
  if (expression_[0] == '\0') {
    FormatterErrorManager::raise(kFmtMathNoExpression);
    return kFmtMathNoExpression;
  }
  MathValue result;
  const int mask = MEparse(expression_, result, value->context().fieldTree, value->context().occurrence);
  // Has to come before the general test, because this mask is non-zero too. Only the exact value
  // passes; combined with other bits it counts as a failure.
  if (mask == kMathFieldNotFound) return 0;
  if (mask != 0) {
    char text[40];
    std::snprintf(text, sizeof(text), "MEparse mask = %.8X", static_cast<unsigned>(mask));
    FormatterErrorManager::raise(kFmtMathParseFailed, text);
    return kFmtMathParseFailed;
  }
  // Checked only after evaluation, so a missing field returns 0 even with a negative precision.
  // Precision 0 is accepted.
  if (precision_ < 0) {
    char text[48];
    std::snprintf(text, sizeof(text), "Precision must be > 0 (%d)", precision_);
    FormatterErrorManager::raise(kFmtMathBadPrecision, text);
    return kFmtMathBadPrecision;
  }
  const std::string formatted = result.format(roundingMode_, precision_);
  const int length = static_cast<int>(formatted.size());
  // Types in this range take the formatted text as it is; the others need a conversion from ASCII.
  if (value->dataTypeId() >= kNotApplicable && value->dataTypeId() <= kAsciiNumeric) {
    value->setData(formatted.data(), length);
    return 0;
  }
  return setConvertedValue(*value, kAsciiString, formatted.data(), length) ? 0 : 1;
}

void ZQFOutCtrlMathExpression::dump(std::ostream& stream, int indent) const {
  ZQFControlCollectionPart::dump(stream, indent);
  dumpLabel(stream, indent, "Decimal Precision: ") << precision_ << "\n";
  dumpLabel(stream, indent, "Rounding Mode: ") << roundingMode_ << "\n";
  dumpLabel(stream, indent, "Math Expression Name: ") << expression_ << "\n";
}
