// The error record of an interface class: a code and, when there is one, a
// text the record owns. Records are made by the result check and replaced
// by its next run.
#ifndef ZQ_INTERFACE_APIERRORRECORD_H_
#define ZQ_INTERFACE_APIERRORRECORD_H_

#include <memory>
#include <optional>
#include <string>

class ApiErrorRecord {
 public:
  // The code with a copy of the text; without a text, codes 1 to 4 carry the
  // interface's own text for the code and other codes none.
  ApiErrorRecord(long code, const char* text);
  // A new record as above; null when memory runs out.
  static std::unique_ptr<ApiErrorRecord> make(long code, const char* text);

  long code() const { return code_; }
  // Null when the record has no text.
  const char* text() const { return text_ ? text_->c_str() : nullptr; }

  // The interface's own error texts; null outside 1 to 4.
  static const char* apiText(long code);

 private:
  long code_;
  std::optional<std::string> text_;
};

#endif  // ZQ_INTERFACE_APIERRORRECORD_H_
