/*
 * Evaluates an arithmetic expression in one pass by recursive descent, without building a tree.
 * parse first copies the text without its blanks into text_, then expression, term and factor call
 * each other downwards, all moving the shared cursor_ forward and adding error bits to mask_.
 * Multiplication binds tighter than addition because expression gets its operands from term. Names
 * are resolved through the field tree, and arithmetic errors come back through the process-wide
 * status word, which parse clears before and after the evaluation.
 */
#include "formatter/src/controls/MathExpressionParser.h"

#include <charconv>
#include <cstring>

#include "formatter/src/parse/FieldInstanceTree.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isQuote(char c) { return c == '\'' || c == '"'; }

// Digits and "." only, at least one character.
bool isNumberRun(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!isDigit(c) && c != '.') return false;
  }
  return true;
}

}  // namespace

MathExpressionParser::MathExpressionParser(FieldInstanceTree* fieldTree, int occurrence)
    : fieldTree_(fieldTree), occurrence_(occurrence) {}

int MathExpressionParser::parse(const char* expression, MathValue& result) {
  mask_ = 0;
  // Set before the first return, so an unusable expression also leaves 0 in the result.
  result.setInteger(int64_t{0});
  if (expression == nullptr || expression[0] == '\0') return kMathNoExpression;
  if (!removeBlanks(expression)) return kMathNoExpression;
  clearMathStatus();
  cursor_ = 0;
  // The parameter hides the method of the same name, hence this->.
  this->expression(result);
  // Evaluation ends at the first character no rule accepts, so "1)" gives 1 and sets this bit.
  if (cursor_ < text_.size()) mask_ |= kMathTrailingText;
  clearMathStatus();
  return mask_;
}

bool MathExpressionParser::removeBlanks(const char* expression) {
  // A quote that closes beyond the limit counts as not closed. The quotes themselves are kept in
  // the copy, because operand recognises quoted names by them.
  const size_t length = strnlen(expression, kMaxExpressionLength);
  text_.clear();
  char openQuote = '\0';
  for (size_t i = 0; i < length; ++i) {
    const char c = expression[i];
    if (openQuote != '\0') {
      if (c == openQuote) openQuote = '\0';
    } else if (isQuote(c)) {
      openQuote = c;
    } else if (c == ' ') {
      continue;
    }
    text_ += c;
  }
  return openQuote == '\0';
}

void MathExpressionParser::expression(MathValue& value) {
  term(value);
  while (peek() == '+' || peek() == '-') {
    const char op = text_[cursor_++];
    MathValue right;
    // The right side is one term, not a whole expression, which groups from the left: "1-2-3" is
    // (1-2)-3 = -4.
    term(right);
    if (op == '+')
      value += right;
    else
      value -= right;
    noteStatus();
  }
}

void MathExpressionParser::term(MathValue& value) {
  factor(value);
  while (peek() == '*' || peek() == '/') {
    const char op = text_[cursor_++];
    MathValue right;
    factor(right);
    if (op == '*') {
      value *= right;
    } else if (right.asDouble() == 0.0) {
      mask_ |= kMathDivideByZero;
    } else {
      value /= right;
    }
    noteStatus();
  }
}

void MathExpressionParser::factor(MathValue& value) {
  const bool negative = peek() == '-';
  if (negative) ++cursor_;
  if (peek() == '(') {
    ++cursor_;
    // Nesting recurses here; the limit on the text length also bounds the depth.
    expression(value);
    if (peek() == ')') {
      ++cursor_;
    } else {
      mask_ |= kMathMissingParenthesis;
      value.setInteger(int64_t{0});
    }
  } else if (!operand(value)) {
    // Nothing is consumed, so the callers go on at the same character. For "--5" the factor after
    // the first minus counts as 0, then expression subtracts 5 and the result is -5.
    mask_ |= kMathOperandExpected;
    value.setInteger(int64_t{0});
  }
  value *= MathValue::ofInteger(negative ? -1 : 1);
}

bool MathExpressionParser::operand(MathValue& value) {
  const char c = peek();
  if (isDigit(c) || c == '.') {
    number(value);
    return true;
  }
  if (isLetter(c)) {
    const size_t start = cursor_;
    while (isLetter(peek()) || isDigit(peek())) ++cursor_;
    fieldValue(text_.substr(start, cursor_ - start), value);
    return true;
  }
  if (isQuote(c)) {
    // Quotes are known to be closed.
    const size_t close = text_.find(c, cursor_ + 1);
    fieldValue(text_.substr(cursor_ + 1, close - cursor_ - 1), value);
    cursor_ = close + 1;
    return true;
  }
  return false;
}

void MathExpressionParser::number(MathValue& value) {
  const size_t start = cursor_;
  while (isDigit(peek()) || peek() == '.') ++cursor_;
  const std::string run = text_.substr(start, cursor_ - start);
  if (run.find('.') != std::string::npos)
    realText(run, value);
  else
    integerText(run, value, true);
}

void MathExpressionParser::fieldValue(const std::string& name, MathValue& value) {
  value.setInteger(int64_t{0});
  if (fieldTree_ == nullptr) {
    mask_ |= kMathNoFieldTree;
    return;
  }
  const char* found = fieldTree_->getFieldAscii(name.c_str(), occurrence_);
  if (found == nullptr) {
    mask_ |= kMathFieldNotFound;
    return;
  }
  std::string text = found;
  const bool negative = !text.empty() && text[0] == '-';
  const bool sign = !text.empty() && (text[0] == '-' || text[0] == '+');
  const std::string digits = text.substr(sign ? 1 : 0);
  // Unlike the expression text, a field's value keeps its blanks, so " 12" is refused here.
  if (text.empty() || (!digits.empty() && !isNumberRun(digits))) {
    mask_ |= kMathNotANumber;
    return;
  }
  if (digits.empty()) return;  // a lone sign reads as 0
  if (digits.find('.') != std::string::npos)
    realText(digits, value);
  else
    integerText(digits, value, false);
  if (negative) {
    // The sign was cut off before reading, so it is applied here without changing the kind of the
    // value.
    if (value.kind() == MathValue::kInteger)
      value.setInteger(static_cast<int64_t>(0 - static_cast<uint64_t>(value.integer())));
    else
      value.setDouble(-value.asDouble());
  }
}

void MathExpressionParser::integerText(const std::string& digits, MathValue& value, bool checkDigits) {
  // Leading zeros go because the check below compares text: "0007" has to match "7".
  const size_t first = digits.find_first_not_of('0');
  const std::string significant = first == std::string::npos ? "0" : digits.substr(first);
  int64_t read = 0;
  auto result = std::from_chars(significant.data(), significant.data() + significant.size(), read);
  if (result.ec != std::errc()) {
    mask_ |= kMathOverflow;
    value.setInteger(int64_t{0});
    return;
  }
  // The value is kept even when the check below sets the bit: 12345678901234567 turns into
  // 12345678901234568 as a double, so it is flagged but returned as written.
  value.setInteger(read);
  // A literal beyond the digits a double holds exactly is flagged.
  if (checkDigits && MathValue::ofDouble(static_cast<double>(read)).format(1, 0) != significant) {
    mask_ |= kMathOverflow;
  }
}

void MathExpressionParser::realText(const std::string& text, MathValue& value) {
  double read = 0.0;
  // The fixed format reads no exponent, and from_chars ignores the locale.
  auto result = std::from_chars(text.data(), text.data() + text.size(), read, std::chars_format::fixed);
  if (result.ec == std::errc::result_out_of_range) {
    mask_ |= kMathOverflow;
    read = 0.0;
  }
  value.setDouble(result.ec == std::errc() ? read : 0.0);
}

void MathExpressionParser::noteStatus() {
  switch (mathStatus()) {
    case MathValue::kDivideByZero:
      mask_ |= kMathDivideByZero;
      break;
    case MathValue::kRangeError:
      mask_ |= kMathRangeError;
      break;
    case MathValue::kNotFinite:
      mask_ |= kMathNotFinite;
      break;
    case MathValue::kStatusUnusable:
      mask_ |= kMathStatusUnusable;
      break;
    default:
      break;
  }
}

int MEparse(const char* expression, MathValue& result, FieldInstanceTree* fieldTree, int occurrence) {
  MathExpressionParser parser(fieldTree, occurrence);
  return parser.parse(expression, result);
}
