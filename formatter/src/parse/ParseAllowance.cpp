#include "formatter/src/parse/ParseAllowance.h"

void ParseAllowance::start(const char* from, const char* end) {
  from_ = from;
  bytes_ = end - from;
  reached_ = 0;
  credit_.fill(0);
  credit_[kTries] = kRates[kTries].base;
  credit_[kKept] = kRates[kKept].base;
  pinned_ = 0;
  covered_ = 0;
  repaid_ = 0;
  repaidTo_.clear();
  searches_.bytes = 0;
  searches_.limit = allowed(kSearched);
  searchedTaken_ = 0;
  positionsPinned_ = 0;
  tagScans_.clear();
  used_.fill(0);
  spent_ = kKinds;
}

long long ParseAllowance::repay(const void* component, long long from, long long unpaid) {
  long long& repaidTo = repaidTo_[component];
  const long long bytes = reached_ - std::max(from, repaidTo);
  if (bytes <= 0) return 0;
  repaidTo = reached_;
  // What the parse repays in all stays within the rate for each byte
  // covered: a byte repays tries once for each component, and many
  // components over one byte would be dozens of tries at every byte.
  const long long perByte = kRates[kTries].perByte;
  const long long amount = std::min({unpaid, perByte * bytes, perByte * covered_ - repaid_});
  if (amount <= 0) return 0;
  repaid_ += amount;
  return amount;
}

const char* ParseAllowance::name(Kind kind) {
  switch (kind) {
    case kTries:
      return "child messages tried";
    case kKept:
      return "memory of content kept";
    case kSearched:
      return "bytes searched";
    default:
      return "none";
  }
}
