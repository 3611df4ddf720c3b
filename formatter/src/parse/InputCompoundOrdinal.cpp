/*
 * Runs the inherited parseComponents, either for a message of its own without tag positions, or
 * inside a tagged message with the caller's positions and index.
 */
#include "formatter/src/parse/InputCompoundOrdinal.h"

int InputCompoundOrdinal::parse(const char* messageStart, const char*& position, const char* end, int /*mandatory*/) {
  static constexpr Rules kRules{0, 0, 1};
  int noTag = 0;
  // Held in a local so that it lasts until parseComponents has returned.
  const ParseScope scope = startParse(position, end);
  return parseComponents(kRules, messageStart, position, end, nullptr, noTag);
}

int InputCompoundOrdinal::parseAt(const char* messageStart, const char*& position, const char* end,
                                  TagPositions& tagPositions, int& tagIndex) {
  static constexpr Rules kRules{1, 0, 1};
  return parseComponents(kRules, messageStart, position, end, &tagPositions, tagIndex);
}
