// The formatter's message table, the severity of each code and the helpers
// that open and indent the engine's diagnostic dumps.
#ifndef ZQ_FORMATTER_SRC_BASE_FORMATTERERRORMESSAGES_H_
#define ZQ_FORMATTER_SRC_BASE_FORMATTERERRORMESSAGES_H_

#include <cstdint>

// The table text of a code (see FormatterErrorCodes.h); every other code gets
// the text of kFmtNoError, "Unknown code or no error".
const char* formatterErrorMessage(int32_t code);
// The log-line skeleton of a code: "WarnSkel" for the warnings, else
// "CritSkel".
const char* formatterErrorSkeleton(int32_t code);

// Writes "  |" n times to standard error.
void dumpIndent(int n);
// Writes "=====", the text, "[index]" when hasIndex is set, "=====" and a line
// end to standard error; nothing for a null text.
void dumpTitle(const char* text, int hasIndex, int index);

#endif  // ZQ_FORMATTER_SRC_BASE_FORMATTERERRORMESSAGES_H_
