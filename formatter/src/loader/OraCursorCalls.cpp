/*
 * Wraps the cursor library's parse and bind calls, turning their 0 for success into the loaders'
 * 1.
 */
#include "formatter/src/loader/OraCursorCalls.h"

#include "oracle/OraLogon.h"
#include "platform/oci/oci.h"
#include "sqlapi/DbmsSession.h"

namespace {
constexpr uint32_t kVersion7Behaviour = 2;
}  // namespace

OciCursor* oraSessionCursor(DbmsSession* session) {
  if (session == nullptr) return nullptr;
  auto* logon = static_cast<OraLogon*>(session->handle());
  return logon != nullptr ? logon->cursor : nullptr;
}

int oraParse(OciCursor* cursor, const char* statement) {
  return cursor != nullptr && oparse(cursor, statement, -1, 0, kVersion7Behaviour) == 0 ? 1 : 0;
}

int oraBindScalar(OciCursor* cursor, const char* name, void* value, int width, int type, int16_t* indicator) {
  if (indicator != nullptr) *indicator = 0;
  // The library keeps the addresses of value and indicator, so both must stay valid until the
  // statement is executed.
  return obndrv(cursor, name, -1, value, width, type, -1, indicator, nullptr, -1, -1) == 0 ? 1 : 0;
}
