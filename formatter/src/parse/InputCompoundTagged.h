// InputCompoundTagged: a compound message whose components are found by the
// literals they start with. The places where any component's leading
// literal stands divide the bytes; a flat component ends at the next such
// place, so a tag that stands inside field data splits the data there. The
// places are walked from the message's position (TagPositions) through the
// parse's index of them (TagScans), searched once for all the messages of
// the format that the parse tries.
#ifndef ZQ_FORMATTER_SRC_PARSE_INPUTCOMPOUNDTAGGED_H_
#define ZQ_FORMATTER_SRC_PARSE_INPUTCOMPOUNDTAGGED_H_

#include "formatter/src/parse/CompoundInputMessage.h"

class InputCompoundTagged : public CompoundInputMessage {
 public:
  InputCompoundTagged(CompoundInputFormat* format, int depth, CompoundParse* parse)
      : CompoundInputMessage(format, depth, parse) {}

  int parse(const char* messageStart, const char*& position, const char* end, int mandatory) override;
  int parseAt(const char* messageStart, const char*& position, const char* end, TagPositions& tagPositions,
              int& tagIndex) override;

 protected:
  int marksAbsentRepeats() const override { return 0; }
};

#endif  // ZQ_FORMATTER_SRC_PARSE_INPUTCOMPOUNDTAGGED_H_
