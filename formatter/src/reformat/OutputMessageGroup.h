// OutputMessageGroup: everything one reformat request produced for one
// output format.
//
// The formatter keeps one group per requested output format: its name, an
// active flag, every output message built for the format (as finished bytes
// and as the message object, through a view) and the (output field, output
// control) pairs that the formatter rules chose for the format. Groups are
// never emptied between reformats: each successful reformat appends one
// buffer and one view to every active group. The group owns its buffers,
// its views, the messages behind the views and its pairs.
//
// A formatter's reset recycles its groups rather than deleting them: a
// caller reformats message after message into the same output formats,
// and a recycled group keeps its last message, when it is a flat one, in
// place with its view and buffer, emptied and not counted, for the next
// message of its format to be built in their memory.
#ifndef ZQ_FORMATTER_SRC_REFORMAT_OUTPUTMESSAGEGROUP_H_
#define ZQ_FORMATTER_SRC_REFORMAT_OUTPUTMESSAGEGROUP_H_

#include <cstddef>
#include <memory>
#include <string>

#include "formatter/src/MessageView.h"
#include "formatter/src/base/RecycledList.h"
#include "formatter/src/base/SortedPointerList.h"
#include "formatter/src/reformat/FieldControlPair.h"
#include "formatter/src/reformat/OutputBuffer.h"

class Format;
class OutputMessage;

class OutputMessageGroup {
 public:
  static constexpr int kListCapacity = 20;

  // Active, with the name copied (a null name counts as empty).
  explicit OutputMessageGroup(const char* name);
  ~OutputMessageGroup();

  OutputMessageGroup(const OutputMessageGroup&) = delete;
  OutputMessageGroup& operator=(const OutputMessageGroup&) = delete;

  const char* name() const { return name_.c_str(); }
  int active() const { return active_; }
  void setActive(int active) { active_ = active; }

  // Takes the buffer. A null buffer is reported on standard error.
  void addBuffer(OutputBuffer* buffer);
  // Takes the message and keeps a view of it.
  void addMessage(OutputMessage* message);

  int bufferCount() const { return static_cast<int>(buffers_.count()); }
  // Null when i is out of range.
  OutputBuffer* bufferAt(int i) const {
    return i >= 0 && i < bufferCount() ? buffers_[static_cast<std::size_t>(i)].get() : nullptr;
  }
  int viewCount() const { return static_cast<int>(views_.count()); }
  MessageView* viewAt(int i) const {
    return i >= 0 && i < viewCount() ? views_[static_cast<std::size_t>(i)].get() : nullptr;
  }

  // Empties the group for a formatter's next input: no buffers, messages
  // or pairs, and active. The last message, when it is a flat one, stays
  // in place with its view and buffer, emptied, for the next message of
  // the format.
  void recycle();
  // The kept message when it was made for the format; null otherwise.
  OutputMessage* spareMessage(const Format* format) const;
  // The kept message's buffer; there must be a kept message.
  OutputBuffer& spareBuffer() { return *buffers_.spare(0); }
  // The kept message, built again into its buffer, is the group's message
  // and buffer from now on.
  void useSpare() {
    views_.reviveSpare(0);
    buffers_.reviveSpare(0);
  }
  // Empties the kept message and its buffer again (after a failed build).
  void emptySpare();

  // Field/control pairs of the formatter rules.
  void addPair(const char* fieldName, const char* controlName);
  void sortPairs() { pairs_.sort(); }
  // The first pair of that field name, or -1; the pairs must be sorted.
  int findPair(const char* fieldName) const;
  int pairCount() const { return pairs_.count(); }
  // Null when i is out of range.
  const char* pairName(int i) const;
  const char* pairValue(int i) const;

 private:
  int active_ = 1;
  std::string name_;
  // The live buffers and views are the group's messages; a spare, at
  // most one of each, is a kept message's, which a caller does not see
  // until it is built again.
  RecycledList<std::unique_ptr<OutputBuffer>> buffers_;
  RecycledList<std::unique_ptr<MessageView>> views_;
  SortedPointerList<FieldControlPair> pairs_;

  // Moves the last message to the first place when it is a flat one;
  // true when it is to be kept.
  bool keepLastInPlace();
  bool holdsSpare() const { return views_.spareCount() > 0; }
  // Deletes the kept message, its view and its buffer.
  void dropSpare();
};

#endif  // ZQ_FORMATTER_SRC_REFORMAT_OUTPUTMESSAGEGROUP_H_
