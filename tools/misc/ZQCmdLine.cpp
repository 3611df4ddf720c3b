/*
 * Looks up flags and their values in the program's argument vector, through one cursor shared by
 * all callers of instance(). setArgs stores the vector without copying it and unsets the cursor,
 * so searches fail until rewind() is called. The plain getters search onward from the cursor,
 * which lets a caller walk through a repeated flag; the getFirst forms rewind before they search.
 */
#include "tools/misc/ZQCmdLine.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/misc/ZQString.h"

ZQCmdLine& ZQCmdLine::instance() {
  static ZQCmdLine commandLine;
  return commandLine;
}

void ZQCmdLine::setArgs(int argc, char** argv) {
  argc_ = argv == nullptr || argc < 0 ? 0 : argc;
  argv_ = argv;
  cursor_ = nullptr;
}

char** ZQCmdLine::rewind() {
  cursor_ = argv_;
  return argv_;
}

// Arguments end at argc or at the vector's null entry, whichever is first.
static bool atEnd(char** at, char** argv, int argc) { return at >= argv + argc || *at == nullptr; }

// The search starts after the cursor, which skips the program name after a rewind. With "prog -n 1
// -n 2", two getInt calls for "-n" give 1, then 2. A failed search leaves the cursor in place.
int ZQCmdLine::find(const char* flag) {
  if (cursor_ == nullptr || flag == nullptr || atEnd(cursor_, argv_, argc_)) {
    return 0;
  }
  for (char** at = cursor_ + 1; !atEnd(at, argv_, argc_); ++at) {
    if (std::strcmp(*at, flag) == 0) {
      cursor_ = at;
      return 1;
    }
  }
  return 0;
}

int ZQCmdLine::findChar(char c) {
  if (cursor_ == nullptr) return 0;
  // Unlike find, this starts at the cursor itself, so a repeated call finds the same argument
  // again.
  for (char** at = cursor_; !atEnd(at, argv_, argc_); ++at) {
    if ((*at)[0] == '-' && std::strchr(*at, c) != nullptr) {
      cursor_ = at;
      return 1;
    }
  }
  return 0;
}

int ZQCmdLine::isPresent(const char* flag) {
  rewind();
  return find(flag);
}

int ZQCmdLine::isPresentChar(char c) {
  rewind();
  return findChar(c);
}

char* ZQCmdLine::valueAfter(const char* flag) {
  // When the flag is the last argument the result is null, but the cursor stays on the flag.
  if (!find(flag) || atEnd(cursor_ + 1, argv_, argc_)) return nullptr;
  return *++cursor_;
}

int ZQCmdLine::getInt(const char* flag, int& out) {
  const char* value = valueAfter(flag);
  if (value == nullptr) return 0;
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(value, &end, 10);
  // Text after the digits is accepted: "12ab" gives 12. On failure `out` is unchanged, though the
  // cursor has already moved to the value.
  if (end == value || errno == ERANGE || number < INT_MIN || number > INT_MAX) {
    return 0;
  }
  out = static_cast<int>(number);
  return 1;
}

int ZQCmdLine::getDouble(const char* flag, double& out) {
  const char* value = valueAfter(flag);
  if (value == nullptr) return 0;
  char* end = nullptr;
  const double number = std::strtod(value, &end);
  if (end == value) return 0;
  out = number;
  return 1;
}

int ZQCmdLine::getCString(const char* flag, char*& out) {
  char* value = valueAfter(flag);
  if (value == nullptr) return 0;
  // This points into the argument vector itself, so it must not be freed.
  out = value;
  return 1;
}

int ZQCmdLine::getString(const char* flag, ZQString& out) {
  const char* value = valueAfter(flag);
  if (value == nullptr) return 0;
  out = value;
  return 1;
}

int ZQCmdLine::getFirstInt(const char* flag, int& out) {
  rewind();
  return getInt(flag, out);
}

int ZQCmdLine::getFirstDouble(const char* flag, double& out) {
  rewind();
  return getDouble(flag, out);
}

int ZQCmdLine::getFirstCString(const char* flag, char*& out) {
  rewind();
  return getCString(flag, out);
}

int ZQCmdLine::getFirstString(const char* flag, ZQString& out) {
  rewind();
  return getString(flag, out);
}

void ZQCmdLine::dump() const {
  std::fputs("ZQCmdLine::dump ", stderr);
  for (char** at = argv_; at != nullptr && !atEnd(at, argv_, argc_); ++at) {
    std::fprintf(stderr, "%s ", *at);
  }
  std::fputc('\n', stderr);
}
