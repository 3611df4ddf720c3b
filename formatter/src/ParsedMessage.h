// ParsedMessage: the handle of one parsed input message, as the formatter
// hands it out. The handle owns the message; when the formatter resets, it
// takes the message back and empties it for the next of its format.
#ifndef ZQ_FORMATTER_SRC_PARSEDMESSAGE_H_
#define ZQ_FORMATTER_SRC_PARSEDMESSAGE_H_

#include <memory>

#include "formatter/src/parse/InputMessage.h"

class ParsedMessage {
 public:
  explicit ParsedMessage(std::unique_ptr<InputMessage> message) : message_(std::move(message)) {}

  InputMessage* message() const { return message_.get(); }
  // The handle now stands for this message; the one before goes.
  void hold(std::unique_ptr<InputMessage> message) { message_ = std::move(message); }
  // Gives the message back; the handle then stands for none.
  std::unique_ptr<InputMessage> release() { return std::move(message_); }

 private:
  std::unique_ptr<InputMessage> message_;
};

#endif  // ZQ_FORMATTER_SRC_PARSEDMESSAGE_H_
