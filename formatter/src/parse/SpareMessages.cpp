#include "formatter/src/parse/SpareMessages.h"

#include <utility>

void SpareMessages::keep(std::unique_ptr<InputMessage> message) {
  if (message == nullptr || messages_.size() >= kMaxKept) return;
  message->clearForReuse();
  messages_.push_back(std::move(message));
}

std::unique_ptr<InputMessage> SpareMessages::take(const InputFormat* format) {
  // The newest first: a caller that parses one message at a time finds its
  // format at the end, which is taken off without moving any other.
  if (!messages_.empty() && messages_.back()->format() == format) {
    std::unique_ptr<InputMessage> message = std::move(messages_.back());
    messages_.pop_back();
    return message;
  }
  for (auto kept = messages_.rbegin(); kept != messages_.rend(); ++kept) {
    if ((*kept)->format() != format) continue;
    std::unique_ptr<InputMessage> message = std::move(*kept);
    messages_.erase(std::next(kept).base());
    return message;
  }
  return nullptr;
}
