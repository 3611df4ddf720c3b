// Rule values from outside: two texts converted to values of the types the
// input chooses (integers, decimals, texts, dates and times), then compared
// with each other, with integers and with decimals. Every conversion and
// comparison answers without reading past a text; values of one type
// compare the same way round from both sides, and a copy of a value that
// holds one compares equal to it.
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "fuzz/FuzzInput.h"
#include "rules/include/RuleValue.h"

namespace {

int sign(int value) { return (value > 0) - (value < 0); }

// A NUL-terminated text from the input, in a buffer of its own size.
std::string textFrom(FuzzInput& input) {
  std::string text = input.text(24);
  return std::string(text.c_str());
}

void exercise(const RuleValue& value, FuzzInput& input, const std::string& fraction) {
  if (value.impl() != nullptr) {
    value.impl()->asText();
    value.impl()->asInt();
    value.impl()->asDouble();
  }
  value.isValid();
  value.compare(static_cast<int32_t>(input.byte() - 128));
  value.compare(static_cast<int32_t>(input.byte()), fraction.c_str());
  value.compare(fraction.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const int leftType = input.below(10);
  const int rightType = input.below(10);
  const int trim = input.below(2);
  const std::string leftText = textFrom(input);
  const std::string rightText = textFrom(input);
  const std::string fraction = textFrom(input);
  RuleValue left;
  RuleValue right;
  left.setFromText(leftText.c_str(), leftType, trim);
  right.setFromText(rightText.c_str(), rightType, trim);
  exercise(left, input, fraction);
  exercise(right, input, fraction);
  const int forward = left.compare(right);
  const int backward = right.compare(left);
  if (left.type() == right.type() && left.isValid() && right.isValid() && sign(forward) != -sign(backward)) {
    abort();
  }
  RuleValue copy(left);
  if (!left.empty() && left.impl() != nullptr && copy.compare(left) != 0) {
    abort();
  }
  RuleValue decimal(static_cast<int32_t>(input.byte()), fraction.c_str());
  decimal.compare(left);
  left.compare(decimal);
  return 0;
}
