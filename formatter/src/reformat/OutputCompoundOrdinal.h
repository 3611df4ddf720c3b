// OutputCompoundOrdinal: a compound output message that builds every
// component of its format in order, each as often as its controlling input
// field occurs.
#ifndef ZQ_FORMATTER_SRC_REFORMAT_OUTPUTCOMPOUNDORDINAL_H_
#define ZQ_FORMATTER_SRC_REFORMAT_OUTPUTCOMPOUNDORDINAL_H_

#include "formatter/src/reformat/CompoundOutputMessage.h"

class OutputCompoundOrdinal : public CompoundOutputMessage {
 public:
  explicit OutputCompoundOrdinal(Format* format) : CompoundOutputMessage(format) {}

  const char* className() const override { return "OutputCompoundOrdinal"; }
  // 1 when at least one child bears data, -1 when built without data, 0 on
  // failure (no child at all, a mandatory component without occurrence, a
  // repeat loop).
  int build(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree, int inRepeat, int outerIterator,
            int iterator, FormatComponent* record) override;

 private:
  // What building the occurrences of one component gave.
  struct Occurrences {
    int count = 0;
    bool dataFound = false;
    bool failed = false;  // a repeat loop, or an occurrence that could not be kept
  };
  Occurrences buildOccurrences(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree,
                               FormatComponent* record, const ComponentCursors& c, KeyedMessageCollection* keyed);
  // Builds one occurrence; a repeating flat component whose boolean field
  // tested false moves on to the next instance of its controlling field.
  int buildOne(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree, FormatComponent* record,
               const ComponentCursors& c, int occurrence, OutputMessage*& child);
  // Ends the component's run of repeats: moves the collected occurrences in
  // and adds the closing literal. 0 when an append failed.
  int finishComponent(FormatComponent* record, KeyedMessageCollection* keyed);
};

#endif  // ZQ_FORMATTER_SRC_REFORMAT_OUTPUTCOMPOUNDORDINAL_H_
