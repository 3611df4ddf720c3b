/*
 * Keeps entries of three kinds in one list ordered by use, with a hash map from kind and text to
 * list position. A take moves the statement out but leaves its entry, so a later keep of the same
 * text refills that place. Look-ups bring an entry to the front and evictions work from the back.
 * Whoever changes what an entry holds calls resize afterwards, which keeps the byte total right
 * and enforces the limits.
 */
#include "platform/dbserver/StatementCache.h"

namespace zqdb {

namespace {

// Counts capacity, not length, since that is the memory held.
size_t shapeBytes(const StatementShape& shape) {
  size_t bytes = shape.text.capacity() + shape.values.capacity() * sizeof(DbValue);
  for (const DbValue& value : shape.values) bytes += value.data().capacity();
  return bytes;
}

}  // namespace

uint64_t StatementCache::schemaGeneration(int64_t version) {
  // From generation 0, versions 5, 5, 6 give 1, 1, 2; a negative version moves it on each call, so
  // nothing filed earlier matches.
  if (version < 0 || version != generationVersion_) {
    generationVersion_ = version;
    ++schemaGeneration_;
  }
  return schemaGeneration_;
}

StatementCache::Entry* StatementCache::find(Kind kind, const StatementKey& key) {
  auto found = places_.find(Place{kind, key.text, key.hash});
  if (found == places_.end()) return nullptr;
  // Splicing relinks the node without moving it, so the iterators and text views in places_ stay
  // valid.
  byUse_.splice(byUse_.begin(), byUse_, found->second);
  return &*found->second;
}

StatementCache::Entry* StatementCache::add(Kind kind, const StatementKey& key) {
  Entry& entry = byUse_.emplace_front();
  entry.kind = kind;
  entry.text.assign(key.text);
  entry.hash = key.hash;
  // The map key must view the entry's own text, because the caller's may be gone by the next
  // look-up.
  places_.emplace(Place{kind, entry.text, key.hash}, byUse_.begin());
  return &entry;
}

std::unique_ptr<DbStatement> StatementCache::takeIfCurrent(Entry* entry, uint64_t clock) {
  std::unique_ptr<DbStatement> statement = std::move(entry->statement);
  resize(entry);
  // A statement filed under another clock can never be current again:
  // every clock only moves forward.
  if (entry->clock != clock) statement.reset();
  return statement;
}

std::unique_ptr<DbStatement> StatementCache::takeByShape(const StatementKey& shapeKey, uint64_t schemaGeneration) {
  Entry* entry = find(Kind::ByShape, shapeKey);
  if (entry == nullptr || entry->statement == nullptr) return nullptr;
  return takeIfCurrent(entry, schemaGeneration);
}

const StatementShape* StatementCache::shapeOf(const StatementKey& key) {
  // A text without a shape is remembered too, and answers null without being examined again.
  if (const Entry* known = find(Kind::Shape, key)) return known->shaped ? &known->shape : nullptr;
  StatementShape shape;
  bool shaped = shapeOfStatement(key.text, &shape);
  if (key.text.size() + shapeBytes(shape) > limits_.bytes) {
    unkept_ = std::move(shape);
    return shaped ? &unkept_ : nullptr;
  }
  Entry* entry = add(Kind::Shape, key);
  entry->shaped = shaped;
  entry->shape = std::move(shape);
  resize(entry);
  return shaped ? &entry->shape : nullptr;
}

void StatementCache::keep(std::string_view text, std::unique_ptr<DbStatement> statement, uint64_t routines) {
  statement->cancel();
  bool block = statement->kind() == StatementKind::Block;
  uint64_t clock = block ? statement->routinesGeneration() : statement->schemaGeneration();
  // A statement that was out while forget ran carries an older generation and is dropped here.
  if (clock != (block ? routines : schemaGeneration_)) return;
  Kind kind = statement->isShared() ? Kind::ByShape : Kind::ByText;
  StatementKey key(statement->isShared() ? std::string_view(statement->sharedText()) : text, statement->textHash());
  const size_t statementBytes = statement->memoryUsed();
  if (key.text.size() + statementBytes > limits_.bytes) return;
  Entry* entry = find(kind, key);
  if (entry == nullptr) entry = add(kind, key);
  entry->statement = std::move(statement);
  entry->clock = clock;
  resize(entry, statementBytes);
}

void StatementCache::forget() {
  ++schemaGeneration_;
  // Shapes depend on nothing but their texts: they stay.
  for (auto entry = byUse_.begin(); entry != byUse_.end();) {
    auto next = std::next(entry);
    if (entry->kind != Kind::Shape) erase(entry);
    entry = next;
  }
}

void StatementCache::resize(Entry* entry, size_t statementBytes) {
  bytes_ -= entry->bytes;
  entry->bytes = sizeof(Entry) + entry->text.capacity() + shapeBytes(entry->shape) + statementBytes;
  bytes_ += entry->bytes;
  // The entry just resized is never evicted, so callers may go on using their pointer.
  while ((byUse_.size() > limits_.entries || bytes_ > limits_.bytes) && &byUse_.back() != entry) {
    erase(std::prev(byUse_.end()));
  }
}

void StatementCache::erase(Entries::iterator entry) {
  // The map goes first: its key views text that dies with the list node.
  places_.erase(Place{entry->kind, entry->text, entry->hash});
  bytes_ -= entry->bytes;
  byUse_.erase(entry);
}

}  // namespace zqdb
