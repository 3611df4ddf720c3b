// FieldTreeReplay: building the field instance tree again on the nodes of
// the last build.
//
// A formatter parses message after message in the same message objects,
// emptied in between, and most messages have the fields of the last. So
// the tree keeps its nodes (keep()), and the next build takes each kept
// node again that matches what it adds instead of making it anew. A kept
// node is known by its id and, for a leaf, the definition its instance
// had: a group matches a group of the same parent, name and repeat flag at
// the same id; a leaf matches an instance of the same definition in the
// same group at the same id, and then stands for that instance. Nothing of
// the instances of the last build is read again: they may be gone. At the
// first node that differs the kept nodes from there on are dropped and the
// build goes on making nodes.
//
// The states of the tree's builds:
//
//   kBuilding   a build that makes its nodes (after clear(), or after the
//               kept nodes ran out with none dropped);
//   kReplaying  a build that takes kept nodes again;
//   kFinished   a build ended by finish(), none of its nodes dropped: the
//               only state whose nodes keep() takes;
//   kSpoilt     a build, ended or not, that dropped kept nodes: they stay
//               in their slots, unlinked, until nodes are added at their
//               ids; such a build is not kept, and the next starts from a
//               cleared tree.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDTREEREPLAY_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDTREEREPLAY_H_

#include <cstddef>
#include <span>
#include <vector>

#include "formatter/src/parse/FieldNodeStore.h"

class FieldInstance;
class FieldLeafIndex;
class InputFieldDef;

class FieldTreeReplay {
 public:
  enum class State { kBuilding, kReplaying, kFinished, kSpoilt };
  // Only a tree of at most this many nodes is kept, so the list of kept
  // nodes stays small.
  static constexpr int kMaxKeptNodes = 1024;

  State state() const { return state_; }
  bool replaying() const { return state_ == State::kReplaying; }

  // Keeps the nodes of a finished build for the next, which replays them:
  // true. False, with nothing kept, for a build not finished (an
  // allocation failed on the way, and its instances may be gone), one that
  // dropped nodes, a tree too large, or no memory for the list; the tree
  // is then cleared.
  bool keep(const FieldNodeStore& store);
  // The kept node with the store's next id taken again, when it is a group
  // of that parent, name and repeat flag: true. Else the replay ends.
  bool readdGroup(FieldNodeStore& store, FieldLeafIndex& leaves, const FieldTreeGroup* parent, const char* name,
                  bool repeat);
  // Takes kept leaves again for the instances in turn, while each is a
  // leaf of the group, at the store's next id, of the instance's
  // definition; the leaf then holds the instance, which learns its id. The
  // replay ends at the first that is not. The number taken.
  std::size_t readdLeaves(FieldNodeStore& store, FieldLeafIndex& leaves, std::span<FieldInstance> instances,
                          const FieldTreeGroup& group);
  // Ends the build: the replay's kept nodes that were not taken again are
  // dropped.
  void finish(FieldNodeStore& store, FieldLeafIndex& leaves);
  // Forgets the kept nodes: the tree was cleared.
  void reset();

 private:
  // Ends the replay at the store's next id: the kept nodes from there on
  // are dropped from the store's links and the leaf lists.
  void stop(FieldNodeStore& store, FieldLeafIndex& leaves);

  // The node of each id of the last build, with the definition of a
  // leaf's instance (null for a group). A build that takes them all again,
  // and no more, leaves the list as it is.
  struct KeptNode {
    FieldTreeNode* node;
    const InputFieldDef* definition;
  };
  std::vector<KeptNode> kept_;
  State state_ = State::kBuilding;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDTREEREPLAY_H_
