// The value-type codes of the operator catalogue (OPER_TYPE) as the rules
// store treats them: how an argument's comparison value is kept.
#ifndef ZQ_RULES_RMGR_ZQRMGRVALUETYPES_H_
#define ZQ_RULES_RMGR_ZQRMGRVALUETYPES_H_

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
    case 1:
    case 17:
      return kValueKindNone;
    case 2:
      return kValueKindInteger;
    case 6:
      return kValueKindDecimal;
    case 3:
    case 9:
    case 11:
    case 13:
    case 15:
    case 18:
    case 20:
      return kValueKindText;
    case 4:
    case 5:
    case 10:
    case 12:
    case 14:
    case 16:
    case 19:
    case 21:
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
  return operatorType == 3 || operatorType == 9 || operatorType == 18 || operatorType == 20;
}

#endif  // ZQ_RULES_RMGR_ZQRMGRVALUETYPES_H_
