// SQLresult: the columns and every fetched row of one statement execution.
#ifndef ZQ_SQLOBJ_SQLRESULT_H_
#define ZQ_SQLOBJ_SQLRESULT_H_

#include <memory>
#include <vector>

#include "sqlobj/SQLcolumn.h"
#include "sqlobj/SQLrow.h"

// Rows that results are done with, kept for the next results to take: a
// session keeps one for the statements run on it, so that a load of many
// rows takes no new memory for them, which after the program's heap gave
// its free memory back to the system would cost a page fault a page.
class SQLrowStore {
 public:
  // A kept row, or null when none is kept.
  std::unique_ptr<SQLrow> take();
  // Keeps the row unless kMaxRows are kept already.
  void keep(std::unique_ptr<SQLrow> row);

 private:
  static constexpr size_t kMaxRows = 512;
  std::vector<std::unique_ptr<SQLrow>> rows_;
};

class SQLresult {
 public:
  SQLresult();
  SQLresult(const SQLresult&) = delete;
  SQLresult& operator=(const SQLresult&) = delete;
  // Gives its rows to the store it uses, if any.
  ~SQLresult();

  // The store new rows are taken from when the result has none of its own
  // to reuse, and its rows go to when it is destroyed.
  void useStore(std::shared_ptr<SQLrowStore> store) { store_ = std::move(store); }

  // Appends a column description; always 1.
  int addColumn(const char* name, int valueType, int dbmsType, int size);
  // Appends a new row of one null value per column and hands it out.
  SQLrow* addRow();
  // Drops every row and column; their storage is kept for the next ones.
  void clear();

  int columnCount() const { return columnCount_; }
  int rowCount() const { return rowCount_; }
  // Column or row i, or null when i is outside the result.
  const SQLcolumn* column(int i) const;
  SQLrow* row(int i);

 private:
  // The first columnCount_ columns and rowCount_ rows are the result's; the
  // rest are kept for reuse.
  std::vector<std::unique_ptr<SQLcolumn>> columns_;
  std::vector<std::unique_ptr<SQLrow>> rows_;
  int columnCount_ = 0;
  int rowCount_ = 0;
  std::shared_ptr<SQLrowStore> store_;
};

#endif  // ZQ_SQLOBJ_SQLRESULT_H_
