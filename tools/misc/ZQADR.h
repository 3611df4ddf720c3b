// ZQADR: the text serialisation buffer.
//
// Objects flatten themselves into a byte buffer of text items and read
// themselves back in the same order through one transfer operation: the
// buffer's direction decides whether a transfer appends a value or reads it.
// The queue monitor sends these buffers to its receiver, so the layout is a
// wire format:
//
//   offset  0  8 bytes  size (header included), decimal text, NUL-terminated
//   offset  8  8 bytes  direction (0 or 1)
//   offset 16  8 bytes  used: bytes of items after the header
//   offset 24  8 bytes  count: number of items
//   offset 32  used     the items back to back, each its text and one NUL
//
// A header field is written only while its value is in range (below
// 10,000,000; the direction only when 0 or 1); otherwise it keeps its
// previous text. Bytes after a field's NUL are zero.
#ifndef ZQ_TOOLS_MISC_ZQADR_H_
#define ZQ_TOOLS_MISC_ZQADR_H_

#include <iosfwd>

class ZQString;

class ZQADR {
 public:
  // Directions.
  static constexpr int kWriting = 0;  // transfers append their value
  static constexpr int kReading = 1;  // transfers read the next item back
  static constexpr int kIdle = 2;     // transfers do nothing and succeed

  static constexpr unsigned int kHeaderSize = 32;
  static constexpr unsigned int kFieldWidth = 8;
  // Header numbers must stay below this to be written.
  static constexpr unsigned int kHeaderLimit = 10000000;

  // A buffer with room for n bytes of items (size n + 32), direction idle.
  explicit ZQADR(unsigned int n = 1024);
  ZQADR(const ZQADR& other);
  virtual ~ZQADR();
  // Copies the other's items, count, used, size and direction; the copy is
  // positioned at its first item with index 0. When memory runs out the
  // buffer is left without items, direction idle.
  ZQADR& operator=(const ZQADR& other);

  // Drops all items; the read position returns to the first item.
  virtual void clear();
  // The items in the text form to standard output and a line end, whether
  // or not they could be read back.
  virtual void print() const;
  // Text form: "[" count then each item in double quotes after a ",", then
  // "]". Items are not escaped and a quoted text is read back only up to a
  // length, so an item of ZQString::maxReadLength() characters or more, or
  // one holding a double quote or a backslash, could not be read back: 0
  // and nothing written for such a buffer, and for one without items.
  virtual int write(std::ostream& out) const;
  // Reads the text form, appending its items; 1 on success, 0 on a
  // character that is not as expected.
  virtual int read(std::istream& in);
  // Appends the text form to `text`; 1 on success.
  virtual int toText(ZQString& text) const;
  // read() from the text of `text`.
  virtual int fromText(const ZQString& text);
  // Grows the buffer to n bytes (header included) when it is smaller;
  // 0 when memory runs out (the buffer is unchanged).
  virtual int reserve(unsigned int n);
  // Appends one item (text and NUL); 0 when the buffer cannot grow.
  virtual int appendItem(const char* text);
  // The item after the one at `position`.
  virtual const char* nextItem(const char* position) const;
  // Rewrites all four header fields, stopping at the first one out of range;
  // 1 when all four were written.
  virtual int writeHeader();
  virtual int putSize();
  virtual int putDirection();
  virtual int putUsed();
  virtual int putCount();

  // Typed transfers: 1 on success, 0 on failure; an absent argument fails.
  // Reading a string copies the item only when it fits in maxLength bytes
  // with its NUL; otherwise the caller's text is made empty and 0 returned.
  int transferString(char* text, unsigned int maxLength);
  int transferInt(int* value);
  int transferUnsigned(unsigned int* value);
  int transferUnsignedLong(unsigned long* value);
  int transferDouble(double* value);

  int direction() const { return direction_; }
  // Sets the direction; the header field follows at the next writeHeader.
  void setDirection(int direction) { direction_ = direction; }
  // Items read so far in the reading direction.
  unsigned int index() const { return index_; }
  unsigned int count() const { return count_; }
  unsigned int size() const { return size_; }
  unsigned int used() const { return used_; }
  // Starts reading again at the first item.
  void rewind();

  // The raw bytes: header then items; byteLength() of them are defined.
  const char* data() const { return buffer_; }
  unsigned int byteLength() const { return kHeaderSize + used_; }

 private:
  // The text form of the items as they are.
  void writeItems(std::ostream& out) const;
  // Whether every item reads back from the text form as it was written.
  bool itemsReadBack() const;
  // Writes one header field at `offset`; 0 when value is out of range.
  int putField(unsigned int offset, unsigned long value, unsigned long limit);
  // One typed transfer: formats the value by `format` when writing, parses
  // the next item by `parse` when reading.
  template <typename T>
  int transferNumber(T* value, const char* format, int (*parse)(const char*, T*));
  // The item to read next, or null when every item was read.
  const char* takeItem();
  char* items() const { return buffer_ + kHeaderSize; }

  unsigned int index_;
  int direction_;
  unsigned int count_;
  unsigned int size_;
  char* buffer_;
  const char* position_;
  unsigned int used_;
};

#endif  // ZQ_TOOLS_MISC_ZQADR_H_
