// MessageView: a read-only view of a parsed input message or of a built
// output message, with views of its parts made on first request.
//
// A flat view's parts are field views, a compound view's parts are message
// views of its children (literals that end a run of repeats are not shown).
// The view does not own the messages it views; releaseMessages() deletes
// them for the owner that handed them over.
#ifndef ZQ_FORMATTER_SRC_MESSAGEVIEW_H_
#define ZQ_FORMATTER_SRC_MESSAGEVIEW_H_

#include "formatter/src/FieldView.h"
#include "formatter/src/base/PointerList.h"

class InputMessage;
class OutputMessage;

class MessageView {
 public:
  enum Kind { kFlat = 1, kCompound = 2 };
  static constexpr int kChildCapacity = 20;

  // inputFlag 1 for a parsed input message, 0 for a built output message.
  MessageView(int kind, int inputFlag);
  ~MessageView() = default;

  MessageView(const MessageView&) = delete;
  MessageView& operator=(const MessageView&) = delete;

  void setInputMessage(InputMessage* message) { input_ = message; }
  void setOutputMessage(OutputMessage* message) { output_ = message; }
  OutputMessage* outputMessage() const { return output_; }
  // Non-zero once the views of the parts are made.
  int childrenBuilt() const { return childrenBuilt_; }
  int kind() const { return kind_; }

  int childCount();
  // Compound views: child view i; null out of range and for flat views.
  MessageView* componentAt(int i);
  // Flat views: field view i; null out of range and for compound views.
  FieldView* fieldAt(int i);
  // The kind, and the name of the viewed message's format.
  const char* info(int& kind) const;
  // The byte length of the viewed message.
  int rawLength();
  // Writes rawLength() bytes; returns their number.
  int copyRaw(char* buffer);
  // Deletes the viewed messages.
  void releaseMessages();

 private:
  void buildChildren();
  void buildFieldViews();
  void buildComponentViews();
  void buildInputComponentViews();

  int kind_;
  int inputFlag_;
  int childrenBuilt_ = 0;
  InputMessage* input_ = nullptr;    // not owned
  OutputMessage* output_ = nullptr;  // not owned
  PointerList<FieldView> fields_;
  PointerList<MessageView> components_;
};

#endif  // ZQ_FORMATTER_SRC_MESSAGEVIEW_H_
