#include "formatter/src/parse/InputCompoundTagged.h"

#include "formatter/src/base/LiteralKey.h"
#include "formatter/src/model/CompoundInputFormat.h"
#include "formatter/src/parse/TagIndex.h"

void InputCompoundTagged::scanTagPositions(const char* position, const char* end, const TagIndex& tags,
                                           SearchCount* searches, TagPositions& positions) {
  const char* p = tags.empty() ? end : position;
  while (p < end) {
    const int length = tags.lengthAt(p, end, searches);
    if (length == 0) {
      ++p;
      continue;
    }
    positions.push_back(p);
    p += length;
  }
  positions.push_back(end);
}

int InputCompoundTagged::parse(const char* messageStart, const char*& position, const char* end, int /*mandatory*/) {
  startParse(position, end);
  LiteralKeyList literals;
  TagPositions positions;
  positions.reserve(kListCapacity);
  compoundFormat()->collectLeadingLiterals(literals);
  scanTagPositions(position, end, TagIndex(literals), searches(), positions);
  if (!withinScanAllowance()) return stopped();
  int tagIndex = 0;
  return parseAt(messageStart, position, end, positions, tagIndex);
}

int InputCompoundTagged::parseAt(const char* messageStart, const char*& position, const char* end,
                                 const TagPositions& tagPositions, int& tagIndex) {
  static constexpr Rules kRules{1, 0, 0};
  return parseComponents(kRules, messageStart, position, end, &tagPositions, tagIndex);
}
