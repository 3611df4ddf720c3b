/*
 * Forwards each execution to the implementation chosen for the DBMS type at construction. For a
 * type without one the pointer stays null, and every execution gives 0 without using its
 * arguments.
 */
#include "sqlobj/SQLobj.h"

#include <new>

#include "sqlobj/SQLobjDispatch.h"

SQLobj::SQLobj(int dbmsType) : impl_(InternalCreateSQLobj(dbmsType)), spareRow_(nullptr, 0) {}

SQLobj::~SQLobj() = default;

SQLobj* SQLobj::createSQLobj(int dbmsType) { return new (std::nothrow) SQLobj(dbmsType); }

int SQLobj::executeFor(SQLobjOwner* owner) { return impl_ == nullptr ? 0 : impl_->executeFor(owner); }

int SQLobj::executeChecked(DbmsSession* session, const char* sql) {
  return impl_ == nullptr ? 0 : impl_->executeChecked(session, sql);
}

int SQLobj::execute(DbmsSession* session, const char* sql) {
  return impl_ == nullptr ? 0 : impl_->execute(session, sql);
}
