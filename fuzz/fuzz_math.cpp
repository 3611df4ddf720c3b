// The expressions of math controls: any text evaluates to a value and an
// error mask, without reading past the text or failing on its numbers.
#include <cstdint>
#include <string>

#include "formatter/src/controls/MathExpressionParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);  // stops at a NUL, as the stored text does
  MathValue result;
  MathExpressionParser parser(nullptr, 0);
  parser.parse(text.c_str(), result);
  return 0;
}
