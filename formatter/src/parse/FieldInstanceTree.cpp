#include "formatter/src/parse/FieldInstanceTree.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/parse/FieldTreeNode.h"

namespace {

constexpr int kRootId = 0;
constexpr int kLastTakenSlack = 8;
// The longest value text copied into the arena; longer ones are the
// instance's own.
constexpr int kLongestKeptText = 256;

const InputFieldDef* leafDefinition(const FieldTreeNode* node) {
  const FieldInstance* instance = node != nullptr ? node->instance() : nullptr;
  return instance != nullptr ? instance->definition() : nullptr;
}

// The first id a "next after nodeId" search looks at.
int idAfter(int nodeId) { return nodeId < 1 ? 1 : nodeId + 1; }

}  // namespace

FieldInstanceTree::FieldInstanceTree() : root_(kRootId, nullptr, "ROOT") { nodes_.push_back(&root_); }

FieldInstanceTree::~FieldInstanceTree() { clear(); }

// Building and the reads by name go through the few functions defined
// inline here: the library is position-independent code, where the
// compiler inlines a function into its callers only when it is inline.
inline FieldTreeNode* FieldInstanceTree::parentFor(int parentId) const {
  return parentId == -1 ? nodes_[kRootId] : node(parentId);
}

inline int FieldInstanceTree::append(FieldTreeNode* child) {
  FieldTreeNode* newest = nodes_.back();
  nodes_.push_back(child);
  child->parent()->addChild(child, newest);
  return highestId();
}

int FieldInstanceTree::openGroup(const char* name, int parentId, int repeatFlag) {
  FieldTreeNode* parent = parentFor(parentId);
  if (parent == nullptr) return -1;
  if (replaying_ && replayGroup(parent->childGroup(), name, repeatFlag)) return highestId();
  auto* group = arena_.make<FieldTreeGroup>(highestId() + 1, parent->childGroup(), name);
  if (repeatFlag != 0) group->setRepeatFlag();
  return append(group);
}

inline FieldTreeLeaf* FieldInstanceTree::addLeaf(FieldInstance& instance, FieldTreeGroup& group,
                                                 FieldTreeNode* previous) {
  const InputFieldDef* definition = instance.definition();
  if (definition == nullptr) return nullptr;
  std::vector<int>* leaves = leavesByField_.find(definition->fieldId);
  if (leaves == nullptr) {
    // The name index keeps the first name of an id and never forgets one,
    // so only a field id met for the first time has anything to record.
    recordName(definition->fieldName, definition->fieldId);
    leaves = &leavesByField_.listOf(definition->fieldId);
  }
  const int id = highestId() + 1;
  auto* leaf = arena_.make<FieldTreeLeaf>(id, &group, &instance);
  if (previous != nullptr) {
    nodes_.push_back(leaf);
    previous->setNextSibling(leaf);
  } else {
    append(leaf);
  }
  leaves->push_back(id);
  instance.setNodeId(id);
  return leaf;
}

int FieldInstanceTree::addField(FieldInstance* instance, int parentId) {
  return instance != nullptr ? addFields(std::span(instance, 1), parentId) : -1;
}

// A message adds all its fields here in one call, which finds their group
// once. Each leaf after the first is the group's last child so far and
// follows the leaf before it.
int FieldInstanceTree::addFields(std::span<FieldInstance> instances, int parentId) {
  FieldTreeNode* parent = parentFor(parentId);
  if (parent == nullptr) return -1;
  FieldTreeGroup& group = *parent->childGroup();
  const std::size_t replayed = replaying_ ? replayLeaves(instances, group) : 0;
  // A leaf taken again is the group's last child so far.
  auto* previous = replayed > 0 ? static_cast<FieldTreeLeaf*>(nodes_.back()) : nullptr;
  for (FieldInstance& instance : instances.subspan(replayed)) {
    previous = addLeaf(instance, group, previous);
    if (previous == nullptr) return -1;
  }
  return previous != nullptr ? previous->id() : -1;
}

// ---- Building again on the kept nodes ----------------------------------

bool FieldInstanceTree::replayGroup(const FieldTreeGroup* parent, const char* name, int repeatFlag) {
  const auto id = nodes_.size();
  if (id < kept_.size()) {
    FieldTreeNode* kept = kept_[id].node;
    if (!kept->isLeaf() && kept->parent() == parent && static_cast<FieldTreeGroup*>(kept)->groupName() == name &&
        kept->isRepeatGroup() == (repeatFlag != 0)) {
      nodes_.push_back(kept);
      return true;
    }
  }
  stopReplay();
  return false;
}

std::size_t FieldInstanceTree::replayLeaves(std::span<FieldInstance> instances, const FieldTreeGroup& group) {
  const std::size_t first = nodes_.size();
  const std::size_t room = first < kept_.size() ? kept_.size() - first : 0;
  const std::size_t count = std::min(instances.size(), room);
  const KeptNode* kept = kept_.data() + first;
  std::size_t taken = 0;
  for (; taken < count; ++taken) {
    // A kept definition marks a leaf; its instance is where this one is.
    const KeptNode& leaf = kept[taken];
    FieldInstance& instance = instances[taken];
    if (leaf.definition == nullptr || leaf.definition != instance.definition() || leaf.node->parent() != &group ||
        leaf.node->instance() != &instance) {
      break;
    }
    nodes_.push_back(leaf.node);
    instance.setNodeId(static_cast<int>(first + taken));
  }
  if (taken < instances.size()) stopReplay();
  return taken;
}

void FieldInstanceTree::stopReplay() {
  replaying_ = false;
  const auto next = nodes_.size();
  // Every kept node taken again, and nothing more: the list still tells
  // the tree's nodes for the next clearKeepingNodes().
  if (next == kept_.size()) return;
  if (next < kept_.size()) {
    // The nodes taken again are the kept ones before `next`, built depth
    // first: only the newest and its ancestors can have a next sibling
    // from `next` on, and only the newest, when a group, a first child
    // there.
    FieldTreeNode* newest = nodes_.back();
    if (!newest->isLeaf()) static_cast<FieldTreeGroup*>(newest)->forgetChildren();
    for (FieldTreeNode* n = newest; n != nullptr; n = n->parent()) n->setNextSibling(nullptr);
    leavesByField_.dropFrom(static_cast<int>(next));
    dropped_ = true;
  }
  kept_.clear();
}

void FieldInstanceTree::finishBuild() {
  if (replaying_) stopReplay();
  finished_ = true;
}

void FieldInstanceTree::recordName(const char* name, int fieldId) {
  // Only an entry the index makes anew can change what a name reads as;
  // an id it knows already (its first add ran out of memory further on)
  // keeps the answers both give.
  if (name == nullptr || names_.nameOf(fieldId) != nullptr) return;
  if (names_.add(name, fieldId)) idsByName_.record(name, fieldId);
}

int FieldInstanceTree::closeGroup(int nodeId) {
  const FieldTreeNode* n = node(nodeId);
  return n != nullptr ? n->closeTarget() : -1;
}

int FieldInstanceTree::findById(int fieldId, int n, int startId) { return leafOf(fieldId, n, startId); }

// A leaf without tag text never matches: an empty tag is no key.
int FieldInstanceTree::findByTag(const char* tag, int n, int startId) {
  if (tag == nullptr) return -1;
  std::size_t tagLength = std::strlen(tag);
  int remaining = n < 1 ? 0 : n;
  for (int id = startId < 0 ? 0 : startId; id <= highestId(); ++id) {
    FieldInstance* instance = nodes_[id]->instance();
    if (instance == nullptr) continue;
    const char* text = instance->getTagAscii();
    int length = instance->getTagAsciiLength();
    if (text == nullptr || length < 1 || static_cast<std::size_t>(length) > tagLength) continue;
    if (std::memcmp(text, tag, length) != 0) continue;
    if (remaining-- == 0) return id;
  }
  return -1;
}

const char* FieldInstanceTree::fieldNameById(int fieldId) const { return names_.nameOf(fieldId); }

int FieldInstanceTree::wasTaken(int fieldId) const {
  if (fieldId < 0 || fieldId >= static_cast<int>(lastTaken_.size())) return 0;
  const Taken& taken = lastTaken_[fieldId];
  return taken.round == readRound_ && taken.nodeId != 0 ? 1 : 0;
}

int FieldInstanceTree::takenOrFirst(int fieldId) {
  if (wasTaken(fieldId)) return lastTaken_[fieldId].nodeId;
  return findById(fieldId, 0, 0);
}

int FieldInstanceTree::findNext(int fieldId, int nodeId) { return findById(fieldId, 0, idAfter(nodeId)); }

// 1 when the group is an ancestor of the node below the root.
int FieldInstanceTree::inGroup(int nodeId, int groupId) const {
  for (const FieldTreeNode* up = node(nodeId)->parent(); up != nullptr && up->id() != kRootId; up = up->parent()) {
    if (up->id() == groupId) return 1;
  }
  return 0;
}

int FieldInstanceTree::findNextInGroupOf(int fieldId, int nodeId, int anchorId) {
  const FieldTreeNode* anchor = node(anchorId);
  int group = anchor != nullptr ? anchor->repeatGroupId() : kRootId;
  for (int start = idAfter(nodeId); start <= highestId();) {
    int found = findById(fieldId, 0, start);
    if (found == -1 || anchorId == -1) return found;
    if (inGroup(found, group)) return found;
    start = found + 1;
  }
  return -1;
}

int FieldInstanceTree::findInEnclosingGroups(int fieldId, int nodeId) {
  const FieldTreeNode* start = node(nodeId);
  if (start == nullptr) return -1;
  const FieldTreeNode* repeatGroup = node(start->repeatGroupId());
  if (repeatGroup == nullptr || repeatGroup->id() == kRootId) return -1;
  int excluded = 0;
  for (const FieldTreeNode* q = node(repeatGroup->closeTarget()); q != nullptr && q->id() != kRootId; q = q->parent()) {
    int found = q->findInSubtree(fieldId, excluded, 1);
    if (found != -1) return found;
    excluded = q->id();
  }
  return -1;
}

int FieldInstanceTree::findInRepeatGroup(int fieldId, int nodeId) {
  const FieldTreeNode* start = node(nodeId);
  if (start == nullptr) return -1;
  return node(start->repeatGroupId())->findInSubtree(fieldId, 0, 1);
}

int FieldInstanceTree::markGroupUsed(int nodeId) {
  FieldTreeNode* n = node(nodeId);
  if (n == nullptr) return -1;
  anyUsed_ = true;
  return n->markGroupUsed();
}

FieldInstance* FieldInstanceTree::takeInstance(int nodeId) { return take(nodeId); }

inline FieldInstance* FieldInstanceTree::take(int nodeId) {
  FieldTreeNode* n = node(nodeId);
  FieldInstance* instance = n != nullptr ? n->instance() : nullptr;
  const InputFieldDef* definition = leafDefinition(n);
  if (definition != nullptr) recordTaken(definition->fieldId, nodeId);
  return instance;
}

// Kept out of line: the table grows only for an id it has not met, and
// the growth inlined into the reads would make each save registers for it.
[[gnu::noinline]] void FieldInstanceTree::growLastTaken(int fieldId) { lastTaken_.resize(fieldId + kLastTakenSlack); }

inline const char* FieldInstanceTree::takeValueText(int nodeId) {
  FieldInstance* instance = take(nodeId);
  return instance != nullptr ? valueTextOf(nodeId, *instance) : nullptr;
}

inline const char* FieldInstanceTree::takeLeafText(int fieldId, int n) {
  const int nodeId = leafOf(fieldId, n, 0);
  return nodeId == -1 ? nullptr : valueTextOf(nodeId, *takeLeaf(fieldId, nodeId));
}

inline const char* FieldInstanceTree::valueTextOf(int nodeId, FieldInstance& instance) {
  const auto slot = static_cast<std::size_t>(nodeId);
  if (slot < valueTexts_.size() && valueTexts_[slot] != nullptr) return valueTexts_[slot];
  const char* text = instance.plainTextIn(textArena_, kLongestKeptText);
  if (text == nullptr) return instance.getAsciiValue();
  if (slot >= valueTexts_.size()) valueTexts_.resize(nodes_.size(), nullptr);
  valueTexts_[slot] = text;
  return text;
}

const char* FieldInstanceTree::getFieldAscii(const char* name, int n) {
  int fieldId = fieldIdByName(name);
  return fieldId == -1 ? nullptr : takeLeafText(fieldId, n);
}

const char* FieldInstanceTree::getFieldAscii(int fieldId, int n) { return takeLeafText(fieldId, n); }

const char* FieldInstanceTree::getFieldAsciiByTag(const char* tag, int n) {
  return takeValueText(findByTag(tag, n, 0));
}

void FieldInstanceTree::clear() {
  nodes_.resize(1);
  arena_.reset();
  leavesByField_.clearLists();
  root_.forgetChildren();
  kept_.clear();
  replaying_ = false;
  dropped_ = false;
  finished_ = false;
  forgetReads();
}

void FieldInstanceTree::forgetReads() {
  anyUsed_ = false;
  // A new round leaves the entries taken before it standing for none. Only
  // when the rounds wrap round are the entries cleared, so that no old
  // stamp matches again.
  if (++readRound_ == 0) {
    std::fill(lastTaken_.begin(), lastTaken_.end(), Taken{});
    readRound_ = 1;
  }
  valueTexts_.clear();
  textArena_.reset();
}

void FieldInstanceTree::clearKeepingNodes() {
  // A build that did not finish (an allocation failed on the way) may
  // have instances that are gone: its nodes are not looked at.
  if (!finished_ || dropped_ || highestId() > kMaxKeptNodes) return clear();
  if (kept_.size() != nodes_.size() && !keepNodes()) return clear();
  if (anyUsed_) {
    for (FieldTreeNode* node : nodes_) node->clearUsed();
  }
  // The leaf lists stay as they are: a build that takes every kept node
  // again makes the same.
  nodes_.resize(1);
  forgetReads();
  replaying_ = true;
  finished_ = false;
}

bool FieldInstanceTree::keepNodes() {
  // The formatter resets after running out of memory: this must not throw.
  try {
    kept_.resize(nodes_.size());
  } catch (const std::bad_alloc&) {
    kept_.clear();
    return false;
  }
  for (std::size_t id = 0; id < nodes_.size(); ++id) {
    const FieldInstance* instance = nodes_[id]->instance();
    kept_[id] = {nodes_[id], instance != nullptr ? instance->definition() : nullptr};
  }
  return true;
}

void FieldInstanceTree::setValidationResult(int code, const char* routineName) {
  validationResult_ = code;
  std::size_t n = routineName != nullptr ? strnlen(routineName, kValidationNameSize - 1) : 0;
  if (n > 0) std::memcpy(validationName_, routineName, n);
  validationName_[n] = '\0';
}
