/*
 * Wraps each message with its input position, read once on adding, so that sorting compares stored
 * numbers.
 */
#include "formatter/src/reformat/KeyedMessageCollection.h"

#include <new>

#include "formatter/src/reformat/OutputMessage.h"

int KeyedMessageCollection::add(OutputMessage* message) {
  auto* item = new (std::nothrow) Item{message, message->firstInputPosition()};
  if (item != nullptr && items_.append(item)) return 1;
  // Frees only the wrapper; the message stays with the caller.
  delete item;
  return 0;
}

OutputMessage* KeyedMessageCollection::at(int i) const {
  const Item* item = items_.at(i);
  return item != nullptr ? item->message : nullptr;
}
