#include "sqlsvr/SybaseSpArg.h"

#include <cctype>
#include <cstring>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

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
std::string dateText(const void* value) {
  std::string digits = boundedText(value, 14);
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
  if (nullIndicator() != 0) return "NULL";
  switch (type()) {
    case kSpArgInteger:
      return std::to_string(*static_cast<const int*>(value()));
    case kSpArgText:
      return quotedLiteral(boundedText(value(), size()));
    case kSpArgDate:
      return quotedLiteral(dateText(value()));
    case kSpArgBinary:
      // No bytes are no value: an empty argument would break the line.
      return size() > 0 ? "0x" + hexPairs(value(), size()) : "NULL";
    default:
      return "NULL";
  }
}

namespace {

// The declared type of an argument of the type; null for a type that has none.
const char* declaredType(int type) {
  switch (type) {
    case kSpArgInteger:
      return "int";
    case kSpArgText:
      return "char";
    case kSpArgDate:
      return "datetime";
    case kSpArgBinary:
      return "binary";
    default:
      return nullptr;
  }
}

}  // namespace

int SybaseSpArg::prepare() {
  // A call taken again keeps no texts of its last run for an argument not
  // set right. The texts are appended piece by piece into the storage they
  // kept from that run rather than made of temporary strings.
  declaration_.clear();
  value_.clear();
  const char* typeWord = declaredType(type());
  if (!isIdentifier(name()) || typeWord == nullptr) return 0;
  declaration_.append("declare @").append(name()).append(" ").append(typeWord);
  if (type() == kSpArgText || type() == kSpArgBinary) {
    // A declared length of 0 is not one the server takes; such a value is
    // empty or NULL anyway.
    declaration_.append("(").append(std::to_string(length() > 0 ? length() : 1)).append(")");
  }
  declaration_ += '\n';
  value_ = literal();
  if (direction() != kSpArgInOut) return 1;
  const bool null = nullIndicator() != 0;
  // An empty binary value is not assigned: the variable stays NULL.
  if (!null && type() == kSpArgBinary && size() <= 0) return 1;
  declaration_.append("select @").append(name()).append("=").append(null ? "NULL" : value_);
  // Texts and dates are followed directly by what comes next.
  if (null || type() == kSpArgInteger || type() == kSpArgBinary) declaration_ += '\n';
  return 1;
}

void SybaseSpArg::debug(int) {}
