// The nodes of the field instance tree: groups (one per parsed message or
// component) and leaves (one per field instance).
//
// Nodes are numbered by the tree in creation order; the numbering is the
// order the searches walk. A group keeps its children in the order they were
// added, as a chain through the children themselves. A long message adds a
// group and a leaf per small repeat, so a node costs no more than it must:
// the two kinds are told apart by a flag rather than a table of virtual
// functions, and nodes hold nothing to destroy, so the tree keeps them in
// an arena and ends them all at once.
// A node flagged "used" is invisible to the searches by field id, so
// that repeated output components do not map the same input twice.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDTREENODE_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDTREENODE_H_

class FieldInstance;
class FieldTreeGroup;

class FieldTreeNode {
 public:
  enum Flag { kRepeatGroup = 1, kUsed = 2 };

  FieldTreeNode(const FieldTreeNode&) = delete;
  FieldTreeNode& operator=(const FieldTreeNode&) = delete;

  bool isLeaf() const { return (flags_ & kLeaf) != 0; }
  // The group that holds the children of this node: a group itself, the
  // enclosing group of a leaf.
  FieldTreeGroup* childGroup();
  // Depth-first search in insertion order for a leaf of the field id, not
  // entering used nodes, the excluded node, or (when asked) repeat groups.
  // The node's own id for a matching leaf; -1 when nothing is found.
  int findInSubtree(int fieldId, int excludedId, int skipRepeatGroups) const;
  // The id of the nearest repeat group at or above this node; 0 for none.
  int repeatGroupId() const;
  // Where adding continues once this node's group is finished.
  int closeTarget() const;
  // The field instance of a leaf; null for a group.
  FieldInstance* instance() const;
  // A group's name; a leaf's field name.
  const char* name() const;
  // Flags this node (and for a group everything below it) used.
  int markUsed();
  // Flags the group of this node used; returns the group's flag word.
  int markGroupUsed();

  int id() const { return id_; }
  int parentId() const;
  FieldTreeGroup* parent() const { return parent_; }
  int flags() const { return flags_ & ~kLeaf; }
  void setRepeatFlag() { flags_ |= kRepeatGroup; }
  bool isRepeatGroup() const { return (flags_ & kRepeatGroup) != 0; }
  bool isUsed() const { return (flags_ & kUsed) != 0; }
  void clearUsed() { flags_ &= ~kUsed; }
  // The next child of the same group; null for the last.
  FieldTreeNode* nextSibling() const { return next_; }
  void setNextSibling(FieldTreeNode* next) { next_ = next; }

 protected:
  // The kind, kept among the flags.
  static constexpr int kLeaf = 4;

  FieldTreeNode(int id, FieldTreeGroup* parent, int kindFlag) : id_(id), flags_(kindFlag), parent_(parent) {}
  ~FieldTreeNode() = default;

 private:
  int id_;
  int flags_;  // beside the id, leaving no padding in every node
  FieldTreeGroup* parent_;
  FieldTreeNode* next_ = nullptr;
};

class FieldTreeGroup : public FieldTreeNode {
 public:
  // The name is referenced, not copied: it belongs to the format.
  FieldTreeGroup(int id, FieldTreeGroup* parent, const char* name) : FieldTreeNode(id, parent, 0), name_(name) {}

  // Appends the child; newest is the node the tree added last, which finds
  // the group's last child without the group keeping it.
  void addChild(FieldTreeNode* child, FieldTreeNode* newest);
  void forgetChildren() { first_ = nullptr; }

  int findChild(int fieldId, int excludedId, int skipRepeatGroups) const;
  int markGroupAndChildrenUsed();
  const char* groupName() const { return name_; }

 private:
  const char* name_;
  // The chain of children; not owned: the tree owns all nodes.
  FieldTreeNode* first_ = nullptr;
};

class FieldTreeLeaf : public FieldTreeNode {
 public:
  // The instance belongs to its message, not to the tree.
  FieldTreeLeaf(int id, FieldTreeGroup* group, FieldInstance* instance)
      : FieldTreeNode(id, group, kLeaf), instance_(instance) {}

  FieldInstance* leafInstance() const { return instance_; }
  // A leaf taken again by the next build stands for the instance that
  // build adds in its place.
  void setLeafInstance(FieldInstance* instance) { instance_ = instance; }
  // The field id of the leaf's definition.
  int fieldId() const;

 private:
  FieldInstance* instance_;
};

inline void FieldTreeGroup::addChild(FieldTreeNode* child, FieldTreeNode* newest) {
  // The tree is built depth first: the newest node lies in the subtree of
  // the group's last child, which is its ancestor directly in the group.
  FieldTreeNode* last = newest;
  while (last != nullptr && last->parent() != this) last = last->parent();
  // Built in another order, the chain is walked from wherever it was met.
  if (last == nullptr) last = first_;
  if (last == nullptr) {
    first_ = child;
    return;
  }
  while (last->nextSibling() != nullptr) last = last->nextSibling();
  last->setNextSibling(child);
}

inline FieldInstance* FieldTreeNode::instance() const {
  return isLeaf() ? static_cast<const FieldTreeLeaf*>(this)->leafInstance() : nullptr;
}

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDTREENODE_H_
