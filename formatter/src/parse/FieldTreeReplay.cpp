#include "formatter/src/parse/FieldTreeReplay.h"

#include <algorithm>
#include <new>

#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/parse/FieldLeafIndex.h"

bool FieldTreeReplay::keep(const FieldNodeStore& store) {
  if (state_ != State::kFinished || store.highestId() > kMaxKeptNodes) return false;
  const auto count = static_cast<std::size_t>(store.nextId());
  if (kept_.size() != count) {
    // The formatter resets after running out of memory: this must not throw.
    try {
      kept_.resize(count);
    } catch (const std::bad_alloc&) {
      kept_.clear();
      return false;
    }
    for (std::size_t id = 0; id < count; ++id) {
      // The build finished, so its instances are there to be read.
      FieldTreeNode& node = store.at(static_cast<int>(id));
      const FieldInstance* instance = node.instance();
      kept_[id] = {&node, instance != nullptr ? instance->definition() : nullptr};
    }
  }
  state_ = State::kReplaying;
  return true;
}

bool FieldTreeReplay::readdGroup(FieldNodeStore& store, FieldLeafIndex& leaves, const FieldTreeGroup* parent,
                                 const char* name, bool repeat) {
  const auto id = static_cast<std::size_t>(store.nextId());
  if (id < kept_.size()) {
    FieldTreeNode* kept = kept_[id].node;
    if (!kept->isLeaf() && kept->parent() == parent && static_cast<FieldTreeGroup*>(kept)->groupName() == name &&
        kept->isRepeatGroup() == repeat) {
      store.readdNext();
      return true;
    }
  }
  stop(store, leaves);
  return false;
}

std::size_t FieldTreeReplay::readdLeaves(FieldNodeStore& store, FieldLeafIndex& leaves,
                                         std::span<FieldInstance> instances, const FieldTreeGroup& group) {
  const auto first = static_cast<std::size_t>(store.nextId());
  const std::size_t room = first < kept_.size() ? kept_.size() - first : 0;
  const std::size_t count = std::min(instances.size(), room);
  const KeptNode* kept = kept_.data() + first;
  // A leaf of the group lies as far after it as its id says.
  const auto groupDistance = static_cast<unsigned>(first - static_cast<std::size_t>(group.id()));
  std::size_t taken = 0;
  for (; taken < count; ++taken) {
    // A kept definition marks a leaf.
    const KeptNode& leaf = kept[taken];
    FieldInstance& instance = instances[taken];
    if (leaf.definition == nullptr || leaf.definition != instance.definition() ||
        static_cast<const FieldTreeLeaf*>(leaf.node)->groupDistance() != groupDistance + taken) {
      break;
    }
    static_cast<FieldTreeLeaf*>(leaf.node)->setLeafInstance(&instance);
    store.readdNext();
  }
  if (taken < instances.size()) stop(store, leaves);
  return taken;
}

void FieldTreeReplay::stop(FieldNodeStore& store, FieldLeafIndex& leaves) {
  const auto next = static_cast<std::size_t>(store.nextId());
  state_ = State::kBuilding;
  // Every kept node taken again, and nothing more: the list still tells
  // the tree's nodes for the next keep().
  if (next == kept_.size()) return;
  if (next < kept_.size()) {
    store.cutAfterNewest();
    leaves.dropFrom(static_cast<int>(next));
    state_ = State::kSpoilt;
  }
  kept_.clear();
}

void FieldTreeReplay::finish(FieldNodeStore& store, FieldLeafIndex& leaves) {
  if (state_ == State::kReplaying) stop(store, leaves);
  if (state_ == State::kBuilding) state_ = State::kFinished;
}

void FieldTreeReplay::reset() {
  kept_.clear();
  state_ = State::kBuilding;
}
