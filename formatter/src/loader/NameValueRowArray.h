// NameValueRowArray: rows of a name and a value read one by one from a
// result set, kept until the loader has counted them and made its
// parameter pairs. at(i) grows the array as needed; the highest index asked
// for tells how many rows there are.
#ifndef ZQ_FORMATTER_SRC_LOADER_NAMEVALUEROWARRAY_H_
#define ZQ_FORMATTER_SRC_LOADER_NAMEVALUEROWARRAY_H_

#include <memory>

struct NameValueRow {
  static constexpr int kTextSize = 33;  // 32 characters and a NUL
  char name[kTextSize];
  char value[kTextSize];
};

class NameValueRowArray {
 public:
  NameValueRowArray() = default;
  NameValueRowArray(const NameValueRowArray&) = delete;
  NameValueRowArray& operator=(const NameValueRowArray&) = delete;

  // Row i, growing the array to i + 8 zero-filled rows when i is at or beyond
  // the capacity. When that growth fails (or i is negative) the rows are kept
  // and the spare row is returned instead.
  NameValueRow* at(int i);

  // Highest index asked for; -1 when none.
  int highest() const { return highest_; }
  int capacity() const { return capacity_; }
  int rowCount() const { return highest_ + 1; }
  // 1 when the row returned for an index is the spare one.
  bool isSpare(const NameValueRow* row) const { return row == &spare_; }

 private:
  std::unique_ptr<NameValueRow[]> rows_;
  NameValueRow spare_ = {};
  int capacity_ = 0;
  int highest_ = -1;
};

#endif  // ZQ_FORMATTER_SRC_LOADER_NAMEVALUEROWARRAY_H_
