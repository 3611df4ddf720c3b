/*
 * A parse of its own builds the tag positions, then enters the same parseAt that a nested parse
 * enters with its caller's.
 */
#include "formatter/src/parse/InputCompoundTagged.h"

#include "formatter/src/parse/TagPositions.h"

int InputCompoundTagged::parse(const char* messageStart, const char*& position, const char* end, int /*mandatory*/) {
  const ParseScope scope = startParse(position, end);
  TagPositions positions(tagScans().of(*compoundFormat(), end), position, searches());
  // Passed by reference and moved on by the parse; positions begin at this message, so it starts
  // at 0.
  int tagIndex = 0;
  return parseAt(messageStart, position, end, positions, tagIndex);
}

int InputCompoundTagged::parseAt(const char* messageStart, const char*& position, const char* end,
                                 TagPositions& tagPositions, int& tagIndex) {
  static constexpr Rules kRules{1, 0, 0};
  return parseComponents(kRules, messageStart, position, end, &tagPositions, tagIndex);
}
