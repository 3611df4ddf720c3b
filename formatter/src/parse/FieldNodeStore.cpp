#include "formatter/src/parse/FieldNodeStore.h"

FieldNodeStore::FieldNodeStore() : root_(kRootId, nullptr, "ROOT") { nodes_.push_back(&root_); }

void FieldNodeStore::cutAfterNewest() {
  FieldTreeNode* newest = nodes_.back();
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
  nodes_.truncate(1);
  arena_.reset();
  root_.forgetChildren();
  anyUsed_ = false;
}

void FieldNodeStore::clearKeepingNodes() {
  if (anyUsed_) {
    for (int id = 0; id <= highestId(); ++id) nodes_[id]->clearUsed();
    anyUsed_ = false;
  }
  nodes_.truncate(1);
}
