// Caller texts on their way into the rules store's statements: escaped and
// right-trimmed as the format-definition store does it (sqlEscape), read
// within their record field.
#ifndef ZQ_RULES_RMGR_STORE_RMGRTEXT_H_
#define ZQ_RULES_RMGR_STORE_RMGRTEXT_H_

#include <cstddef>
#include <string>

#include "formatter/fmgr/FMgrText.h"

// The escaped text; empty for a null text or one of blanks only, which the
// store's operations refuse.
inline std::string rmgrEscaped(const char* text, size_t width) {
  return text == nullptr ? std::string() : sqlEscape(text, width);
}

// The same, but a blank for a text that has to be in its column without a
// value.
inline std::string rmgrEscapedOrBlank(const char* text, size_t width) {
  std::string value = rmgrEscaped(text, width);
  return value.empty() ? std::string(" ") : value;
}

#endif  // ZQ_RULES_RMGR_STORE_RMGRTEXT_H_
