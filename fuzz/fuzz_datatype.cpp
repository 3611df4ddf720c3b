// Field bytes from messages, converted between every pair of data types
// (through text or directly): each conversion succeeds with a terminated
// result of its stated length or fails with a formatter error.
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "formatter/src/base/FormatterError.h"
#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/types/DataType.h"
#include "fuzz/FormatterSetup.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepareFormatterOnce();
  FormatterError error;
  FormatterErrorManager::makeCurrent(error);
  FuzzInput input(data, size);
  int from = input.below(kUnsignedLittleSwapEndian4 + 1);
  int to = input.below(kUnsignedLittleSwapEndian4 + 1);
  int decimalPlaces = input.below(12);
  int viaText = input.below(2);
  std::string bytes = input.rest();
  DataType* source = nullptr;
  if (getDataType(from, source, decimalPlaces) && source != nullptr) {
    source->isValid(bytes.data(), static_cast<int>(bytes.size()));
    char* out = nullptr;
    int outLength = -1;
    if (source->convertTo(to, bytes.data(), static_cast<int>(bytes.size()), out, outLength, 0, 0, viaText)) {
      if (out == nullptr || outLength < 0 || out[outLength] != '\0') abort();
      delete[] out;
    }
    int32_t value = 0;
    source->textToSigned(value, bytes.c_str(), 0, 0, 0);
  }
  FormatterErrorManager::clearCurrent();
  return 0;
}
