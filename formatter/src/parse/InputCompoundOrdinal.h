// InputCompoundOrdinal: a compound message whose components follow one
// another in their stored order; every mandatory component must be there.
#ifndef ZQ_FORMATTER_SRC_PARSE_INPUTCOMPOUNDORDINAL_H_
#define ZQ_FORMATTER_SRC_PARSE_INPUTCOMPOUNDORDINAL_H_

#include "formatter/src/parse/CompoundInputMessage.h"

class InputCompoundOrdinal : public CompoundInputMessage {
 public:
  InputCompoundOrdinal(CompoundInputFormat* format, int depth, CompoundParse* parse)
      : CompoundInputMessage(format, depth, parse) {}

  int parse(const char* messageStart, const char*& position, const char* end, int mandatory) override;
  int parseAt(const char* messageStart, const char*& position, const char* end, TagPositions& tagPositions,
              int& tagIndex) override;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_INPUTCOMPOUNDORDINAL_H_
