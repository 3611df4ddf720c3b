// Output field mapping: how an output field finds the input it maps from,
// how the formatter rules replace the definition of a field under run-time
// control, and the test of boolean fields.
#ifndef ZQ_FORMATTER_SRC_REFORMAT_OUTPUTFIELDMAPPING_H_
#define ZQ_FORMATTER_SRC_REFORMAT_OUTPUTFIELDMAPPING_H_

class FieldInstance;
class Formatter;
class OutMsgGroup;
class OutputFieldDef;

// Access modes of output fields.
enum AccessMode {
  kAccessNone = 0,
  kAccessNormal = 1,
  kAccessWithIncrement = 2,
  kAccessCurrent = 3,
  kAccessControlling = 4,
  kAccessNth = 5,
  kAccessNext = 6,
  kAccessParent = 7,
  kAccessRelative = 8,
  kAccessSibling = 9,
};

// The input instance the field maps from, found with the formatter's own
// cursor relative to the iterator (a cursor of the field cursor stack; -1
// when the message has no controlling field); null when none. A field with
// a tag literal is found by its tag, whatever its access mode.
FieldInstance* locateInputInstance(Formatter* formatter, int iterator, const OutputFieldDef* definition);

// The definition to map a field of run-time control with in this group's
// output format: the field's own when the rules chose no control for it,
// else a new copy of the chosen output-master control made to stand for
// the field (the caller owns it). Null on failure: the rules could not be
// evaluated, or the chosen control cannot be loaded (kFmtControlNotRead, kFmtRulesBadControl).
OutputFieldDef* applyRuleOutputControl(Formatter* formatter, OutMsgGroup* group, OutputFieldDef* definition,
                                       const char* formatName);

// Boolean fields: type 13 is true when the input value is not empty, type 14
// when it equals the compare literal. False for other types and without an
// instance.
bool booleanFieldIsTrue(const OutputFieldDef* definition, FieldInstance* instance);

#endif  // ZQ_FORMATTER_SRC_REFORMAT_OUTPUTFIELDMAPPING_H_
