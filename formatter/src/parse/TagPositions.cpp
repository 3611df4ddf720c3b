/*
 * Extends the list of found places on demand, up to the one asked for.
 */
#include "formatter/src/parse/TagPositions.h"

bool TagPositions::has(int i) {
  if (i < 0) return false;
  while (static_cast<size_t>(i) >= found_.size() && next_ != nullptr) {
    TagPositionIndex::Tag tag{};
    if (!index_->next(next_, searches_, tag)) {
      // A spent search ends this walk for good; places found earlier stay.
      next_ = nullptr;
      break;
    }
    found_.push_back(tag.at);
    next_ = tag.length > 0 ? tag.at + tag.length : nullptr;
  }
  return static_cast<size_t>(i) < found_.size();
}
