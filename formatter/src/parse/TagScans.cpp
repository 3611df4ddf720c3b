/*
 * Builds one literal index and one position index for each pair of format and message end, and
 * hands the same position index to every later request for that pair.
 */
#include "formatter/src/parse/TagScans.h"

#include "formatter/src/base/LiteralKey.h"
#include "formatter/src/model/CompoundInputFormat.h"
#include "formatter/src/parse/TagIndex.h"
#include "formatter/src/parse/TagPositionIndex.h"

namespace {

// Returns the list it fills, so that filling it can happen inside the initialiser of tags.
const LiteralKeyList& leadingLiterals(CompoundInputFormat& format, LiteralKeyList& literals) {
  format.collectLeadingLiterals(literals);
  return literals;
}

}  // namespace

// The format's literals, sorted for the search, and where they stand.
struct TagScans::Scan {
  Scan(CompoundInputFormat& format, const char* end) : tags(leadingLiterals(format, literals)), positions(tags, end) {}

  // Members are initialised in this order, which must stay: tags reads literals, and positions
  // refers to tags.
  LiteralKeyList literals;
  TagIndex tags;
  TagPositionIndex positions;
};

TagScans::TagScans() = default;
TagScans::~TagScans() = default;

TagPositionIndex& TagScans::of(CompoundInputFormat& format, const char* end) {
  std::unique_ptr<Scan>& scan = scans_[{&format, end}];
  if (scan == nullptr) scan = std::make_unique<Scan>(format, end);
  return scan->positions;
}

long long TagScans::memory() const {
  long long memory = 0;
  for (const auto& scan : scans_) memory += scan.second->positions.memory();
  return memory;
}

void TagScans::clear() { scans_.clear(); }
