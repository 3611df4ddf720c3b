#include "formatter/src/reformat/OutputMessageGroup.h"

#include <cstdio>
#include <new>

#include "formatter/src/reformat/FlatOutputMessage.h"
#include "formatter/src/reformat/OutputMessage.h"

namespace {

// The largest buffer a recycled group keeps for its next message.
constexpr int32_t kSpareBufferBytes = 64 * 1024;

}  // namespace

OutputMessageGroup::OutputMessageGroup(const char* name) : name_(name != nullptr ? name : ""), pairs_(1) {
  buffers_.reserve(kListCapacity);
  views_.reserve(kListCapacity);
}

OutputMessageGroup::~OutputMessageGroup() {
  for (const std::unique_ptr<MessageView>& view : views_) view->releaseMessages();
  if (holdsSpare()) views_.spare(0)->releaseMessages();
}

void OutputMessageGroup::addBuffer(OutputBuffer* buffer) {
  if (holdsSpare()) dropSpare();
  if (buffer != nullptr) {
    buffers_.next().reset(buffer);
    return;
  }
  std::fprintf(stderr, "Add failed formatter/src/msgsint 90\n");
}

void OutputMessageGroup::addMessage(OutputMessage* message) {
  if (holdsSpare()) dropSpare();
  const int kind = message->messageType() == OutputMessage::kFlat ? MessageView::kFlat : MessageView::kCompound;
  std::unique_ptr<MessageView> view(new (std::nothrow) MessageView(kind, 0));
  if (view == nullptr) {
    delete message;
    return;
  }
  view->setOutputMessage(message);
  views_.next() = std::move(view);
}

void OutputMessageGroup::recycle() {
  active_ = 1;
  pairs_.clear();
  // A kept message that was not built again is still empty.
  if (holdsSpare()) return;
  const bool kept = keepLastInPlace();
  const std::size_t first = kept ? 1 : 0;
  for (std::size_t i = first; i < views_.count(); ++i) views_[i]->releaseMessages();
  views_.retireAll();
  buffers_.retireAll();
  views_.truncate(first);
  buffers_.truncate(first);
  if (kept) emptySpare();
}

bool OutputMessageGroup::keepLastInPlace() {
  if (views_.empty() || buffers_.empty()) return false;
  const OutputMessage* message = views_.back()->outputMessage();
  if (message == nullptr || message->messageType() != OutputMessage::kFlat) return false;
  // The last message is the group's latest, shaped like the next.
  std::unique_ptr<MessageView>& view = views_[0];
  std::unique_ptr<OutputBuffer>& buffer = buffers_[0];
  std::swap(view, views_.back());
  std::swap(buffer, buffers_.back());
  // A view whose parts were asked for points into the message's fields,
  // and a large buffer is not worth keeping: each is made anew.
  if (view->childrenBuilt()) {
    std::unique_ptr<MessageView> fresh(new (std::nothrow) MessageView(MessageView::kFlat, 0));
    if (fresh == nullptr) return false;
    fresh->setOutputMessage(view->outputMessage());
    view = std::move(fresh);
  }
  if (buffer->capacity() > kSpareBufferBytes) buffer.reset(new (std::nothrow) OutputBuffer());
  return buffer != nullptr;
}

OutputMessage* OutputMessageGroup::spareMessage(const Format* format) const {
  if (!holdsSpare()) return nullptr;
  OutputMessage* message = views_.spare(0)->outputMessage();
  return message->format() == format ? message : nullptr;
}

void OutputMessageGroup::emptySpare() {
  // Emptied now: the kept message holds nothing of the input it was
  // built from, which goes with the reset.
  static_cast<FlatOutputMessage&>(*views_.spare(0)->outputMessage()).clearForReuse();
  buffers_.spare(0)->setLength(0);
}

void OutputMessageGroup::dropSpare() {
  views_.spare(0)->releaseMessages();
  views_.dropSpares();
  buffers_.dropSpares();
}

void OutputMessageGroup::addPair(const char* fieldName, const char* controlName) {
  auto* pair = new (std::nothrow) FieldControlPair(fieldName, controlName);
  if (!pairs_.append(pair)) delete pair;
}

int OutputMessageGroup::findPair(const char* fieldName) const {
  const FieldControlPair key(fieldName, nullptr);
  return pairs_.find(key);
}

const char* OutputMessageGroup::pairName(int i) const {
  const FieldControlPair* pair = pairs_.at(i);
  return pair != nullptr ? pair->name() : nullptr;
}

const char* OutputMessageGroup::pairValue(int i) const {
  const FieldControlPair* pair = pairs_.at(i);
  return pair != nullptr ? pair->value() : nullptr;
}
