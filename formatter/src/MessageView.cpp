/*
 * Shows a parsed or built message as a tree of views, with the input flag choosing which of the
 * two message pointers is read. Counting or fetching parts goes through buildChildren(), which
 * makes one level of views and leaves deeper levels to the child views' own first request. Input
 * lengths and bytes come straight from the message, while output ones are gathered from the part
 * views, recursing through compounds.
 */
#include "formatter/src/MessageView.h"

#include <cstring>
#include <new>

#include "formatter/src/model/Format.h"
#include "formatter/src/model/InputFormat.h"
#include "formatter/src/parse/CompoundInputMessage.h"
#include "formatter/src/parse/FieldMessage.h"
#include "formatter/src/parse/InputMessage.h"
#include "formatter/src/reformat/CompoundOutputMessage.h"
#include "formatter/src/reformat/FlatOutputMessage.h"

MessageView::MessageView(int kind, int inputFlag)
    : kind_(kind),
      inputFlag_(inputFlag),
      fields_(kChildCapacity, PointerList<FieldView>::kDoubled, 1),
      components_(kChildCapacity, PointerList<MessageView>::kDoubled, 1) {}

int MessageView::childCount() {
  buildChildren();
  return kind_ == kFlat ? fields_.count() : components_.count();
}

MessageView* MessageView::componentAt(int i) {
  if (kind_ == kFlat) return nullptr;
  buildChildren();
  return components_.at(i);
}

FieldView* MessageView::fieldAt(int i) {
  if (kind_ != kFlat) return nullptr;
  buildChildren();
  return fields_.at(i);
}

const char* MessageView::info(int& kind) const {
  // The kind is set even when null is returned, which happens when the message for this direction
  // or its format is absent.
  kind = kind_;
  const Format* format = nullptr;
  if (inputFlag_ && input_ != nullptr) format = input_->format();
  if (!inputFlag_ && output_ != nullptr) format = output_->format();
  return format != nullptr ? format->name() : nullptr;
}

int MessageView::rawLength() {
  if (inputFlag_) return input_ != nullptr ? input_->length() : 0;
  // An output length is the sum over the part views, the same ones copyRaw() walks, so asking for
  // it builds the whole subtree.
  buildChildren();
  int sum = 0;
  for (int i = 0; i < fields_.count(); ++i) sum += fields_.at(i)->length();
  for (int i = 0; i < components_.count(); ++i) sum += components_.at(i)->rawLength();
  return sum;
}

int MessageView::copyRaw(char* buffer) {
  if (inputFlag_) {
    const int count = rawLength();
    // A count above zero also proves input_ is not null, since rawLength() gives 0 without a
    // message.
    if (count > 0 && input_->start() != nullptr) std::memcpy(buffer, input_->start(), static_cast<size_t>(count));
    return count;
  }
  buildChildren();
  int offset = 0;
  // Each part starts where the one before ended: fields of 3 and 2 bytes go to offsets 0 and 3,
  // and 5 is returned.
  for (int i = 0; i < fields_.count(); ++i) {
    fields_.at(i)->copyRaw(buffer + offset);
    offset += fields_.at(i)->length();
  }
  for (int i = 0; i < components_.count(); ++i) offset += components_.at(i)->copyRaw(buffer + offset);
  return offset;
}

void MessageView::releaseMessages() {
  delete input_;
  // With the pointers nulled, a repeated call deletes nothing.
  input_ = nullptr;
  delete output_;
  output_ = nullptr;
}

// Runs once per view. The message must be set before the first request for parts, because the flag
// is set even when no message was there, and a later one would not be looked at.
void MessageView::buildChildren() {
  if (childrenBuilt_) return;
  if (kind_ == kFlat)
    buildFieldViews();
  else
    buildComponentViews();
  childrenBuilt_ = 1;
}

void MessageView::buildFieldViews() {
  auto add = [this](FieldView* view) {
    // A view the list did not accept has no other holder, so it is deleted here.
    if (!fields_.append(view)) delete view;
  };
  if (inputFlag_) {
    // The kind is checked before the downcast; a message that is not flat leaves the view without
    // fields.
    if (input_ == nullptr || input_->kind() != InputMessage::kFlat) return;
    const auto* message = static_cast<const FieldMessage*>(input_);
    for (int i = 0; i < message->fieldCount(); ++i) add(new (std::nothrow) FieldView(message->field(i)));
    return;
  }
  if (output_ == nullptr || output_->messageType() != OutputMessage::kFlat) return;
  const auto* message = static_cast<const FlatOutputMessage*>(output_);
  for (int i = 0; i < message->itemCount(); ++i) add(new (std::nothrow) FieldView(message->item(i)));
}

void MessageView::buildComponentViews() {
  if (inputFlag_) return buildInputComponentViews();
  // Output compounds show their children but not the literals that end runs
  // of repeats.
  if (output_ == nullptr || output_->messageType() != OutputMessage::kCompound) return;
  const auto* message = static_cast<const CompoundOutputMessage*>(output_);
  for (int i = 0; i < message->childCount(); ++i) {
    OutputMessage* child = message->child(i);
    if (child->messageType() == OutputMessage::kLiteral) continue;
    // The child view gets the child message but builds nothing yet.
    auto* view = new (std::nothrow) MessageView(child->messageType() == OutputMessage::kFlat ? kFlat : kCompound, 0);
    if (view == nullptr) continue;
    view->setOutputMessage(child);
    if (!components_.append(view)) delete view;
  }
}

void MessageView::buildInputComponentViews() {
  // A parsed compound's children are its component instances, in the order
  // they were found; each is viewed as flat or compound by its own kind.
  if (input_ == nullptr || input_->kind() != InputMessage::kCompound) return;
  const auto* message = static_cast<const CompoundInputMessage*>(input_);
  for (int i = 0; i < message->childCount(); ++i) {
    InputMessage* child = message->child(i);
    if (child == nullptr) continue;
    auto* view = new (std::nothrow) MessageView(child->kind() == InputMessage::kFlat ? kFlat : kCompound, 1);
    if (view == nullptr) continue;
    view->setInputMessage(child);
    if (!components_.append(view)) delete view;
  }
}
