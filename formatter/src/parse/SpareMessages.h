// SpareMessages: parsed messages emptied for the next messages of their
// formats.
//
// A formatter parses message after message of the same few formats. The
// message built for one, emptied, parses the next of its format without
// allocating its storage again. A message is emptied as it is kept, so no
// value of the message it held remains, and it is handed out again only for
// its own format object: a format loaded anew is another object and gets a
// message of its own. The messages point at their formats: they must go
// before the formats do.
#ifndef ZQ_FORMATTER_SRC_PARSE_SPAREMESSAGES_H_
#define ZQ_FORMATTER_SRC_PARSE_SPAREMESSAGES_H_

#include <cstddef>
#include <memory>
#include <vector>

#include "formatter/src/parse/InputMessage.h"

class SpareMessages {
 public:
  // How many messages are kept at most; a caller parses a few messages at
  // a time.
  static constexpr std::size_t kMaxKept = 20;

  // The room for every message kept is made here: a formatter resets after
  // running out of memory, and keeping a message must not allocate then.
  SpareMessages() { messages_.reserve(kMaxKept); }

  // Keeps the message emptied, or deletes it when kMaxKept are kept. The
  // field instance tree must no longer point into it. Inline, as is the
  // commonest take: a formatter keeps and takes a message for every parse.
  void keep(std::unique_ptr<InputMessage> message) {
    if (message == nullptr || messages_.size() >= kMaxKept) return;
    message->clearForReuse();
    messages_.push_back(std::move(message));
  }
  // A kept message of that format, emptied; null when none is kept. The
  // newest first: a caller that parses one message at a time finds its
  // format at the end, which is taken off without moving any other.
  std::unique_ptr<InputMessage> take(const InputFormat* format) {
    if (messages_.empty() || messages_.back()->format() != format) return takeEarlier(format);
    std::unique_ptr<InputMessage> message = std::move(messages_.back());
    messages_.pop_back();
    return message;
  }
  // Deletes every kept message.
  void clear() { messages_.clear(); }
  std::size_t count() const { return messages_.size(); }

 private:
  // take() of a format whose newest kept message is not at the end.
  std::unique_ptr<InputMessage> takeEarlier(const InputFormat* format);

  std::vector<std::unique_ptr<InputMessage>> messages_;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_SPAREMESSAGES_H_
