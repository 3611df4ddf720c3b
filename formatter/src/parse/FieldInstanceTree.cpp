#include "formatter/src/parse/FieldInstanceTree.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kRootId = FieldNodeStore::kRootId;
constexpr int kLastTakenSlack = 8;
// The longest value text copied into the arena; longer ones are the
// instance's own.
constexpr int kLongestKeptText = 256;
// The most entries of value texts kept for the next message: one for each
// node the store keeps room for.
constexpr std::size_t kMostKeptTextEntries = FieldNodeStore::kMostKeptBytes / FieldNodeStore::kNodeBytes;

// The first id a "next after nodeId" search looks at.
int idAfter(int nodeId) { return nodeId < 1 ? 1 : nodeId + 1; }

}  // namespace

FieldInstanceTree::FieldInstanceTree() = default;

FieldInstanceTree::~FieldInstanceTree() { clear(); }

inline FieldTreeGroup* FieldInstanceTree::parentFor(int parentId) const {
  FieldTreeNode* parent = parentId == -1 ? node(kRootId) : node(parentId);
  return parent != nullptr ? parent->childGroup() : nullptr;
}

int FieldInstanceTree::openGroup(const char* name, int parentId, int repeatFlag) {
  FieldTreeGroup* parent = parentFor(parentId);
  if (parent == nullptr) return -1;
  if (replay_.replaying() && replay_.readdGroup(store_, leavesByField_, parent, name, repeatFlag != 0)) {
    return highestId();
  }
  return store_.addGroup(parent, name, repeatFlag != 0);
}

inline FieldTreeLeaf* FieldInstanceTree::addLeaf(FieldInstance& instance, FieldTreeGroup& group,
                                                 FieldTreeNode* previous) {
  const InputFieldDef* definition = instance.definition();
  if (definition == nullptr) return nullptr;
  LeafIdList* leaves = leavesByField_.find(definition->fieldId);
  if (leaves == nullptr) {
    // The name index keeps the first name of an id and never forgets one,
    // so only a field id met for the first time has anything to record.
    recordName(definition->fieldName, definition->fieldId);
    leaves = &leavesByField_.listOf(definition->fieldId);
  }
  FieldTreeLeaf* leaf = store_.addLeaf(group, &instance, previous);
  if (leaf == nullptr) return nullptr;
  leaves->push_back(leaf->id());
  return leaf;
}

int FieldInstanceTree::addField(FieldInstance* instance, int parentId) {
  return instance != nullptr ? addFields(std::span(instance, 1), parentId) : -1;
}

// A message adds all its fields here in one call, which finds their group
// once. Each leaf after the first is the group's last child so far and
// follows the leaf before it.
int FieldInstanceTree::addFields(std::span<FieldInstance> instances, int parentId) {
  FieldTreeGroup* group = parentFor(parentId);
  if (group == nullptr) return -1;
  const std::size_t readded = replay_.replaying() ? replay_.readdLeaves(store_, leavesByField_, instances, *group) : 0;
  // A leaf taken again is the group's last child so far.
  FieldTreeNode* previous = readded > 0 ? store_.newest() : nullptr;
  for (FieldInstance& instance : instances.subspan(readded)) {
    previous = addLeaf(instance, *group, previous);
    if (previous == nullptr) return -1;
  }
  return previous != nullptr ? previous->id() : -1;
}

void FieldInstanceTree::finishBuild() { replay_.finish(store_, leavesByField_); }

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

// A leaf without tag text never matches: an empty tag is no key.
int FieldInstanceTree::findByTag(const char* tag, int n, int startId) {
  if (tag == nullptr) return -1;
  std::size_t tagLength = std::strlen(tag);
  int remaining = n < 1 ? 0 : n;
  for (int id = startId < 0 ? 0 : startId; id <= highestId(); ++id) {
    FieldInstance* instance = store_.at(id).instance();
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

// Kept out of line: the table grows only for an id it has not met, and
// the growth inlined into the reads would make each save registers for it.
[[gnu::noinline]] void FieldInstanceTree::growLastTaken(int fieldId) { lastTaken_.resize(fieldId + kLastTakenSlack); }

inline const char* FieldInstanceTree::takeText(int nodeId) {
  FieldInstance* instance = takeInstance(nodeId);
  return instance != nullptr ? valueTextOf(nodeId, *instance) : nullptr;
}

inline const char* FieldInstanceTree::valueTextOf(int nodeId, FieldInstance& instance) {
  const auto slot = static_cast<std::size_t>(nodeId);
  if (slot < valueTexts_.size() && valueTexts_[slot] != nullptr) return valueTexts_[slot];
  const char* text = instance.plainTextIn(textArena_, kLongestKeptText);
  if (text == nullptr) return instance.getAsciiValue();
  if (slot >= valueTexts_.size()) valueTexts_.resize(highestId() + 1, nullptr);
  valueTexts_[slot] = text;
  return text;
}

inline const char* FieldInstanceTree::takeFieldText(int fieldId, int n) {
  const int nodeId = findById(fieldId, n, 0);
  return nodeId == -1 ? nullptr : valueTextOf(nodeId, *takeFoundLeaf(fieldId, nodeId));
}

const char* FieldInstanceTree::getFieldAscii(const char* name, int n) {
  int fieldId = fieldIdByName(name);
  return fieldId == -1 ? nullptr : takeFieldText(fieldId, n);
}

const char* FieldInstanceTree::getFieldAscii(int fieldId, int n) { return takeFieldText(fieldId, n); }

const char* FieldInstanceTree::getFieldAsciiByTag(const char* tag, int n) { return takeText(findByTag(tag, n, 0)); }

void FieldInstanceTree::clear() {
  store_.clear();
  leavesByField_.clearLists();
  spareRoom_ = true;
  replay_.reset();
  forgetReads();
}

void FieldInstanceTree::forgetReads() {
  // A new round leaves the entries taken before it standing for none. Only
  // when the rounds wrap round are the entries cleared, so that no old
  // stamp matches again.
  if (++readRound_ == 0) {
    std::fill(lastTaken_.begin(), lastTaken_.end(), Taken{});
    readRound_ = 1;
  }
  // The entries of a tree whose nodes are kept whole stay as they are.
  if (valueTexts_.capacity() > FieldTreeReplay::kMaxKeptNodes) trimValueTexts();
  valueTexts_.clear();
  textArena_.reset();
}

// Kept out of line: only a message of more nodes than a tree keeps whole
// comes here.
[[gnu::noinline]] void FieldInstanceTree::trimValueTexts() {
  // The entries stay for the next message as far as this one's reads
  // reached them, with room for as many again, and no further than the
  // nodes the store keeps blocks for.
  if (valueTexts_.capacity() > std::min(kMostKeptTextEntries, 2 * valueTexts_.size())) {
    std::vector<const char*>().swap(valueTexts_);
  }
}

void FieldInstanceTree::clearKeepingNodes() {
  if (!replay_.keep(store_)) return clear();
  // The leaf lists stay as they are: a build that takes every kept node
  // again makes the same. What a larger tree before this one left, which
  // this one does not fill, goes: blocks of nodes and chunks of leaf ids
  // can have grown past this tree's only before the last clear().
  store_.clearKeepingNodes();
  if (spareRoom_) {
    store_.dropSpareBlocks();
    leavesByField_.dropSpareChunks();
    spareRoom_ = false;
  }
  forgetReads();
}

void FieldInstanceTree::setValidationResult(int code, const char* routineName) {
  validationResult_ = code;
  std::size_t n = routineName != nullptr ? strnlen(routineName, kValidationNameSize - 1) : 0;
  if (n > 0) std::memcpy(validationName_, routineName, n);
  validationName_[n] = '\0';
}
