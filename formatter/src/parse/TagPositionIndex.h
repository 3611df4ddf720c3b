// TagPositionIndex: where the literals of one tagged format stand in one
// message, found once for the message and kept for the whole parse.
//
// A batch of tagged records is parsed record by record, and each record asks
// where the tags stand from its own position on. Searching the rest of the
// message afresh for each record would compare the rest of the message for
// every record; the index keeps every place where a literal stands in the
// stretch searched so far, so that each byte is looked at once for the
// whole parse, however many records ask.
//
// Which literal stands at a place depends on the place and the end alone
// (TagIndex::lengthAt), not on where a search began, so one stretch serves
// every question. The stretch stays whole: a question before it or past it
// searches the bytes between first.
#ifndef ZQ_FORMATTER_SRC_PARSE_TAGPOSITIONINDEX_H_
#define ZQ_FORMATTER_SRC_PARSE_TAGPOSITIONINDEX_H_

#include <cstddef>
#include <deque>

#include "formatter/src/parse/SearchCount.h"

class TagIndex;

class TagPositionIndex {
 public:
  struct Tag {
    const char* at;
    int length;  // 0 at the end: no literal stands there
  };

  // Over the bytes before end; the tags must outlive the index.
  TagPositionIndex(const TagIndex& tags, const char* end) : tags_(tags), end_(end) {}

  // The first place at or after p (p <= end) where a literal stands in full
  // before the end, or {end, 0} when there is none. The bytes searched for
  // it are counted in searches; false, with nothing found, when the count
  // passes its limit on the way.
  bool next(const char* p, SearchCount* searches, Tag& tag);
  // The memory of the places found so far.
  long long memory() const { return static_cast<long long>(places_.size() * sizeof(Tag)); }

 private:
  // The first place in the stretch at or after p; places_.size() when
  // there is none.
  size_t firstFrom(const char* p) const;

  const TagIndex& tags_;
  const char* end_;
  // The stretch [low_, high_) searched so far, and the places in it where a
  // literal stands, in order.
  const char* low_ = nullptr;
  const char* high_ = nullptr;
  std::deque<Tag> places_;
  // The place last given: walks go forwards, and each asks next for the
  // place after the one it was given, which needs no search of the
  // stretch (a search of millions of places is most of a long batch's
  // time, and grows with it).
  size_t last_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_TAGPOSITIONINDEX_H_
