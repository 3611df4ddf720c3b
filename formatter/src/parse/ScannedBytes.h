// ScannedBytes: a count, per thread, of the message bytes that searches for
// delimiters, terminators, white space and tags have looked at.
//
// A compound parse may try a component at every position of a long message,
// and each try may search the whole rest of it; the compound parse reads this
// count to bound the searching of one top-level parse by its message's size.
#ifndef ZQ_FORMATTER_SRC_PARSE_SCANNEDBYTES_H_
#define ZQ_FORMATTER_SRC_PARSE_SCANNEDBYTES_H_

namespace scanned_bytes {

inline thread_local long long total = 0;

// A search looked at the bytes from `from` to `to`.
inline void add(const char* from, const char* to) {
  if (to > from) total += to - from;
}

}  // namespace scanned_bytes

#endif  // ZQ_FORMATTER_SRC_PARSE_SCANNEDBYTES_H_
