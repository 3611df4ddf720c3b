// Typed rule values: text conversion, clamps, text forms and the ordering
// of each type and across types.
#include "rules/include/RuleValue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "rules/include/DateTimeValue.h"
#include "rules/include/DecimalValue.h"
#include "rules/include/StringValue.h"

namespace {

// The tests match only the direction of a comparison, so a result of any size becomes -1, 0 or 1.
int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

TEST(DecimalValueTest, ParsesTextsIntoWholeAndFraction) {
  struct Case {
    const char* text;
    int parsed;
    int whole;
    // Carries the minus sign when the whole part is 0, which cannot hold one: -0.25 gives 0 and
    // "-25", while -3.25 gives -3 and "25".
    const char* fraction;
    const char* asText;
    double number;
  };
  // A whole part beyond 32 bits is clamped, yet 3000000000 reads as 2147483648.0, one above its
  // clamped whole part 2147483647. Text without a number returns 0 and leaves an empty fraction,
  // hence the text form "0.". Letters after the digits end the number without failing it, and the
  // fraction keeps its trailing zeros.
  const Case cases[] = {
      {"  -0.25", 1, 0, "-25", "-0.25", -0.25},
      {"12.50", 1, 12, "50", "12.50", 12.5},
      {"-3.25", 1, -3, "25", "-3.25", -3.25},
      {"-0.0", 1, 0, "0", "0.0", 0.0},
      {".5", 1, 0, "5", "0.5", 0.5},
      {"7", 1, 7, "0", "7.0", 7.0},
      {"3000000000", 1, 2147483647, "0", "2147483647.0", 2147483648.0},
      {"-3000000000", 1, -2147483647 - 1, "0", "-2147483648.0", -2147483648.0},
      {"abc", 0, 0, "", "0.", 0.0},
      {"", 0, 0, "", "0.", 0.0},
      {"  ", 0, 0, "", "0.", 0.0},
      {"1.500xyz", 1, 1, "500", "1.500", 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DecimalValue value;
    EXPECT_EQ(c.parsed, value.parse(c.text));
    EXPECT_EQ(c.whole, value.whole());
    EXPECT_STREQ(c.fraction, value.fraction());
    EXPECT_STREQ(c.asText, value.asText());
    EXPECT_DOUBLE_EQ(c.number, value.asDouble());
  }
  // A fraction holds at most 32 digits: of the 40 sevens after the point, 32 remain.
  DecimalValue forty;
  forty.parse(("1." + std::string(40, '7')).c_str());
  EXPECT_EQ(std::string(32, '7'), forty.fraction());
}

TEST(DecimalValueTest, OrdersNumbersIncludingClampedOnes) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // Fractions compare by value, so 1.5 equals 1.500, and below zero the larger fraction makes the
  // smaller number. A clamped number still orders outside the 32-bit range: 3000000000 is above
  // 2147483647 and -3000000000 below -2147483648. Two numbers clamped at the same end are equal.
  const Case cases[] = {
      {"1.5", "1.50", 0},
      {"1.5", "1.500", 0},
      {"1.5", "1.51", -1},
      {"-3.5", "-3.7", 1},
      {"-0.5", "0.5", -1},
      {"-0.5", "-0.25", -1},
      {"3000000000", "2147483647", 1},
      {"3000000000", "4000000000", 0},
      {"-3000000000", "-2147483648", -1},
      {"2", "10", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    DecimalValue a;
    DecimalValue b;
    a.parse(c.a);
    b.parse(c.b);
    EXPECT_EQ(c.order, sign(a.compare(b)));
    // Swapping the operands must reverse the sign, or a search through sorted values could go the
    // wrong way.
    EXPECT_EQ(-c.order, sign(b.compare(a)));
  }
}

TEST(RuleValueTest, ConvertsTextsByType) {
  RuleValue value;
  EXPECT_EQ(kValueNone, value.type());
  EXPECT_TRUE(value.empty());
  EXPECT_EQ(1, value.setFromText("12abc", kValueInt, 0));
  EXPECT_EQ(0, value.compare(12));
  // Missing digits are no failure for an integer: the conversion returns 1 and the value is 0.
  EXPECT_EQ(1, value.setFromText("abc", kValueInt, 0));
  EXPECT_EQ(0, value.compare(0));
  // A decimal that cannot be parsed returns 0 but still becomes a decimal that is not empty, so
  // type() and empty() do not show the failure.
  EXPECT_EQ(0, value.setFromText("x", kValueDecimal, 0));
  EXPECT_EQ(kValueDecimal, value.type());
  EXPECT_FALSE(value.empty());
  EXPECT_EQ(1, value.setFromText("ab  ", kValueString, 1));
  EXPECT_EQ(0, value.compare("AB"));
  // Blanks alone count as empty once trimming has cut them.
  EXPECT_EQ(1, value.setFromText("   ", kValueCaseString, 1));
  EXPECT_TRUE(value.empty());
  // An unknown type number returns 0 and replaces the string type set before with kValueInvalid.
  EXPECT_EQ(0, value.setFromText("x", 9, 0));
  EXPECT_EQ(kValueInvalid, value.type());
}

// An integer text converts as atol reads it and the result is cut to 32
// bits: signs, leading zeros and white space, trailing text, and sums too
// large for 32 or 64 bits.
TEST(RuleValueTest, ConvertsIntegerTextsAsAtol) {
  // A second sign ends the number before any digit, so "--1" and "+-1" give 0. Where long has 64
  // bits, 4294967297 is 2^32 + 1 and its low 32 bits leave 1.
  const char* const texts[] = {"42",
                               "-42",
                               "+7",
                               "007",
                               "-0",
                               " 12",
                               "\t-3x",
                               "12abc",
                               "-",
                               "+",
                               "--1",
                               "+-1",
                               "",
                               "2147483648",
                               "-2147483649",
                               "4294967297",
                               "999999999999999999",
                               "-999999999999999999",
                               "9999999999999999999",
                               "-9999999999999999999",
                               "123456789012345678901234"};
  for (const char* text : texts) {
    RuleValue value;
    ASSERT_EQ(1, value.setFromText(text, kValueInt, 0)) << text;
    // The expected number comes from atol at run time, so it follows the width of long on the
    // platform.
    EXPECT_EQ(0, value.compare(static_cast<int32_t>(std::atol(text)))) << '"' << text << '"';
  }
}

// A value set again (a field's value at each message) ends as one set once
// from the second text, whatever the first was: a prefix or an extension
// of it, the same text with another letter case, trim or type.
TEST(RuleValueTest, SetsAStringAgainAsIfFresh) {
  struct Setting {
    const char* text;
    int type;
    int trim;
  };
  // Ten settings give 100 ordered pairs, each setting followed by itself included, and every pair
  // is then compared with ten probes.
  const Setting settings[] = {{"abc", kValueString, 0},   {"abc", kValueCaseString, 0},   {"ABC", kValueString, 0},
                              {"ab", kValueString, 0},    {"abcd", kValueString, 0},      {"abc  ", kValueString, 0},
                              {"abc  ", kValueString, 1}, {"abc  ", kValueCaseString, 1}, {"", kValueString, 0},
                              {"  ", kValueCaseString, 1}};
  for (const Setting& first : settings) {
    for (const Setting& second : settings) {
      SCOPED_TRACE(std::string("'") + first.text + "' then '" + second.text + "' type " + std::to_string(second.type) +
                   " trim " + std::to_string(second.trim));
      RuleValue again;
      again.setFromText(first.text, first.type, first.trim);
      again.setFromText(second.text, second.type, second.trim);
      RuleValue fresh;
      fresh.setFromText(second.text, second.type, second.trim);
      EXPECT_EQ(fresh.type(), again.type());
      EXPECT_EQ(fresh.empty(), again.empty());
      EXPECT_EQ(0, again.compare(fresh));
      EXPECT_EQ(0, fresh.compare(again));
      // Comparison that ignores case takes "abc" and "ABC" as equal, so a letter left from the
      // first text shows only in the exact text.
      EXPECT_STREQ(fresh.impl()->asText(), again.impl()->asText());
      // Operation::evaluateList compares these prefixes before the texts, so one left from the
      // first text would send its search the wrong way. The cast holds because every setting has a
      // string type.
      EXPECT_EQ(static_cast<const StringValue*>(fresh.impl())->orderPrefix(),
                static_cast<const StringValue*>(again.impl())->orderPrefix());
      for (const Setting& other : settings) {
        RuleValue probe;
        // The probe takes the type of the second setting, so that both sides compare as the same
        // kind of string.
        probe.setFromText(other.text, second.type, other.trim);
        EXPECT_EQ(sign(fresh.compare(probe)), sign(again.compare(probe))) << other.text;
      }
    }
  }
}

TEST(RuleValueTest, OrdersStringsAndDatesByTheirType) {
  struct Case {
    const char* a;
    const char* b;
    int type;
    int order;
  };
  // A date comparison ignores the time digits, so noon and 23:59:59 of one day are equal. A time
  // comparison ignores the date digits, so noon on two different days is equal. Only
  // kValueDateTime weighs both.
  const Case cases[] = {
      {"Abc", "aBC", kValueString, 0},
      {"Abc", "abc", kValueCaseString, -1},
      // Ignoring case, texts order as their upper-case forms: by letter
      // before punctuation that lies between the cases, shorter first.
      {"a", "B", kValueString, -1},
      {"_", "a", kValueString, 1},
      {"a_", "A[", kValueString, 1},
      {"ab", "ABC", kValueString, -1},
      {"", "a", kValueString, -1},
      {"20000101120000", "20000101235959", kValueDate, 0},
      {"00000000120000", "00000000120001", kValueTime, -1},
      {"20000101120000", "19991231120000", kValueTime, 0},
      {"20000101120000", "20000101120001", kValueDateTime, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    RuleValue a;
    RuleValue b;
    a.setFromText(c.a, c.type, 0);
    b.setFromText(c.b, c.type, 0);
    EXPECT_EQ(c.order, sign(a.compare(b)));
  }
}

TEST(RuleValueTest, JudgesDateValidity) {
  struct Case {
    const char* text;
    int type;
    int valid;
  };
  // A month or day of 00 makes a date invalid, as in "20000001" and "20000100". A time accepts an
  // all-zero date, since its date digits do not count, and an empty text is valid.
  const Case cases[] = {
      {"20000001", kValueDate, 0},       {"20000100", kValueDate, 0}, {"20000001120000", kValueDateTime, 0},
      {"00000000120000", kValueTime, 1}, {"20000101", kValueDate, 1}, {"", kValueDate, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RuleValue value;
    value.setFromText(c.text, c.type, 0);
    EXPECT_EQ(c.valid, value.isValid());
  }
  // Validity must follow the latest text: an invalid date must not leave its mark on the valid one
  // set after it, nor on a value emptied afterwards. Otherwise Operation::evaluate would refuse a
  // good field with kRuleBadMonthOrDay.
  RuleValue reused;
  reused.setFromText("20000001", kValueDate, 0);
  reused.setFromText("20000101", kValueDate, 0);
  EXPECT_EQ(1, reused.isValid());
  reused.setFromText("20000001", kValueDate, 0);
  reused.setEmpty();
  EXPECT_EQ(1, reused.isValid());
}

TEST(RuleValueTest, ComparesAcrossTypesAndWithoutImplementation) {
  // A value without an implementation equals another such value and orders below any value that
  // has one.
  RuleValue none;
  RuleValue other;
  EXPECT_EQ(0, none.compare(other));
  RuleValue integer(5);
  EXPECT_EQ(-1, none.compare(integer));
  EXPECT_EQ(1, integer.compare(none));
  // The left operand's type chooses how two types compare, so swapping the operands need not
  // reverse the result. Code that searches or sorts mixed types has to keep its operands in one
  // order.
  RuleValue decimal(5, "5");
  EXPECT_EQ(-1, sign(integer.compare(decimal)));  // 5 against 5.5 as floating numbers
  EXPECT_EQ(0, decimal.compare(integer));         // 5.5 against 5 as integers: 5 = 5
  RuleValue text("5", 1, 0);
  EXPECT_EQ(0, integer.compare(text));  // texts "5" and "5"
  // A null fraction adds nothing, so 5 equals 5, while the fraction "1" makes the other side 5.1
  // and the integer smaller.
  EXPECT_EQ(0, integer.compare(5, nullptr));
  EXPECT_EQ(-1, sign(integer.compare(5, "1")));
  EXPECT_EQ(-1, none.compare(5));
  RuleValue copy(decimal);
  EXPECT_EQ(0, copy.compare(decimal));
}

}  // namespace
