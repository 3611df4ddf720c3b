// SubstitutionPairList: the owned pairs of a substitution table, sorted by
// input literal so that a value is looked up by binary search.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_SUBSTITUTIONPAIRLIST_H_
#define ZQ_FORMATTER_SRC_CONTROLS_SUBSTITUTIONPAIRLIST_H_

#include <memory>
#include <vector>

#include "formatter/src/controls/SubstitutionPair.h"

class SubstitutionPairList {
 public:
  // Takes the pair; the list is unsorted afterwards.
  void append(std::unique_ptr<SubstitutionPair> pair);
  // Ascending by SubstitutionPair::compare; equal pairs are all kept.
  void sort();
  int isSorted() const { return sorted_; }

  // The index of the first pair whose input literal equals the bytes, or
  // -1. The list must be sorted.
  int find(const char* bytes, int length) const;

  int count() const { return static_cast<int>(pairs_.size()); }
  // Pair i, 0 <= i < count().
  const SubstitutionPair& at(int i) const { return *pairs_[i]; }
  void clear();

 private:
  std::vector<std::unique_ptr<SubstitutionPair>> pairs_;
  int sorted_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_SUBSTITUTIONPAIRLIST_H_
