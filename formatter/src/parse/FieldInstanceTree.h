// FieldInstanceTree: every field instance of the parsed input messages,
// in one tree that the output side searches.
//
// The root (node 0) holds one group per parsed message or component, and
// each group holds a leaf per field instance. Nodes are numbered in the
// order they were added, and every search walks that numbering, so "the
// n-th instance of a field" is the n-th in message order. Searches by field
// id go through a per-field list of leaves, so reading every field of a
// message costs time linear in its field count. All operations
// take and return node ids; -1 means "no node". None of them raises an
// error.
//
// The tree refers to field instances and format names owned by the parsed
// messages and formats; it must be cleared before those go away. Nodes kept
// by clearKeepingNodes() may outlive their instances: they are only ever
// compared with the instances added next, never read through.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDINSTANCETREE_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDINSTANCETREE_H_

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "formatter/src/base/BlockArena.h"
#include "formatter/src/parse/FieldIdsByName.h"
#include "formatter/src/parse/FieldLeafIndex.h"
#include "formatter/src/parse/FieldNameIndex.h"
#include "formatter/src/parse/FieldTreeNode.h"

class FieldInstance;
class InputFieldDef;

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
  // A new leaf for the instance; records its field's name and id, and tells
  // the instance its node id.
  int addField(FieldInstance* instance, int parentId);
  // A leaf for each instance in turn, as addField would add them: the id
  // of the last, or -1 (adding stops) at the first that cannot be added.
  int addFields(std::span<FieldInstance> instances, int parentId);
  // The node where adding continues after the node's group is finished.
  int closeGroup(int nodeId);

  // Searching. Every n counts from 0; an n below 1 counts as 0.
  // The n-th leaf of the field from startId on, not counting used nodes.
  int findById(int fieldId, int n, int startId);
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
  int markGroupUsed(int nodeId);
  // The instance of a leaf, which becomes its field's last-taken leaf;
  // null for a group or an unknown id.
  FieldInstance* takeInstance(int nodeId);
  // findById from the first node, then takeInstance of the leaf found, in
  // one call: the output mapping finds most fields' input so. The leaf's
  // id goes to nodeId, or -1 with null when there is none.
  FieldInstance* takeNthLeaf(int fieldId, int n, int& nodeId);

  // Value texts of the formatter's field look-ups (the instance found is
  // taken); null when nothing is found. A text lives until clear(), or
  // until its instance goes when that is sooner.
  const char* getFieldAscii(const char* name, int n);
  const char* getFieldAscii(int fieldId, int n);
  const char* getFieldAsciiByTag(const char* tag, int n);

  // Deletes every node but the root and forgets what was taken; the next
  // node gets id 1. The name index is kept.
  void clear();
  // What clear() does, for a caller that builds the tree again from the
  // same messages, emptied and parsed anew: the nodes are kept, and the
  // next build takes each kept node that matches what it adds (the same
  // kind, group, name or instance and definition, at the same id) instead
  // of making it again. At the first node that differs, the kept nodes from
  // there on are dropped and the build goes on as after clear(). The build
  // ends with finishBuild() before the tree is searched. The instances of
  // the tree must still exist.
  void clearKeepingNodes();
  // Ends a build after clearKeepingNodes(): kept nodes that were not taken
  // again are dropped. After any other build it only marks the build
  // complete, which clearKeepingNodes() needs to keep its nodes.
  void finishBuild();

  // The node of an id; null for an id that names no node.
  FieldTreeNode* node(int id) const { return id < 0 || id > highestId() ? nullptr : nodes_[id]; }
  int highestId() const { return static_cast<int>(nodes_.size()) - 1; }

  // The code and routine name of the last user-type validation step.
  int validationResult() const { return validationResult_; }
  const char* validationName() const { return validationName_; }
  void setValidationResult(int code, const char* routineName);

 private:
  // The group under which a child of parentId goes; null when none.
  FieldTreeNode* parentFor(int parentId) const;

  int append(FieldTreeNode* node);
  // What addField and addFields do for each instance: its leaf, last in
  // the group, which follows `previous` when that is the group's last
  // child; null when the instance has no definition.
  FieldTreeLeaf* addLeaf(FieldInstance& instance, FieldTreeGroup& group, FieldTreeNode* previous);
  // Records the name of a field id met for the first time.
  void recordName(const char* name, int fieldId);
  int leafFieldId(const FieldTreeNode* node) const;
  int inGroup(int nodeId, int groupId) const;
  const char* takeValueText(int nodeId);
  // What takeValueText(leafOf(fieldId, n, 0)) gives.
  const char* takeLeafText(int fieldId, int n);
  // The value text of the leaf's instance: the copy kept for the leaf, or
  // one made now.
  const char* valueTextOf(int nodeId, FieldInstance& instance);
  // What findById and takeInstance do, inline for the reads by name and id.
  int leafOf(int fieldId, int n, int startId) const;
  FieldInstance* take(int nodeId);
  // What takeNthLeaf does after its search, inline for the reads by name
  // and id.
  FieldInstance* takeLeaf(int fieldId, int nodeId);
  // Records the node as the field's last-taken leaf.
  void recordTaken(int fieldId, int nodeId);
  // Makes room in lastTaken_ for the field id.
  void growLastTaken(int fieldId);
  // Takes the kept node with the next id again when it is a group of that
  // parent, name and repeat flag: true; else ends the replay.
  bool replayGroup(const FieldTreeGroup* parent, const char* name, int repeatFlag);
  // Takes kept leaves again for the instances in turn, while they are
  // leaves of the group for the same instance and definition; ends the
  // replay at the first that is not. The number taken.
  std::size_t replayLeaves(std::span<FieldInstance> instances, const FieldTreeGroup& group);
  // Ends the replay: the kept nodes from the next id on are dropped.
  void stopReplay();
  // Forgets what the reads of the last message took and made.
  void forgetReads();
  // Lists the tree's nodes in kept_: false, with nothing listed, when
  // there is no memory for the list.
  bool keepNodes();

  FieldNameIndex names_;
  // Answers the reads by name as names_ would, in one probe of a table
  // hashed over the whole name.
  FieldIdsByName idsByName_;
  FieldTreeGroup root_;
  // The nodes below the root live in the arena, which keeps its first
  // blocks between messages: adding a field allocates nothing once the
  // formatter has parsed a message of that size.
  BlockArena arena_;
  // The value texts copied for the reads live apart from the nodes, so
  // that the nodes can be kept while the texts go with every message.
  BlockArena textArena_;
  // Every node by id (the root is node 0); emptied, not dropped, between
  // messages to keep its storage.
  std::vector<FieldTreeNode*> nodes_;
  // The leaves of each field id in node order, so that a search by field
  // visits only that field's instances instead of every node. The lists are
  // emptied, not dropped, between messages to keep their storage.
  FieldLeafIndex leavesByField_;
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
  // instance, nor frees one with every message. Null = none kept; emptied,
  // not dropped, between messages.
  std::vector<const char*> valueTexts_;
  // The nodes of the last build by id, kept by clearKeepingNodes() for the
  // next, each leaf with the definition its instance had (the instance is
  // emptied and parsed again in between); empty when none are kept. A
  // build that takes them all again, and no more, leaves the list as it
  // is. Only a tree of at most kMaxKeptNodes nodes is kept, so the list
  // stays small.
  struct KeptNode {
    FieldTreeNode* node;
    const InputFieldDef* definition;  // null for a group
  };
  static constexpr int kMaxKeptNodes = 1024;
  std::vector<KeptNode> kept_;
  // Whether the build takes kept nodes again (from clearKeepingNodes() to
  // the first node that differs or finishBuild()).
  bool replaying_ = false;
  // Whether the arena holds nodes of a replay that were dropped: the next
  // clearKeepingNodes() clears instead, so that they do not pile up.
  bool dropped_ = false;
  // Whether the last build ended with finishBuild(): only then are all its
  // instances known to exist for clearKeepingNodes() to read.
  bool finished_ = false;
  // Whether markGroupUsed has flagged any node since the tree was cleared;
  // until then a search by field id need not look at the flags. Nodes are
  // flagged only through markGroupUsed.
  bool anyUsed_ = false;
  int validationResult_ = 0;
  char validationName_[kValidationNameSize] = {};
};

inline int FieldInstanceTree::leafOf(int fieldId, int n, int startId) const {
  const std::vector<int>* leaves = leavesByField_.find(fieldId);
  if (leaves == nullptr) return -1;
  const std::vector<int>& ids = *leaves;
  int remaining = n < 1 ? 0 : n;
  // Leaves are nodes 1 and up: a search from the start, as every read by
  // name or id is, begins at the first leaf without looking for it, and
  // while no node is used the n-th leaf is the answer without a visit.
  if (startId < 1 && !anyUsed_) return remaining < static_cast<int>(ids.size()) ? ids[remaining] : -1;
  auto id = startId < 1 ? ids.begin() : std::lower_bound(ids.begin(), ids.end(), startId);
  for (; id != ids.end(); ++id) {
    if (nodes_[*id]->isUsed()) continue;
    if (remaining-- == 0) return *id;
  }
  return -1;
}

inline void FieldInstanceTree::recordTaken(int fieldId, int nodeId) {
  if (fieldId < 0) return;
  if (fieldId >= static_cast<int>(lastTaken_.size())) growLastTaken(fieldId);
  lastTaken_[fieldId] = {readRound_, nodeId};
}

// The reads by field know it: a leaf on its list holds an instance of it,
// so taking it needs none of take()'s checks, nor a look at the instance's
// definition for its field id.
inline FieldInstance* FieldInstanceTree::takeLeaf(int fieldId, int nodeId) {
  recordTaken(fieldId, nodeId);
  return static_cast<FieldTreeLeaf*>(nodes_[nodeId])->leafInstance();
}

// Inline: the output mapping finds most fields' input through it.
inline FieldInstance* FieldInstanceTree::takeNthLeaf(int fieldId, int n, int& nodeId) {
  nodeId = leafOf(fieldId, n, 0);
  return nodeId == -1 ? nullptr : takeLeaf(fieldId, nodeId);
}

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDINSTANCETREE_H_
