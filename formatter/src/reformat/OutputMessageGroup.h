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
// and a recycled group keeps the memory of its last message (the message
// object with room for its fields, and the buffer its bytes went into) for
// the next message of its format.
#ifndef ZQ_FORMATTER_SRC_REFORMAT_OUTPUTMESSAGEGROUP_H_
#define ZQ_FORMATTER_SRC_REFORMAT_OUTPUTMESSAGEGROUP_H_

#include <memory>
#include <string>
#include <vector>

#include "formatter/src/MessageView.h"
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

  int bufferCount() const { return static_cast<int>(buffers_.size()); }
  // Null when i is out of range.
  OutputBuffer* bufferAt(int i) const { return i >= 0 && i < bufferCount() ? buffers_[i].get() : nullptr; }
  int viewCount() const { return static_cast<int>(views_.size()); }
  MessageView* viewAt(int i) const { return i >= 0 && i < viewCount() ? views_[i].get() : nullptr; }

  // Empties the group for a formatter's next input: no buffers, messages
  // or pairs, and active. The last message, when it is a flat one, and
  // its buffer are kept, emptied, for the next message of the format.
  void recycle();
  // The buffer for the next message: the kept one, or a new empty one
  // (null when there is no memory).
  std::unique_ptr<OutputBuffer> takeSpareBuffer();
  // The kept message when it was made for the format; null otherwise.
  std::unique_ptr<OutputMessage> takeSpareMessage(const Format* format);
  // Keeps an emptied buffer or flat message for the next message (one of
  // each; a later one replaces the earlier).
  void keepSpareBuffer(std::unique_ptr<OutputBuffer> buffer);
  void keepSpareMessage(std::unique_ptr<OutputMessage> message);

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
  std::vector<std::unique_ptr<OutputBuffer>> buffers_;
  std::vector<std::unique_ptr<MessageView>> views_;
  SortedPointerList<FieldControlPair> pairs_;
  std::unique_ptr<OutputBuffer> spareBuffer_;
  // A flat view of no parts yet, for the next flat message.
  std::unique_ptr<MessageView> spareView_;
  std::unique_ptr<OutputMessage> spareMessage_;
};

#endif  // ZQ_FORMATTER_SRC_REFORMAT_OUTPUTMESSAGEGROUP_H_
