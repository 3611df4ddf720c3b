// Date/time patterns from the definition tables and the values parsed with
// them: a pattern reads, checks and writes any value without reading past
// it.
#include <cstdint>
#include <string>

#include "formatter/src/types/DateTimePattern.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  int cutoff = input.below(120) - 10;
  int century = input.below(30);
  std::string patternText = input.text(40);
  std::string value = input.rest();
  DateTimePattern pattern;
  if (!pattern.parse(patternText.c_str())) return 0;
  pattern.matchesShape(value.data(), static_cast<int>(value.size()));
  DateTimeParts parts;
  if (!pattern.extract(value.data(), static_cast<int>(value.size()), 1, cutoff, century, parts)) return 0;
  std::string written = pattern.render(parts);
  pattern.matchesShape(written.data(), static_cast<int>(written.size()));
  return 0;
}
