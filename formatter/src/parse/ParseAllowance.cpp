#include "formatter/src/parse/ParseAllowance.h"

void ParseAllowance::start(long long bytes) {
  bytes_ = bytes;
  searches_.bytes = 0;
  searchedTaken_ = 0;
  for (int kind = 0; kind < kKinds; ++kind) {
    allowed_[kind] = kRates[kind].base + kRates[kind].perByte * bytes;
    left_[kind] = allowed_[kind];
  }
  spent_ = kKinds;
}

const char* ParseAllowance::name(Kind kind) {
  switch (kind) {
    case kTries:
      return "child messages tried";
    case kKept:
      return "memory of content kept";
    case kAbsent:
      return "memory of absent content";
    case kDropped:
      return "memory of content dropped";
    case kSearched:
      return "bytes searched";
    default:
      return "none";
  }
}
