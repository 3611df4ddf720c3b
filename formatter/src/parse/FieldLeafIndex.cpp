#include "formatter/src/parse/FieldLeafIndex.h"

#include <algorithm>

void LeafIdList::addChunk() { chunks_.push_back(std::make_unique_for_overwrite<int[]>(kChunk)); }

std::size_t LeafIdList::clear(std::size_t most) {
  keepChunks(std::min(chunksInUse(), most));
  head_.clear();
  size_ = 0;
  return chunks_.size();
}

std::size_t LeafIdList::lowerBound(int id) const {
  std::size_t low = 0;
  std::size_t high = size_;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if ((*this)[middle] < id) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

LeafIdList& FieldLeafIndex::listOf(int fieldId) {
  if (slots_.empty()) grow();
  std::size_t i = slotOf(fieldId);
  if (slots_[i].list != kNoList) return lists_[slots_[i].list];
  // At most half full, so that probes stay short and always end.
  if (2 * (lists_.size() + 1) > slots_.size()) {
    grow();
    i = slotOf(fieldId);
  }
  lists_.emplace_back();
  slots_[i] = {fieldId, static_cast<int>(lists_.size()) - 1};
  return lists_.back();
}

void FieldLeafIndex::grow() {
  // The new table is filled before it replaces the old, so running out of
  // memory here leaves the index as it was.
  std::vector<Slot> old(std::size_t{1} << (bits_ == 0 ? kFirstBits : bits_ + 1));
  old.swap(slots_);
  bits_ = bits_ == 0 ? kFirstBits : bits_ + 1;
  for (const Slot& slot : old) {
    if (slot.list != kNoList) slots_[slotOf(slot.fieldId)] = slot;
  }
}

void FieldLeafIndex::clearLists() {
  std::size_t room = kMostKeptChunkBytes / (LeafIdList::kChunk * sizeof(int));
  for (LeafIdList& list : lists_) room -= list.clear(room);
}

void FieldLeafIndex::dropSpareChunks() {
  for (LeafIdList& list : lists_) list.dropSpareChunks();
}

void FieldLeafIndex::dropFrom(int nodeId) {
  // Each list is in node order: the leaves to drop are at its end.
  for (LeafIdList& list : lists_) {
    while (!list.empty() && list.back() >= nodeId) list.pop_back();
  }
}
