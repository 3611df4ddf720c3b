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
}

void OutputMessageGroup::addBuffer(OutputBuffer* buffer) {
  if (holdsSpare_) dropSpare();
  if (buffer != nullptr) {
    buffers_.emplace_back(buffer);
    return;
  }
  std::fprintf(stderr, "Add failed formatter/src/msgsint 90\n");
}

void OutputMessageGroup::addMessage(OutputMessage* message) {
  if (holdsSpare_) dropSpare();
  const int kind = message->messageType() == OutputMessage::kFlat ? MessageView::kFlat : MessageView::kCompound;
  std::unique_ptr<MessageView> view(new (std::nothrow) MessageView(kind, 0));
  if (view == nullptr) {
    delete message;
    return;
  }
  view->setOutputMessage(message);
  views_.push_back(std::move(view));
}

void OutputMessageGroup::recycle() {
  active_ = 1;
  pairs_.clear();
  // A kept message that was not built again is still empty.
  if (holdsSpare_) return;
  const bool kept = keepLastInPlace();
  const size_t first = kept ? 1 : 0;
  for (size_t i = first; i < views_.size(); ++i) views_[i]->releaseMessages();
  views_.resize(first);
  buffers_.resize(first);
  if (kept) emptySpare();
  holdsSpare_ = kept;
}

bool OutputMessageGroup::keepLastInPlace() {
  if (views_.empty() || buffers_.empty()) return false;
  const OutputMessage* message = views_.back()->outputMessage();
  if (message == nullptr || message->messageType() != OutputMessage::kFlat) return false;
  // The last message is the group's latest, shaped like the next.
  std::swap(views_.front(), views_.back());
  std::swap(buffers_.front(), buffers_.back());
  // A view whose parts were asked for points into the message's fields,
  // and a large buffer is not worth keeping: each is made anew.
  if (views_.front()->childrenBuilt()) {
    std::unique_ptr<MessageView> fresh(new (std::nothrow) MessageView(MessageView::kFlat, 0));
    if (fresh == nullptr) return false;
    fresh->setOutputMessage(views_.front()->outputMessage());
    views_.front() = std::move(fresh);
  }
  if (buffers_.front()->capacity() > kSpareBufferBytes) buffers_.front().reset(new (std::nothrow) OutputBuffer());
  return buffers_.front() != nullptr;
}

OutputMessage* OutputMessageGroup::spareMessage(const Format* format) const {
  if (!holdsSpare_) return nullptr;
  OutputMessage* message = views_.front()->outputMessage();
  return message->format() == format ? message : nullptr;
}

void OutputMessageGroup::emptySpare() {
  // Emptied now: the kept message holds nothing of the input it was
  // built from, which goes with the reset.
  static_cast<FlatOutputMessage&>(*views_.front()->outputMessage()).clearForReuse();
  buffers_.front()->setLength(0);
}

void OutputMessageGroup::dropSpare() {
  views_.front()->releaseMessages();
  views_.clear();
  buffers_.clear();
  holdsSpare_ = false;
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
