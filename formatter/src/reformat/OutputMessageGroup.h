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
#ifndef FORMATTER_SRC_OUTPUTMESSAGEGROUP_H_
#define FORMATTER_SRC_OUTPUTMESSAGEGROUP_H_

#include <string>

#include "formatter/src/reformat/FieldControlPair.h"
#include "formatter/src/MessageView.h"
#include "formatter/src/reformat/OutputBuffer.h"
#include "formatter/src/base/PointerList.h"
#include "formatter/src/base/SortedPointerList.h"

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

  // Takes the buffer. A null buffer, or one the list cannot hold, is
  // reported on standard error and not kept (deleted).
  void addBuffer(OutputBuffer* buffer);
  // Takes the message and keeps a view of it.
  void addMessage(OutputMessage* message);

  int bufferCount() const { return buffers_.count(); }
  // Null when i is out of range.
  OutputBuffer* bufferAt(int i) const { return buffers_.at(i); }
  int viewCount() const { return views_.count(); }
  MessageView* viewAt(int i) const { return views_.at(i); }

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
  PointerList<OutputBuffer> buffers_;
  PointerList<MessageView> views_;
  SortedPointerList<FieldControlPair> pairs_;
};

#endif  // FORMATTER_SRC_OUTPUTMESSAGEGROUP_H_
