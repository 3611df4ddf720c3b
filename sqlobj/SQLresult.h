// SQLresult: the columns and every fetched row of one statement execution.
#ifndef ZQ_SQLOBJ_SQLRESULT_H_
#define ZQ_SQLOBJ_SQLRESULT_H_

#include <memory>
#include <vector>

#include "sqlobj/SQLcolumn.h"
#include "sqlobj/SQLrow.h"

class SQLresult {
 public:
  SQLresult();
  SQLresult(const SQLresult&) = delete;
  SQLresult& operator=(const SQLresult&) = delete;

  // Appends a column description; always 1.
  int addColumn(const char* name, int valueType, int dbmsType, int size);
  // Appends a new row of one null value per column and hands it out.
  SQLrow* addRow();
  // Deletes every row and column.
  void clear();

  int columnCount() const { return static_cast<int>(columns_.size()); }
  int rowCount() const { return static_cast<int>(rows_.size()); }
  // Column or row i, or null when i is outside the result.
  const SQLcolumn* column(int i) const;
  SQLrow* row(int i);

 private:
  std::vector<std::unique_ptr<SQLcolumn>> columns_;
  std::vector<std::unique_ptr<SQLrow>> rows_;
};

#endif  // ZQ_SQLOBJ_SQLRESULT_H_
