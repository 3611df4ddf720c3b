#include "formatter/src/parse/ParseAllowance.h"

void ParseAllowance::start(const char* from, const char* end) {
  from_ = from;
  bytes_ = end - from;
  reached_ = 0;
  credit_.fill(0);
  credit_[kTries] = kRates[kTries].base;
  credit_[kKept] = kRates[kKept].base;
  pinned_ = 0;
  searches_.bytes = 0;
  searches_.limit = allowed(kSearched);
  searchedTaken_ = 0;
  positionsPinned_ = 0;
  tagScans_.clear();
  used_.fill(0);
  spent_ = kKinds;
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
