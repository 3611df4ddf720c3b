#include "sqlobj/StoredProcImpl.h"

StoredProcImpl::StoredProcImpl(const char* name) : SQLobjImpl(name) {}

int StoredProcImpl::executeFor(SQLobjOwner*) { return kSQLobjUnsupported; }

int StoredProcImpl::executeChecked(DbmsSession*, const char*) { return kSQLobjUnsupported; }

int StoredProcImpl::execute(DbmsSession*, const char*) { return kSQLobjUnsupported; }

int StoredProcImpl::executeChecked(DbmsSession* session) {
  if (session == nullptr) return kSQLobjNullSession;
  return execute(session);
}
