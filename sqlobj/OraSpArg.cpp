/*
 * Writes a stored-function argument into an Oracle call block and, for an output, binds the
 * caller's buffer and finishes the returned value. prepare must come first, since the placeholder
 * it builds is both written into the block and given to the bind, and the two must match. Inputs
 * travel as literals and need no bind. The bind hands over addresses of this object's members, so
 * the object must stay in place until the block has run and copyBack has read them.
 */
#include "sqlobj/OraSpArg.h"

#include <cstring>
#include <limits>
#include <vector>

#include "sqlobj/SqlLiteral.h"

namespace {

// The text of a caller's text buffer: up to its first NUL, at most `size`
// characters.
std::string_view boundedText(const void* value, int size) {
  const char* text = static_cast<const char*>(value);
  // The buffer needs no terminator when the text fills all `size` characters.
  return std::string_view(text, strnlen(text, static_cast<size_t>(size)));
}

}  // namespace

OraSpArg::OraSpArg() : bindIndicator_(0), boundLength_(0), returnCode_(0), date_() {}

int OraSpArg::prepare() {
  const char* text = name();
  if (std::strlen(text) > kMaxNameLength) return 0;
  // The bound length of an output is a 16-bit count.
  if (isOutput() && length() > std::numeric_limits<uint16_t>::max() - 1) return 0;
  placeholder_ = text[0] == ':' ? text : std::string(":") + text;
  return 1;
}

const char* OraSpArg::declarationText() const { return placeholder_.c_str(); }

const char* OraSpArg::valueText() const { return nullptr; }

void OraSpArg::debug(int) {}

void OraSpArg::appendToBlock(std::string& block) const {
  if (isOutput()) {
    block += ' ';
    block += placeholder_;
  } else if (nullIndicator() != 0) {
    block += " NULL";
  } else {
    appendInputValue(block);
  }
}

void OraSpArg::appendInputValue(std::string& block) const {
  switch (type()) {
    case kSpArgInteger:
      block += ' ';
      block += std::to_string(*static_cast<const int*>(value()));
      break;
    case kSpArgText:
      block += ' ';
      appendSqlString(block, boundedText(value(), size()));
      break;
    case kSpArgBinary: {
      // Two digits for each byte and a terminator: the bytes 0a ff need 5 characters.
      std::vector<char> hex(2 * static_cast<size_t>(size()) + 1);
      rawToHex(static_cast<const unsigned char*>(value()), size(), hex.data());
      block += " hextoraw('";
      block += hex.data();
      block += "')";
      break;
    }
    case kSpArgDate:
      block += " to_date(";
      appendSqlString(block, boundedText(value(), kOraDateDigits));
      block += ",'yyyymmddhh24miss')";
      break;
    default:
      break;
  }
}

int OraSpArg::bind(OciCursor* cursor) {
  bindIndicator_ = nullIndicator() != 0 ? -1 : 0;
  returnCode_ = 0;
  // Only a pure output is zeroed; an in/out buffer still holds the value to send.
  if (direction() == kSpArgOut) std::memset(value(), 0, static_cast<size_t>(length()));
  void* buffer = value();
  int bufferLength = length();
  int externalType;
  boundLength_ = static_cast<uint16_t>(size());
  switch (type()) {
    case kSpArgInteger:
      externalType = kExtInteger;
      break;
    case kSpArgText:
      // The extra byte is for the terminator, so the caller's buffer must hold length() + 1
      // characters.
      bufferLength = length() + 1;
      externalType = kExtString;
      break;
    case kSpArgBinary:
      externalType = kExtRaw;
      break;
    case kSpArgDate:
      boundLength_ = kOraDateBytes;
      // A null date is not parsed; the indicator of -1 already marks it as null.
      if (nullIndicator() == 0) {
        OraDate date;
        date.fromText(static_cast<const char*>(value()));
        date.toOracle(date_);
      }
      buffer = date_;
      bufferLength = kOraDateBytes;
      externalType = kExtDate;
      break;
    default:
      return 0;  // not bound
  }
  return obndra(cursor, placeholder_.c_str(), -1, buffer, bufferLength, externalType, -1, &bindIndicator_,
                &boundLength_, &returnCode_, 0, nullptr, nullptr, -1, -1);
}

void OraSpArg::copyBack() {
  if (bindIndicator_ < 0) {
    setReturned(0, 1);
    return;
  }
  // A value cut to the buffer reports its full length: never pass the buffer.
  int returned = boundLength_ < length() ? boundLength_ : length();
  switch (type()) {
    case kSpArgText:
      // The size of a returned text counts its terminator: six characters give 7.
      setReturned(returned + 1, 0);
      break;
    case kSpArgDate: {
      OraDate date;
      date.fromOracle(date_);
      date.formatOraDate(static_cast<char*>(value()));
      setReturned(kOraDateDigits + 1, 0);
      break;
    }
    default:
      setReturned(returned, 0);
      break;
  }
}
