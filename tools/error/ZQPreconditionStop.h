#ifndef ZQ_TOOLS_ERROR_ZQPRECONDITIONSTOP_H_
#define ZQ_TOOLS_ERROR_ZQPRECONDITIONSTOP_H_

#include "tools/error/ZQAssertionViolation.h"
#include "tools/error/ZQDomainError.h"
#include "tools/error/ZQOutOfRange.h"

// Ends the process for a condition that did not hold: sets the category,
// line, file and expression of `error`, writes its text and a line end to
// standard error, reports it (a critical log line) and exits with status -1.
[[noreturn]] void zqStopOnViolation(ZQAssertionViolation& error, int category, const char* expression, const char* file,
                                    int line);

// Guards a condition: when it is false, `makeError` builds the violation
// and the process stops as above. A condition that holds does nothing.
#define ZQ_GUARD(makeError, category, condition)                                 \
  do {                                                                           \
    if (!(condition)) {                                                          \
      auto zqViolation_ = makeError;                                             \
      zqStopOnViolation(zqViolation_, category, #condition, __FILE__, __LINE__); \
    }                                                                            \
  } while (0)

// A precondition on an object's state or arguments (a ZQDomainError).
#define ZQ_PRECONDITION(originator, condition) \
  ZQ_GUARD(ZQDomainError(originator, nullptr), ZQAssertionViolation::kPrecondition, condition)

// A postcondition (a ZQDomainError).
#define ZQ_POSTCONDITION(originator, condition) \
  ZQ_GUARD(ZQDomainError(originator, nullptr), ZQAssertionViolation::kPostcondition, condition)

// A precondition on a value's range (a ZQOutOfRange without bounds).
#define ZQ_RANGE_PRECONDITION(originator, condition) \
  ZQ_GUARD(ZQOutOfRange(originator, nullptr, -1, -1, -1), ZQAssertionViolation::kPrecondition, condition)

#endif  // ZQ_TOOLS_ERROR_ZQPRECONDITIONSTOP_H_
