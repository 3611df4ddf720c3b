#include "formatter/src/base/FormatterErrorManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "formatter/src/base/FormatterErrorMessages.h"
#include "tools/error/ZQAlert.h"

namespace {

// Writes a raised error's text. Room past the limit is kept for the "..." and
// closing marks that may follow it; the capacity itself is never passed.
class RaiseText {
 public:
  explicit RaiseText(char* buffer) : buffer_(buffer), limit_(kErrorTextCapacity - 100) {}

  bool full() const { return pos_ >= limit_; }

  void put(char c) {
    if (pos_ < kErrorTextCapacity - 1) buffer_[pos_++] = c;
  }
  void put(const char* text) { putChars(text, std::strlen(text)); }
  // Characters up to the limit and no further, as put(char) one at a time
  // would write them.
  void putToLimit(const char* chars, std::size_t count) {
    putChars(chars, std::min(count, static_cast<std::size_t>(pos_ < limit_ ? limit_ - pos_ : 0)));
  }
  // Characters up to the limit; "..." in place of whatever does not fit.
  void putCut(const char* chars, int count) {
    if (count <= 0) return;
    const int room = pos_ < limit_ ? limit_ - pos_ : 0;
    putChars(chars, static_cast<std::size_t>(std::min(count, room)));
    if (count > room) put("...");
  }
  void putText(const char* text) {
    put('\'');
    if (text != nullptr) {
      int length = 0;
      while (text[length] != '\0') ++length;
      putCut(text, length);
    }
    put('\'');
  }
  void putNumber(int32_t number) {
    char digits[16];
    snprintf(digits, sizeof(digits), "%d", number);
    put(digits);
  }
  // The bytes as characters, then each byte's signed value in hexadecimal.
  void putBytes(const char* bytes, int length) {
    if (bytes == nullptr) length = 0;
    put('\'');
    putCut(bytes, length);
    put("' (HEX: 0x");
    for (int i = 0; i < length; ++i) {
      if (full()) {
        put("...");
        break;
      }
      putHex(static_cast<unsigned>(static_cast<signed char>(bytes[i])));
    }
    put(')');
  }
  void finish() { buffer_[pos_] = '\0'; }

 private:
  // As many of the characters as the capacity holds. Every error a parse
  // raises for a part it tried and did not find writes its text: written a
  // run at a time, not a character at a time.
  void putChars(const char* chars, std::size_t count) {
    const std::size_t room =
        pos_ < kErrorTextCapacity - 1 ? static_cast<std::size_t>(kErrorTextCapacity - 1 - pos_) : 0;
    const std::size_t n = std::min(count, room);
    std::memcpy(buffer_ + pos_, chars, n);
    pos_ += static_cast<int>(n);
  }
  // The number in lower-case hexadecimal without leading zeros, as "%x"
  // writes it.
  void putHex(unsigned value) {
    char digits[2 * sizeof(unsigned)];
    std::size_t n = 0;
    do {
      digits[sizeof(digits) - 1 - n++] = "0123456789abcdef"[value & 0xf];
      value >>= 4;
    } while (value != 0);
    putChars(digits + sizeof(digits) - n, n);
  }

  char* buffer_;
  int limit_;
  int pos_ = 0;
};

// The argument of a conversion; a missing or mismatched one reads as empty.
const ErrorArg* argOf(const ErrorArg* args, int count, int index, ErrorArg::Kind kind) {
  if (index >= count || args[index].kind() != kind) return nullptr;
  return &args[index];
}

bool isConversion(const char* p) { return p[0] == '%' && (p[1] == 's' || p[1] == 'd' || p[1] == 'b'); }

// The next "%s", "%d" or "%b" from p on, or the end of the text.
const char* nextConversion(const char* p) {
  for (;;) {
    const char* percent = std::strchr(p, '%');
    if (percent == nullptr) return p + std::strlen(p);
    if (isConversion(percent)) return percent;
    p = percent + 1;
  }
}

// Every error a parse raises for a part it tried and did not find writes
// its text: the table text goes in a run at a time, between conversions.
void formatRaisedText(char* buffer, const char* format, const ErrorArg* args, int count) {
  RaiseText text(buffer);
  int next = 0;
  for (const char* p = format; *p != '\0' && !text.full(); p += 2) {
    const char* conversion = nextConversion(p);
    text.putToLimit(p, static_cast<std::size_t>(conversion - p));
    p = conversion;
    if (*p == '\0' || text.full()) break;
    if (p[1] == 's') {
      const ErrorArg* arg = argOf(args, count, next++, ErrorArg::kText);
      text.putText(arg != nullptr ? arg->text() : nullptr);
    } else if (p[1] == 'd') {
      const ErrorArg* arg = argOf(args, count, next++, ErrorArg::kNumber);
      text.putNumber(arg != nullptr ? arg->number() : 0);
    } else {
      const ErrorArg* arg = argOf(args, count, next++, ErrorArg::kBytes);
      text.putBytes(arg != nullptr ? arg->text() : nullptr, arg != nullptr ? arg->number() : 0);
    }
  }
  text.finish();
}

}  // namespace

int CurrentErrorSlot::error() const { return 0; }

CurrentErrorSlot::~CurrentErrorSlot() = default;

int CurrentErrorSlot::set(FormatterError* error) {
  value_ = error;
  return 0;
}

FormatterError* CurrentErrorSlot::get() const { return value_; }

FormatterErrorManager::FormatterErrorManager() : slot_(new (std::nothrow) CurrentErrorSlot), failed_(0) {
  if (slot_ == nullptr || slot_->error() != 0) failed_ = 1;
}

inline FormatterErrorManager& FormatterErrorManager::instance() {
  // Never destroyed: error objects that go away during process exit still
  // report to it.
  static FormatterErrorManager* manager = new FormatterErrorManager;
  return *manager;
}

inline FormatterError* FormatterErrorManager::usableCurrent() {
  if (failed_ != 0) return nullptr;
  return slot_->get();
}

inline FormatterError& FormatterErrorManager::currentOf(FormatterErrorManager& manager) {
  FormatterError* error = manager.usableCurrent();
  return error != nullptr ? *error : manager.fallback_;
}

namespace {

// The error the slot was last set to while the slot still holds it; null
// when it may not. A formatter makes its own error current at the start
// of every call, and mostly it is current already: then only the clearing
// is left to do, without reaching the manager or calling on the slot. The
// raises and clears deep inside a parse or reformat find it here too.
FormatterError* lastSet = nullptr;

// How many HeldAlerts scopes that hold are open on the thread.
thread_local int heldAlerts = 0;

void writeAlert(const FormatterError& error) {
  ZQAlert::alert(formatterErrorSkeleton(error.number()), "Formatter", "error code: %d, error message: %s",
                 error.number(), error.text());
}

}  // namespace

void FormatterErrorManager::makeCurrent(FormatterError& error) {
  if (&error == lastSet) return error.clear();
  setCurrent(error);
}

// Apart from makeCurrent, which stays a few instructions that way.
void FormatterErrorManager::setCurrent(FormatterError& error) {
  FormatterErrorManager& manager = instance();
  if (manager.failed_ == 0 && manager.slot_->set(&error) != 0) manager.failed_ = 1;
  lastSet = manager.failed_ == 0 ? &error : nullptr;
  currentOf(manager).clear();
}

void FormatterErrorManager::clearCurrent() { current().clear(); }

FormatterError& FormatterErrorManager::current() {
  if (lastSet != nullptr) return *lastSet;
  return currentOf(instance());
}

int32_t FormatterErrorManager::currentNumber() { return current().number(); }

void FormatterErrorManager::forget(const FormatterError* error) {
  FormatterErrorManager& manager = instance();
  if (manager.usableCurrent() == error) manager.slot_->set(nullptr);
  if (lastSet == error) lastSet = nullptr;
}

void FormatterErrorManager::raiseArgs(int32_t code, const ErrorArg* args, int count) {
  raiseArgs(code, formatterErrorMessage(code), args, count);
}

void FormatterErrorManager::raiseArgs(int32_t code, const char* text, const ErrorArg* args, int count) {
  FormatterError& error = current();
  if (error.number() != 0) return;
  error.setNumber(code);
  formatRaisedText(error.text_, text, args, count);
  if (heldAlerts > 0) {
    error.alertHeld_ = true;
    return;
  }
  writeAlert(error);
}

void FormatterErrorManager::writeHeldAlert() {
  FormatterError& error = current();
  if (!error.alertHeld_) return;
  error.alertHeld_ = false;
  writeAlert(error);
}

FormatterErrorManager::HeldAlerts::HeldAlerts(bool hold) : hold_(hold) {
  if (hold_) ++heldAlerts;
}

FormatterErrorManager::HeldAlerts::~HeldAlerts() {
  if (hold_) --heldAlerts;
}
