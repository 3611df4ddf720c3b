// SQLcolumn: the description of one select-list column of a result.
#ifndef ZQ_SQLOBJ_SQLCOLUMN_H_
#define ZQ_SQLOBJ_SQLCOLUMN_H_

#include <string>

class SQLcolumn {
 public:
  // A null name becomes the empty text.
  SQLcolumn(const char* name, int valueType, int dbmsType, int size);
  // Describes another column in place, keeping the name's storage.
  void set(const char* name, int valueType, int dbmsType, int size);

  const std::string& name() const { return name_; }
  int valueType() const { return valueType_; }
  int dbmsType() const { return dbmsType_; }
  int size() const { return size_; }

 private:
  std::string name_;
  int valueType_;
  int dbmsType_;
  int size_;
};

#endif  // ZQ_SQLOBJ_SQLCOLUMN_H_
