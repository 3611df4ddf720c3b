/*
 * Turns the errno of a call that has just failed into one reported error. Both entry points copy
 * errno first, settle the cause text and build the error, then leave printing, severity and
 * reporting to a shared helper.
 */
#include "tools/transport/ZQFailureReport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/error/ZQNetworkError.h"

namespace {

void report(ZQSystemError& error, int severity, const char* debugText, const char* cause) {
  if (debugText != nullptr) std::fprintf(stderr, "%s: %s\n", debugText, cause);
  error.setSeverity(severity);
  error.report();
}

}  // namespace

void reportSystemFailure(const char* file, int line, const char* originator, int severity, const char* debugText,
                         const char* cause) {
  // Read before strerror, which may change errno itself; a caller must likewise not let another
  // call run in between.
  int failure = errno;
  if (cause == nullptr) cause = std::strerror(failure);
  errno = failure;  // the error keeps the errno of the failed call
  ZQSystemError error(1, line, file, originator, cause);
  report(error, severity, debugText, cause);
}

void reportNetworkFailure(const char* file, int line, const char* originator, const char* debugText,
                          const char* cause) {
  const int kCritical = 4;
  int failure = errno;
  if (cause == nullptr) cause = std::strerror(failure);
  errno = failure;
  ZQNetworkError error(1, line, file, originator, cause);
  report(error, kCritical, debugText, cause);
}
