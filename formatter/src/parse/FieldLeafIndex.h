// FieldLeafIndex: the leaves of each field id in the field instance tree,
// in node order.
//
// Every field added and every search by field id looks its id up here, so
// the ids sit in an open-addressed table of their own: a multiplication
// and a probe or two, where a general map would divide and follow nodes.
// Field ids stay known once met; clearing empties their lists and keeps
// the storage for the next message.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDLEAFINDEX_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDLEAFINDEX_H_

#include <cstdint>
#include <vector>

class FieldLeafIndex {
 public:
  FieldLeafIndex() = default;
  FieldLeafIndex(const FieldLeafIndex&) = delete;
  FieldLeafIndex& operator=(const FieldLeafIndex&) = delete;

  // The leaves of the field id; null when the id was never met.
  const std::vector<int>* find(int fieldId) const { return const_cast<FieldLeafIndex*>(this)->find(fieldId); }
  std::vector<int>* find(int fieldId) {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[slotOf(fieldId)];
    return slot.list == kNoList ? nullptr : &lists_[slot.list];
  }
  // The leaves of the field id; an id met for the first time gets an empty
  // list.
  std::vector<int>& listOf(int fieldId);
  // Empties every list.
  void clearLists();
  // Drops the leaves from that node id on from every list.
  void dropFrom(int nodeId);

 private:
  static constexpr int kNoList = -1;
  static constexpr int kFirstBits = 6;

  struct Slot {
    int fieldId = 0;
    int list = kNoList;
  };

  // Where the id is, or the empty slot where it would go.
  std::size_t slotOf(int fieldId) const {
    // Fibonacci hashing: the top bits of the product spread neighbouring
    // ids over the table.
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = (static_cast<uint32_t>(fieldId) * 2654435769u) >> (32 - bits_);
    while (slots_[i].list != kNoList && slots_[i].fieldId != fieldId) i = (i + 1) & mask;
    return i;
  }
  // Doubles the table and places every id again.
  void grow();

  std::vector<Slot> slots_;
  int bits_ = 0;
  std::vector<std::vector<int>> lists_;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDLEAFINDEX_H_
