// FormatComponentArray: the components of one compound format, in stored
// order.
#ifndef ZQ_FORMATTER_SRC_MODEL_FORMATCOMPONENTARRAY_H_
#define ZQ_FORMATTER_SRC_MODEL_FORMATCOMPONENTARRAY_H_

#include "formatter/src/model/FormatComponent.h"

class FormatComponentArray {
 public:
  FormatComponentArray() = default;
  ~FormatComponentArray() { delete[] components_; }

  FormatComponentArray(const FormatComponentArray&) = delete;
  FormatComponentArray& operator=(const FormatComponentArray&) = delete;

  // Makes `count` new components in place of any earlier ones; returns the
  // count (0 for a count below 1, with no components).
  int allocate(int count);

  // Fills component `index`: 0, or -1 for an index outside the array.
  int set(int index, int componentFormatId, int compoundInd, int optionalInd, int repeatInd, int repeatTermId,
          int repeatCount, int literalLength, const char* literal, const char* formatName, int repeatFieldId);

  int count() const { return count_; }
  // Component i; null outside the array.
  FormatComponent* at(int index) const;

 private:
  int count_ = 0;
  FormatComponent* components_ = nullptr;
};

#endif  // ZQ_FORMATTER_SRC_MODEL_FORMATCOMPONENTARRAY_H_
