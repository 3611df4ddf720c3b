#include "formatter/src/parse/FieldTreeNode.h"

#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/model/InputFieldDef.h"

int FieldTreeNode::parentId() const {
  return parent_ != nullptr ? parent_->id() : 0;
}

int FieldTreeGroup::findInSubtree(int fieldId, int excludedId,
                                  int skipRepeatGroups) const {
  for (const FieldTreeNode* child : children_) {
    if (child->isUsed() || child->id() == excludedId) continue;
    if (skipRepeatGroups && child->isRepeatGroup()) continue;
    int found = child->findInSubtree(fieldId, excludedId, skipRepeatGroups);
    if (found != -1) return found;
  }
  return -1;
}

int FieldTreeGroup::repeatGroupId() const {
  if (isRepeatGroup()) return id();
  return parent() != nullptr ? parent()->repeatGroupId() : 0;
}

int FieldTreeGroup::markUsed() {
  for (FieldTreeNode* child : children_) child->markUsed();
  return setUsedFlag();
}

int FieldTreeLeaf::fieldId() const {
  const InputFieldDef* definition = instance_->definition();
  return definition != nullptr ? definition->fieldId : -1;
}

int FieldTreeLeaf::findInSubtree(int fieldIdWanted, int, int) const {
  return fieldId() == fieldIdWanted ? id() : -1;
}

int FieldTreeLeaf::repeatGroupId() const { return parent()->repeatGroupId(); }

int FieldTreeLeaf::closeTarget() const { return parent()->closeTarget(); }

const char* FieldTreeLeaf::name() const {
  const InputFieldDef* definition = instance_->definition();
  return definition != nullptr ? definition->fieldName : nullptr;
}

int FieldTreeLeaf::markGroupUsed() { return parent()->markGroupUsed(); }
