// FieldNodeStore: the nodes of the field instance tree, by id.
//
// The root group (node 0) and every node below it live in the store's
// own blocks, which it keeps (the first of them) between messages, so
// that adding a field allocates nothing once the formatter has parsed a
// message of that size. Nodes are numbered in the order they are added,
// which is the order every search walks. A long message of many small
// parts holds several nodes for each of its bytes, so the table by id
// holds for each node its place in those blocks, four bytes where a
// pointer takes eight, and grows a block at a time: a message of millions
// of nodes never holds the table twice over while it is copied into room
// of twice its size, nor that room half empty. The store also knows
// whether any node is flagged used, so that a search can leave the flags
// alone until one is.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDNODESTORE_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDNODESTORE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "formatter/src/parse/FieldTreeNode.h"

class FieldInstance;

class FieldNodeStore {
 public:
  static constexpr int kRootId = 0;

  // What the table holds for each node.
  static constexpr std::size_t kEntryBytes = sizeof(std::uint32_t);

  // The root group "ROOT" only.
  FieldNodeStore();
  FieldNodeStore(const FieldNodeStore&) = delete;
  FieldNodeStore& operator=(const FieldNodeStore&) = delete;

  // The node of an id; null for an id that names no node.
  FieldTreeNode* node(int id) const { return id < 0 || id > highestId() ? nullptr : &at(id); }
  // A node known to exist, such as an id a leaf list holds.
  FieldTreeNode& at(int id) const { return *pool_.address(nodes_[id]); }
  int highestId() const { return static_cast<int>(nodes_.size()) - 1; }
  // The id the next node gets.
  int nextId() const { return static_cast<int>(nodes_.size()); }
  FieldTreeNode* newest() const { return pool_.address(nodes_.back()); }

  // A new group under the parent, last among its children.
  int addGroup(FieldTreeGroup* parent, const char* name, bool repeat) {
    const auto [group, place] = pool_.make<FieldTreeGroup>(nextId(), parent, name);
    if (repeat) group->setRepeatFlag();
    return append(group, place);
  }
  // A new leaf for the instance, last in the group: it follows `previous`
  // when that is the group's last child, else the group finds its place.
  FieldTreeLeaf* addLeaf(FieldTreeGroup& group, FieldInstance* instance, FieldTreeNode* previous) {
    const auto [leaf, place] = pool_.make<FieldTreeLeaf>(nextId(), &group, instance);
    if (previous != nullptr) {
      nodes_.push_back(place);
      previous->setNextSibling(leaf);
    } else {
      append(leaf, place);
    }
    return leaf;
  }
  // The node the build before had at the next id gets that id again, with
  // its links as they stand. Its entry is still in the table: emptying
  // the table for the next build only shortened it, and an id gets a new
  // entry only when a node is added at it, which ends the taking again.
  void readdNext() { nodes_.restoreNext(); }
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

  // Every node but the root goes.
  void clear();
  // Every node but the root leaves the numbering, its flags cleared; the
  // nodes themselves stay in their blocks for readdNext().
  void clearKeepingNodes();

 private:
  // Where a node lives: its block and its offset there, in units of the
  // nodes' alignment.
  using Place = std::uint32_t;

  int append(FieldTreeNode* child, Place place) {
    FieldTreeNode* last = newest();
    nodes_.push_back(place);
    child->parent()->addChild(child, last);
    return highestId();
  }

  // Room for the nodes, carved one after another out of blocks of a fixed
  // size; reset() ends them all and keeps the first blocks for the next
  // message. Every node is known by its place, which the four bytes of a
  // table entry hold for as many blocks as a tree of any message the
  // formatter takes can fill (tens of gigabytes of nodes).
  class NodePool {
   public:
    static constexpr std::size_t kBlockBytes = 4096;
    static constexpr std::size_t kKeptBlocks = 16;

    template <typename T, typename... Args>
    std::pair<T*, Place> make(Args&&... args) {
      static_assert(std::is_trivially_destructible_v<T>, "nodes are never destroyed");
      static_assert(alignof(T) <= kUnit && sizeof(T) <= kBlockBytes);
      const std::size_t units = (sizeof(T) + kUnit - 1) / kUnit;
      if (current_ >= blocks_.size() || used_ + units > kUnitsPerBlock) nextBlock();
      const Place place = static_cast<Place>((current_ << kOffsetBits) | used_);
      used_ += units;
      return {new (address(place)) T(std::forward<Args>(args)...), place};
    }
    FieldTreeNode* address(Place place) const {
      return reinterpret_cast<FieldTreeNode*>(blocks_[place >> kOffsetBits].get() + (place & kOffsetMask) * kUnit);
    }
    void reset() {
      if (blocks_.size() > kKeptBlocks) blocks_.resize(kKeptBlocks);
      current_ = 0;
      used_ = 0;
    }

   private:
    static constexpr std::size_t kUnit = 8;
    static constexpr std::size_t kUnitsPerBlock = kBlockBytes / kUnit;
    static constexpr unsigned kOffsetBits = 9;
    static_assert(kUnitsPerBlock == std::size_t{1} << kOffsetBits);
    static constexpr Place kOffsetMask = (Place{1} << kOffsetBits) - 1;
    static constexpr std::size_t kMostBlocks = std::size_t{1} << (32 - kOffsetBits);

    // Moves on to the next block, kept from an earlier message or new; past
    // the last block a place can name, there is no room.
    void nextBlock() {
      if (current_ < blocks_.size()) ++current_;
      if (current_ == kMostBlocks) throw std::bad_alloc();
      if (current_ == blocks_.size()) blocks_.push_back(std::make_unique<std::byte[]>(kBlockBytes));
      used_ = 0;
    }

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t current_ = 0;  // the block being filled
    std::size_t used_ = 0;     // units taken in it
  };

  // The places of the nodes by id, in blocks of a fixed size that stay
  // where they are as the table grows.
  class NodeTable {
   public:
    Place operator[](int id) const {
      const auto i = static_cast<std::size_t>(id);
      return blocks_[i >> kBlockBits][i & kBlockMask];
    }
    std::size_t size() const { return size_; }
    Place back() const { return (*this)[static_cast<int>(size_ - 1)]; }
    void push_back(Place place) {
      if ((size_ >> kBlockBits) == blocks_.size()) addBlock();
      blocks_[size_ >> kBlockBits][size_ & kBlockMask] = place;
      ++size_;
    }
    // The entry past the last, left by truncate(), is an entry again.
    void restoreNext() { ++size_; }
    // Keeps the first count entries, and every block for the next message.
    void truncate(std::size_t count) { size_ = std::min(size_, count); }

   private:
    static constexpr std::size_t kBlockBits = 10;
    static constexpr std::size_t kBlockMask = (std::size_t{1} << kBlockBits) - 1;
    void addBlock() { blocks_.push_back(std::make_unique<Place[]>(std::size_t{1} << kBlockBits)); }

    std::vector<std::unique_ptr<Place[]>> blocks_;
    std::size_t size_ = 0;
  };

  FieldTreeGroup& root() const { return static_cast<FieldTreeGroup&>(at(kRootId)); }
  // Makes the root group, the first node of the pool, after it was reset.
  void makeRoot();

  NodePool pool_;
  // Every node by id; emptied, not dropped, between messages to keep its
  // storage.
  NodeTable nodes_;
  bool anyUsed_ = false;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDNODESTORE_H_
