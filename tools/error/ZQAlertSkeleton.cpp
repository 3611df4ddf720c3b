#include "tools/error/ZQAlertSkeleton.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/datetime/ZQDateTime.h"
#include "tools/misc/Utf8Cut.h"

namespace {

void systemClock(ZQDateTime& now, int local) { now.setNow(local); }
int systemProcessId() { return static_cast<int>(getpid()); }

// What begins the message of a line that goes on with the line before.
constexpr std::string_view kContinued = "(continued) ";
constexpr size_t kLongestLetter = 4;  // bytes of a UTF-8 letter

ZQAlertSkeleton::Clock gClock = systemClock;
ZQAlertSkeleton::ProcessId gProcessId = systemProcessId;

// ZQ_LOCAL_TIME as a skeleton keeps it: "FALSE" counts as unset.
const char* localTimeSetting() {
  const char* value = std::getenv("ZQ_LOCAL_TIME");
  if (value == nullptr || std::strcmp(value, "FALSE") == 0) return "";
  return value;
}

// A text that may be unallocated (null), as a C string.
const char* textOf(const ZQString& text) { return text.data() != nullptr ? text.data() : ""; }

// Turns CR and LF into blanks so that one line stays one line.
void blankLineBreaks(std::string& text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
}

}  // namespace

ZQAlertSkeleton::ZQAlertSkeleton()
    : name_(128), format_(512), line_(1024), word_(128), component_(128), localTime_(localTimeSetting()) {}

ZQAlertSkeleton::ZQAlertSkeleton(const char* name, const char* word, const char* format) : ZQAlertSkeleton() {
  setName(name);
  setWord(word);
  setFormat(format);
}

ZQAlertSkeleton& ZQAlertSkeleton::operator=(const ZQAlertSkeleton& other) {
  if (this != &other) {
    name_ = other.name_;
    format_ = other.format_;
    word_ = other.word_;
    line_ = other.line_;
  }
  return *this;
}

int ZQAlertSkeleton::setName(const char* name) {
  name_ = name;
  return 1;
}

int ZQAlertSkeleton::setFormat(const char* format) {
  format_ = format;
  return 1;
}

int ZQAlertSkeleton::setWord(const char* word) {
  word_ = word;
  return 1;
}

int ZQAlertSkeleton::setComponent(const char* component) {
  component_ = component;
  return 1;
}

int ZQAlertSkeleton::formatList(va_list args) {
  // One set of buffers serves every line of the process.
  static std::string header;
  static std::string message;
  static std::string lines;

  ZQDateTime now;
  gClock(now, localTime_.length() != 0);
  ZQString time;
  now.asDisplayString(time);

  header.assign(textOf(word_)).append("|TIME=").append(textOf(time));
  header.append("|PID=").append(std::to_string(gProcessId())).append("|");
  if (component_.length() != 0) {
    ZQString component(component_);
    component.replaceChar('\r', ' ');
    component.replaceChar('\n', ' ');
    header.append("SCOMP=").append(textOf(component)).append("|");
  }
  const std::string_view head(header.data(), Utf8CutLength(header, kMaxLineLength));

  va_list measured;
  va_copy(measured, args);
  const int length = std::vsnprintf(nullptr, 0, textOf(format_), measured);
  va_end(measured);
  message.assign(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0 && std::vsnprintf(message.data(), message.size() + 1, textOf(format_), args) < 0) message.clear();
  blankLineBreaks(message);

  // A message longer than a line holds goes on in lines of its own, each
  // with the header and cut between letters: the log keeps the whole of a
  // long reason.
  lines.assign(head);
  size_t at = 0;
  size_t lineStart = 0;
  for (;;) {
    const size_t room = kMaxLineLength - (lines.size() - lineStart);
    const size_t piece = Utf8CutLength(std::string_view(message).substr(at), room);
    lines.append(message, at, piece);
    at += piece;
    if (at == message.size()) break;
    // A header that leaves no room for a letter on a line of its own: the
    // rest is cut.
    if (head.size() + kContinued.size() + kLongestLetter > static_cast<size_t>(kMaxLineLength)) break;
    lines += '\n';
    lineStart = lines.size();
    lines.append(head);
    lines.append(kContinued);
  }
  line_ = lines.c_str();
  return 1;
}

int ZQAlertSkeleton::formatArgs(const char* format, ...) {
  setFormat(format);
  va_list args;
  va_start(args, format);
  const int result = formatList(args);
  va_end(args);
  return result;
}

void ZQAlertSkeleton::setClock(Clock clock) { gClock = clock != nullptr ? clock : systemClock; }

void ZQAlertSkeleton::setProcessId(ProcessId processId) {
  gProcessId = processId != nullptr ? processId : systemProcessId;
}
