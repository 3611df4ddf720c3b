// FlatOutputMessage: one occurrence of a flat output format: one output
// field item per output field that has something to write.
//
// The build only finds each field's input instance and makes the items; an
// item maps its value when its length is first asked for. Serialisation
// maps and writes item by item in field order, in one pass.
#ifndef ZQ_FORMATTER_SRC_REFORMAT_FLATOUTPUTMESSAGE_H_
#define ZQ_FORMATTER_SRC_REFORMAT_FLATOUTPUTMESSAGE_H_

#include <span>

#include "formatter/src/base/RecycledList.h"
#include "formatter/src/reformat/OutputFieldItem.h"
#include "formatter/src/reformat/OutputMessage.h"

class OutputFieldDef;

class FlatOutputMessage : public OutputMessage {
 public:
  // occurrence: the number of the repeat this message stands for.
  FlatOutputMessage(Format* format, int occurrence);
  ~FlatOutputMessage() override;

  int firstInputPosition() const override;
  const char* className() const override { return "FlatOutputMessage"; }
  // Same class, same number of items, and every item maps the same input
  // by the same definition.
  int sameAs(const OutputMessage& other) const override;
  int write(char* buffer, int offset) override;
  int buildAndSerialise(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree, OutputBuffer& into) override;
  int length() override;
  int messageType() const override { return kFlat; }
  int isValid() const override { return valid_; }
  // 1 built with input; -1 without input data; -2 a boolean field tested
  // false; -3 no field found any input instance; 0 failed.
  int build(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree, int inRepeat, int outerIterator,
            int iterator, FormatComponent* record) override;

  // Empties the message for another build of its format (by a recycled
  // output message group): no items, nothing failed, the items kept for
  // the fields of the next build.
  void clearForReuse();

  int itemCount() const { return static_cast<int>(items_.count()); }
  // Null when i is out of range.
  const OutputFieldItem* item(int i) const { return i >= 0 && i < itemCount() ? &items_[i] : nullptr; }
  int occurrence() const { return occurrence_; }

 private:
  // Running state of one build.
  struct BuildState {
    bool someInstance = false;
    bool expectsData = false;
    bool allAbsent = true;
    bool booleanFalse = false;
  };
  // Maps output field k: 1 to go on, 0 when the message failed.
  int buildField(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree, int iterator, int k,
                 BuildState& state);
  // Fails the message on field k with the code.
  void failOn(int code, int k);

  // The items of this build.
  std::span<OutputFieldItem> items() { return items_.live(); }
  std::span<const OutputFieldItem> items() const { return items_.live(); }
  // The next item of this build, for the definition and the instance: made
  // by the first build of the message, reset by the builds after it.
  OutputFieldItem& nextItem(OutputFieldDef* d, FieldInstance* instance, int inputNode, FieldInstanceTree* tree,
                            Formatter* formatter);

  // One block for the whole message, room for every field made before the
  // build, rather than an allocation per item. The live items are this
  // build's; a build of the recycled message takes the items of the one
  // before again (the spares), as new ones, without making them.
  RecycledList<OutputFieldItem> items_;
  int valid_ = 1;
  int occurrence_;
};

#endif  // ZQ_FORMATTER_SRC_REFORMAT_FLATOUTPUTMESSAGE_H_
