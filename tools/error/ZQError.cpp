/*
 * Fills an error, renders it as readable text or as a dump of separated fields, and passes it to
 * ZQErrorManager. The constructors with arguments go through fill(), which sets severity 1, so a
 * subclass sets its own severity after the base is built. While the severity is 0, text(),
 * briefText() and message() give nothing, but dump() still writes its fields. dump() and report()
 * rely on virtual calls, so a subclass adds its part by overriding className(), text() or
 * appendFields().
 */
#include "tools/error/ZQError.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/error/ZQErrorManager.h"
#include "tools/error/ZQErrorMessage.h"

const char ZQError::kDumpSeparator[] = "\x01\x02";

ZQError::Text& ZQError::Text::operator=(const Text& other) {
  if (this != &other) copy(other.get());
  return *this;
}

void ZQError::Text::copy(const char* text) {
  // The new copy is complete before owned_ lets go of the old buffer, so `text` may be this
  // object's own text, as in setInfo(info()).
  std::unique_ptr<char[]> copied;
  if (text != nullptr && *text != '\0') {
    const std::size_t size = std::strlen(text) + 1;
    copied.reset(new char[size]);
    std::memcpy(copied.get(), text, size);
  }
  owned_ = std::move(copied);
  text_ = owned_.get();
}

// Keeps the caller's pointer, which must outlive this object; copying the Text later makes an
// owned copy.
void ZQError::Text::borrow(const char* text) {
  owned_.reset();
  text_ = text != nullptr && *text != '\0' ? text : nullptr;
}

ZQError::ZQError() = default;

ZQError::ZQError(int code, const char* originator, const char* info) { fill(code, 0, nullptr, originator, info); }

ZQError::ZQError(int code, int line, const char* file, const char* originator, const char* info) {
  fill(code, line, file, originator, info);
}

ZQError::~ZQError() = default;

void ZQError::fill(int code, int line, const char* file, const char* originator, const char* info) {
  code_ = code;
  line_ = line;
  file_.copy(file);
  originator_.copy(originator);
  info_.copy(info);
  severity_ = 1;
  stampTime();
}

void ZQError::borrowTexts(const char* originator, const char* info) {
  originator_.borrow(originator);
  info_.borrow(info);
}

void ZQError::stampTime() { timeStamp_.setNow(0); }

const char* ZQError::message() const {
  if (!isError()) return nullptr;
  // The returned pointer is to a string literal, so it outlives the temporary ZQErrorMessage.
  return ZQErrorMessage(code_).text();
}

ZQString ZQError::text() const {
  ZQString out;
  if (!isError()) return out;
  out << "Error class: " << className();
  const char* text = message();
  if (text != nullptr && *text != '\0') out << ", Error message: " << text;
  if (originator() != nullptr) out << ", Procedure: " << originator();
  if (file() != nullptr) out << ", File: " << file();
  if (line_ != 0) out << ", Line: " << line_;
  if (info() != nullptr) out << ", Info: " << info();
  return out;
}

ZQString ZQError::briefText() const {
  ZQString out;
  if (!isError()) return out;
  if (file() != nullptr) out << "File: " << file();
  if (line_ != 0) out << ", Line: " << line_;
  if (info() != nullptr) out << ", Info: " << info();
  return out;
}

std::unique_ptr<ZQString> ZQError::dump() const {
  auto out = std::make_unique<ZQString>();
  *out << className() << kDumpSeparator;
  appendFields(*out);
  return out;
}

void ZQError::appendFields(ZQString& out) const {
  appendField(out, code_);
  appendField(out, originator());
  appendField(out, file());
  if (line_ != 0) {
    appendField(out, line_);
  } else {
    // An unset line still writes an empty field, so later fields keep their position; nullptr
    // selects the text overload.
    appendField(out, nullptr);
  }
  appendField(out, info());
  appendField(out, severity_);
  ZQString time;
  timeStamp_.asDisplayString(time);
  appendField(out, time.data());
}

void ZQError::appendField(ZQString& out, int value) { out << value << kDumpSeparator; }

void ZQError::appendField(ZQString& out, const char* value) {
  if (value != nullptr) out << value;
  out << kDumpSeparator;
}

int ZQError::report() const {
  const char* console = std::getenv("ZQ_CONSOLE_MSG");
  if (console != nullptr && std::strcmp(console, "ON") == 0) {
    std::fputs(text().data(), stderr);
  }
  return ZQErrorManager().handle(this, nullptr);
}

// Unlike report(), this does not look at ZQ_CONSOLE_MSG and echoes nothing itself.
int ZQError::raise() const { return ZQErrorManager().handle(this, "\nException thrown."); }
