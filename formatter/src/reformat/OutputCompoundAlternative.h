// OutputCompoundAlternative: a compound output message that builds the
// first component of its format that finds input, trying each on a fresh
// level of the field cursor stack so that a component that finds nothing
// leaves the cursors as they were.
#ifndef ZQ_FORMATTER_SRC_REFORMAT_OUTPUTCOMPOUNDALTERNATIVE_H_
#define ZQ_FORMATTER_SRC_REFORMAT_OUTPUTCOMPOUNDALTERNATIVE_H_

#include "formatter/src/reformat/CompoundOutputMessage.h"

class OutputCompoundAlternative : public CompoundOutputMessage {
 public:
  explicit OutputCompoundAlternative(Format* format) : CompoundOutputMessage(format) {}

  const char* className() const override { return "OutputCompoundAlternative"; }
  // The number of occurrences built for the component chosen; 0 when no
  // component produced one (or they could not be kept).
  int build(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree, int inRepeat, int outerIterator,
            int iterator, FormatComponent* record) override;

 private:
  // Builds the occurrences of one component; their number, -1 when one
  // could not be kept.
  int buildOccurrences(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree, FormatComponent* record,
                       const ComponentCursors& c, KeyedMessageCollection* keyed);
};

#endif  // ZQ_FORMATTER_SRC_REFORMAT_OUTPUTCOMPOUNDALTERNATIVE_H_
