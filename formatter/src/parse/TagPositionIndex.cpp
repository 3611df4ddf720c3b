#include "formatter/src/parse/TagPositionIndex.h"

#include <algorithm>

#include "formatter/src/parse/TagIndex.h"

namespace {

bool spent(const SearchCount* searches) { return searches != nullptr && searches->spent(); }

}  // namespace

bool TagPositionIndex::next(const char* p, SearchCount* searches, Tag& tag) {
  tag = {end_, 0};
  if (p >= end_ || tags_.empty()) return true;
  if (low_ == nullptr) low_ = high_ = p;
  // Before the stretch: back from its start, so that it stays whole when
  // the search stops on the way.
  while (low_ > p) {
    if (spent(searches)) return false;
    --low_;
    const int length = tags_.lengthAt(low_, end_, searches);
    if (length == 0) continue;
    places_.push_front({low_, length});
    ++last_;
  }
  const size_t found = firstFrom(p);
  if (found < places_.size()) {
    last_ = found;
    tag = places_[found];
    return true;
  }
  // Past the stretch: on from its end, through any bytes before p.
  while (high_ < end_) {
    if (spent(searches)) return false;
    const char* at = high_++;
    const int length = tags_.lengthAt(at, end_, searches);
    if (length == 0) continue;
    places_.push_back({at, length});
    if (at >= p) {
      last_ = places_.size() - 1;
      tag = places_.back();
      return true;
    }
  }
  return true;
}

size_t TagPositionIndex::firstFrom(const char* p) const {
  // A walk asks next from just past the place it was last given: the
  // answer is that place's successor, or a place past the stretch, each
  // found without a search.
  if (places_.empty() || places_.back().at < p) return places_.size();
  const auto from = [&](size_t i) {
    return i < places_.size() && places_[i].at >= p && (i == 0 || places_[i - 1].at < p);
  };
  if (from(last_)) return last_;
  if (from(last_ + 1)) return last_ + 1;
  const auto found =
      std::lower_bound(places_.begin(), places_.end(), p, [](const Tag& place, const char* q) { return place.at < q; });
  return static_cast<size_t>(found - places_.begin());
}
