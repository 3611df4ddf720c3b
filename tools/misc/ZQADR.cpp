#include "tools/misc/ZQADR.h"

#include <locale.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <sstream>

#include "tools/misc/ZQString.h"

namespace {

// Item parsers for the reading direction: 1 when the value is good.
// Numbers follow the C library's base-0 rules (0x hexadecimal, 0 octal).

// int and unsigned int are 32-bit values: a text out of their range reads
// as the nearest bound, as the C library does where long has 32 bits.
int parseInt(const char* item, int* value) {
  long v = std::strtol(item, nullptr, 0);
  errno = 0;
  *value = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
  return 1;
}

int parseUnsigned(const char* item, unsigned int* value) {
  unsigned long v = std::strtoul(item, nullptr, 0);
  errno = 0;
  // A negative text wraps; it fits when its magnitude does.
  bool fits = v <= UINT_MAX || -v <= UINT_MAX;
  *value = fits ? static_cast<unsigned int>(v) : UINT_MAX;
  return 1;
}

int parseUnsignedLong(const char* item, unsigned long* value) {
  errno = 0;
  *value = std::strtoul(item, nullptr, 0);
  if (errno != ERANGE) return 1;
  errno = 0;
  return 0;
}

int parseDouble(const char* item, double* value) {
  errno = 0;
  *value = std::strtod(item, nullptr);
  if (errno != ERANGE) return 1;
  errno = 0;
  return 0;
}

// The buffer's texts are a wire format: numbers are written and read in the
// "C" locale whatever locale the host program has set, so a peer with a
// decimal comma still reads "1.5". Switches the calling thread only.
class CNumericLocale {
 public:
  CNumericLocale() : previous_(uselocale(cLocale())) {}
  ~CNumericLocale() { uselocale(previous_); }
  CNumericLocale(const CNumericLocale&) = delete;
  CNumericLocale& operator=(const CNumericLocale&) = delete;

 private:
  // When the locale cannot be made, uselocale(0) keeps the thread's own.
  static locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
  }
  locale_t previous_;
};

}  // namespace

ZQADR::ZQADR(unsigned int n)
    : index_(0),
      direction_(kIdle),
      count_(0),
      size_(n > UINT_MAX - kHeaderSize ? UINT_MAX : n + kHeaderSize),
      buffer_(new char[size_]()),
      position_(items()),
      used_(0) {}

ZQADR::ZQADR(const ZQADR& other) : ZQADR(0u) { *this = other; }

ZQADR::~ZQADR() { delete[] buffer_; }

ZQADR& ZQADR::operator=(const ZQADR& other) {
  if (&other == this) return *this;
  char* buffer = new (std::nothrow) char[other.size_]();
  if (buffer == nullptr) {
    direction_ = kIdle;
    clear();
    writeHeader();
    return *this;
  }
  if (other.count_ > 0) std::memcpy(buffer, other.buffer_, other.size_);
  delete[] buffer_;
  buffer_ = buffer;
  size_ = other.size_;
  used_ = other.used_;
  count_ = other.count_;
  direction_ = other.direction_;
  rewind();
  writeHeader();
  return *this;
}

void ZQADR::clear() {
  used_ = 0;
  count_ = 0;
  putUsed();
  putCount();
  if (size_ > kHeaderSize) items()[0] = '\0';
  rewind();
}

void ZQADR::rewind() {
  index_ = 0;
  position_ = items();
}

void ZQADR::print() const {
  if (count_ > 0) writeItems(std::cout);
  std::cout << std::endl;
}

int ZQADR::write(std::ostream& out) const {
  if (count_ == 0 || !itemsReadBack()) return 0;
  writeItems(out);
  return 1;
}

void ZQADR::writeItems(std::ostream& out) const {
  out << '[' << count_;
  const char* item = items();
  for (unsigned int i = 0; i < count_; ++i, item = nextItem(item)) out << ",\"" << item << '"';
  out << ']';
}

// A reader stops a quoted text at its first double quote, after a backslash
// and when it holds maxReadLength() characters (the closing quote then
// stands where the next "," is looked for).
bool ZQADR::itemsReadBack() const {
  const char* item = items();
  for (unsigned int i = 0; i < count_; ++i, item = nextItem(item)) {
    if (std::strpbrk(item, "\"\\") != nullptr || std::strlen(item) >= ZQString::maxReadLength()) return false;
  }
  return true;
}

int ZQADR::read(std::istream& in) {
  unsigned int n;
  if (!zqExpectChar(in, '[') || !(in >> n)) return 0;
  ZQString item;
  for (unsigned int i = 0; i < n; ++i) {
    if (!zqExpectChar(in, ',') || !item.read(in) || !appendItem(item.data())) return 0;
  }
  if (!zqExpectChar(in, ']')) return 0;
  writeHeader();
  return 1;
}

int ZQADR::toText(ZQString& text) const {
  std::ostringstream out;
  if (!write(out)) return 0;
  text.append(out.str().c_str());
  return 1;
}

int ZQADR::fromText(const ZQString& text) {
  std::istringstream in(text.data() != nullptr ? text.data() : "");
  return read(in);
}

int ZQADR::reserve(unsigned int n) {
  if (size_ >= n) return 1;
  char* buffer = new (std::nothrow) char[n]();
  if (buffer == nullptr) return 0;
  std::memcpy(buffer, buffer_, size_);
  position_ = buffer + (position_ - buffer_);
  delete[] buffer_;
  buffer_ = buffer;
  size_ = n;
  writeHeader();
  return 1;
}

int ZQADR::appendItem(const char* text) {
  if (text == nullptr) return 0;
  size_t n = std::strlen(text) + 1;
  size_t needed = kHeaderSize + static_cast<size_t>(used_) + n;
  if (needed > UINT_MAX || !reserve(static_cast<unsigned int>(needed))) return 0;
  std::memcpy(items() + used_, text, n);
  used_ += static_cast<unsigned int>(n);
  ++count_;
  putUsed();
  putCount();
  return 1;
}

const char* ZQADR::nextItem(const char* position) const { return position + std::strlen(position) + 1; }

int ZQADR::writeHeader() {
  int written = putSize() && putDirection() && putUsed() && putCount();
  if (position_ < items() || position_ >= items() + used_) position_ = items();
  return written;
}

int ZQADR::putField(unsigned int offset, unsigned long value, unsigned long limit) {
  if (value >= limit) return 0;
  char text[24];
  int n = std::snprintf(text, sizeof text, "%lu", value);  // below the limit: at most 7 digits
  char* field = buffer_ + offset;
  std::memset(field, 0, kFieldWidth);
  std::memcpy(field, text, static_cast<size_t>(n));
  return 1;
}

int ZQADR::putSize() { return putField(0, size_, kHeaderLimit); }

int ZQADR::putDirection() {
  if (direction_ != kWriting && direction_ != kReading) return 0;
  return putField(8, static_cast<unsigned long>(direction_), 2);
}

int ZQADR::putUsed() { return putField(16, used_, kHeaderLimit); }

int ZQADR::putCount() { return putField(24, count_, kHeaderLimit); }

const char* ZQADR::takeItem() {
  if (index_ >= count_) return nullptr;
  const char* item = position_;
  if (++index_ < count_) position_ = nextItem(position_);
  return item;
}

template <typename T>
int ZQADR::transferNumber(T* value, const char* format, int (*parse)(const char*, T*)) {
  if (value == nullptr) return 0;
  CNumericLocale numbers;
  if (direction_ == kWriting) {
    char text[64];
    std::snprintf(text, sizeof text, format, *value);
    return appendItem(text);
  }
  if (direction_ != kReading) return 1;
  const char* item = takeItem();
  return item != nullptr ? parse(item, value) : 0;
}

int ZQADR::transferInt(int* value) { return transferNumber(value, "%d", parseInt); }

int ZQADR::transferUnsigned(unsigned int* value) { return transferNumber(value, "%u", parseUnsigned); }

int ZQADR::transferUnsignedLong(unsigned long* value) { return transferNumber(value, "%lu", parseUnsignedLong); }

int ZQADR::transferDouble(double* value) { return transferNumber(value, "%.15e", parseDouble); }

int ZQADR::transferString(char* text, unsigned int maxLength) {
  if (text == nullptr) return 0;
  if (direction_ == kWriting) return appendItem(text);
  if (direction_ != kReading) return 1;
  const char* item = takeItem();
  if (item == nullptr) return 0;
  size_t n = std::strlen(item) + 1;
  if (n > maxLength) {
    if (maxLength > 0) text[0] = '\0';
    return 0;
  }
  std::memcpy(text, item, n);
  return 1;
}
