// FieldIdsByName: the field id of each name the field instance tree has
// recorded, for the reads by name.
//
// Every read of a field by name needs its id. The tree's FieldNameIndex
// answers that through 256 chains keyed by an 8-bit hash, which a message
// of a few hundred fields crowds (F1..F200 fall in 71 chains). This table
// stands in front of it and gives the same answers: it is told every name
// the index records, and the latest id recorded under a name wins, as it
// heads its chain in the index.
//
// Callers mostly read fields in the order the message holds them, which
// is the order their names were recorded in. So a look-up first tries the
// name recorded after the one found last, which costs one comparison of
// the name; only when that is not it does it hash the name over all its
// bytes into a table kept at most half full.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDIDSBYNAME_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDIDSBYNAME_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FieldIdsByName {
 public:
  FieldIdsByName() = default;
  FieldIdsByName(const FieldIdsByName&) = delete;
  FieldIdsByName& operator=(const FieldIdsByName&) = delete;

  // Records the id under the name, in place of any id recorded before.
  // When memory runs out the table stops answering (complete() is false
  // from then on) rather than answer from what it missed.
  void record(const char* name, int id) noexcept;
  bool complete() const { return complete_; }
  // The id recorded last under the name; -1 for a name never recorded or
  // a null name. The guess is tried here, inline in the reads by name;
  // the table is searched apart.
  int idOf(const char* name) const {
    if (name == nullptr || names_.empty()) return -1;
    // Names are kept once each, so the name that follows the last one
    // found, when it is the one asked for, is the only slot that holds it.
    const std::size_t next = lastFound_ + 1 < names_.size() ? lastFound_ + 1 : 0;
    const Slot& guess = slots_[names_[next]];
    if (!sameName(guess.name.c_str(), name)) return idInTable(name);
    lastFound_ = next;
    return guess.id;
  }

 private:
  struct Slot {
    std::string name;
    uint32_t hash = 0;
    int id = 0;
    // The slot's place in names_ (names in the order first recorded).
    int order = 0;
    bool used = false;
  };

  // Whether the NUL-terminated texts are equal. Field names are short: a
  // plain loop beats a call to the library's compare.
  static bool sameName(const char* a, const char* b) {
    for (; *a == *b; ++a, ++b) {
      if (*a == '\0') return true;
    }
    return false;
  }
  // What idOf answers, from the table.
  int idInTable(const char* name) const;
  // Where the name is, or the empty slot where it would go.
  std::size_t slotOf(const char* name, std::size_t length, uint32_t hash) const;
  // Doubles the table and places every name again.
  void grow();

  std::vector<Slot> slots_;
  // Slot numbers in the order the names were first recorded.
  std::vector<std::size_t> names_;
  // The place in names_ of the name found last.
  mutable std::size_t lastFound_ = 0;
  bool complete_ = true;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDIDSBYNAME_H_
