/*
 * Grows and trims the blocks that hold a tree's nodes, keeps its table of group names, and walks
 * the nodes for searches and marking. A node reaches others through the header addBlock writes at
 * the start of its block, so the block must exist before the node is made. Searches and marking
 * recurse between FieldTreeNode, which tells leaf from group, and FieldTreeGroup, which goes
 * through the children.
 */
#include "formatter/src/parse/FieldTreeNode.h"

#include <algorithm>
#include <new>

#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/parse/FieldInstance.h"

namespace {

const FieldTreeLeaf& asLeaf(const FieldTreeNode& node) { return static_cast<const FieldTreeLeaf&>(node); }
const FieldTreeGroup& asGroup(const FieldTreeNode& node) { return static_cast<const FieldTreeGroup&>(node); }

// Room in the vector for `more` elements, grown as push_back grows it.
template <class T>
void reserveMore(std::vector<T>& vector, std::size_t more) {
  // At least doubling keeps repeated small requests from reallocating each time.
  if (vector.capacity() - vector.size() < more) vector.reserve(std::max(vector.size() + more, 2 * vector.capacity()));
}

}  // namespace

void FieldNodeSlots::addBlock() {
  // Blocks kept by dropBlocksAfter are used first. A new run doubles the total: 1, 1, 2, 4 blocks
  // and so on, up to 64.
  if (used_ == blocks_.size()) {
    // The lists get their room before the run is made, so that running
    // out of memory leaves them as they were.
    const std::size_t count = std::clamp<std::size_t>(blocks_.size(), 1, kMostRunBlocks);
    reserveMore(runs_, 1);
    reserveMore(blocks_, count);
    std::unique_ptr<std::byte, BlockFree> bytes(
        static_cast<std::byte*>(::operator new(count * kBlockBytes, std::align_val_t{kBlockBytes})));
    for (std::size_t i = 0; i < count; ++i) {
      std::byte* block = bytes.get() + i * kBlockBytes;
      new (block) Header{this, static_cast<int>(blocks_.size() * static_cast<std::size_t>(kNodesPerBlock))};
      blocks_.push_back(block);
    }
    runs_.push_back({std::move(bytes), blocks_.size() - count});
  }
  ++used_;
}

void FieldNodeSlots::dropBlocksAfter(std::size_t count) {
  if (used_ > count) used_ = count;
  // Only whole runs go: with runs starting at blocks 0, 1, 2 and 4, a count of 3 frees the last
  // and keeps four blocks. The first run stays even for a count of 0.
  while (!runs_.empty() && runs_.back().firstBlock >= std::max<std::size_t>(count, 1)) {
    blocks_.resize(runs_.back().firstBlock);
    runs_.pop_back();
  }
}

// Names are keyed by address, so equal text at two addresses gets two places. If names_ cannot
// grow, the new entry is removed, or its place would later belong to another name.
unsigned FieldNodeSlots::findPlaceOfName(const char* name) {
  const auto [entry, added] = placesOfNames_.try_emplace(name, static_cast<unsigned>(names_.size()));
  if (added) {
    try {
      names_.push_back(name);
    } catch (...) {
      placesOfNames_.erase(entry);
      throw;
    }
  }
  return entry->second;
}

void FieldNodeSlots::forgetNames() {
  names_.clear();
  placesOfNames_.clear();
  // The places held here index the emptied table, so they must go with it.
  recent_.fill({});
}

FieldTreeGroup* FieldTreeNode::childGroup() { return isLeaf() ? parent() : static_cast<FieldTreeGroup*>(this); }

// The node's own used flag and excludedId are tested only by findChild, for children, so a search
// started at a used group still enters it.
int FieldTreeNode::findInSubtree(int fieldId, int excludedId, int skipRepeatGroups) const {
  if (isLeaf()) return asLeaf(*this).fieldId() == fieldId ? id() : -1;
  return asGroup(*this).findChild(fieldId, excludedId, skipRepeatGroups);
}

int FieldTreeNode::repeatGroupId() const {
  if (!isLeaf() && isRepeatGroup()) return id();
  return parent() != nullptr ? parent()->repeatGroupId() : 0;
}

int FieldTreeNode::closeTarget() const { return isLeaf() ? parent()->closeTarget() : parentId(); }

const char* FieldTreeNode::name() const {
  if (!isLeaf()) return asGroup(*this).groupName();
  const InputFieldDef* definition = asLeaf(*this).leafInstance()->definition();
  return definition != nullptr ? definition->fieldName : nullptr;
}

int FieldTreeNode::markUsed() {
  if (!isLeaf()) static_cast<FieldTreeGroup*>(this)->markGroupAndChildrenUsed();
  word_ |= kUsed;
  return flags();
}

int FieldTreeNode::markGroupUsed() { return isLeaf() ? parent()->markGroupUsed() : markUsed(); }

int FieldTreeGroup::findChild(int fieldId, int excludedId, int skipRepeatGroups) const {
  for (const FieldTreeNode* child = firstChild(); child != nullptr; child = child->nextSibling()) {
    if (child->isUsed() || child->id() == excludedId) continue;
    if (skipRepeatGroups && child->isRepeatGroup()) continue;
    int found = child->findInSubtree(fieldId, excludedId, skipRepeatGroups);
    if (found != -1) return found;
  }
  return -1;
}

int FieldTreeGroup::markGroupAndChildrenUsed() {
  for (FieldTreeNode* child = firstChild(); child != nullptr; child = child->nextSibling()) child->markUsed();
  return flags();
}

int FieldTreeLeaf::fieldId() const {
  const InputFieldDef* definition = instance_->definition();
  return definition != nullptr ? definition->fieldId : -1;
}
