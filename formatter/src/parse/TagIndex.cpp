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

size_t TagIndex::cut(const Entry* entries, size_t low, size_t high, long long depth, unsigned char byte, bool past,
                     long long& compared) {
  // Written out rather than through the standard searches: where thousands
  // of literals part at every byte these loops are most of the work, and a
  // comparison that calls no function keeps an unoptimised build fast too.
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const unsigned char at = entries[middle].bytes[depth];
    ++compared;
    if (at < byte || (past && at == byte)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

int TagIndex::lengthAt(const char* p, const char* end, SearchCount* searches) const {
  const auto* text = reinterpret_cast<const unsigned char*>(p);
  const long long room = end - p;
  const Entry* entries = sorted_.data();
  // The run [first, last) of literals that begin with the depth bytes
  // compared so far.
  size_t first = 0;
  size_t last = sorted_.size();
  int found = 0;
  int foundOrder = INT_MAX;
  long long compared = 0;
  long long depth = 0;
  bool parted = false;
  while (first < last && !parted) {
    // A literal as long as the bytes compared stands there in full; it
    // sorts first in the run.
    while (first < last && entries[first].length == depth) {
      if (entries[first].order < foundOrder) {
        found = static_cast<int>(depth);
        foundOrder = entries[first].order;
      }
      ++first;
    }
    if (first == last || depth >= room) break;
    const unsigned char* low = entries[first].bytes;
    const unsigned char* high = entries[last - 1].bytes;
    if (low[depth] == high[depth]) {
      // Every literal of the run has the bytes its first and last have in
      // common, and none of them ends before the first does (a literal
      // sorts before the longer ones it begins): the message is walked
      // against them in one go, to where the two part, the first ends or
      // the message does.
      const long long stop = std::min(
          {static_cast<long long>(entries[first].length), static_cast<long long>(entries[last - 1].length), room});
      do {
        ++compared;
        parted = low[depth] != text[depth];
        if (parted) break;
        ++depth;
      } while (depth < stop && low[depth] == high[depth]);
      continue;
    }
    // The run differs at this byte: cut it to the literals with the
    // message's byte there.
    const unsigned char byte = text[depth];
    ++compared;
    first = cut(entries, first, last, depth, byte, false, compared);
    last = cut(entries, first, last, depth, byte, true, compared);
    ++depth;
  }
  if (searches != nullptr) searches->bytes += compared;
  return found;
}
