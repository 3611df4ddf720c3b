/*
 * Holds one call argument: its name, type, direction and buffer pointer, plus a flag telling
 * whether it can be used. The four typed setters go through set(), which stores everything, checks
 * it and, if the checks pass, lets prepare() have the last word. A subclass overrides prepare()
 * and the text methods for its DBMS. After a call, setReturned() replaces the size and null
 * indicator, so the argument must be set again before its original size counts.
 */
#include "sqlobj/SpArg.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "sqlobj/OraDate.h"

namespace {

constexpr char kDumpFile[] = "Pelvar.dbg";

void appendLine(std::string& out, const char* label, int value) {
  out += label;
  out += std::to_string(value);
  out += '\n';
}

}  // namespace

SpArg::SpArg()
    : type_(kSpArgUnset), length_(-1), size_(-1), direction_(kSpArgIn), value_(nullptr), ok_(0), nullIndicator_(0) {}

SpArg::~SpArg() = default;

// Stores the values even when a check fails, so that debug() can show them. All fields are filled
// before prepare() runs, because an override may read them.
int SpArg::set(const char* name, int direction, int type, int length, int size, void* value, short nullIndicator) {
  ok_ = 1;
  if (name == nullptr) {
    name_.reset();
  } else {
    name_ = name;
  }
  if (name == nullptr || *name == '\0') ok_ = 0;
  type_ = type;
  length_ = length;
  size_ = size;
  direction_ = direction;
  value_ = value;
  nullIndicator_ = nullIndicator;
  if (value == nullptr || size < 0 || direction < kSpArgIn || direction > kSpArgInOut) ok_ = 0;
  if (ok_) ok_ = prepare();
  return ok_;
}

int SpArg::setInt(const char* name, int direction, int* value, short nullIndicator) {
  return set(name, direction, kSpArgInteger, sizeof(int), sizeof(int), value, nullIndicator);
}

int SpArg::setString(const char* name, int direction, int size, char* value, short nullIndicator) {
  return set(name, direction, kSpArgText, size, size, value, nullIndicator);
}

int SpArg::setBinary(const char* name, int direction, int size, unsigned char* value, short nullIndicator) {
  return set(name, direction, kSpArgBinary, size, size, value, nullIndicator);
}

// The length counts the closing NUL and the size does not, so the two differ by one.
int SpArg::setDate(const char* name, int direction, char* value, short nullIndicator) {
  return set(name, direction, kSpArgDate, kOraDateDigits + 1, kOraDateDigits, value, nullIndicator);
}

int SpArg::prepare() { return 1; }

const char* SpArg::declarationText() const { return "ERROR"; }

const char* SpArg::valueText() const { return "ERROR"; }

void SpArg::setReturned(int size, short nullIndicator) {
  size_ = size;
  nullIndicator_ = nullIndicator;
}

void SpArg::debug(int) {
  std::string text = "SpArg.debug():\n";
  if (!name_) {
    text += "Name is NULL\n";
  } else if (name_->empty()) {
    text += "Name is zero length\n";
  } else {
    text += "Name: " + *name_ + "\n";
  }
  appendLine(text, "Type is: ", type_);
  appendLine(text, "Size is: ", size_);
  appendLine(text, "RetVal is: ", direction_);
  appendLine(text, "Ok is: ", ok_);
  // O_APPEND puts each dump after the earlier ones, and mode 0600 keeps a newly created file
  // private to its owner.
  int fd = open(kDumpFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // One write, so that dumps of several processes do not interleave.
  ssize_t written = write(fd, text.data(), text.size());
  (void)written;  // a dump that cannot be written is given up
  close(fd);
}
