/*
 * Makes the root, cuts stale links and empties the store, where a node counts as present only
 * while its id is below count_.
 */
#include "formatter/src/parse/FieldNodeStore.h"

#include <algorithm>

FieldNodeStore::FieldNodeStore() { makeRoot(); }

void FieldNodeStore::makeRoot() {
  count_ = 0;
  new (nextSlot()) FieldTreeGroup(FieldTreeNode::kNone, slots_.placeOfName("ROOT"));
  count_ = 1;
}

void FieldNodeStore::cutAfterNewest() {
  FieldTreeNode* newest = this->newest();
  if (!newest->isLeaf()) static_cast<FieldTreeGroup*>(newest)->forgetChildren();
  for (FieldTreeNode* n = newest; n != nullptr; n = n->parent()) n->setNextSibling(nullptr);
}

int FieldNodeStore::markGroupUsed(int id) {
  FieldTreeNode* n = node(id);
  if (n == nullptr) return -1;
  anyUsed_ = true;
  return n->markGroupUsed();
}

void FieldNodeStore::clear() {
  // blocksInUse() reads count_, so the trimming comes before makeRoot() resets it; the names go
  // first too, as makeRoot() places "ROOT" anew.
  slots_.keepBlocks(std::min(blocksInUse(), kMostKeptBlocks));
  slots_.forgetNames();
  makeRoot();
  anyUsed_ = false;
}

void FieldNodeStore::clearKeepingNodes() {
  if (anyUsed_) {
    for (int id = 0; id <= highestId(); ++id) at(id).clearUsed();
    anyUsed_ = false;
  }
  count_ = 1;
}
