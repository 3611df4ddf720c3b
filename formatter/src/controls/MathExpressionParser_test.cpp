/*
 * Checks the parser and MathValue through tables of cases, comparing error masks and results as
 * text. The first three tests need no fields and pass a null tree when they parse. The fixture's
 * addField builds one input field after another and hangs it into a tree, which the last test then
 * passes to MEparse. Comparing text also shows whether a result stayed an integer or became a
 * double.
 */
#include "formatter/src/controls/MathExpressionParser.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "formatter/src/model/FieldTestSupport.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/parse/FieldInstanceTree.h"

namespace {

// The result as text: integers plain, doubles with six decimals.
std::string shown(const MathValue& value) {
  return value.kind() == MathValue::kInteger ? value.format(1, 0) : value.format(1, 6);
}

TEST(MathExpressionTest, EvaluatesNumbersAndReportsEachErrorBit) {
  struct Case {
    const char* expression;
    int mask;
    const char* result;
  };
  // Twenty nines exceed the int64_t range, so the literal counts as 0.
  const std::string twentyNines(20, '9');
  // Only the first 511 characters count: the "+5" after them is not read.
  const std::string beyondLimit = "1+" + std::string(kMaxExpressionLength - 2, '0') + "+5";
  // The 2 characters of "1+" and 509 zeros fill the limit of 511 exactly. 4611686018427387904 is
  // 2^62: times 4 it is 2^64 and wraps to 0, times -2 it is the lowest int64_t and still fits.
  const Case cases[] = {
      {"7/2", 0, "3"},
      {"7.0/2", 0, "3.500000"},
      {"2*(3+4)", 0, "14"},
      {"-(1+2)*2", 0, "-6"},
      {"1-2-3", 0, "-4"},
      {"1 2", 0, "12"},
      {"-7/2", 0, "-3"},
      {"0007", 0, "7"},
      {"1/0", kMathDivideByZero, "1"},
      {"1.5/0.0", kMathDivideByZero, "1.500000"},
      {"1)", kMathTrailingText, "1"},
      {"(1+2", kMathMissingParenthesis, "0"},
      {"", kMathNoExpression, "0"},
      {"*2", kMathOperandExpected, "0"},
      {"+5", kMathOperandExpected, "5"},
      {"--5", kMathOperandExpected, "-5"},
      {"'AB", kMathNoExpression, "0"},
      {twentyNines.c_str(), kMathOverflow, "0"},
      {"12345678901234567", kMathOverflow, "12345678901234567"},
      {"4611686018427387904*4", 0, "0"},
      {"4611686018427387904*-2", 0, "-9223372036854775808"},
      {"AMOUNT", kMathNoFieldTree, "0"},
      {beyondLimit.c_str(), 0, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    MathValue result;
    EXPECT_EQ(MEparse(c.expression, result, nullptr, 0), c.mask);
    EXPECT_EQ(shown(result), c.result);
  }
  MathValue result;
  EXPECT_EQ(MEparse(nullptr, result, nullptr, 0), kMathNoExpression);
}

TEST(MathExpressionTest, OverflowToInfinityIsReportedAndIntegerDivisionOfTheLowestValueWraps) {
  MathValue result;
  // Each factor is 1e200, which is in a double's range, but the product 1e400 is not. The whole
  // text has 407 characters and stays under the limit.
  const std::string huge = "1" + std::string(200, '0') + ".0";
  EXPECT_EQ(MEparse((huge + "*" + huge).c_str(), result, nullptr, 0), kMathNotFinite);
  // The parenthesised part gives -2^63, whose negation 2^63 does not fit and wraps back to the
  // same number without an error bit.
  EXPECT_EQ(MEparse("(4611686018427387904*-2)/-1", result, nullptr, 0), 0);
  EXPECT_EQ(shown(result), "-9223372036854775808");
  EXPECT_EQ(mathStatus(), 0);
}

TEST(MathExpressionTest, FormatsWithPrecisionAndRoundingModeWhateverTheLocale) {
  struct Case {
    MathValue value;
    int mode;
    int precision;
    const char* text;
  };
  // Mode 0 rounds on the text with six decimals: 0.1449999999 first becomes 0.145000, and its
  // third decimal 5 then gives 0.15, while mode 1 cuts to 0.14. The carries of 9.996 and 99.95
  // lengthen the whole part.
  const Case cases[] = {
      {MathValue::ofDouble(3.5), 0, 0, "4"},
      {MathValue::ofDouble(3.5), 1, 0, "3"},
      {MathValue::ofDouble(9.996), 0, 2, "10.00"},
      {MathValue::ofDouble(-2.5), 0, 0, "-3"},
      {MathValue::ofDouble(0.1449999999), 0, 2, "0.15"},
      {MathValue::ofDouble(0.1449999999), 1, 2, "0.14"},
      {MathValue::ofDouble(1.25), 0, 8, "1.25000000"},
      {MathValue::ofDouble(99.95), 0, 1, "100.0"},
      {MathValue::ofInteger(3), 0, 2, "3.00"},
      {MathValue::ofInteger(-42), 0, 0, "-42"},
  };
  // A locale with a decimal comma must not change any text.
  const bool commaLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  // The cases also run when the locale is not installed and setlocale returned null.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.format(c.mode, c.precision), c.text);
  }
  MathValue result;
  EXPECT_EQ(MEparse("7.5/2", result, nullptr, 0), 0);
  EXPECT_EQ(result.format(1, 3), "3.750");
  if (commaLocale) std::setlocale(LC_ALL, "C");
}

// Expressions over the fields of a parsed message.
class FieldExpressionTest : public testing::Test {
 protected:
  void addField(int fieldId, const char* name, const char* text) {
    defs_.push_back(makeFieldDef(FieldShape{.fieldId = fieldId, .name = name}));
    // Each text sits behind a pointer, so its bytes keep their address when the vector grows.
    texts_.push_back(std::make_unique<std::string>(text));
    const std::string& message = *texts_.back();
    auto instance = std::make_unique<FieldInstance>(defs_.back().get());
    const char* position = message.data();
    instance->extract(message.data(), position, message.data() + message.size());
    instances_.push_back(std::move(instance));
    tree_.addField(instances_.back().get(), group_);
  }

  CurrentErrorScope error_;
  std::vector<std::unique_ptr<InputFieldDef>> defs_;
  std::vector<std::unique_ptr<std::string>> texts_;
  std::vector<std::unique_ptr<FieldInstance>> instances_;
  FieldInstanceTree tree_;
  // Declared after tree_, because members are initialised in order of declaration and this one
  // calls it. tree_ is also destroyed before the instances it was given.
  int group_ = tree_.openGroup("MSG", -1, 0);
};

TEST_F(FieldExpressionTest, ReadsNamedFieldsAsNumbers) {
  addField(1, "AMOUNT", "12.5");
  addField(2, "PADDED", " 12");
  addField(3, "COUNT", "-4");
  addField(4, "SIGN", "+");
  struct Case {
    const char* expression;
    int mask;
    const char* result;
  };
  // AMOUNT is real and COUNT an integer, so 12.5 + -4 gives the double 8.5, while COUNT*COUNT
  // stays an integer.
  const Case cases[] = {
      {"AMOUNT*2", 0, "25.000000"}, {"'AMOUNT' + \"COUNT\"", 0, "8.500000"}, {"COUNT*COUNT", 0, "16"},
      {"SIGN+1", 0, "1"},           {"PADDED*2", kMathNotANumber, "0"},      {"MISSING*2", kMathFieldNotFound, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    MathValue result;
    EXPECT_EQ(MEparse(c.expression, result, &tree_, 0), c.mask);
    EXPECT_EQ(shown(result), c.result);
  }
}

}  // namespace
