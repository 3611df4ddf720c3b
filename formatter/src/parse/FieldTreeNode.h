// The nodes of the field instance tree: groups (one per parsed message or
// component) and leaves (one per field instance).
//
// Nodes are numbered by the tree in creation order; the numbering is the
// order the searches walk. A group keeps its children in the order they were
// added. A node flagged "used" is invisible to the searches by field id, so
// that repeated output components do not map the same input twice.
#ifndef FORMATTER_SRC_FIELDTREENODE_H_
#define FORMATTER_SRC_FIELDTREENODE_H_

#include <vector>

class FieldInstance;
class FieldTreeGroup;

class FieldTreeNode {
 public:
  enum Flag { kRepeatGroup = 1, kUsed = 2 };

  FieldTreeNode(int id, FieldTreeGroup* parent) : id_(id), parent_(parent) {}
  virtual ~FieldTreeNode() = default;

  FieldTreeNode(const FieldTreeNode&) = delete;
  FieldTreeNode& operator=(const FieldTreeNode&) = delete;

  // The group that holds the children of this node: a group itself, the
  // enclosing group of a leaf.
  virtual FieldTreeGroup* childGroup() = 0;
  // Depth-first search in insertion order for a leaf of the field id, not
  // entering used nodes, the excluded node, or (when asked) repeat groups.
  // The node's own id for a matching leaf; -1 when nothing is found.
  virtual int findInSubtree(int fieldId, int excludedId, int skipRepeatGroups) const = 0;
  // The id of the nearest repeat group at or above this node; 0 for none.
  virtual int repeatGroupId() const = 0;
  // Where adding continues once this node's group is finished.
  virtual int closeTarget() const = 0;
  // The field instance of a leaf; null for a group.
  virtual FieldInstance* instance() const { return nullptr; }
  // A group's name; a leaf's field name.
  virtual const char* name() const = 0;
  // Flags this node (and for a group everything below it) used.
  virtual int markUsed() = 0;
  // Flags the group of this node used; returns the group's flag word.
  virtual int markGroupUsed() = 0;

  int id() const { return id_; }
  int parentId() const;
  FieldTreeGroup* parent() const { return parent_; }
  int flags() const { return flags_; }
  void setRepeatFlag() { flags_ |= kRepeatGroup; }
  bool isRepeatGroup() const { return (flags_ & kRepeatGroup) != 0; }
  bool isUsed() const { return (flags_ & kUsed) != 0; }

 protected:
  int setUsedFlag() { return flags_ |= kUsed; }

 private:
  int id_;
  FieldTreeGroup* parent_;
  int flags_ = 0;
};

class FieldTreeGroup : public FieldTreeNode {
 public:
  // The name is referenced, not copied: it belongs to the format.
  FieldTreeGroup(int id, FieldTreeGroup* parent, const char* name)
      : FieldTreeNode(id, parent), name_(name) {}

  void addChild(FieldTreeNode* child) { children_.push_back(child); }
  void forgetChildren() { children_.clear(); }

  FieldTreeGroup* childGroup() override { return this; }
  int findInSubtree(int fieldId, int excludedId, int skipRepeatGroups) const override;
  int repeatGroupId() const override;
  int closeTarget() const override { return parentId(); }
  const char* name() const override { return name_; }
  int markUsed() override;
  int markGroupUsed() override { return markUsed(); }

 private:
  const char* name_;
  std::vector<FieldTreeNode*> children_;  // not owned: the tree owns all nodes
};

class FieldTreeLeaf : public FieldTreeNode {
 public:
  // The instance belongs to its message, not to the tree.
  FieldTreeLeaf(int id, FieldTreeGroup* group, FieldInstance* instance)
      : FieldTreeNode(id, group), instance_(instance) {}

  FieldTreeGroup* childGroup() override { return parent(); }
  int findInSubtree(int fieldId, int excludedId, int skipRepeatGroups) const override;
  int repeatGroupId() const override;
  int closeTarget() const override;
  FieldInstance* instance() const override { return instance_; }
  const char* name() const override;
  int markUsed() override { return setUsedFlag(); }
  int markGroupUsed() override;

  // The field id of the leaf's definition.
  int fieldId() const;

 private:
  FieldInstance* instance_;
};

#endif  // FORMATTER_SRC_FIELDTREENODE_H_
