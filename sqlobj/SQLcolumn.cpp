/*
 * A null name becomes empty text in both functions, because std::string cannot be built from or
 * assigned a null pointer.
 */
#include "sqlobj/SQLcolumn.h"

SQLcolumn::SQLcolumn(const char* name, int valueType, int dbmsType, int size)
    : name_(name == nullptr ? "" : name), valueType_(valueType), dbmsType_(dbmsType), size_(size) {}

void SQLcolumn::set(const char* name, int valueType, int dbmsType, int size) {
  name_.assign(name == nullptr ? "" : name);
  valueType_ = valueType;
  dbmsType_ = dbmsType;
  size_ = size;
}
