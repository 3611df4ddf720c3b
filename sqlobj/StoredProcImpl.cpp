/*
 * Supplies what the DBMS-specific calls share: refusals for the plain statement forms, a null
 * check that leads on to the subclass's execute(), and a test that the call can be written.
 */
#include "sqlobj/StoredProcImpl.h"

#include <string>

#include "sqlapi/DbmsSession.h"

StoredProcImpl::StoredProcImpl(const char* name) : SQLobjImpl(name) {}

int StoredProcImpl::executeFor(SQLobjOwner*) { return kSQLobjUnsupported; }

int StoredProcImpl::executeChecked(DbmsSession*, const char*) { return kSQLobjUnsupported; }

int StoredProcImpl::execute(DbmsSession*, const char*) { return kSQLobjUnsupported; }

int StoredProcImpl::executeChecked(DbmsSession* session) {
  if (session == nullptr) return kSQLobjNullSession;
  return execute(session);
}

// Reports just the first bad argument, counted from 1, so index 0 is "Argument 1". The session
// must not be null.
bool StoredProcImpl::refuseUnwritableCall(DbmsSession* session) const {
  std::string reason;
  if (name() == nullptr || *name() == '\0') {
    reason = "Stored procedure without a name";
  } else {
    for (int i = 0; i < argCount() && reason.empty(); ++i) {
      if (!(*this)[i]->ok())
        reason = "Argument " + std::to_string(i + 1) + " of " + name() + " has no name or no value";
    }
  }
  if (reason.empty()) return false;
  session->setError(std::to_string(kSQLobjEmptyStatement).c_str(), reason.c_str(), "StoredProc", __FILE__, __LINE__, 0);
  return true;
}
