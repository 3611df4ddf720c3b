// FormatterErrorManager: knows which formatter's error object is current, so
// that code deep inside parsing, mapping or the output controls can raise an
// error without being handed the formatter.
//
//   FormatterErrorManager::makeCurrent(error);   // start of each operation
//   FormatterErrorManager::raise(kFmtFieldNotFound, fieldName);
//   FormatterErrorManager::raise(kFmtTrailingBytes, count, ErrorBytes(bytes, length));
//
// Only the first error raised since the last clear is kept; each kept error
// is also written as an alert line, at once or, while alerts are held (a
// parse trying parts that may not be there), only if it stands when the
// parse has failed. When no error object is current (none
// made current yet, or the current one was destroyed) the fallback error
// (kFmtThreadLibrary) is served and raises change nothing.
#ifndef ZQ_FORMATTER_SRC_BASE_FORMATTERERRORMANAGER_H_
#define ZQ_FORMATTER_SRC_BASE_FORMATTERERRORMANAGER_H_

#include <cstdint>

#include "formatter/src/base/FormatterError.h"

// Bytes shown by the "%b" conversion: as characters and in hexadecimal.
struct ErrorBytes {
  ErrorBytes(const void* bytes, int length) : data(static_cast<const char*>(bytes)), length(length) {}
  const char* data;
  int length;
};

inline constexpr const char* kNoText = nullptr;

// One argument of a raise: a text ("%s"), a number ("%d") or bytes ("%b").
class ErrorArg {
 public:
  enum Kind { kText, kNumber, kBytes };
  ErrorArg(const char* text) : kind_(kText), text_(text) {}
  ErrorArg(char* text) : kind_(kText), text_(text) {}
  ErrorArg(int32_t number) : kind_(kNumber), number_(number) {}
  ErrorArg(ErrorBytes bytes) : kind_(kBytes), text_(bytes.data), number_(bytes.length) {}

  Kind kind() const { return kind_; }
  const char* text() const { return text_; }
  int32_t number() const { return number_; }

 private:
  Kind kind_;
  const char* text_ = nullptr;
  int32_t number_ = 0;
};

// Holds a pointer to the current error object.
class CurrentErrorSlot {
 public:
  CurrentErrorSlot() = default;
  CurrentErrorSlot(const CurrentErrorSlot&) = delete;
  CurrentErrorSlot& operator=(const CurrentErrorSlot&) = delete;
  // 0 when the slot is usable.
  virtual int error() const;
  virtual ~CurrentErrorSlot();
  // 0 when done.
  virtual int set(FormatterError* error);
  virtual FormatterError* get() const;

 private:
  FormatterError* value_ = nullptr;
};

class FormatterErrorManager {
 public:
  // Makes the error object current and clears it.
  static void makeCurrent(FormatterError& error);
  // Clears the current error.
  static void clearCurrent();
  // The current error, or the fallback error when there is no usable one.
  static FormatterError& current();
  // The number of the current error (0 = none).
  static int32_t currentNumber();
  // Records the code with its text in the current error unless it already
  // holds one, and writes the alert line.
  template <typename... Args>
  static void raise(int32_t code, const Args&... args) {
    const ErrorArg list[] = {ErrorArg(args)..., ErrorArg(kNoText)};
    raiseArgs(code, list, sizeof...(Args));
  }
  static void raiseArgs(int32_t code, const ErrorArg* args, int count);
  // raise, with a text of the caller's in place of the code's table text:
  // for a code whose table text says one cause, raised for another that
  // callers tell apart by the text alone.
  template <typename... Args>
  static void raiseWithText(int32_t code, const char* text, const Args&... args) {
    const ErrorArg list[] = {ErrorArg(args)..., ErrorArg(kNoText)};
    raiseArgs(code, text, list, sizeof...(Args));
  }
  static void raiseArgs(int32_t code, const char* text, const ErrorArg* args, int count);
  // Called when an error object goes away: it stops being current.
  static void forget(const FormatterError* error);

  // While one is in scope on the thread, a raise keeps its error as ever
  // but holds its alert line: a parse raises an error for every part it
  // tries that is not there, and all but the last that stands are
  // dropped with the try (a line each was most of the time of a try that
  // fails at its first bytes). Scopes nest; one made with hold false
  // holds nothing (a parse whose trace is asked for writes every line).
  class [[nodiscard]] HeldAlerts {
   public:
    explicit HeldAlerts(bool hold);
    ~HeldAlerts();
    HeldAlerts(const HeldAlerts&) = delete;
    HeldAlerts& operator=(const HeldAlerts&) = delete;

   private:
    bool hold_;
  };
  // Writes the alert line that the raise of the current error held, once;
  // nothing when it held none.
  static void writeHeldAlert();

 private:
  FormatterErrorManager();
  static FormatterErrorManager& instance();
  FormatterError* usableCurrent();
  // Puts the error in the slot and clears it; kept out of makeCurrent.
  static void setCurrent(FormatterError& error);
  static FormatterError& currentOf(FormatterErrorManager& manager);

  CurrentErrorSlot* slot_;
  int failed_;
  FallbackFormatterError fallback_;
};

#endif  // ZQ_FORMATTER_SRC_BASE_FORMATTERERRORMANAGER_H_
