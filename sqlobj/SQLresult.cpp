/*
 * Collects the columns and rows of an execution while reusing the objects of earlier ones. The
 * counters, not the vector sizes, tell what belongs to the result, so clear() only resets them.
 * Columns must be added before rows, as addRow() sizes each row by the column count of that
 * moment.
 */
#include "sqlobj/SQLresult.h"

namespace {

constexpr size_t kInitialColumns = 20;
constexpr size_t kInitialRows = 40;

}  // namespace

std::unique_ptr<SQLrow> SQLrowStore::take() {
  if (rows_.empty()) return nullptr;
  std::unique_ptr<SQLrow> row = std::move(rows_.back());
  rows_.pop_back();
  return row;
}

void SQLrowStore::keep(std::unique_ptr<SQLrow> row) {
  // With the store full, the row is freed here along with the parameter.
  if (rows_.size() < kMaxRows) rows_.push_back(std::move(row));
}

SQLresult::SQLresult() {
  columns_.reserve(kInitialColumns);
  rows_.reserve(kInitialRows);
}

SQLresult::~SQLresult() {
  if (store_ == nullptr) return;
  // Hands over the spare rows beyond rowCount_ too.
  for (std::unique_ptr<SQLrow>& row : rows_) store_->keep(std::move(row));
}

int SQLresult::addColumn(const char* name, int valueType, int dbmsType, int size) {
  if (static_cast<size_t>(columnCount_) < columns_.size()) {
    columns_[static_cast<size_t>(columnCount_)]->set(name, valueType, dbmsType, size);
  } else {
    columns_.push_back(std::make_unique<SQLcolumn>(name, valueType, dbmsType, size));
  }
  ++columnCount_;
  return 1;
}

SQLrow* SQLresult::addRow() {
  if (static_cast<size_t>(rowCount_) == rows_.size()) {
    std::unique_ptr<SQLrow> kept = store_ != nullptr ? store_->take() : nullptr;
    rows_.push_back(kept != nullptr ? std::move(kept) : std::make_unique<SQLrow>(this, 0));
  }
  SQLrow* row = rows_[static_cast<size_t>(rowCount_++)].get();
  // A reused row still holds its old values and perhaps the address of a destroyed result, so both
  // are replaced.
  row->reset(this, columnCount());
  return row;
}

void SQLresult::clear() {
  rowCount_ = 0;
  columnCount_ = 0;
}

const SQLcolumn* SQLresult::column(int i) const {
  return i < 0 || i >= columnCount() ? nullptr : columns_[static_cast<size_t>(i)].get();
}

SQLrow* SQLresult::row(int i) { return i < 0 || i >= rowCount() ? nullptr : rows_[static_cast<size_t>(i)].get(); }
