/*
 * Holds messages for a running parse in two ways: absent ones stay owned here and are lent out as
 * pointers, while spares hand their ownership out and take it back.
 */
#include "formatter/src/parse/SharedParts.h"

#include <utility>

#include "formatter/src/model/InputFormat.h"

const SharedParts::Absent* SharedParts::addAbsent(const Key& key, std::unique_ptr<InputMessage> message,
                                                  long long treeMemory) {
  message->markShared();
  // The entry takes only a raw pointer, so for a duplicate key the parameter still owns the
  // message and deletes it on return.
  auto [entry, added] = absent_.try_emplace(key, Absent{message.get(), treeMemory});
  if (!added) return nullptr;
  made_.push_back(std::move(message));
  return &entry->second;
}

// A format's entry stays when its spare is taken, so that taking and
// parking at every try allocates nothing.
std::unique_ptr<InputMessage> SharedParts::takeSpare(const Format* format) {
  auto found = spares_.find(format);
  return found != spares_.end() ? std::move(found->second) : nullptr;
}

void SharedParts::park(std::unique_ptr<InputMessage> message) {
  if (message->kind() != InputMessage::kFlat) return;
  std::unique_ptr<InputMessage>& spare = spares_[message->format()];
  if (spare != nullptr) return;
  message->clearForReuse();
  spare = std::move(message);
}

void SharedParts::clear() {
  dropSpares();
  absent_.clear();
  while (!made_.empty()) made_.pop_back();
}
