#ifndef ZQ_TOOLS_TRANSPORT_ZQFAILUREREPORT_H_
#define ZQ_TOOLS_TRANSPORT_ZQFAILUREREPORT_H_

// Reporting of failed system calls of the address and socket classes.
//
// Each builds an error with code 1, the given source file, line and
// originator, and as info the cause: the given text, or when that is null
// the C library's text for the current errno. The error is reported with
// its severity, giving one log line. When debugText is not null it is also
// written to standard error as perror writes it: the text, ": ", the cause.

// A ZQSystemError of the given severity.
void reportSystemFailure(const char* file, int line, const char* originator, int severity, const char* debugText,
                         const char* cause = nullptr);

// A critical ZQNetworkError.
void reportNetworkFailure(const char* file, int line, const char* originator, const char* debugText,
                          const char* cause = nullptr);

#endif  // ZQ_TOOLS_TRANSPORT_ZQFAILUREREPORT_H_
