// MathExpressionParser: evaluates the arithmetic expression of a math
// expression control.
//
// An expression combines decimal numbers and the values of named fields of
// the parsed input with "+", "-", "*", "/", one unary minus per factor and
// parentheses:
//
//   expression = term { ("+" | "-") term }
//   term       = factor { ("*" | "/") factor }
//   factor     = [ "-" ] ( number | name | "(" expression ")" )
//
// A number is a run of digits and "." (real when it holds a "."); a name is
// a letter followed by letters and digits, or any text between two equal
// quote characters. Blanks outside quotes are ignored. Errors do not stop
// the evaluation: each sets a bit of the returned mask and the failed
// operand counts as 0. Nothing depends on the program's locale, and at most
// kMaxExpressionLength characters of the text are read.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_MATHEXPRESSIONPARSER_H_
#define ZQ_FORMATTER_SRC_CONTROLS_MATHEXPRESSIONPARSER_H_

#include <string>

#include "formatter/src/controls/MathValue.h"

class FieldInstanceTree;

// Bits of the error mask.
enum MathExpressionError : int {
  kMathNoExpression = 0x1,        // null or empty, or a quote not closed
  kMathOperandExpected = 0x2,     // no number, name or "(" where a factor starts
  kMathMissingParenthesis = 0x4,  // the parenthesised value counts as 0
  kMathOverflow = 0x8,            // a literal or field value out of range
  kMathFieldNotFound = 0x20,
  kMathDivideByZero = 0x40,  // the division is skipped
  kMathRangeError = 0x80,
  kMathNotFinite = 0x100,
  kMathNotANumber = 0x200,  // a field's value is not a number
  kMathNoFieldTree = 0x400,
  kMathTrailingText = 0x800,
  kMathStatusUnusable = 0x1000,
};

constexpr int kMaxExpressionLength = 511;

class MathExpressionParser {
 public:
  // Field names are looked up in the tree (may be null) at the occurrence.
  MathExpressionParser(FieldInstanceTree* fieldTree, int occurrence);

  // Evaluates the text into the result; the error mask (0 = success).
  int parse(const char* expression, MathValue& result);

 private:
  // The text without blanks outside quotes; false when a quote is not
  // closed.
  bool removeBlanks(const char* expression);
  void expression(MathValue& value);
  void term(MathValue& value);
  void factor(MathValue& value);
  // A number or name at the cursor; false (nothing read) when none is there.
  bool operand(MathValue& value);
  void number(MathValue& value);
  void fieldValue(const std::string& name, MathValue& value);
  void integerText(const std::string& digits, MathValue& value, bool checkDigits);
  void realText(const std::string& text, MathValue& value);
  // Turns the math status word into the mask after an operator.
  void noteStatus();
  char peek() const { return cursor_ < text_.size() ? text_[cursor_] : '\0'; }

  std::string text_;
  size_t cursor_ = 0;
  int mask_ = 0;
  FieldInstanceTree* fieldTree_;
  int occurrence_;
};

// Evaluates the expression for a field of an output message occurrence;
// the error mask.
int MEparse(const char* expression, MathValue& result, FieldInstanceTree* fieldTree, int occurrence);

#endif  // ZQ_FORMATTER_SRC_CONTROLS_MATHEXPRESSIONPARSER_H_
