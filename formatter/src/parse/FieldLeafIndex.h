// FieldLeafIndex: the leaves of each field id in the field instance tree,
// in node order.
//
// Every field added and every search by field id looks its id up here, so
// the ids sit in an open-addressed table of their own: a multiplication
// and a probe or two, where a general map would divide and follow nodes.
// Field ids stay known once met; clearing empties their lists and keeps
// the storage for the next message.
#ifndef FORMATTER_SRC_PARSE_FIELDLEAFINDEX_H_
#define FORMATTER_SRC_PARSE_FIELDLEAFINDEX_H_

#include <cstdint>
#include <vector>

class FieldLeafIndex {
 public:
  FieldLeafIndex() = default;
  FieldLeafIndex(const FieldLeafIndex&) = delete;
  FieldLeafIndex& operator=(const FieldLeafIndex&) = delete;

  // The leaves of the field id; null when the id was never met.
  const std::vector<int>* find(int fieldId) const;
  // The leaves of the field id; an id met for the first time gets an empty
  // list.
  std::vector<int>& listOf(int fieldId);
  // Empties every list.
  void clearLists();

 private:
  static constexpr int kNoList = -1;
  static constexpr int kFirstBits = 6;

  struct Slot {
    int fieldId = 0;
    int list = kNoList;
  };

  // Where the id is, or the empty slot where it would go.
  std::size_t slotOf(int fieldId) const;
  // Doubles the table and places every id again.
  void grow();

  std::vector<Slot> slots_;
  int bits_ = 0;
  std::vector<std::vector<int>> lists_;
};

#endif  // FORMATTER_SRC_PARSE_FIELDLEAFINDEX_H_
