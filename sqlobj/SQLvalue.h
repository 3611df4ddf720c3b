// SQLvalue: one column value of a fetched row.
//
// The value keeps its own copy of the data in a buffer one byte longer than
// the data, ending in a NUL, so texts can be read in place. A new value is
// null, of type 0, without data.
//
// Short values (integers, dates, most names) are kept inside the value; a
// longer one takes a buffer that the value keeps for the values set after
// it, so a row reused for the next row of a result takes no new memory.
#ifndef ZQ_SQLOBJ_SQLVALUE_H_
#define ZQ_SQLOBJ_SQLVALUE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

// Value types of fetched values (and of the columns they come from).
enum SQLvalueType : int {
  kSQLvalueOther = 0,
  kSQLvalueInteger = 1,  // 4-byte signed integer
  kSQLvalueText = 2,     // NUL-terminated text; the length counts the NUL
  kSQLvalueBinary = 3,
  kSQLvalueDate = 4,  // 14 digits YYYYMMDDHHMMSS; the length counts the NUL
};

class SQLvalue {
 public:
  SQLvalue();
  SQLvalue(const SQLvalue&) = delete;
  SQLvalue& operator=(const SQLvalue&) = delete;
  ~SQLvalue();

  // Stores the type, then the value: -1 for a negative length (nothing else
  // changes). Length 0 gives an empty null value. Otherwise `length` bytes:
  // a copy of `data`, or zeros and the null mark when data is null.
  // 0 on success, -1 when memory runs out (the value is then empty and null).
  // (Inline for what a row holds nearly always: a short value, which is
  // kept inside the value.)
  int set(int type, const void* data, int length) {
    if (data == nullptr || length <= 0 || length >= kInlineBytes) return setAny(type, data, length);
    type_ = static_cast<unsigned char>(type);
    length_ = length;
    null_ = 0;
    hasData_ = true;
    std::memcpy(inline_, data, static_cast<size_t>(length));
    inline_[length] = '\0';
    return 0;
  }
  // Back to the state of a new value; a buffer of moderate size is kept for
  // the next set. (Inline: every value of a row taken again is cleared.)
  void clear() {
    length_ = 0;
    null_ = 1;
    type_ = kSQLvalueOther;
    hasData_ = false;
    if (capacity_ > kKeptBytes) releaseHeap();
  }
  // An integer value into `out` (0 for null): 1; 0 for another type.
  // (Inline: a loader reads a definition's integers by the thousand.)
  int getInt(int& out) const {
    if (type_ != kSQLvalueInteger) return 0;
    out = 0;
    if (null_) return 1;
    // An integer is always stored as 4 bytes; anything else is not read.
    if (length_ != static_cast<int>(sizeof(int32_t))) return 0;
    int32_t value;
    std::memcpy(&value, storage(), sizeof value);
    out = value;
    return 1;
  }
  // Copies min(size, length) bytes without adding a terminator (the whole
  // length when size is negative); a null value zero-fills `size` bytes.
  // 1, or 0 for a null buffer.
  int getString(char* buffer, int size) const;
  // An integer value's first 16 bits into `out` (0 for null): 1; 0 for
  // another type, `out` unchanged.
  int getShort(short& out) const;
  // A text or date value: copies m bytes, m the smaller of `size` and the
  // length (the whole length when size is negative), then a NUL, so the
  // buffer must hold m + 1 bytes; a null value zero-fills `size` bytes (a
  // NUL only when size is negative). 1; 0 for another type or no buffer.
  int getText(char* buffer, int size) const;
  int getText(unsigned char* buffer, int size) const;
  int isNull() const { return null_; }

  int type() const { return type_; }
  int length() const { return length_; }
  // The data with its NUL, or null before the first set.
  const char* data() const { return hasData_ ? storage() : nullptr; }

 private:
  // Bytes (the NUL included) kept inside the value: an integer, a date's
  // digits, most names and codes.
  static constexpr int kInlineBytes = 26;
  // A longer buffer than this is let go by clear() rather than kept.
  static constexpr int kKeptBytes = 4096;

  const char* storage() const { return length_ < kInlineBytes ? inline_ : heap_; }
  int setAny(int type, const void* data, int length);
  // A heap buffer for length bytes and the NUL in place of the one held;
  // false when memory runs out.
  bool growHeap(int length);
  void releaseHeap();

  char* heap_;
  int capacity_;  // bytes of heap_
  int length_;
  unsigned char null_;
  unsigned char type_;
  bool hasData_;
  char inline_[kInlineBytes];
};

#endif  // ZQ_SQLOBJ_SQLVALUE_H_
