#ifndef ZQ_TOOLS_ERROR_ZQALERTSKELETON_H_
#define ZQ_TOOLS_ERROR_ZQALERTSKELETON_H_

#include <cstdarg>

#include "tools/misc/ZQString.h"

class ZQDateTime;

// The named template of a log line. A line reads
//   WORD|TIME=MM/DD/YYYY HH:MM:SS|PID=n|SCOMP=component|message
// where the SCOMP field is left out when the component is empty, and the
// message is the skeleton's printf format applied to the arguments. The
// time is universal unless ZQ_LOCAL_TIME (read when the skeleton is made)
// holds a value, other than "FALSE"; then it is local. A line is at most kMaxLineLength
// bytes and never holds a line break of its message: CR and LF in the
// component or the message become blanks, so no text can forge a line. A
// message longer than a line holds goes on in lines of its own, one after
// the other in line(), each with the same header, its message begun with
// "(continued) ", and each cut between UTF-8 letters, never inside one.
class ZQAlertSkeleton {
 public:
  static constexpr int kMaxLineLength = 2047;

  ZQAlertSkeleton();
  ZQAlertSkeleton(const char* name, const char* word, const char* format);
  // Copies everything, the component and local-time setting included.
  ZQAlertSkeleton(const ZQAlertSkeleton& other) = default;
  // Copies name, format, word and line; keeps component and local time.
  ZQAlertSkeleton& operator=(const ZQAlertSkeleton& other);
  virtual ~ZQAlertSkeleton() = default;

  const ZQString& name() const { return name_; }
  const ZQString& format() const { return format_; }
  const ZQString& word() const { return word_; }
  const ZQString& component() const { return component_; }
  // The last line built, with the lines that continue it after a line end
  // each.
  const ZQString& line() const { return line_; }
  // Setters copy the text and return 1.
  int setName(const char* name);
  int setFormat(const char* format);
  int setWord(const char* word);
  int setComponent(const char* component);

  // Builds a line from the format and the arguments into line(); 1 on
  // success, 0 when the line buffer cannot be had.
  int formatList(va_list args);
  // Sets the format, then builds the line as formatList does.
  int formatArgs(const char* format, ...);

  // Test seams: the clock and the process id that lines carry. A null
  // function restores the system's.
  using Clock = void (*)(ZQDateTime& now, int local);
  using ProcessId = int (*)();
  static void setClock(Clock clock);
  static void setProcessId(ProcessId processId);

 private:
  ZQString name_;
  ZQString format_;
  ZQString line_;
  ZQString word_;
  ZQString component_;
  ZQString localTime_;  // ZQ_LOCAL_TIME when made; empty means universal
};

#endif  // ZQ_TOOLS_ERROR_ZQALERTSKELETON_H_
