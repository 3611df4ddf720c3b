// Operator types (OPER_TYPE of ZQR_OPERATOR): the kind of value an operator
// compares, by which the rules store keeps an argument's value. Each
// field-to-field type follows the type of its one-field form. The seed of
// the operator catalogue, the rules store and its tests use these names.
#ifndef ZQ_SCHEMA_IDS_OPERATORTYPEIDS_H_
#define ZQ_SCHEMA_IDS_OPERATORTYPEIDS_H_

enum OperatorTypeId : int {
  kOperNoOperator = 0,                 // an id without an operator; refused
  kOperExistence = 1,                  // no value
  kOperInteger = 2,                    // WHOLE_NUM_PART
  kOperText = 3,                       // ARG_VAL, case ignored
  kOperFieldText = 4,                  // a second field, compared as kOperText
  kOperFieldInteger = 5,               // a second field, compared as integers
  kOperDecimal = 6,                    // WHOLE_NUM_PART and DECIMAL_PART
  kOperTextCaseKept = 9,               // ARG_VAL, case kept
  kOperFieldTextCaseKept = 10,         // a second field, compared as kOperTextCaseKept
  kOperDate = 11,                      // ARG_VAL, a date
  kOperFieldDate = 12,                 // a second field, compared as dates
  kOperTime = 13,                      // ARG_VAL, a time
  kOperFieldTime = 14,                 // a second field, compared as times
  kOperDateTime = 15,                  // ARG_VAL, a date and time
  kOperFieldDateTime = 16,             // a second field, compared as dates and times
  kOperExistenceTrimmed = 17,          // no value; the field trimmed
  kOperTextTrimmed = 18,               // ARG_VAL, trimmed
  kOperFieldTextTrimmed = 19,          // a second field, compared as kOperTextTrimmed
  kOperTextCaseKeptTrimmed = 20,       // ARG_VAL, case kept, trimmed
  kOperFieldTextCaseKeptTrimmed = 21,  // a second field, compared as kOperTextCaseKeptTrimmed
};

#endif  // ZQ_SCHEMA_IDS_OPERATORTYPEIDS_H_
