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
// one slot of 16 bytes in the blocks of its tree (FieldNodeSlots), the
// slot of its id. A node names its next sibling, a group its parent and
// first child, by their ids; a leaf knows its group by how far back it
// lies, and a group its name by the name's place in the tree's table of
// group names. A node knows its own id by its slot: blocks lie at
// addresses that are multiples of their size, and the first slot of each
// holds where to find the other blocks, so a node needs neither its id
// nor pointers of its own.
// A node flagged "used" is invisible to the searches by field id, so
// that repeated output components do not map the same input twice.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDTREENODE_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDTREENODE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <vector>

class FieldInstance;
class FieldTreeGroup;
class FieldTreeNode;

// The slots of a tree's nodes, by id: blocks of 2^kBlockBits slots, each
// block's first slot holding the slots it belongs to and the block's first
// id, so that a node finds any other by its id. Blocks are made as ids
// need them and stay where they are. The names of the tree's groups are
// kept here too, where every node can reach them.
class FieldNodeSlots {
 public:
  static constexpr int kBlockBits = 10;
  static constexpr std::size_t kSlotBytes = 16;
  // A block's bytes, and the multiple of them it lies at.
  static constexpr std::size_t kBlockBytes = kSlotBytes << kBlockBits;
  // The nodes of a block: every slot but its first.
  static constexpr int kNodesPerBlock = (1 << kBlockBits) - 1;
  // Blocks are made in runs, each one allocation of as many blocks as the
  // runs before it hold, up to kMostRunBlocks: a small tree takes one
  // block, and a large one's lie apart from the many small allocations of
  // its messages, which would otherwise fill the gaps their alignment
  // leaves and scatter them. Runs therefore end at every multiple of
  // kMostRunBlocks.
  static constexpr std::size_t kMostRunBlocks = 64;

  FieldNodeSlots() = default;
  FieldNodeSlots(const FieldNodeSlots&) = delete;
  FieldNodeSlots& operator=(const FieldNodeSlots&) = delete;

  // The slot of the id, whose block exists.
  std::byte* slot(int id) const {
    // Ids are ints: divided as 32 bits, by a multiplication the processor
    // does in one step, which the tree's every step between nodes takes.
    const auto i = static_cast<std::uint32_t>(id);
    constexpr auto kPerBlock = static_cast<std::uint32_t>(kNodesPerBlock);
    return blocks_[i / kPerBlock] + (i % kPerBlock + 1) * kSlotBytes;
  }
  FieldTreeNode& node(int id) const { return *reinterpret_cast<FieldTreeNode*>(slot(id)); }
  // Whether the id's slot has a block.
  bool has(int id) const { return static_cast<std::size_t>(id) < used_ * kNodesPerBlock; }
  // Makes the next block.
  void addBlock();
  // Keeps the runs that hold the first `count` blocks, whole, for the next
  // ids; the runs after them go back to the allocator. Inline: a formatter
  // keeps the blocks of its tree after every message, and mostly has none
  // to give back.
  void keepBlocks(std::size_t count) {
    if (used_ > count || blocks_.size() > count) dropBlocksAfter(count);
  }
  // The slots a node's slot belongs to, and that node's id.
  static const FieldNodeSlots& owner(const std::byte* slot, int& id) {
    const auto address = reinterpret_cast<std::uintptr_t>(slot);
    const auto* header = reinterpret_cast<const Header*>(address & ~(kBlockBytes - 1));
    id = header->firstId + static_cast<int>((address & (kBlockBytes - 1)) / kSlotBytes) - 1;
    return *header->owner;
  }

  // The place of a group name in the table, which it joins when new; the
  // name is referenced, not copied: it belongs to the format. A group is
  // added for every message, so the places last found are kept at hand.
  unsigned placeOfName(const char* name) {
    Recent& recent = recent_[(reinterpret_cast<std::uintptr_t>(name) >> 3) % kRecentNames];
    if (recent.name != name || name == nullptr) recent = {name, findPlaceOfName(name)};
    return recent.place;
  }
  const char* nameAt(unsigned place) const { return names_[place]; }
  // Forgets the names: no node names one any more.
  void forgetNames();

 private:
  struct Header {
    const FieldNodeSlots* owner;
    int firstId;
  };
  static_assert(sizeof(Header) <= kSlotBytes);
  struct BlockFree {
    void operator()(std::byte* block) const { ::operator delete(block, std::align_val_t{kBlockBytes}); }
  };

  struct Run {
    std::unique_ptr<std::byte, BlockFree> bytes;
    std::size_t firstBlock;
  };
  // What keepBlocks() does when there are blocks to give back.
  void dropBlocksAfter(std::size_t count);

  std::vector<Run> runs_;
  std::vector<std::byte*> blocks_;  // every block of the runs, in id order
  std::size_t used_ = 0;            // the blocks in use, the first of them
  // The table's place of a name not at hand.
  unsigned findPlaceOfName(const char* name);

  struct Recent {
    const char* name = nullptr;
    unsigned place = 0;
  };
  static constexpr std::size_t kRecentNames = 64;

  std::vector<const char*> names_;
  std::unordered_map<const char*, unsigned> placesOfNames_;
  std::array<Recent, kRecentNames> recent_{};
};

class FieldTreeNode {
 public:
  enum Flag { kRepeatGroup = 1, kUsed = 2 };
  // No node: the parent of the root, the sibling after a group's last
  // child, the first child of a group without children.
  static constexpr int kNone = -1;
  // The most a node's word holds beside its flags: group names in a tree,
  // ids between a leaf and its group.
  static constexpr unsigned kMostValue = ~0u >> 3;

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
    int id = 0;
    FieldNodeSlots::owner(slotBytes(), id);
    return id;
  }
  // The parent's id; 0 for the root.
  int parentId() const;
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
  // The kind, kept among the flags; after them what the kind keeps in the
  // word: a group the place of its name, a leaf how far back its group is.
  static constexpr unsigned kLeaf = 4;
  static constexpr unsigned kFlags = kRepeatGroup | kUsed;
  static constexpr unsigned kValueShift = 3;
  static_assert(kMostValue == ~0u >> kValueShift);

  FieldTreeNode(unsigned kindFlag, unsigned value) : word_(kindFlag | value << kValueShift) {}
  ~FieldTreeNode() = default;

  unsigned value() const { return word_ >> kValueShift; }
  const FieldNodeSlots& slots() const {
    int id = 0;
    return FieldNodeSlots::owner(slotBytes(), id);
  }

 private:
  const std::byte* slotBytes() const { return reinterpret_cast<const std::byte*>(this); }

  unsigned word_;  // the flags, the kind and the kind's value
  int next_ = kNone;
};

class FieldTreeGroup : public FieldTreeNode {
 public:
  // A group under the parent (kNone for the root), with the name at that
  // place of the tree's table.
  FieldTreeGroup(int parentId, unsigned namePlace) : FieldTreeNode(0, namePlace), parent_(parentId) {}

  // Appends the child; newest is the node the tree added last, which finds
  // the group's last child without the group keeping it.
  void addChild(FieldTreeNode* child, FieldTreeNode* newest);
  void forgetChildren() { first_ = kNone; }
  FieldTreeNode* firstChild() const { return first_ != kNone ? &slots().node(first_) : nullptr; }

  int findChild(int fieldId, int excludedId, int skipRepeatGroups) const;
  int markGroupAndChildrenUsed();
  const char* groupName() const { return slots().nameAt(value()); }
  int groupParentId() const { return parent_; }

 private:
  int parent_;
  int first_ = kNone;
};

class FieldTreeLeaf : public FieldTreeNode {
 public:
  // A leaf whose group lies that many ids back (1 to kMostValue). The
  // instance belongs to its message, not to the tree.
  FieldTreeLeaf(unsigned groupDistance, FieldInstance* instance)
      : FieldTreeNode(kLeaf, groupDistance), instance_(instance) {}

  FieldInstance* leafInstance() const { return instance_; }
  // A leaf taken again by the next build stands for the instance that
  // build adds in its place.
  void setLeafInstance(FieldInstance* instance) { instance_ = instance; }
  // The field id of the leaf's definition.
  int fieldId() const;
  // How many ids back the leaf's group lies.
  unsigned groupDistance() const { return value(); }
  int groupId() const { return id() - static_cast<int>(value()); }

 private:
  FieldInstance* instance_;
};

static_assert(sizeof(FieldTreeGroup) == FieldNodeSlots::kSlotBytes && sizeof(FieldTreeLeaf) == FieldNodeSlots::kSlotBytes);
// A new node is made over the one the build before left in its slot,
// which is never destroyed: a node may own nothing.
static_assert(std::is_trivially_destructible_v<FieldTreeGroup> && std::is_trivially_destructible_v<FieldTreeLeaf>);

inline int FieldTreeNode::parentId() const {
  if (isLeaf()) return static_cast<const FieldTreeLeaf*>(this)->groupId();
  const int parent = static_cast<const FieldTreeGroup*>(this)->groupParentId();
  return parent != kNone ? parent : 0;
}

inline FieldTreeGroup* FieldTreeNode::parent() const {
  if (!isLeaf() && static_cast<const FieldTreeGroup*>(this)->groupParentId() == kNone) return nullptr;
  return static_cast<FieldTreeGroup*>(&slots().node(parentId()));
}

inline void FieldTreeGroup::addChild(FieldTreeNode* child, FieldTreeNode* newest) {
  // A group without children takes the child first, with no walk: most
  // groups get their first child as soon as they are opened, and the walk
  // below would climb from the group itself to the root.
  if (first_ == kNone) {
    first_ = child->id();
    return;
  }
  // The tree is built depth first: the newest node lies in the subtree of
  // the group's last child, which is its ancestor directly in the group.
  FieldTreeNode* last = newest;
  while (last != nullptr && last->parent() != this) last = last->parent();
  // Built in another order, the chain is walked from its first child.
  if (last == nullptr) last = firstChild();
  while (last->nextSibling() != nullptr) last = last->nextSibling();
  last->setNextSibling(child);
}

inline FieldInstance* FieldTreeNode::instance() const {
  return isLeaf() ? static_cast<const FieldTreeLeaf*>(this)->leafInstance() : nullptr;
}

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDTREENODE_H_
