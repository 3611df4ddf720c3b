// Field type ids (FLD_TYPE_ID): how a field of an input format is found in
// the message (ZQF_INPUT_CNTL) and what a field of an output format writes
// (ZQF_OUT_MSTR), with the operations of computed output fields and the
// placements of padded ones (OPERN_ID).
// The schema's routines, the loaders of both back-ends, the
// format-definition store and the engine use these names.
#ifndef ZQ_SCHEMA_IDS_FIELDTYPEIDS_H_
#define ZQ_SCHEMA_IDS_FIELDTYPEIDS_H_

// Input fields: which items a field has and in what order. Any other id
// extracts nothing.
enum InputFieldTypeId : int {
  kInputData = 1,           // the data item only
  kInputTagData = 2,        // a tag, then the data item
  kInputTagLengthData = 3,  // a tag, a length, then as many data bytes
  kInputLengthData = 4,     // a length, then as many data bytes
  kInputRepeatCount = 5,    // data as 1; the value counts the repeats of the next repeating component
  kInputLiteral = 6,        // the definition's literal itself
  kInputLengthTagData = 7,  // a length, a tag, then as many data bytes
  kInputPattern = 8,        // the bytes the definition's regular expression matches
};

// Output fields: where the value comes from. 9, 10, 12 and 15 exist only in
// the older record form of output masters, which stores them as 1 with a
// control in the field's collection.
enum OutputFieldTypeId : int {
  kOutputData = 1,             // the input instance's text
  kOutputTagData = 2,          // the input instance's text after a tag
  kOutputFixed = 3,            // the definition's compare literal
  kOutputOperandA = 4,         // sets value slot A, writes nothing
  kOutputOperandB = 5,         // sets value slot B, writes nothing
  kOutputComputed = 6,         // A op B, by the definition's operation
  kOutputConditional = 7,      // the input text while the flag slot is set
  kOutputFlag = 8,             // sets the flag slot, writes nothing
  kOutputSubstitute32 = 9,     // older form: a Substitute control
  kOutputMathExp32 = 10,       // older form: a MathExp control
  kOutputRuleControlled = 11,  // the rules choose the output control at run time
  kOutputUserExit32 = 12,      // older form: a UserExit control
  kOutputBooleanPresent = 13,  // true when the input has a value
  kOutputBooleanEquals = 14,   // true when the input equals the compare literal
  kOutputSubstring32 = 15,     // older form: a SubString control
};

// The operation id of an output field: for a computed field
// (kOutputComputed) the operation on the value slots A and B; for a text or
// numeric-text field, where padding places the value in its width (the
// value stripped of white space on both sides first). Padding with any
// other id leaves the value unstripped at the start.
enum OutputOperationId : int {
  kOperationNone = 0,
  kOperationAdd = 1,
  kOperationSubtract = 2,
  kOperationMultiply = 3,
  kOperationDivide = 4,
  kPlaceAtStart = 5,
  kPlaceAtEnd = 6,
  kPlaceInMiddle = 7,  // offset (width - length) / 2, rounded down
};

#endif  // ZQ_SCHEMA_IDS_FIELDTYPEIDS_H_
