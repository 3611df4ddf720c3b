/*
 * Keeps pairs in a vector that append fills, sort orders and find searches. The order of calls is
 * the caller's duty, as find does not look at the sorted flag.
 */
#include "formatter/src/controls/SubstitutionPairList.h"

#include <algorithm>

namespace {

bool pairBefore(const std::unique_ptr<SubstitutionPair>& a, const std::unique_ptr<SubstitutionPair>& b) {
  return a->compare(*b) < 0;
}

}  // namespace

void SubstitutionPairList::append(std::unique_ptr<SubstitutionPair> pair) {
  pairs_.push_back(std::move(pair));
  sorted_ = 0;
}

void SubstitutionPairList::sort() {
  // An empty list keeps its flag at 0, so isSorted() answers 0 even after sort.
  if (pairs_.empty()) return;
  std::sort(pairs_.begin(), pairs_.end(), pairBefore);
  sorted_ = 1;
}

int SubstitutionPairList::find(const char* bytes, int length) const {
  // A probe with an empty output is enough, since compare reads input literals only.
  const auto key = std::make_unique<SubstitutionPair>(length, 0, bytes, 0, 0, nullptr);
  auto found = std::lower_bound(pairs_.begin(), pairs_.end(), key, pairBefore);
  if (found == pairs_.end() || (*found)->compare(*key) != 0) return -1;
  return static_cast<int>(found - pairs_.begin());
}

void SubstitutionPairList::clear() {
  pairs_.clear();
  sorted_ = 0;
}
