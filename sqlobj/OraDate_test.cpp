/*
 * Checks OraDate by reading digits or bytes and comparing the digits it writes back, and covers
 * the quoting and hex helpers of SqlLiteral in a last test.
 */
#include "sqlobj/OraDate.h"

#include <gtest/gtest.h>

#include <string>

#include "sqlobj/SqlLiteral.h"

namespace {

std::string textOf(const OraDate& date) {
  char text[kOraDateDigits + 1];
  date.formatOraDate(text);
  return text;
}

TEST(OraDateTest, SevenByteFormRoundTripsThroughTheDigits) {
  OraDate date;
  ASSERT_TRUE(date.fromText("19990115172457"));
  unsigned char bytes[kOraDateBytes];
  date.toOracle(bytes);
  // 1999 splits into 19 + 100 and 99 + 100, month and day stay as they are, and 17:24:57 is stored
  // with one added to each part.
  const unsigned char want[kOraDateBytes] = {119, 199, 1, 15, 18, 25, 58};
  EXPECT_EQ(std::string(bytes, bytes + 7), std::string(want, want + 7));
  OraDate back;
  EXPECT_TRUE(back.fromOracle(bytes));
  EXPECT_EQ(textOf(back), "19990115172457");
}

TEST(OraDateTest, ValidateClampsEveryFieldToTheCalendar) {
  struct Case {
    const char* text;
    const char* want;
    bool valid;
  };
  // The expected text shows the corrected date even where valid is false: 24:60:61 becomes
  // 23:59:59.
  const Case cases[] = {
      {"20000229235959", "20000229235959", true},
      {"20010229000000", "20010228000000", false},  // no 29 February in 2001
      {"20000431000000", "20000430000000", false},
      {"20001332000000", "20001231000000", false},
      {"20000100000000", "20000101000000", false},
      {"20000101246061", "20000101235959", false},
      {"2000010112", "20000101120000", false},  // too short: the rest reads as zeros
      {"20000101x20000", "20000101000000", false},
  };
  for (const Case& c : cases) {
    OraDate date;
    EXPECT_EQ(date.fromText(c.text), c.valid) << c.text;
    EXPECT_EQ(textOf(date), c.want) << c.text;
  }
  OraDate none;
  EXPECT_FALSE(none.fromText(nullptr));
}

TEST(SqlLiteralTest, StringsDoubleTheirQuotesAndBytesBecomeLowercaseHex) {
  std::string out;
  appendSqlString(out, "it's 'x'");
  // Three quotes at the end: the text's last quote doubled, then the closing one.
  EXPECT_EQ(out, "'it''s ''x'''");
  const unsigned char bytes[] = {0x0a, 0xff, 0x00};
  // Three bytes need six digits and a NUL; a '#' left over would show a digit not written.
  char hex[7] = "######";
  rawToHex(bytes, 3, hex);
  EXPECT_STREQ(hex, "0aff00");
}

}  // namespace
