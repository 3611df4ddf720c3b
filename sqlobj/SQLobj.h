// SQLobj: one SQL statement run on a session, with every row of its result
// kept in memory. A thin handle over the implementation of the DBMS type it
// was made for.
//
//   SQLobj query(kDbmsOracle);
//   int rows = query.executeChecked(session, "SELECT A FROM T");
//   for (int i = 0; i < rows; ++i) query.GetRow(i)->value(0)->getInt(a);
//
// Results: see SQLobjStatus.h. A row stays valid until the next execution.
#ifndef ZQ_SQLOBJ_SQLOBJ_H_
#define ZQ_SQLOBJ_SQLOBJ_H_

#include <cstdio>
#include <memory>

#include "sqlobj/SQLobjImpl.h"
#include "sqlobj/SQLrow.h"

class DbmsSession;
class SQLobjOwner;

class SQLobj {
 public:
  explicit SQLobj(int dbmsType);
  // A new statement object for the DBMS type, owned by the caller; null
  // when memory runs out.
  static SQLobj* createSQLobj(int dbmsType);
  SQLobj(const SQLobj&) = delete;
  SQLobj& operator=(const SQLobj&) = delete;
  virtual ~SQLobj();

  // The implementation's operations; 0 without implementation.
  virtual int executeFor(SQLobjOwner* owner);
  virtual int executeChecked(DbmsSession* session, const char* sql);
  virtual int execute(DbmsSession* session, const char* sql);

  // Row i of the last result, or null; without implementation an empty
  // spare row.
  SQLrow* GetRow(int i) {
    if (impl_ == nullptr) {
      std::fprintf(stderr, "FATAL: called SQLobj::GetRow(int) with null pObj.\n");
      return &spareRow_;
    }
    return impl_->getRow(i);
  }

  // Null when the DBMS type has no implementation.
  SQLobjImpl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<SQLobjImpl> impl_;
  SQLrow spareRow_;
};

#endif  // ZQ_SQLOBJ_SQLOBJ_H_
