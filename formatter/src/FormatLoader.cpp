/*
 * Guards access to the Oracle format loaders. The name lookup and the flat input load each wrap
 * their loader call in a lambda and pass it to dispatch(), which sorts the session first and runs
 * the lambda only for Oracle. The other entry points reach no loader.
 */
#include "formatter/src/FormatLoader.h"

#include "formatter/src/FlatInputFormat.h"
#include "formatter/src/FlatOutputFormat.h"
#include "formatter/src/OraFormatLoader.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "tools/thread/ZQMutexLocker.h"

namespace {

enum class SessionCheck { kRefused, kOtherDbms, kOracle };

SessionCheck checkSession(DbmsSession* session) {
  if (session == nullptr) return SessionCheck::kRefused;
  ZQMutex* mutex = session->mutex();
  // Tested before the DBMS type, so a session of another DBMS without a valid mutex gives 0, not
  // the otherDbms result.
  if (mutex == nullptr || !mutex->isValid()) return SessionCheck::kRefused;
  return session->dbmsType() == kDbmsOracle ? SessionCheck::kOracle : SessionCheck::kOtherDbms;
}

// Runs the loader with the session's mutex held; `otherDbms` is the result
// for a session this build does not serve.
template <class Loader>
int dispatch(DbmsSession* session, int otherDbms, Loader loader) {
  switch (checkSession(session)) {
    case SessionCheck::kRefused:
      return 0;
    case SessionCheck::kOtherDbms:
      return otherDbms;
    case SessionCheck::kOracle:
      break;
  }
  // Held until the return value has been computed, so the loader's whole run is covered.
  ZQMutexLocker lock(session->mutex());
  return loader();
}

}  // namespace

int fmtDbGetFormatId(DbmsSession* session, const char* name, int inputInd, int* formatId, int* compoundInd) {
  return dispatch(session, -1, [&] { return oraGetFormatId(session, name, inputInd, formatId, compoundInd); });
}

int fmtDbLoadInFlat(FlatInputFormat* format, DbmsSession* session) {
  if (format == nullptr) return 0;
  int result = dispatch(session, 0, [&] { return oraLoadFlatFormat(format, session); });
  // Set on every outcome, a refused session included, so a failed reload clears an earlier 1. Only
  // a result of exactly 1 counts as loaded.
  format->setLoaded(result == 1 ? 1 : 0);
  return result;
}

// Every session gets 0 from these until their loaders exist.
int fmtDbLoadOutFlat(Formatter*, FlatOutputFormat* format, DbmsSession*) {
  if (format != nullptr) format->setLoaded(0);
  return 0;
}

int fmtDbLoadInCompound(CompoundInputFormat*, DbmsSession*, FormatList*) { return 0; }

int fmtDbLoadOutCompound(Formatter*, CompoundOutputFormat*, DbmsSession*, FormatList*) { return 0; }
