// TagIndex: the leading literals of a tagged message's components, sorted
// by their bytes, so that finding which of them stands at a position costs
// about one comparison for each byte of the longest one that matches there,
// not one comparison for each literal.
//
// The literals that share the bytes compared so far are one run of the
// sorted list. Each next byte of the message narrows the run: when the
// run's first and last literal have the same byte there, every literal of
// the run does, and one comparison settles it; else the run is cut by
// binary search. A literal that ends where the run stands is a match; of
// the matches, the first in list order wins, as when the literals are
// tried one after another.
#ifndef ZQ_FORMATTER_SRC_PARSE_TAGINDEX_H_
#define ZQ_FORMATTER_SRC_PARSE_TAGINDEX_H_

#include <cstddef>
#include <vector>

#include "formatter/src/parse/SearchCount.h"

class LiteralKeyList;

class TagIndex {
 public:
  // The literals of the list (those of length 0 match nowhere); the list
  // must outlive the index.
  explicit TagIndex(const LiteralKeyList& literals);

  // The length of the first literal in list order that stands in full at
  // p, before end; 0 when none does. Each message byte compared is counted
  // in searches (when there is a count).
  int lengthAt(const char* p, const char* end, SearchCount* searches) const;
  // Whether no literal can stand anywhere.
  bool empty() const { return sorted_.empty(); }

 private:
  struct Entry {
    const unsigned char* bytes;
    int length;
    int order;  // the literal's place in the list
  };
  // The first entry of [low, high), a run sorted by the byte at depth,
  // whose byte there is not below `byte` (past: is above it); each
  // comparison counted in compared.
  static size_t cut(const Entry* entries, size_t low, size_t high, long long depth, unsigned char byte, bool past,
                    long long& compared);

  std::vector<Entry> sorted_;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_TAGINDEX_H_
