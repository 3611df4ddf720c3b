// FieldLeafIndex: the leaves of each field id in the field instance tree,
// in node order.
//
// Every field added and every search by field id looks its id up here, so
// the ids sit in an open-addressed table of their own: a multiplication
// and a probe or two, where a general map would divide and follow nodes.
// Field ids stay known once met; clearing empties their lists and keeps
// the storage the last message used for the next, up to kMostKeptChunkBytes
// of the lists' chunks.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDLEAFINDEX_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDLEAFINDEX_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The ids of one field's leaves, in node order. A field of a long message
// has a leaf for each of its millions of instances, so past its first
// kChunk ids the list grows a chunk of kChunk at a time: it is never held
// twice over while it is copied into room of twice its size, nor keeps
// room for nearly as many ids again as it holds. The first kChunk ids, all
// that most fields have, are a vector of their own, read in one step.
class LeafIdList {
 public:
  static constexpr int kChunkBits = 10;
  // The ids in the head, and in each chunk.
  static constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int operator[](std::size_t i) const {
    return i < kChunk ? head_[i] : chunks_[(i >> kChunkBits) - 1][i & (kChunk - 1)];
  }
  int back() const { return (*this)[size_ - 1]; }
  void push_back(int id) {
    if (size_ < kChunk) {
      head_.push_back(id);
    } else {
      const std::size_t chunk = (size_ >> kChunkBits) - 1;
      if (chunk == chunks_.size()) addChunk();
      chunks_[chunk][size_ & (kChunk - 1)] = id;
    }
    ++size_;
  }
  void pop_back() {
    if (--size_ < kChunk) head_.pop_back();
  }
  // Empties the list; of its chunks, the ones it used stay for the next
  // message, up to `most`. How many stay.
  std::size_t clear(std::size_t most);
  // Frees the chunks its ids do not fill.
  void dropSpareChunks() { keepChunks(chunksInUse()); }
  // Where the first id not below `id` is; size() when there is none.
  std::size_t lowerBound(int id) const;

 private:
  void addChunk();
  std::size_t chunksInUse() const { return size_ > kChunk ? (size_ - 1) >> kChunkBits : 0; }
  void keepChunks(std::size_t count) {
    if (chunks_.size() > count) chunks_.resize(count);
  }

  std::vector<int> head_;
  std::vector<std::unique_ptr<int[]>> chunks_;  // the ids after the head's
  std::size_t size_ = 0;
};

class FieldLeafIndex {
 public:
  FieldLeafIndex() = default;
  FieldLeafIndex(const FieldLeafIndex&) = delete;
  FieldLeafIndex& operator=(const FieldLeafIndex&) = delete;

  // The leaves of the field id; null when the id was never met.
  const LeafIdList* find(int fieldId) const { return const_cast<FieldLeafIndex*>(this)->find(fieldId); }
  LeafIdList* find(int fieldId) {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[slotOf(fieldId)];
    return slot.list == kNoList ? nullptr : &lists_[slot.list];
  }
  // The leaves of the field id; an id met for the first time gets an empty
  // list.
  LeafIdList& listOf(int fieldId);
  // The most bytes of chunks the lists keep for the next message: the
  // leaves of as many nodes as the tree keeps blocks for.
  static constexpr std::size_t kMostKeptChunkBytes = std::size_t{2} << 20;

  // Empties every list; the chunks they used stay, up to
  // kMostKeptChunkBytes in all.
  void clearLists();
  // Frees the chunks the lists' ids do not fill, as the lists stand.
  void dropSpareChunks();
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
  std::vector<LeafIdList> lists_;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDLEAFINDEX_H_
