#include "formatter/src/parse/InputCompoundTagged.h"

#include "formatter/src/base/LiteralKey.h"
#include "formatter/src/model/CompoundInputFormat.h"

namespace {

// The length of the first literal that stands in full at p; 0 when none.
int literalAt(const char* p, const char* end, const LiteralKeyList& literals) {
  for (int i = 0; i < literals.count(); ++i) {
    const LiteralKey* key = literals.at(i);
    if (key->length() > 0 && key->length() <= end - p && key->matchesPrefix(p)) return key->length();
  }
  return 0;
}

}  // namespace

void InputCompoundTagged::scanTagPositions(const char* position, const char* end, const LiteralKeyList& literals,
                                           SearchCount* searches, TagPositions& positions) {
  const char* p = position;
  while (p < end) {
    const int length = literalAt(p, end, literals);
    if (length == 0) {
      ++p;
      continue;
    }
    positions.push_back(p);
    p += length;
  }
  positions.push_back(end);
  countSearch(searches, position, end);
}

int InputCompoundTagged::parse(const char* messageStart, const char*& position, const char* end, int /*mandatory*/) {
  LiteralKeyList literals;
  TagPositions positions;
  positions.reserve(kListCapacity);
  compoundFormat()->collectLeadingLiterals(literals);
  scanTagPositions(position, end, literals, searches(), positions);
  int tagIndex = 0;
  return parseAt(messageStart, position, end, positions, tagIndex);
}

int InputCompoundTagged::parseAt(const char* messageStart, const char*& position, const char* end,
                                 const TagPositions& tagPositions, int& tagIndex) {
  static constexpr Rules kRules{1, 0, 0};
  return parseComponents(kRules, messageStart, position, end, &tagPositions, tagIndex);
}
