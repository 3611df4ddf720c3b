/*
 * Builds error records from a code and an optional text, falling back on a fixed table for the
 * codes that have one.
 */
#include "interface/ApiErrorRecord.h"

#include <new>

namespace {

const char* const kApiTexts[] = {
    "The underlying Pelvar Object pointer is NULL.",
    "Invalid NULL parameter passed to function.",
    "Attempt to get error details when no error was detected.",
    "Could not connect to the ZQ Object.",
};

}  // namespace

ApiErrorRecord::ApiErrorRecord(long code, const char* text) : code_(code) {
  if (text == nullptr) text = apiText(code);
  if (text != nullptr) text_.emplace(text);
}

const char* ApiErrorRecord::apiText(long code) {
  if (code < 1 || code > 4) return nullptr;
  // Codes count from 1, so code 4 reads entry 3; a longer table needs a wider range check.
  return kApiTexts[code - 1];
}

std::unique_ptr<ApiErrorRecord> ApiErrorRecord::make(long code, const char* text) {
  return std::unique_ptr<ApiErrorRecord>(new (std::nothrow) ApiErrorRecord(code, text));
}
