// FieldInstanceTree: every field instance of the parsed input messages,
// in one tree that the output side searches.
//
// The root (node 0) holds one group per parsed message or component, and
// each group holds a leaf per field instance. Nodes are numbered in the
// order they were added, and every search walks that numbering, so "the
// n-th instance of a field" is the n-th in message order. All operations
// take and return node ids; -1 means "no node". None of them raises an
// error.
//
// The tree is made of three parts: the nodes by id (FieldNodeStore), the
// leaves of each field id in node order (FieldLeafIndex), through which a
// search by field visits only that field's instances, so that reading
// every field of a message costs time linear in its field count; and the
// building again on the nodes of the last build (FieldTreeReplay). On top
// of them it keeps what the reads took: the leaf last taken per field and
// the value texts read.
//
// The tree refers to field instances and format names owned by the parsed
// messages and formats; it must be cleared before those go away. Nodes kept
// by clearKeepingNodes() outlive their instances, but no part of the tree
// reads a kept node's instance: a node taken again stands for the instance
// that took it.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDINSTANCETREE_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDINSTANCETREE_H_

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "formatter/src/base/BlockArena.h"
#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/parse/FieldIdsByName.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/parse/FieldLeafIndex.h"
#include "formatter/src/parse/FieldNameIndex.h"
#include "formatter/src/parse/FieldNodeStore.h"
#include "formatter/src/parse/FieldTreeNode.h"
#include "formatter/src/parse/FieldTreeReplay.h"

class FieldInstanceTree {
 public:
  static constexpr int kValidationNameSize = 33;

  // An empty tree: the root group "ROOT" only.
  FieldInstanceTree();
  ~FieldInstanceTree();

  FieldInstanceTree(const FieldInstanceTree&) = delete;
  FieldInstanceTree& operator=(const FieldInstanceTree&) = delete;

  // Building. The parent is the root for -1 and a leaf's group for a leaf.
  // A new group under the parent, flagged as a repeat group when asked.
  int openGroup(const char* name, int parentId, int repeatFlag);
  // A new leaf for the instance; records its field's name and id. The
  // instance is only read: an absent one stands at many leaves.
  int addField(FieldInstance* instance, int parentId);
  // A leaf for each instance in turn, as addField would add them: the id
  // of the last, or -1 (adding stops) at the first that cannot be added.
  int addFields(std::span<FieldInstance> instances, int parentId);
  // The node where adding continues after the node's group is finished.
  int closeGroup(int nodeId);

  // Searching. Every n counts from 0; an n below 1 counts as 0.
  // The n-th leaf of the field from startId on, not counting used nodes:
  // the one search by field, which every other builds on.
  int findById(int fieldId, int n, int startId) const;
  // The n-th leaf whose tag text (non-empty) is a prefix of the tag.
  int findByTag(const char* tag, int n, int startId);
  int fieldIdByName(const char* name) const {
    return idsByName_.complete() ? idsByName_.idOf(name) : names_.idOf(name);
  }
  const char* fieldNameById(int fieldId) const;
  // 1 when an instance of the field has been taken.
  int wasTaken(int fieldId) const;
  // Test seam: the round counter of the reads as if that many rounds had
  // passed, so that a test can carry it across its width.
  void setReadRound(unsigned round) { readRound_ = round; }
  // Test seam: the most nodes the tree numbers, so that a test can carry
  // the ids to their end.
  void setMostNodes(int most) { store_.setMostNodes(most); }
  // Test seam: the most a node holds of a group name's place or a leaf's
  // distance to its group, so that a test can carry them to their end.
  void setMostNodeValue(unsigned most) { store_.setMostValue(most); }
  // The leaf last taken for the field, else its first leaf.
  int takenOrFirst(int fieldId);
  // The next leaf of the field after the node.
  int findNext(int fieldId, int nodeId);
  // The next leaf of the field after the node that lies inside the repeat
  // group of the anchor.
  int findNextInGroupOf(int fieldId, int nodeId, int anchorId);
  // The leaf of the field nearest outside the node's repeat group.
  int findInEnclosingGroups(int fieldId, int nodeId);
  // The first leaf of the field in the node's repeat group (the root when
  // it has none), not entering nested repeat groups.
  int findInRepeatGroup(int fieldId, int nodeId);
  // Flags the node's group used; the group's new flag word, or -1.
  int markGroupUsed(int nodeId) { return store_.markGroupUsed(nodeId); }
  // The instance of a leaf, which becomes its field's last-taken leaf;
  // null for a group or an unknown id. The one public way to take a leaf.
  FieldInstance* takeInstance(int nodeId);

  // Value texts of the formatter's field look-ups (the instance found is
  // taken); null when nothing is found. A text lives until clear(), or
  // until its instance goes when that is sooner.
  const char* getFieldAscii(const char* name, int n);
  const char* getFieldAscii(int fieldId, int n);
  const char* getFieldAsciiByTag(const char* tag, int n);

  // Deletes every node but the root and forgets what was taken; the next
  // node gets id 1. The name index is kept.
  void clear();
  // What clear() does, for a caller that builds the tree again from
  // messages of the same formats, emptied and parsed anew: the nodes are
  // kept, and the next build takes each kept node that matches what it
  // adds (at the same id, a group of the same parent, name and repeat
  // flag, or a leaf in the same group for an instance of the same
  // definition) instead of making it again. At the first node that
  // differs, the kept nodes from there on are dropped and the build goes
  // on as after clear(). The build ends with finishBuild() before the tree
  // is searched. The instances of the tree must still exist when this is
  // called; they may go before the next build.
  void clearKeepingNodes();
  // Ends a build after clearKeepingNodes(): kept nodes that were not taken
  // again are dropped. After any other build it only marks the build
  // complete, which clearKeepingNodes() needs to keep its nodes.
  void finishBuild();

  // The node of an id; null for an id that names no node.
  FieldTreeNode* node(int id) const { return store_.node(id); }
  int highestId() const { return store_.highestId(); }
  // How the builds on kept nodes stand, for tests.
  FieldTreeReplay::State buildState() const { return replay_.state(); }

  // The code and routine name of the last user-type validation step.
  int validationResult() const { return validationResult_; }
  const char* validationName() const { return validationName_; }
  void setValidationResult(int code, const char* routineName);

 private:
  // The group under which a child of parentId goes; null when none.
  FieldTreeGroup* parentFor(int parentId) const;
  // What addField and addFields do for each instance: its leaf, last in
  // the group, which follows `previous` when that is the group's last
  // child; null when the instance has no definition or the leaf would lie
  // further from its group than a node holds.
  FieldTreeLeaf* addLeaf(FieldInstance& instance, FieldTreeGroup& group, FieldTreeNode* previous);
  // Records the name of a field id met for the first time.
  void recordName(const char* name, int fieldId);
  int inGroup(int nodeId, int groupId) const;
  // takeInstance, then the value text of what it took.
  const char* takeText(int nodeId);
  // The value text of the n-th leaf of the field, taken as takeInstance
  // takes it: the reads by name and id, which know the leaf's field.
  const char* takeFieldText(int fieldId, int n);
  // What takeInstance does for a leaf that findById found for the field:
  // the reads by field here and the cursor's, which take a leaf for every
  // field they read.
  FieldInstance* takeFoundLeaf(int fieldId, int nodeId);
  friend class FieldCursor;
  // The value text of the leaf's instance: the copy kept for the leaf, or
  // one made now.
  const char* valueTextOf(int nodeId, FieldInstance& instance);
  // Records the node as the field's last-taken leaf.
  void recordTaken(int fieldId, int nodeId);
  // Makes room in lastTaken_ for the field id.
  void growLastTaken(int fieldId);
  // Forgets what the reads of the last message took and made.
  void forgetReads();
  // Frees the entries of value texts that the next message will not need.
  void trimValueTexts();

  FieldNameIndex names_;
  // Answers the reads by name as names_ would, in one probe of a table
  // hashed over the whole name.
  FieldIdsByName idsByName_;
  FieldNodeStore store_;
  // The leaves of each field id in node order. The lists are emptied, not
  // dropped, between messages to keep their storage; a build on kept
  // nodes leaves them as they are, as far as it takes the nodes again.
  FieldLeafIndex leavesByField_;
  FieldTreeReplay replay_;
  // Whether the tree was cleared since it last kept its nodes: the room
  // clear() keeps, for a tree as large as the last, may then be more than
  // a tree kept whole fills.
  bool spareRoom_ = false;
  // The value texts copied for the reads live apart from the nodes, so
  // that the nodes can be kept while the texts go with every message.
  BlockArena textArena_;
  // The leaf last taken per field id, stamped with the round of reads that
  // took it: an entry of an earlier round is none, so forgetting the reads
  // of a message starts a new round rather than zeroing entries. Grows to
  // the largest field id taken plus 8.
  struct Taken {
    unsigned round = 0;
    int nodeId = 0;
  };
  std::vector<Taken> lastTaken_;
  // The present round of reads; never 0, which no entry taken carries.
  unsigned readRound_ = 1;
  // The value text read for each leaf by node id, when it was copied here:
  // a text field's bytes, carved out of the arena. Reading every field of
  // message after message then makes no text object per field in each
  // instance, nor frees one with every message. Null = none kept; emptied
  // between messages, its room kept for the next as far as the last one's
  // reads used it (forgetReads).
  std::vector<const char*> valueTexts_;
  int validationResult_ = 0;
  char validationName_[kValidationNameSize] = {};
};

inline int FieldInstanceTree::findById(int fieldId, int n, int startId) const {
  const LeafIdList* leaves = leavesByField_.find(fieldId);
  if (leaves == nullptr) return -1;
  const LeafIdList& ids = *leaves;
  const auto remaining = static_cast<std::size_t>(n < 1 ? 0 : n);
  // Leaves are nodes 1 and up: a search from the start, as every read by
  // name or id is, begins at the first leaf without looking for it, and
  // while no node is used the n-th leaf is the answer without a visit.
  if (startId < 1 && !store_.anyUsed()) return remaining < ids.size() ? ids[remaining] : -1;
  std::size_t skipped = 0;
  for (std::size_t i = startId < 1 ? 0 : ids.lowerBound(startId); i < ids.size(); ++i) {
    const int id = ids[i];
    if (store_.at(id).isUsed()) continue;
    if (skipped++ == remaining) return id;
  }
  return -1;
}

inline void FieldInstanceTree::recordTaken(int fieldId, int nodeId) {
  if (fieldId < 0) return;
  if (fieldId >= static_cast<int>(lastTaken_.size())) growLastTaken(fieldId);
  lastTaken_[fieldId] = {readRound_, nodeId};
}

// Every leaf's instance has a definition: a leaf is made, and taken again,
// only for an instance that has one.
inline FieldInstance* FieldInstanceTree::takeInstance(int nodeId) {
  FieldTreeNode* n = node(nodeId);
  if (n == nullptr || !n->isLeaf()) return nullptr;
  FieldInstance* instance = static_cast<FieldTreeLeaf*>(n)->leafInstance();
  recordTaken(instance->definition()->fieldId, nodeId);
  return instance;
}

// A leaf on the field's list is a leaf of an instance of that field, so
// taking it needs none of takeInstance's checks, nor a look at the
// instance's definition for its field id.
inline FieldInstance* FieldInstanceTree::takeFoundLeaf(int fieldId, int nodeId) {
  recordTaken(fieldId, nodeId);
  return static_cast<FieldTreeLeaf&>(store_.at(nodeId)).leafInstance();
}

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDINSTANCETREE_H_
