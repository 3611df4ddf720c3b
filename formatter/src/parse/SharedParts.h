// SharedParts: what the messages of one top-level compound parse hold
// without owning it, so that what the parse keeps grows with what the
// message holds rather than with what its definition could hold.
//
//   absent content  one read-only absent message for each definition (its
//                   format, the nesting it stands at and whether it is a
//                   repeat instance), made the first time a parent needs
//                   it: an absent optional part is then only a place in
//                   its parent's list and its entries in the field tree;
//   spare tries     the flat message of a try that failed, emptied, which
//                   the next try of its format takes: trying an optional
//                   part at every line of a file makes its message once.
//
// Both are bounded by the definition, not by the message: at most one of
// each kind for each format (and nesting). The spares go when the parse
// ends; the absent messages when the parse's top-level message goes, stops
// or is emptied, after the messages that list them. An absent compound
// message lists absent messages made before it, so they go newest first.
#ifndef ZQ_FORMATTER_SRC_PARSE_SHAREDPARTS_H_
#define ZQ_FORMATTER_SRC_PARSE_SHAREDPARTS_H_

#include <compare>
#include <map>
#include <memory>
#include <vector>

#include "formatter/src/parse/InputMessage.h"

class Format;

class SharedParts {
 public:
  struct Key {
    const Format* format;
    int compoundInd;
    int depth;  // the nesting of a compound message; 0 for a flat one
    int repeat;
    auto operator<=>(const Key&) const = default;
  };
  struct Absent {
    InputMessage* message;
    // What each place of it takes in the field tree: its groups and leaves.
    long long treeMemory;
  };
  // What one entry of either kind takes beside its message.
  static constexpr long long kEntryMemory = 96;

  // The absent content of the key; null when it is not made yet.
  const Absent* absent(const Key& key) const {
    auto found = absent_.find(key);
    return found != absent_.end() ? &found->second : nullptr;
  }
  // Keeps the message, marked shared, as the absent content of the key;
  // null (the message is deleted) when the key has one.
  const Absent* addAbsent(const Key& key, std::unique_ptr<InputMessage> message, long long treeMemory);

  // The spare flat message of the format, emptied; null when none.
  std::unique_ptr<InputMessage> takeSpare(const Format* format);
  // Keeps a flat message whose try failed, emptied, as its format's
  // spare; deletes a compound message, or one whose format has a spare.
  void park(std::unique_ptr<InputMessage> message);

  // Deletes the spare tries: a parse keeps them only while it runs.
  void dropSpares() { spares_.clear(); }
  // Deletes everything held; no message may list any of it any more.
  void clear();

  SharedParts() = default;
  SharedParts(const SharedParts&) = delete;
  SharedParts& operator=(const SharedParts&) = delete;
  ~SharedParts() { clear(); }

 private:
  // The messages are owned by made_, in the order they were made; the
  // entries point at them.
  std::map<Key, Absent> absent_;
  std::vector<std::unique_ptr<InputMessage>> made_;
  std::map<const Format*, std::unique_ptr<InputMessage>> spares_;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_SHAREDPARTS_H_
