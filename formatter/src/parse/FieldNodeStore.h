// FieldNodeStore: the nodes of the field instance tree, by id.
//
// Every node, the root group (node 0) first, lives in the slot of its id
// (FieldNodeSlots): nodes are numbered in the order they are added, which
// is the order every search walks, and a node is found by its id without
// a table of them. A long message of many small parts holds several nodes
// for each of its bytes, so this is what a node costs: its slot, in blocks
// that grow one at a time and stay where they are, so that a message of
// millions of nodes is never held twice over while it is copied into room
// of twice its size. The blocks the last message's nodes took are kept for
// the next message, up to kMostKeptBytes, so that a formatter parsing
// message after message of one size allocates no node and touches no page
// it has not touched before; they go with the store. The store also knows
// whether any node is flagged used, so that a search can leave the flags
// alone until one is.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDNODESTORE_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDNODESTORE_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

#include "formatter/src/parse/FieldTreeNode.h"

class FieldInstance;

class FieldNodeStore {
 public:
  static constexpr int kRootId = 0;
  // What a node takes, whatever its kind.
  static constexpr std::size_t kNodeBytes = FieldNodeSlots::kSlotBytes;

  // The root group "ROOT" only.
  FieldNodeStore();
  FieldNodeStore(const FieldNodeStore&) = delete;
  FieldNodeStore& operator=(const FieldNodeStore&) = delete;

  // The node of an id; null for an id that names no node.
  FieldTreeNode* node(int id) const { return id < 0 || id > highestId() ? nullptr : &at(id); }
  // A node known to exist, such as an id a leaf list holds.
  FieldTreeNode& at(int id) const { return slots_.node(id); }
  int highestId() const { return count_ - 1; }
  // The id the next node gets.
  int nextId() const { return count_; }
  FieldTreeNode* newest() const { return &at(highestId()); }

  // A new group under the parent, last among its children.
  int addGroup(FieldTreeGroup* parent, const char* name, bool repeat) {
    const unsigned namePlace = slots_.placeOfName(name);
    if (namePlace > mostValue_) throw std::bad_alloc();
    auto* group = new (nextSlot()) FieldTreeGroup(parent->id(), namePlace);
    if (repeat) group->setRepeatFlag();
    return append(*parent, group);
  }
  // A new leaf for the instance, last in the group: it follows `previous`
  // when that is the group's last child, else the group finds its place.
  // Null when the group lies further back than a leaf can name.
  FieldTreeLeaf* addLeaf(FieldTreeGroup& group, FieldInstance* instance, FieldTreeNode* previous) {
    const auto distance = static_cast<unsigned>(nextId() - group.id());
    if (distance > mostValue_) return nullptr;
    auto* leaf = new (nextSlot()) FieldTreeLeaf(distance, instance);
    if (previous != nullptr) {
      ++count_;
      previous->setNextSibling(leaf);
    } else {
      append(group, leaf);
    }
    return leaf;
  }
  // The node the build before had at the next id gets that id again, with
  // its links as they stand: it is still in its slot, as emptying the
  // store for the next build only forgot it, and a slot gets a new node
  // only when one is added at its id, which ends the taking again.
  void readdNext() { ++count_; }
  // Cuts the links from the nodes there are now to any node after them:
  // the store built depth first, only the newest node and its ancestors
  // can have a next sibling after it, and only the newest, when a group,
  // a first child.
  void cutAfterNewest();

  // Flags the node's group used; the group's new flag word, or -1.
  int markGroupUsed(int id);
  // Whether markGroupUsed has flagged a node since the flags were last
  // cleared; nodes are flagged only through it.
  bool anyUsed() const { return anyUsed_; }

  // Test seams: the most nodes the store numbers, as if ids ended there;
  // the most a node's word holds beside its flags, as if it ended there.
  void setMostNodes(int most) { mostNodes_ = most; }
  void setMostValue(unsigned most) { mostValue_ = most; }

  // The most bytes of blocks the store keeps for the next message: the
  // nodes of a message of some hundreds of kilobytes, half a million. The
  // blocks of a larger message beyond them go back to the allocator.
  static constexpr std::size_t kMostKeptBytes = std::size_t{8} << 20;

  // Every node but the root goes; the blocks their nodes took stay, up to
  // kMostKeptBytes.
  void clear();
  // Every node but the root leaves the numbering, its flags cleared; the
  // nodes themselves stay in their slots for readdNext(), and so do the
  // blocks they took.
  void clearKeepingNodes();
  // Gives back the blocks that hold none of the nodes there are now.
  void dropSpareBlocks() { slots_.keepBlocks(blocksInUse()); }

 private:
  // Whole runs of blocks are kept, and runs end at every multiple of the
  // largest run: so is the most kept, so that what is kept is never more.
  static constexpr std::size_t kMostKeptBlocks = kMostKeptBytes / FieldNodeSlots::kBlockBytes;
  static_assert(kMostKeptBlocks % FieldNodeSlots::kMostRunBlocks == 0);

  // The blocks that hold the nodes there are now.
  std::size_t blocksInUse() const {
    return static_cast<std::uint32_t>(highestId()) / static_cast<std::uint32_t>(FieldNodeSlots::kNodesPerBlock) + 1;
  }

  // The slot of the next id, its block made when it has none. Ids are
  // ints: a tree holding as many nodes as they number takes no more, as
  // if memory had run out.
  void* nextSlot() {
    if (count_ >= mostNodes_) throw std::bad_alloc();
    if (!slots_.has(count_)) slots_.addBlock();
    return slots_.slot(count_);
  }
  // Numbers the child, made in the next slot, and makes it the parent's
  // last child.
  int append(FieldTreeGroup& parent, FieldTreeNode* child) {
    FieldTreeNode* last = newest();
    ++count_;
    parent.addChild(child, last);
    return highestId();
  }
  // Makes the root group, the only node.
  void makeRoot();

  FieldNodeSlots slots_;
  int count_ = 0;
  int mostNodes_ = std::numeric_limits<int>::max();
  unsigned mostValue_ = FieldTreeNode::kMostValue;
  bool anyUsed_ = false;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDNODESTORE_H_
