/*
 * Keeps a NUL-terminated text in an owned heap buffer beside its length and capacity. Code that
 * adds or replaces text first asks makeRoom, which grows the buffer through reserve, and leaves
 * the text as it was when there is no room. Most appends, including numbers and text read from
 * streams, end in appendBytes, while transfer lets the serialisation buffer fill the bytes
 * directly and then measures them. A null buffer with length and capacity 0 is a valid state, so
 * code that touches the bytes either tests for it or loops up to the length.
 */
#include "tools/misc/ZQString.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>
#include <string>

#include "tools/misc/ZQADR.h"

namespace {

// Counts bytes, so a default string holds 63 characters and the NUL before it has to grow.
const unsigned int kDefaultCapacity = 64;

// True when p points into the block [begin, begin + size).
bool pointsInto(const char* p, const char* begin, unsigned int size) {
  return begin != nullptr && p >= begin && p < begin + size;
}

std::string lowerCopy(const char* text) {
  std::string copy(text);
  for (char& c : copy) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return copy;
}

}  // namespace

ZQString::ZQString() { init(kDefaultCapacity); }

ZQString::ZQString(int capacity) { init(capacity > 0 ? static_cast<unsigned int>(capacity) + 1 : 1u); }

ZQString::ZQString(const char* text) { init(text); }

// Goes by the other string's buffer, so a copy of a string without buffer becomes an empty text of
// capacity 1.
ZQString::ZQString(const ZQString& other) { init(other.buffer_); }

ZQString::ZQString(const ZQString* other) {
  if (other != nullptr) {
    init(other->buffer_);
  } else {
    buffer_ = nullptr;
    length_ = 0;
    capacity_ = 0;
  }
}

ZQString::~ZQString() { delete[] buffer_; }

// Overwrites buffer_ without freeing it, so it may run only on an object that owns no buffer yet.
// At least one byte is allocated, which leaves room for the NUL.
void ZQString::init(unsigned int capacity) {
  if (capacity == 0) capacity = 1;
  buffer_ = new char[capacity];
  buffer_[0] = '\0';
  length_ = 0;
  capacity_ = capacity;
}

void ZQString::init(const char* text) {
  unsigned int n = text != nullptr ? static_cast<unsigned int>(std::strlen(text)) : 0;
  init(n + 1);
  if (n > 0) {
    std::memcpy(buffer_, text, n + 1);
    length_ = n;
  }
}

ZQString& ZQString::operator=(const char* text) {
  // Assigning the string's own buffer changes nothing. The test also catches a null text given to
  // a string without buffer, which therefore stays without one.
  if (text == buffer_) return *this;
  if (text == nullptr) {
    clear();
    return *this;
  }
  size_t n = std::strlen(text);
  if (n < UINT_MAX) assign(text, static_cast<unsigned int>(n));
  return *this;
}

void ZQString::assign(const char* text, unsigned int n) {
  // A text inside our own buffer always fits, so it is never freed below.
  if (!makeRoom(n)) return;
  // The source may overlap the target, as in s = s.data() + 3, so memmove is required here; memcpy
  // would be undefined.
  std::memmove(buffer_, text, n);
  length_ = n;
  buffer_[n] = '\0';
}

ZQString& ZQString::operator=(const ZQString& other) {
  if (&other == this) return *this;
  // Runs before the test for an absent source so that a target without buffer gets one too:
  // makeRoom(0) then allocates a single byte, and clear() makes the text empty.
  if (!makeRoom(other.length_)) return *this;
  if (other.buffer_ == nullptr) {
    clear();
    return *this;
  }
  std::memcpy(buffer_, other.buffer_, other.length_ + 1);
  length_ = other.length_;
  return *this;
}

ZQString& ZQString::operator+=(char c) {
  if (makeRoom(static_cast<unsigned long>(length_) + 1)) {
    buffer_[length_++] = c;
    buffer_[length_] = '\0';
  }
  return *this;
}

ZQString& ZQString::operator+=(const char* text) {
  // Only the exact start of the buffer is taken as the string itself; a pointer further inside
  // goes to append, which copies that part first.
  if (text != buffer_) append(text);
  return *this;
}

ZQString& ZQString::operator+=(const ZQString& other) {
  if (&other == this) return *this;
  if (other.buffer_ != nullptr) {
    appendBytes(other.buffer_, other.length_);
  } else {
    // Nothing is appended, but a string without buffer comes out with an empty one.
    makeRoom(length_);
  }
  return *this;
}

void ZQString::reserve(unsigned int n) {
  unsigned long needed = static_cast<unsigned long>(n) + 1;
  if (needed <= capacity_ || needed > UINT_MAX) return;
  // Doubling keeps repeated appends cheap: filling a default string character by character gives
  // 129 bytes at the 64th character, then 259 and 519. The result is capped at UINT_MAX, the most
  // capacity_ can hold.
  unsigned long grown = 2 * static_cast<unsigned long>(n) + 1;
  unsigned int capacity = grown > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(grown);
  char* buffer = new (std::nothrow) char[capacity];
  if (buffer == nullptr) return;  // the string stays as it was
  if (buffer_ != nullptr) {
    // The copy includes the NUL and must come before the old buffer is freed.
    std::memcpy(buffer, buffer_, length_ + 1);
  } else {
    buffer[0] = '\0';
    length_ = 0;
  }
  delete[] buffer_;
  buffer_ = buffer;
  capacity_ = capacity;
}

// reserve gives no sign of failure, so the capacity is checked again afterwards. A request of
// UINT_MAX or more is refused because the NUL would no longer fit. Callers must not write when
// this returns false.
bool ZQString::makeRoom(unsigned long needed) {
  if (needed + 1 > capacity_) {
    if (needed >= UINT_MAX) return false;
    reserve(static_cast<unsigned int>(needed));
  }
  return buffer_ != nullptr && needed + 1 <= capacity_;
}

unsigned int ZQString::length() const { return length_; }

void ZQString::clear() {
  if (buffer_ == nullptr) return;
  length_ = 0;
  buffer_[0] = '\0';
}

ZQString ZQString::substring(unsigned int start, unsigned int end) const {
  // Passing this test means length_ is at least 1, so length_ - 1 below cannot wrap. For "abcdef"
  // with 2..100 the end becomes 5 and n is 4, giving "cdef" in 5 bytes.
  if (end < start || start >= length_) return ZQString();
  if (end >= length_) end = length_ - 1;
  unsigned int n = end - start + 1;
  ZQString result(static_cast<int>(n));
  result.appendBytes(buffer_ + start, n);
  return result;
}

int ZQString::compare(const char* text) const {
  if (buffer_ == nullptr) return text == nullptr ? 0 : -1;
  if (text == nullptr) return 1;
  int c = std::strcmp(buffer_, text);
  // strcmp promises only a sign, so its result is reduced to -1, 0 or 1.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int ZQString::compare(const ZQString& other) const { return compare(other.buffer_); }

void ZQString::toUpper() {
  // The cast to unsigned char matters: toupper is undefined for negative values, which bytes above
  // 0x7F have where char is signed.
  for (unsigned int i = 0; i < length_; ++i)
    buffer_[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(buffer_[i])));
}

void ZQString::toLower() {
  for (unsigned int i = 0; i < length_; ++i)
    buffer_[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(buffer_[i])));
}

int ZQString::findIn(const char* haystack, const char* needle) {
  if (haystack == nullptr || needle == nullptr) return -1;
  const char* found = std::strstr(haystack, needle);
  return found != nullptr ? static_cast<int>(found - haystack) : -1;
}

int ZQString::index(const char* text) const { return findIn(buffer_, text); }

int ZQString::index(const ZQString& other) const { return findIn(buffer_, other.buffer_); }

int ZQString::indexIgnoreCase(const char* text) const {
  if (buffer_ == nullptr || text == nullptr) return -1;
  // Both lowered copies last until the end of this statement. Lowering works byte for byte, so a
  // position in the copy is also valid in the original.
  return findIn(lowerCopy(buffer_).c_str(), lowerCopy(text).c_str());
}

int ZQString::indexIgnoreCase(const ZQString& other) const { return indexIgnoreCase(other.buffer_); }

int ZQString::replaceChar(char from, char to) {
  int replaced = 0;
  for (unsigned int i = 0; i < length_; ++i) {
    if (buffer_[i] == from) {
      buffer_[i] = to;
      replaced = 1;
    }
  }
  return replaced;
}

// For "ab" this gives 2 * 97 * 98 = 19012. A product ignores order, so "ba" has the same hash. The
// signed char cast makes the result independent of whether plain char is signed.
unsigned int ZQString::hash() const {
  unsigned int h = length_;
  for (unsigned int i = 0; i < length_; ++i) h *= static_cast<unsigned int>(static_cast<signed char>(buffer_[i]));
  return h;
}

bool ZQString::needsQuotes() const {
  if (buffer_ == nullptr || length_ == 0) return true;
  for (unsigned int i = 0; i < length_; ++i)
    if (std::isspace(static_cast<unsigned char>(buffer_[i]))) return true;
  return false;
}

int ZQString::write(std::ostream& out) const {
  if (buffer_ == nullptr) {
    out << "\"\"";
  } else if (needsQuotes()) {
    out << '"' << buffer_ << '"';
  } else {
    out << buffer_;
  }
  return 1;
}

// Reads a quoted text after its opening quote into text (room for
// maxReadLength() characters and a NUL). The text ends at the closing quote,
// at the end of the stream, when full, or right after a backslash: the
// character behind a backslash is dropped, and a leading backslash leaves the
// text empty.
static void readQuoted(std::istream& in, char* text) {
  unsigned int n = 0;
  char c;
  // The count is tested before get, so a character that no longer fits stays in the stream.
  while (n < ZQString::maxReadLength() && in.get(c) && c != '"') {
    text[n++] = c;
    if (c == '\\') {
      in.get(c);
      // With n at 1 the backslash was the first character, and it is removed again; otherwise it
      // stays as the last character of the text.
      if (n == 1) n = 0;
      break;
    }
  }
  text[n] = '\0';
}

int ZQString::read(std::istream& in) {
  clear();
  char text[maxReadLength() + 1];
  text[0] = '\0';
  in >> std::ws;
  if (in.good() && in.peek() == '"') {
    in.get();
    readQuoted(in, text);
  } else {
    // Limits the extraction to 256 characters plus the NUL; the rest of a longer word stays in the
    // stream.
    in.width(sizeof text);
    in >> text;
  }
  // The text was cleared on entry, so a failed read leaves it empty, not with its old value.
  if (in.fail()) return 0;
  append(text);
  return 1;
}

int ZQString::transfer(ZQADR& adr) {
  if (adr.direction() != ZQADR::kReading) {
    unsigned int length = length_;
    int ok = adr.transferUnsigned(&length);
    // The text item is transferred first and ok tested last, so a failed length item does not
    // leave the text item behind and put later items out of step.
    return adr.transferString(buffer_, capacity_) && ok;
  }
  unsigned int stated = 0;
  int ok = adr.transferUnsigned(&stated);
  // The stated length only sizes the buffer; a text item can never be
  // longer than the bytes the buffer holds.
  if (ok && stated <= adr.used()) reserve(stated);
  ok = adr.transferString(buffer_, capacity_) && ok;
  // Whatever the length item said, the length is that of the text held.
  length_ = buffer_ != nullptr ? static_cast<unsigned int>(std::strlen(buffer_)) : 0;
  return ok;
}

void ZQString::append(const char* text) {
  if (text == nullptr) return;
  size_t n = std::strlen(text);
  if (n > UINT_MAX) return;
  // For "0123456789" in 11 bytes, appending its own tail from position 5 needs 16 bytes, so
  // reserve would free the very bytes being read.
  if (pointsInto(text, buffer_, capacity_)) {
    // Growing frees the old buffer: take a copy of our own text first.
    std::string copy(text, n);
    appendBytes(copy.data(), static_cast<unsigned int>(n));
  } else {
    appendBytes(text, static_cast<unsigned int>(n));
  }
}

void ZQString::appendBytes(const char* text, unsigned int n) {
  // The sum is formed in unsigned long so that two large lengths do not wrap in unsigned int where
  // long is wider.
  if (!makeRoom(static_cast<unsigned long>(length_) + n)) return;
  std::memcpy(buffer_ + length_, text, n);
  length_ += n;
  buffer_[length_] = '\0';
}

// Reading with >> skips leading white space. A character that does not match has still been taken
// from the stream.
bool zqExpectChar(std::istream& in, char wanted) {
  char c;
  if (in >> c && c == wanted) return true;
  in.setstate(std::ios::failbit);
  return false;
}

bool zqReadListItem(std::istream& in, ZQString* item) {
  in >> std::ws;
  if (in.good() && in.peek() == '"') return item->read(in) != 0;
  item->clear();
  std::string word;
  while (in.good() && word.size() < ZQString::maxReadLength()) {
    // peek leaves the delimiter in place for the caller: from "ab, cd]" the first call takes "ab"
    // and the comma is next.
    int next = in.peek();
    if (next == std::char_traits<char>::eof() || next == ',' || next == ']' || std::isspace(next)) break;
    word.push_back(static_cast<char>(in.get()));
  }
  // Reached at the end of the stream or when ',' or ']' comes first, so an item without text
  // counts as a failure; an empty text has to be written as "".
  if (word.empty()) {
    in.setstate(std::ios::failbit);
    return false;
  }
  item->append(word.c_str());
  return true;
}

ZQString& ZQString::operator<<(const char* text) {
  append(text);
  return *this;
}

ZQString& ZQString::operator<<(const ZQString& other) {
  append(other.buffer_);
  return *this;
}

// Passes the character to += so that it is added as itself, not as its numeric code.
ZQString& ZQString::operator<<(char c) { return *this += c; }

// The number appenders format into a small stack buffer and append once.
template <typename Number>
static ZQString& appendNumber(ZQString& s, const char* format, Number value) {
  // "%.15e" needs far less: a sign, 17 characters of digits and point, and an exponent such as
  // e+308.
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  s.append(text);
  return s;
}

// Integers in the same decimal form as "%d", "%u", "%ld" and "%lu", without
// the formatter's cost (queues write several in every message they store).
template <typename Integer>
static ZQString& appendInteger(ZQString& s, Integer value) {
  // The longest 64-bit values take 20 characters. to_chars writes no terminator, so one byte is
  // held back for the NUL stored at the end it returns.
  char text[24];
  *std::to_chars(text, text + sizeof text - 1, value).ptr = '\0';
  s.append(text);
  return s;
}

ZQString& ZQString::operator<<(int value) { return appendInteger(*this, value); }
ZQString& ZQString::operator<<(unsigned int value) { return appendInteger(*this, value); }
ZQString& ZQString::operator<<(long value) { return appendInteger(*this, value); }
ZQString& ZQString::operator<<(unsigned long value) { return appendInteger(*this, value); }
ZQString& ZQString::operator<<(double value) { return appendNumber(*this, "%.15e", value); }
