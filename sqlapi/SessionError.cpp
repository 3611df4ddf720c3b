/*
 * Allocates a session error record without throwing, marks it as a warning, reports it and hands
 * ownership to the caller.
 */
#include "sqlapi/SessionError.h"

#include <new>

namespace {
constexpr int kWarning = 2;
}

std::unique_ptr<ZQDBError> makeSessionError(const char* code, const char* message, const char* originator,
                                            const char* file, int line, int number) {
  std::unique_ptr<ZQDBError> error(new (std::nothrow) ZQDBError(number, ZQString(originator), ZQString(code),
                                                                ZQString(message), line, file, nullptr, nullptr));
  if (error == nullptr) return nullptr;
  // Set before report(), so that what is reported is the finished record.
  error->setSeverity(kWarning);
  error->report();
  return error;
}
