// OutputMessage: one node of an output message, shaped like its output
// format.
//
// A flat output format gives a FlatOutputMessage whose items are the mapped
// output fields; a compound output format gives an OutputCompoundOrdinal or
// OutputCompoundAlternative whose children are the messages of its
// components, repeated as the parsed input demands; a run of repeats that
// ends with a literal gets a LiteralOutputMessage after it.
//
// A reformat creates the top-level message and calls buildAndSerialise,
// which builds the tree from the parsed input (the formatter's field
// instance tree, walked by the cursors of its field cursor stack) and writes
// every item's bytes in tree order into the output buffer it is given.
#ifndef ZQ_FORMATTER_SRC_REFORMAT_OUTPUTMESSAGE_H_
#define ZQ_FORMATTER_SRC_REFORMAT_OUTPUTMESSAGE_H_

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/parse/MessageBase.h"

class FieldInstanceTree;
class FormatComponent;
class Formatter;
class OutMsgGroup;
class OutputBuffer;

class OutputMessage : public MessageBase {
 public:
  enum Type { kLiteral = 0, kFlat = 1, kCompound = 2 };

  // Results of build() besides 1 (built with data) and 0 (failed).
  enum BuildResult {
    kNoData = -1,        // built, but no input data was found
    kBooleanFalse = -2,  // built, but a boolean field tested false
    kAllAbsent = -3,     // no output field found any input instance
  };

  explicit OutputMessage(Format* format) : MessageBase(format) {}

  virtual const char* className() const { return "OutputMessage"; }
  // Non-zero when both messages map the same input (the repeat loop check).
  virtual int sameAs(const OutputMessage& /*other*/) const { return 0; }
  // Writes the message's bytes at buffer + offset; the offset after them.
  virtual int write(char* buffer, int offset) = 0;
  // Builds and serialises a top-level message into the empty buffer: its
  // length, which the buffer's length is then; 0 on failure.
  virtual int buildAndSerialise(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree,
                                OutputBuffer& into) = 0;
  // The serialised length; computed once it is not 0.
  virtual int length() = 0;
  virtual int messageType() const = 0;
  // Non-zero when the message may be written.
  virtual int isValid() const = 0;
  // Fills the message from the parsed input. iterator is the cursor of the
  // field cursor stack that stands on the current instance of the
  // controlling input field, outerIterator the enclosing one (-1: none);
  // record is the component this message stands for (null at the top).
  virtual int build(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree, int inRepeat, int outerIterator,
                    int iterator, FormatComponent* record) = 0;

 protected:
  // Adds a part's length to the running sum of a message's length. When the
  // part left an error other than a false boolean field, the sum becomes 0
  // and the result false: the caller stops adding. Inline: it follows every
  // output field.
  static bool addPartLength(int& sum, int partLength) {
    sum += partLength;
    const int code = FormatterErrorManager::currentNumber();
    if (code == 0 || code == kFmtBooleanFalse) return true;
    sum = 0;
    return false;
  }
  // The same with the current error the caller looked up, for a run of
  // parts that makes no other error current (the fields of a flat message
  // without controls, mapped one after the other).
  static bool addPartLength(int& sum, int partLength, const FormatterError& current) {
    sum += partLength;
    const int code = current.number();
    if (code == 0 || code == kFmtBooleanFalse) return true;
    sum = 0;
    return false;
  }

  int cachedLength_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_REFORMAT_OUTPUTMESSAGE_H_
