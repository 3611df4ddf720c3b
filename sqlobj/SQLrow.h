// SQLrow: the values of one fetched row, one per column, in column order.
#ifndef ZQ_SQLOBJ_SQLROW_H_
#define ZQ_SQLOBJ_SQLROW_H_

#include <memory>

#include "sqlobj/SQLvalue.h"

class SQLresult;

class SQLrow {
 public:
  // A row of `count` new (null) values; no values for a count below 1.
  SQLrow(SQLresult* owner, int count);
  SQLrow(const SQLrow&) = delete;
  SQLrow& operator=(const SQLrow&) = delete;

  // Makes the row a new one of `count` null values for `owner`, keeping the
  // storage of the values it had for the ones it has now.
  void reset(SQLresult* owner, int count);

  int count() const { return count_; }
  // Value i, or null when i is outside the row.
  SQLvalue* value(int i) { return i < 0 || i >= count_ ? nullptr : &values_[i]; }
  const SQLvalue* value(int i) const { return i < 0 || i >= count_ ? nullptr : &values_[i]; }
  SQLresult* owner() const { return owner_; }

 private:
  SQLresult* owner_;
  std::unique_ptr<SQLvalue[]> values_;
  int count_;
  int capacity_;  // values in values_
};

#endif  // ZQ_SQLOBJ_SQLROW_H_
