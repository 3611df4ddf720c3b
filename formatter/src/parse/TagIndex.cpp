#include "formatter/src/parse/TagIndex.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "formatter/src/base/LiteralKey.h"

TagIndex::TagIndex(const LiteralKeyList& literals) {
  sorted_.reserve(static_cast<size_t>(literals.count()));
  for (int i = 0; i < literals.count(); ++i) {
    const LiteralKey* key = literals.at(i);
    if (key->length() > 0) sorted_.push_back({reinterpret_cast<const unsigned char*>(key->bytes()), key->length(), i});
  }
  // Byte order, a literal before the longer ones it begins.
  std::sort(sorted_.begin(), sorted_.end(), [](const Entry& a, const Entry& b) {
    const int common = std::min(a.length, b.length);
    const int order = std::memcmp(a.bytes, b.bytes, static_cast<size_t>(common));
    return order != 0 ? order < 0 : a.length < b.length;
  });
}

int TagIndex::lengthAt(const char* p, const char* end, SearchCount* searches) const {
  const auto* text = reinterpret_cast<const unsigned char*>(p);
  const long long room = end - p;
  // The run [first, last) of literals that begin with the depth bytes
  // compared so far.
  size_t first = 0;
  size_t last = sorted_.size();
  int found = 0;
  int foundOrder = INT_MAX;
  long long compared = 0;
  for (int depth = 0; first < last; ++depth) {
    // A literal as long as the bytes compared stands there in full; it
    // sorts first in the run.
    while (first < last && sorted_[first].length == depth) {
      if (sorted_[first].order < foundOrder) {
        found = depth;
        foundOrder = sorted_[first].order;
      }
      ++first;
    }
    if (first == last) break;
    if (depth >= room) break;
    const unsigned char byte = text[depth];
    ++compared;
    if (sorted_[first].bytes[depth] == sorted_[last - 1].bytes[depth]) {
      if (sorted_[first].bytes[depth] != byte) break;
      continue;
    }
    // The run differs at this byte: cut it to the literals with the
    // message's byte there.
    auto below = [&](const Entry& entry, unsigned char value) {
      ++compared;
      return entry.bytes[depth] < value;
    };
    auto above = [&](unsigned char value, const Entry& entry) {
      ++compared;
      return value < entry.bytes[depth];
    };
    first = static_cast<size_t>(std::lower_bound(sorted_.begin() + static_cast<long>(first),
                                                 sorted_.begin() + static_cast<long>(last), byte, below) -
                                sorted_.begin());
    last = static_cast<size_t>(std::upper_bound(sorted_.begin() + static_cast<long>(first),
                                                sorted_.begin() + static_cast<long>(last), byte, above) -
                               sorted_.begin());
  }
  if (searches != nullptr) searches->bytes += compared;
  return found;
}
