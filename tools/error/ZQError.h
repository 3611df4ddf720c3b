#ifndef ZQ_TOOLS_ERROR_ZQERROR_H_
#define ZQ_TOOLS_ERROR_ZQERROR_H_

#include <memory>

#include "tools/datetime/ZQDateTime.h"
#include "tools/misc/ZQString.h"

// A numbered error with a severity, the procedure that raised it, the
// source file and line, an information text and the universal time it was
// made. Error objects are never thrown: they are filled and handed to the
// error manager, which turns each into one severity-tagged log line.
//
// Severity: 0 no error, 1 information, 2 warning, 3 engineering, 4 and
// above critical.
class ZQError {
 public:
  // An empty error: code 0, severity 0, no time stamp taken.
  ZQError();
  ZQError(int code, const char* originator, const char* info);
  ZQError(int code, int line, const char* file, const char* originator, const char* info);
  ZQError(const ZQError&) = default;
  ZQError& operator=(const ZQError&) = default;
  virtual ~ZQError();

  virtual const char* className() const { return "ZQError"; }
  // Hands the error to the error manager with "\nException thrown." after
  // its message; nothing is thrown. Returns the manager's result.
  virtual int raise() const;
  // The full text; empty when not isError().
  virtual ZQString text() const;
  // File, line and info; empty when not isError().
  virtual ZQString briefText() const;
  // Class name and every field, each followed by the 0x01 0x02 separator.
  virtual std::unique_ptr<ZQString> dump() const;
  // Appends this class's fields to a dump, each followed by the separator.
  virtual void appendFields(ZQString& out) const;

  // Echoes text() to standard error when ZQ_CONSOLE_MSG is "ON", then
  // hands the error to the error manager; returns the manager's result.
  int report() const;

  // The message text of the code when isError(), else null.
  const char* message() const;

  void setCode(int code) { code_ = code; }
  void setLine(int line) { line_ = line; }
  // The texts are copied; a null or empty text stores none.
  void setOriginator(const char* originator) { originator_.copy(originator); }
  void setFile(const char* file) { file_.copy(file); }
  void setInfo(const char* info) { info_.copy(info); }
  void setSeverity(int severity) { severity_ = severity; }
  // Sets the time stamp to now, in universal time.
  void stampTime();

  int code() const { return code_; }
  int line() const { return line_; }
  // Null when not set.
  const char* originator() const { return originator_.get(); }
  const char* file() const { return file_.get(); }
  const char* info() const { return info_.get(); }
  int severity() const { return severity_; }
  bool isError() const { return severity_ != 0; }
  const ZQDateTime& timeStamp() const { return timeStamp_; }

  // The two bytes that end every field of a dump.
  static const char kDumpSeparator[];

 protected:
  // A copied text (a null or empty one stores none), or a borrowed
  // constant text, or none.
  class Text {
   public:
    Text() = default;
    Text(const Text& other) { copy(other.get()); }
    Text& operator=(const Text& other);
    void copy(const char* text);
    void borrow(const char* text);
    const char* get() const { return text_; }

   private:
    std::unique_ptr<char[]> owned_;
    const char* text_ = nullptr;
  };

  // Sets the code, line and texts, severity 1, and stamps the time.
  void fill(int code, int line, const char* file, const char* originator, const char* info);
  // For errors made when memory may be exhausted: keeps the caller's
  // constant texts without copying them.
  void borrowTexts(const char* originator, const char* info);
  // Appends `value` ("%d") and the separator to a dump.
  static void appendField(ZQString& out, int value);
  // Appends `value` (nothing when null) and the separator to a dump.
  static void appendField(ZQString& out, const char* value);

 private:
  Text originator_;  // class name, two colons, method name
  Text file_;
  Text info_;
  int code_ = 0;
  int line_ = 0;  // 0 means none
  int severity_ = 0;
  ZQDateTime timeStamp_;
};

#endif  // ZQ_TOOLS_ERROR_ZQERROR_H_
