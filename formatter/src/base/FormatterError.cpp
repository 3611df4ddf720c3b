/*
 * Holds one error's kind, number and text in a fixed buffer, so recording an error here allocates
 * no text storage. The fallback variant is filled once in its constructor and then ignores every
 * virtual setter.
 */
#include "formatter/src/base/FormatterError.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/base/FormatterErrorMessages.h"

int errorTextCapacity() { return kErrorTextCapacity; }

FormatterError::FormatterError() : kind_(0), number_(0) { text_[0] = '\0'; }

FormatterError::~FormatterError() { FormatterErrorManager::forget(this); }

// Every formatter call starts here: an empty text needs no copying.
void FormatterError::clear() {
  kind_ = 0;
  number_ = 0;
  alertHeld_ = false;
  text_[0] = '\0';
}

void FormatterError::setKind(uint32_t kind) { kind_ = kind; }

void FormatterError::setNumber(int32_t code) { number_ = code; }

void FormatterError::formatMessage(int32_t code, ...) {
  va_list args;
  va_start(args, code);
  // Text beyond the buffer is cut, still NUL-terminated.
  vsnprintf(text_, sizeof(text_), formatterErrorMessage(code), args);
  va_end(args);
}

void FormatterError::assign(uint32_t kind, int32_t number, const char* text) {
  kind_ = kind;
  number_ = number;
  alertHeld_ = false;
  // At most 1023 bytes are kept, leaving room for the NUL; memmove allows text to point into text_
  // itself.
  const std::size_t length = strnlen(text, sizeof(text_) - 1);
  std::memmove(text_, text, length);
  text_[length] = '\0';
}

namespace {
constexpr uint32_t kFallbackKind = 4;
}  // namespace

FallbackFormatterError::FallbackFormatterError() {
  // Filled through assign(), which is not virtual, because the overridden setters do nothing.
  assign(kFallbackKind, kFmtThreadLibrary, formatterErrorMessage(kFmtThreadLibrary));
}

void FallbackFormatterError::clear() {}

void FallbackFormatterError::setKind(uint32_t) {}

void FallbackFormatterError::setNumber(int32_t) {}

void FallbackFormatterError::formatMessage(int32_t, ...) {}
