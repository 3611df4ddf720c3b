// Id 0: bytes taken as they are.
#ifndef ZQ_FORMATTER_SRC_TYPES_NOTAPPLICABLETYPE_H_
#define ZQ_FORMATTER_SRC_TYPES_NOTAPPLICABLETYPE_H_

#include "formatter/src/types/DataType.h"

// Accepts any bytes and overrides the conversions from untyped bytes and from ASCII text; callers
// receive the result in out and outLength, and the attribute id plays no part.
class NotApplicableType : public DataType {
 public:
  NotApplicableType();
  int isValid(const char* data, int length) const override;
  int fromNotApplicable(const char* data, int length, char*& out, int& outLength) const override;
  int fromAsciiString(const char* data, int length, char*& out, int& outLength, int attributeId) const override;
};

#endif  // ZQ_FORMATTER_SRC_TYPES_NOTAPPLICABLETYPE_H_
