/*
 * Two entry points into parseComponents that differ in their rules and in the tag positions they
 * pass: parse has none, parseAt forwards its caller's.
 */
#include "formatter/src/parse/InputCompoundAlternative.h"

int InputCompoundAlternative::parse(const char* messageStart, const char*& position, const char* end,
                                    int /*mandatory*/) {
  static constexpr Rules kRules{0, 1, 0};
  int noTag = 0;
  // The scope is named so that it lasts until parseComponents has returned.
  const ParseScope scope = startParse(position, end);
  return parseComponents(kRules, messageStart, position, end, nullptr, noTag);
}

int InputCompoundAlternative::parseAt(const char* messageStart, const char*& position, const char* end,
                                      TagPositions& tagPositions, int& tagIndex) {
  static constexpr Rules kRules{1, 1, 0};
  return parseComponents(kRules, messageStart, position, end, &tagPositions, tagIndex);
}
