#include "sqlsvr/SybaseSpArg.h"

#include <cctype>
#include <cstring>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
// The longest char or binary the server declares.
constexpr int kMaxDeclaredLength = 32767;

bool isIdentifier(const char* name) {
  if (name == nullptr || (!std::isalpha(static_cast<unsigned char>(*name)) && *name != '_')) return false;
  for (const char* c = name; *c != '\0'; ++c) {
    if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_') return false;
  }
  return true;
}

// The text of a caller's buffer: up to its first NUL, at most `size` bytes.
std::string boundedText(const void* value, int size) {
  const char* text = static_cast<const char*>(value);
  return std::string(text, strnlen(text, static_cast<size_t>(size)));
}

std::string hexPairs(const void* value, int size) {
  const auto* bytes = static_cast<const unsigned char*>(value);
  std::string hex;
  for (int i = 0; i < size; ++i) {
    hex += kHexDigits[bytes[i] >> 4];
    hex += kHexDigits[bytes[i] & 15];
  }
  return hex;
}

// "YYYY-MM-DD HH:MM:SS" from the 14 digits of a date argument.
std::string dateText(std::string digits) {
  digits.resize(14, '0');
  return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2) + " " + digits.substr(8, 2) + ":" +
         digits.substr(10, 2) + ":" + digits.substr(12, 2);
}

}  // namespace

std::string quotedLiteral(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

SybaseSpArg::SybaseSpArg() : copied_(0), indicator_(0), date_{} {}

std::string SybaseSpArg::literal() const {
  if (keptNull_) return "NULL";
  switch (type()) {
    case kSpArgInteger: {
      int number = 0;
      std::memcpy(&number, kept_.data(), sizeof number);
      return std::to_string(number);
    }
    case kSpArgText:
      return quotedLiteral(kept_);
    case kSpArgDate:
      return quotedLiteral(dateText(kept_));
    case kSpArgBinary:
      // No bytes are no value: an empty argument would break the line.
      return kept_.empty() ? "NULL" : "0x" + hexPairs(kept_.data(), static_cast<int>(kept_.size()));
    default:
      return "NULL";
  }
}

// A declared length of 0 is not one the server takes; such a value is empty
// or NULL anyway.
int SybaseSpArg::declaredLength() const { return length() > 0 ? length() : 1; }

bool SybaseSpArg::passesAsParameter() const {
  if (std::strlen(name()) + 2 > sizeof(CtDataFormat{}.name)) return false;
  return type() == kSpArgInteger ||
         ((type() == kSpArgText || type() == kSpArgBinary) && declaredLength() <= kMaxDeclaredLength);
}

bool SybaseSpArg::sendParameter(CtCommand* command) const {
  CtDataFormat format{};
  // passesAsParameter saw that "@name" fits.
  const size_t length = std::strlen(name());
  format.name[0] = '@';
  std::memcpy(format.name + 1, name(), length);
  format.namelen = static_cast<CS_INT>(length + 1);
  format.status = isOutput() ? CS_RETURN : CS_INPUTVALUE;
  format.datatype = type() == kSpArgInteger ? CS_INT_TYPE : type() == kSpArgText ? CS_CHAR_TYPE : CS_BINARY_TYPE;
  format.maxlength = type() == kSpArgInteger ? CS_UNUSED : declaredLength();
  // An output passes no value (its variable starts NULL), as in the batch;
  // no bytes are no value.
  const bool null = keptNull_ || direction() == kSpArgOut || (type() == kSpArgBinary && kept_.empty());
  auto* data = const_cast<char*>(kept_.data());
  return ct_param(command, &format, data, static_cast<CS_INT>(kept_.size()), null ? -1 : 0) == CS_SUCCEED;
}

int SybaseSpArg::prepare() {
  // Until it is set right the argument has no texts.
  kept_.clear();
  declaration_.clear();
  value_.clear();
  textsWritten_ = true;
  if (!isIdentifier(name())) return 0;
  keptNull_ = nullIndicator() != 0;
  switch (type()) {
    case kSpArgInteger:
      if (!keptNull_) kept_.assign(static_cast<const char*>(value()), sizeof(int));
      break;
    case kSpArgText:
      if (!keptNull_) kept_ = boundedText(value(), size());
      break;
    case kSpArgDate:
      if (!keptNull_) kept_ = boundedText(value(), 14);
      break;
    case kSpArgBinary:
      if (!keptNull_ && size() > 0) kept_.assign(static_cast<const char*>(value()), static_cast<size_t>(size()));
      break;
    default:
      return 0;
  }
  textsWritten_ = false;
  return 1;
}

const char* SybaseSpArg::declarationText() const {
  writeTexts();
  return declaration_.c_str();
}

const char* SybaseSpArg::valueText() const {
  writeTexts();
  return value_.c_str();
}

void SybaseSpArg::writeTexts() const {
  if (textsWritten_) return;
  textsWritten_ = true;
  std::string at = std::string("@") + name();
  std::string sized = "(" + std::to_string(declaredLength()) + ")";
  static const char* const kTypeWords[] = {"", " int", " char", " binary", " datetime"};
  const bool sizedType = type() == kSpArgText || type() == kSpArgBinary;
  declaration_ = "declare " + at + kTypeWords[type()] + (sizedType ? sized : "") + "\n";
  value_ = literal();
  if (direction() != kSpArgInOut) return;
  if (keptNull_) {
    declaration_ += "select " + at + "=NULL\n";
  } else if (type() == kSpArgInteger) {
    declaration_ += "select " + at + "=" + value_ + "\n";
  } else if (type() == kSpArgBinary) {
    if (!kept_.empty()) declaration_ += "select " + at + "=" + value_ + "\n";
  } else {
    // Texts and dates are followed directly by what comes next.
    declaration_ += "select " + at + "=" + value_;
  }
}

void SybaseSpArg::debug(int) {}
