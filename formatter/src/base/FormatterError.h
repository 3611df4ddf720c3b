// FormatterError: the error record of one formatter (number, kind, text).
//
// Errors are raised through FormatterErrorManager, which fills whichever
// error object is current; the message texts and the dump helpers of the
// engine live in FormatterErrorMessages.h.
#ifndef ZQ_FORMATTER_SRC_BASE_FORMATTERERROR_H_
#define ZQ_FORMATTER_SRC_BASE_FORMATTERERROR_H_

#include <cstdint>

#include "formatter/src/base/FormatterErrorCodes.h"

// Room for an error text, NUL included.
constexpr int kErrorTextCapacity = 1024;
int errorTextCapacity();

class FormatterError {
 public:
  FormatterError();
  FormatterError(const FormatterError&) = delete;
  FormatterError& operator=(const FormatterError&) = delete;
  // Tells the manager, so that it never keeps a destroyed object current.
  virtual ~FormatterError();

  // Kind 0, number 0, empty text.
  virtual void clear();
  virtual void setKind(uint32_t kind);
  virtual void setNumber(int32_t code);
  // The code's table text formatted with printf rules into the text; for
  // codes whose text holds only "%s" and "%d" (raised errors are formatted by
  // FormatterErrorManager::raise).
  virtual void formatMessage(int32_t code, ...);

  uint32_t kind() const { return kind_; }
  int32_t number() const { return number_; }
  const char* text() const { return text_; }

 protected:
  void assign(uint32_t kind, int32_t number, const char* text);

 private:
  friend class FormatterErrorManager;  // writes raised texts in place

  uint32_t kind_;
  int32_t number_;
  // The raise of this error held its alert line (FormatterErrorManager::HeldAlerts).
  bool alertHeld_ = false;
  char text_[kErrorTextCapacity];
};

// The error served when no usable current error exists: kFmtThreadLibrary, kind 4, with
// its text, and none of its operations change it.
class FallbackFormatterError : public FormatterError {
 public:
  FallbackFormatterError();
  void clear() override;
  void setKind(uint32_t kind) override;
  void setNumber(int32_t code) override;
  void formatMessage(int32_t code, ...) override;
};

#endif  // ZQ_FORMATTER_SRC_BASE_FORMATTERERROR_H_
