// SubstitutionPair: one row of a substitution table, an input literal that a
// field's value must equal and the output literal that replaces it.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_SUBSTITUTIONPAIR_H_
#define ZQ_FORMATTER_SRC_CONTROLS_SUBSTITUTIONPAIR_H_

#include "formatter/src/base/CountedLiteral.h"

class SubstitutionPair {
 public:
  SubstitutionPair(int inputLength, int inputType, const char* inputBytes, int outputLength, int outputType,
                   const char* outputBytes);

  // Orders by input literal only: the shorter first, then by the first
  // differing byte as an unsigned value. Negative, 0 or positive.
  int compare(const SubstitutionPair& other) const;

  const CountedLiteral& inputLiteral() const { return input_; }
  const CountedLiteral& outputLiteral() const { return output_; }

 private:
  CountedLiteral input_;
  CountedLiteral output_;
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_SUBSTITUTIONPAIR_H_
