/*
 * Keeps a two-way link between parsed-message handles and message views. A top-level handle gets a
 * view built over its input message and owned here; a component view, owned by its parent, gets a
 * handle owned here. Repeated requests give the same object until clear().
 */
#include "interface/ParsedMessageViews.h"

#include <new>

#include "formatter/src/MessageView.h"
#include "formatter/src/ParsedMessage.h"
#include "formatter/src/parse/InputMessage.h"

ParsedMessageViews::ParsedMessageViews() = default;
ParsedMessageViews::~ParsedMessageViews() = default;

MessageView* ParsedMessageViews::viewOf(ParsedMessage* handle) {
  if (handle == nullptr) return nullptr;
  // Component handles carry no message, so they must be found here first; the lookup below would
  // give null for them.
  auto component = componentViews_.find(handle);
  if (component != componentViews_.end()) return component->second;
  std::unique_ptr<MessageView>& view = messageViews_[handle];
  if (!view && handle->message() != nullptr) {
    const int kind = handle->message()->kind() == InputMessage::kFlat ? MessageView::kFlat : MessageView::kCompound;
    view.reset(new (std::nothrow) MessageView(kind, 1));
    if (view) view->setInputMessage(handle->message());
  }
  return view.get();
}

ParsedMessage* ParsedMessageViews::handleOf(MessageView* component) {
  if (component == nullptr) return nullptr;
  std::unique_ptr<ParsedMessage>& handle = componentHandles_[component];
  if (!handle) {
    // The component's message belongs to its parent: the handle holds none.
    handle.reset(new (std::nothrow) ParsedMessage(nullptr));
    // This reverse entry is what lets viewOf() lead from the new handle back to its component.
    if (handle) componentViews_[handle.get()] = component;
  }
  return handle.get();
}

// Handles from handleOf() and views from viewOf() dangle after this.
void ParsedMessageViews::clear() {
  componentViews_.clear();
  componentHandles_.clear();
  messageViews_.clear();
}
