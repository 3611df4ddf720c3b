/*
 * Builds a pair from two counted literals and ranks pairs by their input side for sorting and
 * searching.
 */
#include "formatter/src/controls/SubstitutionPair.h"

#include <cstring>

SubstitutionPair::SubstitutionPair(int inputLength, int inputType, const char* inputBytes, int outputLength,
                                   int outputType, const char* outputBytes)
    : input_(inputBytes, inputLength, inputType), output_(outputBytes, outputLength, outputType) {}

int SubstitutionPair::compare(const SubstitutionPair& other) const {
  if (input_.length() != other.input_.length()) return input_.length() < other.input_.length() ? -1 : 1;
  // The lengths are equal here; "B" against "AA" was already decided by length.
  return std::memcmp(input_.bytes(), other.input_.bytes(), static_cast<size_t>(input_.length()));
}
