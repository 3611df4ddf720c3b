#include "formatter/src/parse/FieldTreeNode.h"

#include <new>

#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/parse/FieldInstance.h"

namespace {

const FieldTreeLeaf& asLeaf(const FieldTreeNode& node) { return static_cast<const FieldTreeLeaf&>(node); }
const FieldTreeGroup& asGroup(const FieldTreeNode& node) { return static_cast<const FieldTreeGroup&>(node); }

}  // namespace

void FieldNodeSlots::addBlockFor(int id) {
  auto block = std::make_unique<std::byte[]>(kHeaderBytes + kSlotsPerBlock * kSlotBytes);
  new (block.get()) Header{this, id & ~(kSlotsPerBlock - 1)};
  blocks_.push_back(std::move(block));
}

FieldTreeGroup* FieldTreeNode::childGroup() { return isLeaf() ? parent() : static_cast<FieldTreeGroup*>(this); }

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
