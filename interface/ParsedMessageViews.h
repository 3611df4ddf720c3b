// The message views behind the parsed-message handles that the formatter
// handle gives out: made on first request over the engine's parsed
// messages, and handles made for the components of compound views. The
// owner drops them all whenever the engine may have discarded its parsed
// messages (a new input message, a new or no engine).
#ifndef ZQ_INTERFACE_PARSEDMESSAGEVIEWS_H_
#define ZQ_INTERFACE_PARSEDMESSAGEVIEWS_H_

#include <map>
#include <memory>

class MessageView;
class ParsedMessage;

class ParsedMessageViews {
 public:
  ParsedMessageViews();
  ~ParsedMessageViews();

  ParsedMessageViews(const ParsedMessageViews&) = delete;
  ParsedMessageViews& operator=(const ParsedMessageViews&) = delete;

  // The view of a handle; null for a null handle or when memory runs out.
  MessageView* viewOf(ParsedMessage* handle);
  // The handle of a component view; null for a null view.
  ParsedMessage* handleOf(MessageView* component);
  void clear();

 private:
  std::map<const ParsedMessage*, std::unique_ptr<MessageView>> messageViews_;
  std::map<const ParsedMessage*, MessageView*> componentViews_;  // views owned by their parents
  std::map<const MessageView*, std::unique_ptr<ParsedMessage>> componentHandles_;
};

#endif  // ZQ_INTERFACE_PARSEDMESSAGEVIEWS_H_
