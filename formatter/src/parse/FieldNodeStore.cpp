#include "formatter/src/parse/FieldNodeStore.h"

FieldNodeStore::FieldNodeStore() { makeRoot(); }

void FieldNodeStore::makeRoot() {
  nodes_.truncate(0);
  nodes_.push_back(pool_.make<FieldTreeGroup>(kRootId, nullptr, "ROOT").second);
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
  pool_.reset();
  makeRoot();
  anyUsed_ = false;
}

void FieldNodeStore::clearKeepingNodes() {
  if (anyUsed_) {
    for (int id = 0; id <= highestId(); ++id) at(id).clearUsed();
    anyUsed_ = false;
  }
  nodes_.truncate(1);
}
