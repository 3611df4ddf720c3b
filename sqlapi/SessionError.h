#ifndef ZQ_SQLAPI_SESSIONERROR_H_
#define ZQ_SQLAPI_SESSIONERROR_H_

#include <memory>

#include "tools/error/ZQDBError.h"

// Builds the error record of the session layer and reports it (console echo
// and a "WARN" log line): the SQLSTATE text holds `code` ("0001", or a
// server's return code in decimal), the error-number text the originator
// ("DbmsSession", "ORACLE", ...), the error text the message. Severity 2,
// no procedure and no info. Null only when memory runs out.
std::unique_ptr<ZQDBError> makeSessionError(const char* code, const char* message, const char* originator,
                                            const char* file, int line, int number);

#endif  // ZQ_SQLAPI_SESSIONERROR_H_
