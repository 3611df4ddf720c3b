// The nodes of the field instance tree: groups (one per parsed message or
// component) and leaves (one per field instance).
//
// Nodes are numbered by the tree in creation order; the numbering is the
// order the searches walk. A group keeps its children in the order they were
// added, as a chain through the children themselves. A long message adds a
// group and a leaf per small repeat, and a message of many small absent
// parts several nodes for each of its bytes, so a node costs no more than
// it must: the two kinds are told apart by a flag rather than a table of
// virtual functions, nodes hold nothing to destroy, and every node takes
// one slot of the same size in the blocks of its tree (FieldNodeSlots),
// the slot of its id. A node names its parent, next sibling and first
// child by their ids, and knows its own id by its slot: the block a slot
// lies in begins with where to find the other blocks, so a node needs
// neither its id nor pointers of its own.
// A node flagged "used" is invisible to the searches by field id, so
// that repeated output components do not map the same input twice.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDTREENODE_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDTREENODE_H_

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

class FieldInstance;
class FieldTreeGroup;
class FieldTreeNode;

// The slots of a tree's nodes, by id: blocks of kSlotsPerBlock slots, each
// block headed by the slots it belongs to, so that a node finds any other
// by its id. Blocks are made as ids need them and stay where they are.
class FieldNodeSlots {
 public:
  static constexpr int kBlockBits = 10;
  static constexpr int kSlotsPerBlock = 1 << kBlockBits;
  static constexpr std::size_t kSlotBytes = 24;

  FieldNodeSlots() = default;
  FieldNodeSlots(const FieldNodeSlots&) = delete;
  FieldNodeSlots& operator=(const FieldNodeSlots&) = delete;

  // The slot of the id, whose block exists.
  std::byte* slot(int id) const {
    const auto i = static_cast<std::size_t>(id);
    return blocks_[i >> kBlockBits].get() + kHeaderBytes + (i & (kSlotsPerBlock - 1)) * kSlotBytes;
  }
  FieldTreeNode& node(int id) const { return *reinterpret_cast<FieldTreeNode*>(slot(id)); }
  // Whether the id's slot has a block.
  bool has(int id) const { return (static_cast<std::size_t>(id) >> kBlockBits) < blocks_.size(); }
  // Makes the block of the id's slot, the next block.
  void addBlockFor(int id);
  // Keeps the first blocks only.
  void keepBlocks(std::size_t count) {
    if (blocks_.size() > count) blocks_.resize(count);
  }
  // The slots a node in the slot at `place` of its block belongs to, and
  // the first id of that block.
  static const FieldNodeSlots& owner(const std::byte* slot, int place, int& firstId) {
    const auto* header = reinterpret_cast<const Header*>(slot - place * kSlotBytes - kHeaderBytes);
    firstId = header->firstId;
    return *header->owner;
  }

 private:
  struct Header {
    const FieldNodeSlots* owner;
    int firstId;
  };
  static constexpr std::size_t kHeaderBytes = sizeof(Header);
  static_assert(kHeaderBytes % alignof(void*) == 0 && kSlotBytes % alignof(void*) == 0);

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

class FieldTreeNode {
 public:
  enum Flag { kRepeatGroup = 1, kUsed = 2 };
  // No node: the parent of the root, the sibling after a group's last
  // child, the first child of a group without children.
  static constexpr int kNone = -1;

  FieldTreeNode(const FieldTreeNode&) = delete;
  FieldTreeNode& operator=(const FieldTreeNode&) = delete;

  bool isLeaf() const { return (word_ & kLeaf) != 0; }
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

  int id() const {
    int firstId = 0;
    FieldNodeSlots::owner(slotBytes(), place(), firstId);
    return firstId + place();
  }
  int parentId() const { return parent_ != kNone ? parent_ : 0; }
  FieldTreeGroup* parent() const;
  int flags() const { return word_ & kFlags; }
  void setRepeatFlag() { word_ |= kRepeatGroup; }
  bool isRepeatGroup() const { return (word_ & kRepeatGroup) != 0; }
  bool isUsed() const { return (word_ & kUsed) != 0; }
  void clearUsed() { word_ &= ~kUsed; }
  // The next child of the same group; null for the last.
  FieldTreeNode* nextSibling() const { return next_ != kNone ? &slots().node(next_) : nullptr; }
  void setNextSibling(const FieldTreeNode* next) { next_ = next != nullptr ? next->id() : kNone; }

 protected:
  // The kind, kept among the flags; the node's place in its block after
  // them.
  static constexpr unsigned kLeaf = 4;
  static constexpr unsigned kFlags = kRepeatGroup | kUsed;
  static constexpr unsigned kPlaceShift = 3;

  // A node made in the slot of the id.
  FieldTreeNode(int id, int parentId, unsigned kindFlag)
      : word_(kindFlag | static_cast<unsigned>(id & (FieldNodeSlots::kSlotsPerBlock - 1)) << kPlaceShift),
        parent_(parentId) {}
  ~FieldTreeNode() = default;

  const FieldNodeSlots& slots() const {
    int firstId = 0;
    return FieldNodeSlots::owner(slotBytes(), place(), firstId);
  }
  // A group's first child: kept here, beside the links every node has,
  // where a leaf leaves the room unused, so that both kinds fill a slot.
  int first_ = kNone;

 private:
  int place() const { return static_cast<int>(word_ >> kPlaceShift); }
  const std::byte* slotBytes() const { return reinterpret_cast<const std::byte*>(this); }

  unsigned word_;  // the flags, the kind and the place in the block
  int parent_;
  int next_ = kNone;
};

class FieldTreeGroup : public FieldTreeNode {
 public:
  // The name is referenced, not copied: it belongs to the format.
  FieldTreeGroup(int id, const FieldTreeGroup* parent, const char* name)
      : FieldTreeNode(id, parent != nullptr ? parent->id() : kNone, 0), name_(name) {}

  // Appends the child; newest is the node the tree added last, which finds
  // the group's last child without the group keeping it.
  void addChild(FieldTreeNode* child, FieldTreeNode* newest);
  void forgetChildren() { first_ = kNone; }
  FieldTreeNode* firstChild() const { return first_ != kNone ? &slots().node(first_) : nullptr; }

  int findChild(int fieldId, int excludedId, int skipRepeatGroups) const;
  int markGroupAndChildrenUsed();
  const char* groupName() const { return name_; }

 private:
  const char* name_;
};

class FieldTreeLeaf : public FieldTreeNode {
 public:
  // The instance belongs to its message, not to the tree.
  FieldTreeLeaf(int id, const FieldTreeGroup* group, FieldInstance* instance)
      : FieldTreeNode(id, group->id(), kLeaf), instance_(instance) {}

  FieldInstance* leafInstance() const { return instance_; }
  // A leaf taken again by the next build stands for the instance that
  // build adds in its place.
  void setLeafInstance(FieldInstance* instance) { instance_ = instance; }
  // The field id of the leaf's definition.
  int fieldId() const;

 private:
  FieldInstance* instance_;
};

static_assert(sizeof(FieldTreeGroup) == FieldNodeSlots::kSlotBytes && sizeof(FieldTreeLeaf) == FieldNodeSlots::kSlotBytes);
// A new node is made over the one the build before left in its slot,
// which is never destroyed: a node may own nothing.
static_assert(std::is_trivially_destructible_v<FieldTreeGroup> && std::is_trivially_destructible_v<FieldTreeLeaf>);

inline FieldTreeGroup* FieldTreeNode::parent() const {
  return parent_ != kNone ? static_cast<FieldTreeGroup*>(&slots().node(parent_)) : nullptr;
}

inline void FieldTreeGroup::addChild(FieldTreeNode* child, FieldTreeNode* newest) {
  // The tree is built depth first: the newest node lies in the subtree of
  // the group's last child, which is its ancestor directly in the group.
  FieldTreeNode* last = newest;
  while (last != nullptr && last->parent() != this) last = last->parent();
  // Built in another order, the chain is walked from wherever it was met.
  if (last == nullptr) last = firstChild();
  if (last == nullptr) {
    first_ = child->id();
    return;
  }
  while (last->nextSibling() != nullptr) last = last->nextSibling();
  last->setNextSibling(child);
}

inline FieldInstance* FieldTreeNode::instance() const {
  return isLeaf() ? static_cast<const FieldTreeLeaf*>(this)->leafInstance() : nullptr;
}

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDTREENODE_H_
