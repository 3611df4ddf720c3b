// OraRowBuffer: the storage of one column of a list read in one exchange
// with the server: every row of the column side by side, `width` bytes each.
// Integer columns have rows of 4 bytes, name texts 32, hexadecimal literal
// texts 254; the indicator, returned-length and return-code columns of a
// bound column have rows of 2 bytes.
//
// row(i) gives a view that points into the buffer and frees nothing; read
// the row through the view's base and drop the view before the buffer.
#ifndef ZQ_FORMATTER_SRC_LOADER_ORAROWBUFFER_H_
#define ZQ_FORMATTER_SRC_LOADER_ORAROWBUFFER_H_

#include <cstddef>

class OraRowBuffer {
 public:
  static constexpr int kIntegerWidth = 4;
  static constexpr int kNameWidth = 32;
  static constexpr int kLiteralWidth = 254;
  static constexpr int kShortWidth = 2;

  // An empty buffer of rows of `width` bytes.
  OraRowBuffer() = default;
  // count rows of width bytes, zero-filled; no storage when count x width is
  // below 1 or cannot be had (size 0 then).
  OraRowBuffer(int count, int width);
  ~OraRowBuffer();

  OraRowBuffer(const OraRowBuffer&) = delete;
  OraRowBuffer& operator=(const OraRowBuffer&) = delete;
  OraRowBuffer(OraRowBuffer&& other) noexcept;
  OraRowBuffer& operator=(OraRowBuffer&&) = delete;

  // Replaces the storage by count rows of width bytes, as the constructor.
  void allocate(int count, int width);

  // A view of row i (no bounds check: the caller walks the rows it asked for).
  OraRowBuffer row(int i) const;

  char* base() const { return base_; }
  int isView() const { return view_; }
  int size() const { return size_; }
  int width() const { return width_; }
  // Rows held: size / width.
  int rows() const { return width_ > 0 ? size_ / width_ : 0; }

 private:
  OraRowBuffer(char* base, int width);  // a view
  void release();

  char* base_ = nullptr;
  int view_ = 0;
  int size_ = 0;
  int width_ = 0;
  // Bytes of the block behind base_ (SpareBlocks.h: the rows of a wide
  // list take tens of kilobytes, kept for the next load).
  std::size_t capacity_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_LOADER_ORAROWBUFFER_H_
