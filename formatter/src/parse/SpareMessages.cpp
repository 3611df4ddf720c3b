/*
 * Searches the kept messages, newest first, beyond the quick check in take().
 */
#include "formatter/src/parse/SpareMessages.h"

#include <utility>

std::unique_ptr<InputMessage> SpareMessages::takeEarlier(const InputFormat* format) {
  for (auto kept = messages_.rbegin(); kept != messages_.rend(); ++kept) {
    if ((*kept)->format() != format) continue;
    std::unique_ptr<InputMessage> message = std::move(*kept);
    // A reverse iterator's base() is one element further on, hence next() first.
    messages_.erase(std::next(kept).base());
    return message;
  }
  return nullptr;
}
