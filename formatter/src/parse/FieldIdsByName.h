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
#ifndef FORMATTER_SRC_PARSE_FIELDIDSBYNAME_H_
#define FORMATTER_SRC_PARSE_FIELDIDSBYNAME_H_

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
  // a null name.
  int idOf(const char* name) const;

 private:
  struct Slot {
    std::string name;
    uint32_t hash = 0;
    int id = 0;
    // The slot's place in names_ (names in the order first recorded).
    int order = 0;
    bool used = false;
  };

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

#endif  // FORMATTER_SRC_PARSE_FIELDIDSBYNAME_H_
