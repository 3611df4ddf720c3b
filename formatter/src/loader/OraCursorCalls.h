// The steps every format-definition loader takes on a session's one cursor:
// find the cursor, parse a statement text, bind a scalar. Each returns 1 on
// success and 0 on failure, as the loaders do.
#ifndef ZQ_FORMATTER_SRC_LOADER_ORACURSORCALLS_H_
#define ZQ_FORMATTER_SRC_LOADER_ORACURSORCALLS_H_

#include <cstdint>

class DbmsSession;
struct OciCursor;

// The cursor of the session's logon record; null without one.
OciCursor* oraSessionCursor(DbmsSession* session);

// Parses a NUL-terminated statement, reported at once.
int oraParse(OciCursor* cursor, const char* statement);

// Binds a scalar of `width` bytes and the given external type to a
// placeholder; the indicator (may be null) is set to 0 first.
int oraBindScalar(OciCursor* cursor, const char* name, void* value, int width, int type, int16_t* indicator);

#endif  // ZQ_FORMATTER_SRC_LOADER_ORACURSORCALLS_H_
