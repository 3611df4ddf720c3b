// TagPositions: the places where a tagged message's literals stand, walked
// from the message's position: each literal found, the walk going on after
// it, then the end itself. The parts of the message ask for the places as
// they reach them, and each is found only then, through the message's
// TagPositionIndex: a record that takes a few places costs a few places,
// not a search of the rest of the message.
#ifndef ZQ_FORMATTER_SRC_PARSE_TAGPOSITIONS_H_
#define ZQ_FORMATTER_SRC_PARSE_TAGPOSITIONS_H_

#include <cstddef>
#include <vector>

#include "formatter/src/parse/TagPositionIndex.h"

class TagPositions {
 public:
  TagPositions(TagPositionIndex& index, const char* from, SearchCount* searches)
      : index_(&index), searches_(searches), next_(from) {}

  // Whether there is a place i (from 0), finding the places up to it. False
  // also when the search's allowance ran out before it was found.
  bool has(int i);
  // Place i; has(i) first.
  const char* operator[](int i) const { return found_[static_cast<size_t>(i)]; }

 private:
  TagPositionIndex* index_;
  SearchCount* searches_;
  std::vector<const char*> found_;
  const char* next_;  // where the walk goes on; null once it is over
};

#endif  // ZQ_FORMATTER_SRC_PARSE_TAGPOSITIONS_H_
