// ParseAllowance: what one top-level compound parse may spend, shared by
// every message the parse makes.
//
// A compound parse may try components at every position of a long message,
// build absent content for every optional component it passes, and search
// the rest of the message from each position. What a message really needs
// grows with its bytes; what a definition could make of it need not. Each
// allowance is a base that any definition of a sensible size stays within,
// and more for each byte of the message:
//
//   tries     child messages made, kept or dropped: the work of trying;
//   kept      the memory of the content found, as kept in the message tree
//             and the field tree;
//   absent    the memory of the content built for components that are not
//             there (it consumes no bytes, so it has the smallest share);
//   dropped   the memory of children made and deleted again, alternatives
//             that did not fit and content given up on backtracking: each
//             is freed at once, but making it is work;
//   searched  message bytes looked at by searches for delimiters, white
//             space and tags.
//
// The kept and absent memory are counted as they stand (what a dropped
// child had taken is theirs again), so that they bound the peak.
#ifndef ZQ_FORMATTER_SRC_PARSE_PARSEALLOWANCE_H_
#define ZQ_FORMATTER_SRC_PARSE_PARSEALLOWANCE_H_

#include <array>
#include <cstddef>

#include "formatter/src/parse/SearchCount.h"

class ParseAllowance {
 public:
  enum Kind { kTries, kKept, kAbsent, kDropped, kSearched, kKinds };
  struct Rate {
    long long base;
    long long perByte;
  };
  // The shares by kind. A nested message of 1 MB of short repeated parts
  // keeps about 160 bytes of messages and tree for each of its bytes.
  static constexpr std::array<Rate, kKinds> kRates = {{
      {100000, 16},       // tries
      {8LL << 20, 384},   // kept
      {8LL << 20, 48},    // absent
      {64LL << 20, 256},  // dropped
      {64LL << 20, 256},  // searched
  }};

  // The allowances of a parse of a message of that many bytes, nothing
  // spent.
  void start(long long bytes);

  // Takes the amount from the allowance: true when it was there; false
  // (nothing taken) when it runs out, which is remembered as spent().
  bool take(Kind kind, long long amount) {
    if (left_[kind] < amount) {
      spent_ = kind;
      return false;
    }
    left_[kind] -= amount;
    return true;
  }
  // Takes the bytes the searches added to searches() since the last call.
  bool takeSearched() {
    if (!take(kSearched, searches_.bytes - searchedTaken_)) return false;
    searchedTaken_ = searches_.bytes;
    return true;
  }
  // Where the searches of the parse count the bytes they look at.
  SearchCount* searches() { return &searches_; }
  // Gives back memory taken for content that is deleted again.
  void giveBack(Kind kind, long long amount) { left_[kind] += amount; }
  long long left(Kind kind) const { return left_[kind]; }
  long long allowed(Kind kind) const { return allowed_[kind]; }
  long long messageBytes() const { return bytes_; }

  // Which allowance ran out first; kKinds while none did.
  Kind spent() const { return spent_; }
  // Its name as the log gives it.
  static const char* name(Kind kind);

 private:
  std::array<long long, kKinds> left_{};
  std::array<long long, kKinds> allowed_{};
  long long bytes_ = 0;
  SearchCount searches_;
  long long searchedTaken_ = 0;
  Kind spent_ = kKinds;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_PARSEALLOWANCE_H_
