// InputCompoundAlternative: a compound message made of one of its
// components: each is tried from the same start, and the first that parses
// at least one instance is the message.
#ifndef ZQ_FORMATTER_SRC_PARSE_INPUTCOMPOUNDALTERNATIVE_H_
#define ZQ_FORMATTER_SRC_PARSE_INPUTCOMPOUNDALTERNATIVE_H_

#include "formatter/src/parse/CompoundInputMessage.h"

class InputCompoundAlternative : public CompoundInputMessage {
 public:
  InputCompoundAlternative(CompoundInputFormat* format, int depth, CompoundParse* parse)
      : CompoundInputMessage(format, depth, parse) {}

  int parse(const char* messageStart, const char*& position, const char* end, int mandatory) override;
  int parseAt(const char* messageStart, const char*& position, const char* end, TagPositions& tagPositions,
              int& tagIndex) override;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_INPUTCOMPOUNDALTERNATIVE_H_
