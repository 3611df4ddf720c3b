// FieldNodeStore: the nodes of the field instance tree, by id.
//
// The root group (node 0) lives in the store itself; every node below it
// lives in an arena that keeps its first blocks between messages, so that
// adding a field allocates nothing once the formatter has parsed a message
// of that size. Nodes are numbered in the order they are added, which is
// the order every search walks. The table by id grows a block at a time:
// a message of millions of nodes never holds the table twice over while
// it is copied into room of twice its size, nor that room half empty. The
// store also knows whether any node is flagged used, so that a search can
// leave the flags alone until one is.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDNODESTORE_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDNODESTORE_H_

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "formatter/src/base/BlockArena.h"
#include "formatter/src/parse/FieldTreeNode.h"

class FieldInstance;

class FieldNodeStore {
 public:
  static constexpr int kRootId = 0;

  // The root group "ROOT" only.
  FieldNodeStore();
  FieldNodeStore(const FieldNodeStore&) = delete;
  FieldNodeStore& operator=(const FieldNodeStore&) = delete;

  // The node of an id; null for an id that names no node.
  FieldTreeNode* node(int id) const { return id < 0 || id > highestId() ? nullptr : nodes_[id]; }
  // A node known to exist, such as an id a leaf list holds.
  FieldTreeNode& at(int id) const { return *nodes_[id]; }
  int highestId() const { return static_cast<int>(nodes_.size()) - 1; }
  // The id the next node gets.
  int nextId() const { return static_cast<int>(nodes_.size()); }
  FieldTreeNode* newest() const { return nodes_.back(); }

  // A new group under the parent, last among its children.
  int addGroup(FieldTreeGroup* parent, const char* name, bool repeat) {
    auto* group = arena_.make<FieldTreeGroup>(nextId(), parent, name);
    if (repeat) group->setRepeatFlag();
    return append(group);
  }
  // A new leaf for the instance, last in the group: it follows `previous`
  // when that is the group's last child, else the group finds its place.
  FieldTreeLeaf* addLeaf(FieldTreeGroup& group, FieldInstance* instance, FieldTreeNode* previous) {
    auto* leaf = arena_.make<FieldTreeLeaf>(nextId(), &group, instance);
    if (previous != nullptr) {
      nodes_.push_back(leaf);
      previous->setNextSibling(leaf);
    } else {
      append(leaf);
    }
    return leaf;
  }
  // A node made by an earlier build, with its links as they stand, gets
  // the next id again.
  void readd(FieldTreeNode* node) { nodes_.push_back(node); }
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
  // nodes themselves stay in the arena for readd().
  void clearKeepingNodes();

 private:
  int append(FieldTreeNode* child) {
    FieldTreeNode* newest = nodes_.back();
    nodes_.push_back(child);
    child->parent()->addChild(child, newest);
    return highestId();
  }

  // The nodes by id, in blocks of a fixed size that stay where they are
  // as the table grows.
  class NodeTable {
   public:
    FieldTreeNode* operator[](int id) const {
      const auto i = static_cast<std::size_t>(id);
      return blocks_[i >> kBlockBits][i & kBlockMask];
    }
    std::size_t size() const { return size_; }
    FieldTreeNode* back() const { return (*this)[static_cast<int>(size_ - 1)]; }
    void push_back(FieldTreeNode* node) {
      if ((size_ >> kBlockBits) == blocks_.size()) addBlock();
      blocks_[size_ >> kBlockBits][size_ & kBlockMask] = node;
      ++size_;
    }
    // Keeps the first count entries, and every block for the next message.
    void truncate(std::size_t count) { size_ = std::min(size_, count); }

   private:
    static constexpr std::size_t kBlockBits = 10;
    static constexpr std::size_t kBlockMask = (std::size_t{1} << kBlockBits) - 1;
    void addBlock() { blocks_.push_back(std::make_unique<FieldTreeNode*[]>(std::size_t{1} << kBlockBits)); }

    std::vector<std::unique_ptr<FieldTreeNode*[]>> blocks_;
    std::size_t size_ = 0;
  };

  FieldTreeGroup root_;
  BlockArena arena_;
  // Every node by id; emptied, not dropped, between messages to keep its
  // storage.
  NodeTable nodes_;
  bool anyUsed_ = false;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDNODESTORE_H_
