// ParseAllowance: what one top-level compound parse may spend, shared by
// every message the parse makes.
//
// A compound parse may try components at every position of a long message,
// build absent content for every optional component it passes, nest
// messages several levels deep for each byte, and search the rest of the
// message from each position. What a message really needs grows with its
// bytes; what a definition could make of it need not. Each allowance is a
// base that any definition of a sensible size stays within, and more for
// each byte:
//
//   tries     child messages made, kept or dropped: the work of trying,
//             for each byte of the message;
//   kept      the memory of the content the parse holds now, found or
//             absent (an absent part is content the message keeps), as the
//             messages, their field instances, their lists of children,
//             their entries in the field tree and the tag positions found
//             really take it. It is paid from a credit that each byte the
//             kept content reaches adds to, up to the base at most:
//             content may run ahead of the bytes by the base, never by
//             more, so that a definition which makes more of each byte
//             than any message needs runs out near where it starts, even
//             after a stretch of cheap bytes. The credit a byte is what
//             the densest ordinary file needs, with a fifth to spare:
//             records of 200 optional tags of which one in 50 is there
//             keep about 104 bytes for each absent tag (its place in the
//             record, its group and two leaves in the field tree), 196 of
//             them for a record of about 57 bytes, some 420 a byte in all;
//             four nested levels for every byte keep over 600, and dozens
//             of absent parts for every byte thousands;
//   dropped   the memory of children made and deleted again (alternatives
//             that did not fit, content given up on backtracking), for each
//             byte of the message: each is freed at once, but making it is
//             work. Ordinary files drop next to nothing (nested optional
//             groups about 5 bytes a byte); a definition that tries again
//             from every line (an order that reads every line after it,
//             whose trailer never comes) drops some 26 bytes a byte on each
//             pass over the file, so that 32 a byte ends it within two
//             passes of a large file, each pass a parse of the whole file;
//   searched  message bytes compared by searches for delimiters, white
//             space and tags, for each byte of the message.
//
// With the count of bytes searched it keeps the tag positions the parse has
// found (TagScans), so that no byte is searched twice for one tagged format.
//
// The kept memory is counted as it stands: a dropped child's memory is free
// again, and the credit stands as it did before the child was made. Memory
// the parse holds for all its messages (the absent content it shares, the
// tag positions found) is pinned: it stays counted when the child that
// first needed it is dropped.
#ifndef ZQ_FORMATTER_SRC_PARSE_PARSEALLOWANCE_H_
#define ZQ_FORMATTER_SRC_PARSE_PARSEALLOWANCE_H_

#include <algorithm>
#include <array>
#include <cstddef>

#include "formatter/src/parse/SearchCount.h"
#include "formatter/src/parse/TagScans.h"

class ParseAllowance {
 public:
  enum Kind { kTries, kKept, kDropped, kSearched, kKinds };
  struct Rate {
    long long base;
    long long perByte;
  };
  // The shares by kind (the formatter's README gives the reasons and the
  // figures measured against them).
  static constexpr std::array<Rate, kKinds> kRates = {{
      {100000, 16},       // tries, for each byte of the message
      {8LL << 20, 500},   // kept: the most credit, and the credit each byte reached adds
      {64LL << 20, 32},   // dropped, for each byte of the message
      {64LL << 20, 256},  // searched, for each byte of the message
  }};

  // The allowances of a parse of the bytes from `from` to `end`, nothing
  // spent and no byte reached.
  void start(const char* from, const char* end);

  // Takes the amount from the allowance: true when it was there; false
  // (nothing taken) when it runs out, which is remembered as spent().
  bool take(Kind kind, long long amount) {
    if (left(kind) < amount) {
      spent_ = kind;
      return false;
    }
    used_[kind] += amount;
    if (kind == kKept) credit_ -= amount;
    return true;
  }
  // Takes the comparisons the searches added to searches() since the last
  // call, and pins the memory of the tag positions they found since: the
  // positions serve every message of the parse, whatever is dropped.
  bool takeScans() {
    if (!take(kSearched, searches_.bytes - searchedTaken_)) return false;
    searchedTaken_ = searches_.bytes;
    const long long positions = tagScans_.memory();
    if (!pin(positions - positionsPinned_)) return false;
    positionsPinned_ = positions;
    return true;
  }
  // Where the searches of the parse count the bytes they compare.
  SearchCount* searches() { return &searches_; }
  // The tag positions found in the message so far.
  TagScans& tagScans() { return tagScans_; }

  // The kept content now reaches the position: the bytes beyond the
  // furthest reached so far add to the credit.
  void reach(const char* position) {
    const long long bytes = position - from_;
    if (bytes <= reached_) return;
    credit_ = std::min(kRates[kKept].base, credit_ + kRates[kKept].perByte * (bytes - reached_));
    reached_ = bytes;
  }
  // Takes memory that the parse holds until it ends, whatever is dropped
  // on the way, from the kept allowance.
  bool pin(long long amount) {
    if (!take(kKept, amount)) return false;
    pinned_ += amount;
    return true;
  }
  // The state of the kept memory, to go back to when a child is dropped.
  struct KeptState {
    long long used;
    long long credit;
    long long reached;
    long long pinned;
  };
  KeptState keptState() const { return {used_[kKept], credit_, reached_, pinned_}; }
  // A child made since the state was taken was deleted: its memory is free
  // again and counts as dropped, and the kept memory stands as it did, but
  // for what was pinned since. `parked` of it was not deleted but kept
  // for another try, which makes nothing anew: it counts as neither.
  // False when the dropped allowance is spent.
  bool dropBackTo(const KeptState& before, long long parked = 0) {
    const long long pinnedSince = pinned_ - before.pinned;
    const long long freed = used_[kKept] - before.used - pinnedSince - parked;
    used_[kKept] = before.used + pinnedSince;
    credit_ = before.credit - pinnedSince;
    reached_ = before.reached;
    return take(kDropped, freed);
  }

  long long used(Kind kind) const { return used_[kind]; }
  long long left(Kind kind) const { return kind == kKept ? credit_ : allowed(kind) - used_[kind]; }
  // The allowance: of the kept memory, what the bytes reached have added
  // to the first credit.
  long long allowed(Kind kind) const {
    return kind == kKept ? used_[kKept] + credit_ : kRates[kind].base + kRates[kind].perByte * bytes_;
  }
  long long reached() const { return reached_; }
  // The message bytes the searches have compared so far.
  long long searchedBytes() const { return searches_.bytes; }
  long long messageBytes() const { return bytes_; }

  // Which allowance ran out first; kKinds while none did.
  Kind spent() const { return spent_; }
  // Its name as the log gives it.
  static const char* name(Kind kind);

 private:
  std::array<long long, kKinds> used_{};
  const char* from_ = nullptr;
  long long bytes_ = 0;
  long long reached_ = 0;  // bytes from from_
  long long credit_ = 0;   // what the kept memory may still take
  long long pinned_ = 0;   // of the kept memory, what is held until the end
  SearchCount searches_;
  long long searchedTaken_ = 0;
  long long positionsPinned_ = 0;  // the memory of the tag positions pinned
  TagScans tagScans_;
  Kind spent_ = kKinds;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_PARSEALLOWANCE_H_
