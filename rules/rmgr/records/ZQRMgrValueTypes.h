// The value-type codes of the operator catalogue (OPER_TYPE) as the rules
// store treats them: how an argument's comparison value is kept.
#ifndef ZQ_RULES_RMGR_RECORDS_ZQRMGRVALUETYPES_H_
#define ZQ_RULES_RMGR_RECORDS_ZQRMGRVALUETYPES_H_

#include "schema/ids/OperatorTypeIds.h"

enum ZQRMgrValueKind {
  kValueKindUnknown,  // refused
  kValueKindNone,     // existence: no value
  kValueKindInteger,  // WHOLE_NUM_PART
  kValueKindDecimal,  // WHOLE_NUM_PART and DECIMAL_PART
  kValueKindText,     // ARG_VAL
  kValueKindField,    // a second field; ARG_VAL keeps the text given
};

inline ZQRMgrValueKind valueKind(int operatorType) {
  switch (operatorType) {
    case kOperExistence:
    case kOperExistenceTrimmed:
      return kValueKindNone;
    case kOperInteger:
      return kValueKindInteger;
    case kOperDecimal:
      return kValueKindDecimal;
    case kOperText:
    case kOperTextCaseKept:
    case kOperDate:
    case kOperTime:
    case kOperDateTime:
    case kOperTextTrimmed:
    case kOperTextCaseKeptTrimmed:
      return kValueKindText;
    case kOperFieldText:
    case kOperFieldInteger:
    case kOperFieldTextCaseKept:
    case kOperFieldDate:
    case kOperFieldTime:
    case kOperFieldDateTime:
    case kOperFieldTextTrimmed:
    case kOperFieldTextCaseKeptTrimmed:
      return kValueKindField;
    default:
      return kValueKindUnknown;
  }
}

// The field-to-field types: their second operand is a second field name,
// everywhere an argument is written, read or shown.
inline bool carriesSecondField(int operatorType) { return valueKind(operatorType) == kValueKindField; }

// The types whose value the expression text prints between quotes.
inline bool isQuotedValueType(int operatorType) {
  return operatorType == kOperText || operatorType == kOperTextCaseKept || operatorType == kOperTextTrimmed ||
         operatorType == kOperTextCaseKeptTrimmed;
}

#endif  // ZQ_RULES_RMGR_RECORDS_ZQRMGRVALUETYPES_H_
