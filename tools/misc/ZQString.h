// ZQString: the text type of the whole library.
//
// A heap buffer of single-byte characters with an explicit length and
// capacity. The buffer always ends in a NUL at data()[length()]. Growth is
// "twice the needed length plus one", and the capacity never shrinks, so a
// string reused for many values reallocates only while it grows.
//
// A string built from an absent ZQString pointer has no buffer at all
// (data() is null, length and capacity 0); every operation treats that as an
// absent text. Absent C-string arguments are accepted everywhere.
#ifndef ZQ_TOOLS_MISC_ZQSTRING_H_
#define ZQ_TOOLS_MISC_ZQSTRING_H_

#include <iosfwd>

class ZQADR;

class ZQString {
 public:
  // Empty text, capacity 64.
  ZQString();
  // Empty text with room for `capacity` characters (capacity + 1 bytes;
  // 1 byte for 0 or a negative value).
  explicit ZQString(int capacity);
  // Copy of `text`; an absent text gives an empty string of capacity 1.
  ZQString(const char* text);
  // Copy of other's text with capacity other.length() + 1.
  ZQString(const ZQString& other);
  // As the copy of *other; an absent pointer gives a string without buffer.
  explicit ZQString(const ZQString* other);

  virtual ~ZQString();

  ZQString& operator=(const char* text);
  ZQString& operator=(const ZQString& other);
  // The n bytes at text in place of the text (they need no terminator and
  // may lie inside this string); unchanged when they cannot be held.
  void assign(const char* text, unsigned int n);

  // Appending. Appending a string (or its buffer) to itself does nothing.
  virtual ZQString& operator+=(char c);
  virtual ZQString& operator+=(const char* text);
  virtual ZQString& operator+=(const ZQString& other);

  // Makes room for n characters: when n + 1 exceeds the capacity, the buffer
  // grows to 2n + 1 bytes. A string without buffer gets an empty one.
  virtual void reserve(unsigned int n);
  virtual unsigned int length() const;
  // Empties the text; the capacity stays.
  virtual void clear();

  // Characters start..end inclusive; empty (capacity 64) when end < start or
  // start is not below the length; an end past the text stops at its end.
  virtual ZQString substring(unsigned int start, unsigned int end) const;

  // Byte-wise three-way compare (-1, 0, 1). An absent text compares below
  // any text; two absent texts compare equal.
  virtual int compare(const char* text) const;
  virtual int compare(const ZQString& other) const;

  virtual void toUpper();
  virtual void toLower();

  // Position of the first occurrence of text, or -1.
  virtual int index(const char* text) const;
  virtual int index(const ZQString& other) const;
  virtual int indexIgnoreCase(const char* text) const;
  virtual int indexIgnoreCase(const ZQString& other) const;

  // Replaces every `from` by `to`; 1 when anything was replaced, else 0.
  virtual int replaceChar(char from, char to);

  // The length multiplied by every character taken as a signed byte, in
  // unsigned 32-bit arithmetic; 0 for an empty text.
  virtual unsigned int hash() const;

  // Stream form: the bare text, or the text between double quotes when it is
  // empty, absent or holds white space. Nothing inside is escaped. Returns 1.
  virtual int write(std::ostream& out) const;
  // Reads the stream form (a quoted text or one word) in place of the
  // current text; 1 on success, 0 with an empty text when the stream failed.
  virtual int read(std::istream& in);

  // Moves the string through a serialisation buffer in the buffer's
  // direction: the length as an unsigned item, then the text item.
  virtual int transfer(ZQADR& adr);

 protected:
  // Constructor bodies: set the fields without freeing anything.
  virtual void init(unsigned int capacity);
  virtual void init(const char* text);

 public:
  // Appends text (absent: nothing). The text may lie inside this string.
  virtual void append(const char* text);
  // True for an absent or empty text and for a text holding white space.
  virtual bool needsQuotes() const;

  // The text, or null for a string without buffer.
  const char* data() const { return buffer_; }
  unsigned int capacity() const { return capacity_; }

  bool operator==(const char* text) const { return compare(text) == 0; }
  bool operator==(const ZQString& other) const { return compare(other) == 0; }
  bool operator!=(const char* text) const { return compare(text) != 0; }
  bool operator!=(const ZQString& other) const { return compare(other) != 0; }

  // Appenders: each returns this string after appending.
  ZQString& operator<<(const char* text);
  ZQString& operator<<(const ZQString& other);
  ZQString& operator<<(char c);               // the character itself
  ZQString& operator<<(int value);            // "%d"
  ZQString& operator<<(unsigned int value);   // "%u"
  ZQString& operator<<(long value);           // "%ld"
  ZQString& operator<<(unsigned long value);  // "%lu"
  ZQString& operator<<(double value);         // "%.15e"

  // Most characters one read() stores.
  static constexpr unsigned int maxReadLength() { return 256; }

 private:
  // Grows to hold `needed` characters; false when that is impossible.
  bool makeRoom(unsigned long needed);
  void appendBytes(const char* text, unsigned int n);
  static int findIn(const char* haystack, const char* needle);

  char* buffer_;
  unsigned int length_;
  unsigned int capacity_;
};

// Reads the next non-blank character of a stream form; when it is not
// `wanted` (or the stream ends), sets the stream's fail state and returns
// false.
bool zqExpectChar(std::istream& in, char wanted);

// Reads one item of a bracketed, comma-separated stream form into item: a
// quoted text as ZQString::read takes it, or a bare word that ends at white
// space, ',' or ']' (a plain read would run on into the next items). False,
// with the stream's fail state set, when nothing could be read.
bool zqReadListItem(std::istream& in, ZQString* item);

#endif  // ZQ_TOOLS_MISC_ZQSTRING_H_
