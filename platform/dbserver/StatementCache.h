// What a session keeps of the statements it ran, so that a text it sends
// again is neither cut into tokens nor compiled again: a stored routine runs
// the same few statements on every call, and a program parses the same
// texts again and again on its cursors. Each session has its own cache, on
// its own engine connection, so a statement never crosses into another
// session's transaction.
//
// A text is looked up in this order (DbConnection::prepareKept and
// prepareForCursor):
//   1. by text: the statement kept for that very text, a block or SQL;
//   2. for a cursor's text: its shape (StatementShape.h), from the shapes of
//      the texts the session ran lately, and then
//   3. by shape: the statement compiled from that shape, which serves every
//      text of the shape with the text's own values bound;
//   4. else the session compiles the text, or its shape, and hands that out.
// A statement taken is out of the cache until it is kept again, so that it
// is never used twice at once.
//
// Three clocks decide what may be handed out and what goes first:
//   - the schema generation: a number that moves whenever the schema the
//     session sees may have changed (the file's schema version moved, the
//     session changed its temporary objects, a rollback or failure let an
//     earlier schema stand under a later version number) and never comes
//     back to an earlier value. An SQL statement carries the generation read
//     before it was compiled, is filed under that generation when it comes
//     back, and is handed out only while the generation is still that one:
//     a statement compiled before a change, given back after it, is dropped.
//   - the routines' generation (RoutineRegistry::generation): a block is
//     filed and handed out under the generation of the routines it was
//     checked against in the same way. A block reads no schema.
//   - the order of use: every look-up that finds an entry, and every keep,
//     makes that entry the most recently used. The entries together are
//     held to a number and a number of bytes (Limits); past either, the
//     least recently used go first. An entry whose statement is out keeps
//     its place and counts only its text.
#ifndef ZQ_PLATFORM_DBSERVER_STATEMENTCACHE_H_
#define ZQ_PLATFORM_DBSERVER_STATEMENTCACHE_H_

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/dbserver/DbStatement.h"
#include "platform/dbserver/StatementKeys.h"
#include "platform/dbserver/StatementShape.h"

namespace zqdb {

class StatementCache {
 public:
  // What the entries together may hold: a session that sends ever-new
  // texts must not grow without end, and one that sends long texts (an IN
  // list of thousands of values compiles to megabytes) must not hold
  // hundreds of them.
  struct Limits {
    size_t entries = 768;
    size_t bytes = size_t{8} << 20;
  };

  StatementCache() = default;
  explicit StatementCache(Limits limits) : limits_(limits) {}
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  StatementKey keyOf(std::string_view text) { return keys_.keyOf(text); }

  // The schema generation for the schema version the session reads now
  // (-1: unknown, under which nothing is handed out); and after a
  // statement of the session's own that may have changed the schema.
  uint64_t schemaGeneration(int64_t version);
  void schemaMayHaveChanged() { ++schemaGeneration_; }

  // 1. The statement kept for the key's text, taken out of the cache; null
  // when none is kept for it under the current clocks. schemaGeneration is
  // asked only when the statement kept is SQL.
  template <class SchemaGeneration>
  std::unique_ptr<DbStatement> takeByText(const StatementKey& key, uint64_t routines,
                                          SchemaGeneration&& schemaGeneration) {
    Entry* entry = find(Kind::ByText, key);
    if (entry == nullptr || entry->statement == nullptr) return nullptr;
    bool block = entry->statement->kind() == StatementKind::Block;
    return takeIfCurrent(entry, block ? routines : schemaGeneration());
  }
  // 2. The shape of the key's text; null when it has none. Valid until the
  // next shapeOf or keep, which may let it go (a take only lets go of
  // statements).
  const StatementShape* shapeOf(const StatementKey& key);
  // 3. The statement kept for a shape's text under the schema generation.
  std::unique_ptr<DbStatement> takeByShape(const StatementKey& shapeKey, uint64_t schemaGeneration);

  // Keeps a statement that ran without failing, by its shape when it was
  // compiled from one (DbStatement::isShared), else by text, the text it
  // was handed out for. A statement whose clock has moved since it was
  // compiled is dropped, as is one that alone would pass the limits.
  void keep(std::string_view text, std::unique_ptr<DbStatement> statement, uint64_t routines);
  // Forgets every statement and moves the schema generation (after a
  // rollback or a failure, when what the engine compiled may no longer
  // match the schema).
  void forget();

  size_t entries() const { return byUse_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  enum class Kind : uint8_t { ByText, Shape, ByShape };
  struct Entry {
    Kind kind;
    std::string text;
    size_t hash;
    // A statement kept by text or by shape, null while it is out, and the
    // clock it is filed under.
    std::unique_ptr<DbStatement> statement;
    uint64_t clock = 0;
    // A shape: whether the text has one, and which.
    bool shaped = false;
    StatementShape shape;
    size_t bytes = 0;  // what the entry holds, as counted in bytes_
  };
  // An entry's place: its kind and its text, which lies in the entry.
  struct Place {
    Kind kind;
    std::string_view text;
    size_t hash;
  };
  struct PlaceHash {
    size_t operator()(const Place& place) const { return place.hash ^ static_cast<size_t>(place.kind); }
  };
  struct PlaceEqual {
    bool operator()(const Place& a, const Place& b) const { return a.kind == b.kind && a.text == b.text; }
  };
  using Entries = std::list<Entry>;  // most recently used first

  // The entry of that kind for the key, made the most recently used.
  Entry* find(Kind kind, const StatementKey& key);
  // A new entry, the most recently used, with nothing in it yet.
  Entry* add(Kind kind, const StatementKey& key);
  std::unique_ptr<DbStatement> takeIfCurrent(Entry* entry, uint64_t clock);
  // Counts the entry's bytes again after its content changed (its
  // statement's, counted by the caller, are statementBytes), and lets the
  // least recently used entries go while the cache is past its limits.
  void resize(Entry* entry, size_t statementBytes = 0);
  void erase(Entries::iterator entry);

  Limits limits_;
  StatementKeys keys_;
  Entries byUse_;
  std::unordered_map<Place, Entries::iterator, PlaceHash, PlaceEqual> places_;
  size_t bytes_ = 0;
  uint64_t schemaGeneration_ = 0;
  int64_t generationVersion_ = -1;  // the schema version schemaGeneration last saw
  StatementShape unkept_;           // a shape too large to keep
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_STATEMENTCACHE_H_
