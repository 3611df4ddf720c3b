/*
 * Forwards each call to the implementation made for the DBMS type; without one, the execute forms
 * return 0 and noOp() does nothing.
 */
#include "sqlobj/StoredProc.h"

#include "sqlobj/SQLobjDispatch.h"

StoredProc::StoredProc(const char* name, int argCount, int dbmsType)
    : impl_(InternalCreateStoredProc(dbmsType, name, argCount)), spareRow_(nullptr, 0) {}

StoredProc::~StoredProc() = default;

void StoredProc::noOp() {
  if (impl_ != nullptr) impl_->noOp();
}

int StoredProc::executeChecked(DbmsSession* session) { return impl_ == nullptr ? 0 : impl_->executeChecked(session); }

int StoredProc::execute(DbmsSession* session) { return impl_ == nullptr ? 0 : impl_->execute(session); }
