// ParseAllowance: what one top-level compound parse may spend, shared by
// every message the parse makes.
//
// A compound parse may try components at every position of a long message,
// build absent content for every optional component it passes, nest
// messages several levels deep for each byte, try alternatives that fail
// late, and search the rest of the message from each position. What a
// message really needs grows with the bytes its content covers; what a
// definition could make of them need not. Three allowances:
//
//   tries     child messages made, kept or dropped: the work of trying.
//             It is paid from a credit that each byte the kept content
//             reaches adds to, up to the base at most: the work may run
//             ahead of the content kept by the base, never by more. A
//             child that is dropped (an alternative that did not fit,
//             content given up) gives back the credit its bytes added, and
//             its tries are paid by the bytes its content covered, at the
//             same rate, once for each component and byte: a wrong
//             alternative read to its end and dropped is paid by what it
//             read, then the right one by what it keeps. What is repaid so
//             over the whole parse is at most that rate again for each byte
//             ever covered. So a file whose every record tries the wrong
//             types first, or a section whose kind its trailer tells, pays
//             its tries from its own bytes, read a bounded number of times,
//             while definitions that try far more than they keep run dry
//             near where they start: forty record types of one byte each
//             (39 wrong tries at every byte, which cover nothing), an
//             order that reads every line after it and fails at the end,
//             tried again from every line (the bytes it covers have paid
//             for that component's tries once already);
//   kept      the memory of the content the parse holds now, found or
//             absent (an absent part is content the message keeps), as the
//             messages, their field instances, their lists of children,
//             their entries in the field tree and the tag positions found
//             really take it. It is paid from a credit in the same way:
//             content may run ahead of the bytes by the base, never by
//             more, so that a definition which makes more of each byte
//             than any message needs runs out near where it starts, even
//             after a stretch of cheap bytes. The credit a byte is what
//             the densest ordinary file needs, with a fifth to spare:
//             records of 100 optional tags of which one in 100 is there
//             keep about 72 bytes for each absent tag (its place in the
//             record, its group and two leaves in the field tree), 99 of
//             them for a record of about 21 bytes, some 400 a byte in all;
//             four nested levels for every byte keep over 600, and dozens
//             of absent parts for every byte thousands;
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
#include <unordered_map>

#include "formatter/src/parse/SearchCount.h"
#include "formatter/src/parse/TagScans.h"

class ParseAllowance {
 public:
  enum Kind { kTries, kKept, kSearched, kKinds };
  struct Rate {
    long long base;
    long long perByte;
  };
  // The shares by kind (the formatter's README gives the reasons and the
  // figures measured against them).
  static constexpr std::array<Rate, kKinds> kRates = {{
      {100000, 16},       // tries: the most credit, and the credit each byte reached adds
      {8LL << 20, 500},   // kept: the same
      {64LL << 20, 256},  // searched, for each byte of the message
  }};
  // Whether the allowance is a credit of the bytes reached; else it is
  // its base and its rate for each byte of the message.
  static constexpr bool credited(Kind kind) { return kind != kSearched; }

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
    if (credited(kind)) credit_[kind] -= amount;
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
  // furthest reached so far add to the credits.
  void reach(const char* position) {
    const long long bytes = position - from_;
    if (bytes <= reached_) return;
    for (Kind kind : {kTries, kKept}) {
      credit_[kind] = std::min(kRates[kind].base, credit_[kind] + kRates[kind].perByte * (bytes - reached_));
    }
    reached_ = bytes;
    covered_ = std::max(covered_, bytes);
  }
  // Takes memory that the parse holds until it ends, whatever is dropped
  // on the way, from the kept allowance.
  bool pin(long long amount) {
    if (!take(kKept, amount)) return false;
    pinned_ += amount;
    return true;
  }
  // Where the parse stands, to go back to when a child is dropped.
  struct Mark {
    long long kept;
    long long keptCredit;
    long long tries;
    long long triesCredit;
    long long repaid;
    long long reached;
    long long pinned;
  };
  Mark mark() const {
    return {used_[kKept], credit_[kKept], used_[kTries], credit_[kTries], repaid_, reached_, pinned_};
  }
  // A child made since the mark, for `component`, was deleted (or kept
  // for another try): its memory is free again and the kept memory stands
  // as it did, but for what was pinned since; the bytes it reached add to
  // no credit. Its tries, less what was repaid for the children it
  // dropped itself, are repaid by the bytes its content covered beyond
  // the mark that no dropped try of the component has covered before,
  // and the rest stay spent. False, with the tries spent, when that rest
  // came to more than the credit the mark had.
  bool dropBackTo(const Mark& before, const void* component) {
    const long long pinnedSince = pinned_ - before.pinned;
    used_[kKept] = before.kept + pinnedSince;
    credit_[kKept] = before.keptCredit - pinnedSince;
    const long long unpaid = (used_[kTries] - before.tries) - (repaid_ - before.repaid);
    const long long repaid = unpaid > 0 && reached_ > before.reached ? repay(component, before.reached, unpaid) : 0;
    credit_[kTries] = before.triesCredit - unpaid + repaid;
    reached_ = before.reached;
    if (credit_[kTries] >= 0) return true;
    spent_ = kTries;
    return false;
  }

  long long used(Kind kind) const { return used_[kind]; }
  long long left(Kind kind) const { return credited(kind) ? credit_[kind] : allowed(kind) - used_[kind]; }
  // The allowance: of a credit, what is spent and what is left of it.
  long long allowed(Kind kind) const {
    return credited(kind) ? used_[kind] + credit_[kind] : kRates[kind].base + kRates[kind].perByte * bytes_;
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
  // The tries (of the unpaid ones) the bytes the dropped child covered
  // beyond `from` repay, and those bytes marked as repaid for the
  // component.
  long long repay(const void* component, long long from, long long unpaid);

  std::array<long long, kKinds> used_{};
  const char* from_ = nullptr;
  long long bytes_ = 0;
  long long reached_ = 0;  // bytes from from_
  std::array<long long, kKinds> credit_{};  // what a credited allowance may still take
  long long pinned_ = 0;   // of the kept memory, what is held until the end
  long long covered_ = 0;  // the furthest any content has reached, kept or dropped
  long long repaid_ = 0;   // tries repaid by the bytes dropped children covered
  // For each component whose dropped tries covered bytes, the furthest of
  // them: the bytes before it have repaid that component's tries once.
  // One entry for each component of the definition at most.
  std::unordered_map<const void*, long long> repaidTo_;
  SearchCount searches_;
  long long searchedTaken_ = 0;
  long long positionsPinned_ = 0;  // the memory of the tag positions pinned
  TagScans tagScans_;
  Kind spent_ = kKinds;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_PARSEALLOWANCE_H_
