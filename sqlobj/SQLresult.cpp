#include "sqlobj/SQLresult.h"

namespace {

constexpr size_t kInitialColumns = 20;
constexpr size_t kInitialRows = 40;

}  // namespace

SQLresult::SQLresult() {
  columns_.reserve(kInitialColumns);
  rows_.reserve(kInitialRows);
}

int SQLresult::addColumn(const char* name, int valueType, int dbmsType, int size) {
  columns_.push_back(std::make_unique<SQLcolumn>(name, valueType, dbmsType, size));
  return 1;
}

SQLrow* SQLresult::addRow() {
  rows_.push_back(std::make_unique<SQLrow>(this, columnCount()));
  return rows_.back().get();
}

void SQLresult::clear() {
  rows_.clear();
  columns_.clear();
}

const SQLcolumn* SQLresult::column(int i) const {
  return i < 0 || i >= columnCount() ? nullptr : columns_[static_cast<size_t>(i)].get();
}

SQLrow* SQLresult::row(int i) { return i < 0 || i >= rowCount() ? nullptr : rows_[static_cast<size_t>(i)].get(); }
