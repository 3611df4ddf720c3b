#include "tools/error/ZQAlertSkeleton.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/datetime/ZQDateTime.h"

namespace {

void systemClock(ZQDateTime& now, int local) { now.setNow(local); }
int systemProcessId() { return static_cast<int>(getpid()); }

ZQAlertSkeleton::Clock gClock = systemClock;
ZQAlertSkeleton::ProcessId gProcessId = systemProcessId;

// ZQ_LOCAL_TIME as a skeleton keeps it: "FALSE" counts as unset.
const char* localTimeSetting() {
  const char* value = std::getenv("ZQ_LOCAL_TIME");
  if (value == nullptr || std::strcmp(value, "FALSE") == 0) return "";
  return value;
}

// Turns CR and LF into blanks so that one line stays one line.
void blankLineBreaks(char* text) {
  for (; *text != '\0'; ++text) {
    if (*text == '\r' || *text == '\n') *text = ' ';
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
  // One buffer serves every line of the process.
  static char buffer[kMaxLineLength + 1];

  ZQDateTime now;
  gClock(now, localTime_.length() != 0);
  ZQString time;
  now.asDisplayString(time);

  int header;
  if (component_.length() == 0) {
    header = std::snprintf(buffer, sizeof buffer, "%s|TIME=%s|PID=%d|", word_.data(), time.data(), gProcessId());
  } else {
    ZQString component(component_);
    component.replaceChar('\r', ' ');
    component.replaceChar('\n', ' ');
    header = std::snprintf(buffer, sizeof buffer, "%s|TIME=%s|PID=%d|SCOMP=%s|", word_.data(), time.data(),
                           gProcessId(), component.data());
  }
  if (header < 0) header = 0;
  if (header > kMaxLineLength) header = kMaxLineLength;

  char* message = buffer + header;
  if (std::vsnprintf(message, sizeof buffer - header, format_.data(), args) < 0) {
    *message = '\0';
  }
  blankLineBreaks(message);
  line_ = buffer;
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
