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
  if (buffer != nullptr) {
    buffers_.emplace_back(buffer);
    return;
  }
  std::fprintf(stderr, "Add failed formatter/src/msgsint 90\n");
}

void OutputMessageGroup::addMessage(OutputMessage* message) {
  const int kind = message->messageType() == OutputMessage::kFlat ? MessageView::kFlat : MessageView::kCompound;
  std::unique_ptr<MessageView> view =
      kind == MessageView::kFlat && spareView_ != nullptr ? std::move(spareView_) : nullptr;
  if (view == nullptr) view.reset(new (std::nothrow) MessageView(kind, 0));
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
  if (!views_.empty()) {
    // The last view's message is the one kept: it is the group's latest,
    // shaped like the next.
    MessageView& last = *views_.back();
    OutputMessage* message = last.outputMessage();
    if (message != nullptr && message->messageType() == OutputMessage::kFlat) {
      last.setOutputMessage(nullptr);
      keepSpareMessage(std::unique_ptr<OutputMessage>(message));
      // A view whose parts were never asked for holds nothing of it.
      if (!last.childrenBuilt()) spareView_ = std::move(views_.back());
    }
    for (const std::unique_ptr<MessageView>& view : views_) {
      if (view != nullptr) view->releaseMessages();
    }
    views_.clear();
  }
  if (!buffers_.empty()) {
    keepSpareBuffer(std::move(buffers_.back()));
    buffers_.clear();
  }
}

std::unique_ptr<OutputBuffer> OutputMessageGroup::takeSpareBuffer() {
  if (spareBuffer_ != nullptr) return std::move(spareBuffer_);
  return std::unique_ptr<OutputBuffer>(new (std::nothrow) OutputBuffer());
}

std::unique_ptr<OutputMessage> OutputMessageGroup::takeSpareMessage(const Format* format) {
  if (spareMessage_ == nullptr || spareMessage_->format() != format) return nullptr;
  return std::move(spareMessage_);
}

void OutputMessageGroup::keepSpareBuffer(std::unique_ptr<OutputBuffer> buffer) {
  if (buffer == nullptr || buffer->capacity() > kSpareBufferBytes) return;
  buffer->setLength(0);
  spareBuffer_ = std::move(buffer);
}

void OutputMessageGroup::keepSpareMessage(std::unique_ptr<OutputMessage> message) {
  if (message == nullptr || message->messageType() != OutputMessage::kFlat) return;
  // Emptied now: the kept message holds nothing of the input it was
  // built from, which goes with the reset.
  static_cast<FlatOutputMessage&>(*message).clearForReuse();
  spareMessage_ = std::move(message);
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
