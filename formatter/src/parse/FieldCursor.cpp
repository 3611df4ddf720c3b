/*
 * Building and moving calls go to the tree, and record() stores the node id that comes back, so a
 * later call can start from it. Searches by field id, tag or last-taken instance do not pass node_
 * and so work from any position; the relative moves do. Since -1 leaves node_ unchanged, found_
 * alone tells whether the last recorded call succeeded.
 */
#include "formatter/src/parse/FieldCursor.h"

#include "formatter/src/parse/FieldInstanceTree.h"

void FieldCursor::copyFrom(const FieldCursor& other) {
  node_ = other.node_;
  found_ = other.found_;
}

void FieldCursor::openGroup(const char* name, int repeatFlag) { record(tree_->openGroup(name, node_, repeatFlag)); }

void FieldCursor::addField(FieldInstance* instance) {
  if (found_ == 1) record(tree_->addField(instance, node_));
}

void FieldCursor::addFields(std::span<FieldInstance> instances) {
  // An empty span is skipped before record(), so it leaves both position and found flag as they
  // were.
  if (found_ == 1 && !instances.empty()) record(tree_->addFields(instances, node_));
}

void FieldCursor::closeGroup() { record(tree_->closeGroup(node_)); }

void FieldCursor::addGroup(const char* name, int repeatFlag, std::span<FieldInstance> instances) {
  openGroup(name, repeatFlag);
  addFields(instances);
  closeGroup();
}

// Tests found_ because node_ may still hold the node of an earlier move.
FieldInstance* FieldCursor::instance() { return found_ != 0 ? tree_->takeInstance(node_) : nullptr; }

void FieldCursor::moveToField(int fieldId, int n) { record(tree_->findById(fieldId, n, 0)); }

void FieldCursor::moveToTag(const char* tag) { record(tree_->findByTag(tag, 0, 0)); }

void FieldCursor::moveToCurrent(int fieldId) { record(tree_->takenOrFirst(fieldId)); }

int FieldCursor::wasTaken(int fieldId) const { return tree_->wasTaken(fieldId); }

void FieldCursor::moveToNext(int fieldId) { record(tree_->findNext(fieldId, node_)); }

void FieldCursor::moveInGroupOf(int fieldId, const FieldCursor& anchor) {
  record(tree_->findNextInGroupOf(fieldId, node_, anchor.node_));
}

void FieldCursor::moveToEnclosing(int fieldId) { record(tree_->findInEnclosingGroups(fieldId, node_)); }

void FieldCursor::moveInRepeatGroup(int fieldId) { record(tree_->findInRepeatGroup(fieldId, node_)); }

// The tree answers a flag word here, not a node: the cursor stays put.
void FieldCursor::markGroupUsed() { tree_->markGroupUsed(node_); }
