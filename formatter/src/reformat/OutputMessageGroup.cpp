#include "formatter/src/reformat/OutputMessageGroup.h"

#include <cstdio>
#include <new>

#include "formatter/src/reformat/OutputMessage.h"

OutputMessageGroup::OutputMessageGroup(const char* name)
    : name_(name != nullptr ? name : ""),
      buffers_(kListCapacity, PointerList<OutputBuffer>::kDoubled, 1),
      views_(kListCapacity, PointerList<MessageView>::kDoubled, 1),
      pairs_(1) {}

OutputMessageGroup::~OutputMessageGroup() {
  for (int i = 0; i < views_.count(); ++i) views_.at(i)->releaseMessages();
}

void OutputMessageGroup::addBuffer(OutputBuffer* buffer) {
  if (buffers_.append(buffer)) return;
  std::fprintf(stderr, "Add failed formatter/src/msgsint 90\n");
  delete buffer;
}

void OutputMessageGroup::addMessage(OutputMessage* message) {
  const int kind = message->messageType() == OutputMessage::kFlat ? MessageView::kFlat : MessageView::kCompound;
  auto* view = new (std::nothrow) MessageView(kind, 0);
  if (view != nullptr) view->setOutputMessage(message);
  if (view == nullptr || !views_.append(view)) {
    if (view != nullptr) view->releaseMessages();
    else delete message;
    delete view;
  }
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
