// InputCompoundTagged: a compound message whose components are found by the
// literals they start with. The places where any component's leading
// literal stands divide the bytes; a flat component ends at the next such
// place, so a tag that stands inside field data splits the data there.
#ifndef ZQ_FORMATTER_SRC_PARSE_INPUTCOMPOUNDTAGGED_H_
#define ZQ_FORMATTER_SRC_PARSE_INPUTCOMPOUNDTAGGED_H_

#include "formatter/src/parse/CompoundInputMessage.h"

class TagIndex;

class InputCompoundTagged : public CompoundInputMessage {
 public:
  static constexpr int kListCapacity = 20;

  InputCompoundTagged(CompoundInputFormat* format, int depth, ParseAllowance* allowance)
      : CompoundInputMessage(format, depth, allowance) {}

  int parse(const char* messageStart, const char*& position, const char* end, int mandatory) override;
  int parseAt(const char* messageStart, const char*& position, const char* end, const TagPositions& tagPositions,
              int& tagIndex) override;

  // The places from the position where one of the literals stands in full
  // (the first in list order wins; the walk goes on after it), then the
  // end itself. The bytes the search compares are counted in searches.
  static void scanTagPositions(const char* position, const char* end, const TagIndex& tags, SearchCount* searches,
                               TagPositions& positions);

 protected:
  int marksAbsentRepeats() const override { return 0; }
};

#endif  // ZQ_FORMATTER_SRC_PARSE_INPUTCOMPOUNDTAGGED_H_
