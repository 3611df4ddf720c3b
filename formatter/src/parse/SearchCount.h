// SearchCount: the message bytes that searches for delimiters, terminators,
// white space and tags have compared, counted for one compound parse (a
// byte compared with several tags counts once for each comparison).
//
// A compound parse may try a component at every position of a long message,
// and each try may search the whole rest of it. The parse hands its count
// (in its ParseAllowance) to the messages it makes, whose searches add to
// it, and bounds it by its message's size. A flat message parsed on its own
// has no count: it searches each byte a bounded number of times.
//
// A search that may compare many times for each byte (a tag scan among
// thousands of literals) looks at the limit as it goes and stops once the
// count has passed it, rather than finishing and being refused after.
#ifndef ZQ_FORMATTER_SRC_PARSE_SEARCHCOUNT_H_
#define ZQ_FORMATTER_SRC_PARSE_SEARCHCOUNT_H_

#include <climits>

struct SearchCount {
  long long bytes = 0;
  // The most the parse may compare; past it, its allowance is spent.
  long long limit = LLONG_MAX;

  bool spent() const { return bytes > limit; }
};

// A search looked at the bytes from `from` to `to`; counted when there is
// a count.
inline void countSearch(SearchCount* count, const char* from, const char* to) {
  if (count != nullptr && to > from) count->bytes += to - from;
}

#endif  // ZQ_FORMATTER_SRC_PARSE_SEARCHCOUNT_H_
