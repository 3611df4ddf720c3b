/*
 * Checks the codec from the caller's side, with real buffers and companions. A table of cases
 * drives writeElement through its conversions, a cut and its failures, comparing bytes, length and
 * codes. A second test runs the inline integer functions next to the general ones on twin elements
 * and demands the same outcome, or no change at all where the inline one declines. Both fill
 * buffers and companions with marker values beforehand, so that a missing write or a stray one
 * shows up.
 */
#include "platform/oci/OciValueCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/oci/oci.h"

namespace {

using zqdb::DbValue;

// A value written into a caller's element: text and date digits go out as
// they are held, bytes as their hex text, numbers as their digits; raw
// elements take bytes as they are held and text as the bytes its hex spells.
struct WriteCase {
  // Becomes the test's name through the generator at the end of the suite, so it has to be unique
  // and made of letters, digits or underscores, as googletest requires.
  const char* what;
  DbValue value;
  int type;
  int width;
  std::string written;  // the element's bytes up to the returned length (and terminator)
  // Excludes the terminator, and is the full length when the value is cut, so it can differ from
  // the size of written in both directions: 3 against 4 for TextAsString, 6 against 4 for
  // LongTextCut.
  uint16_t length;
  int code;  // of the result and the return code
};

class WriteElementTest : public ::testing::TestWithParam<WriteCase> {};

// Writes one case into an element that has all its companions and checks what came back. None of
// the cases is a NULL, so the return code must equal the result's code each time.
TEST_P(WriteElementTest, WritesTheValueInTheElementsType) {
  const WriteCase& c = GetParam();
  // Must stay larger than the longest written value, as the last check reads the byte after it.
  // The longest now is the 14-digit date.
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  // The companions start at 99, which no case expects, so one that was left unset fails its check.
  int16_t indicator = 99;
  uint16_t length = 99, returnCode = 99;
  OciElement element;
  element.value = buffer;
  element.width = c.width;
  element.type = c.type;
  element.indicator = &indicator;
  element.length = &length;
  element.returnCode = &returnCode;
  zqdb::DbStatus status = writeElement(c.value, element);
  EXPECT_EQ(status.code, c.code) << status.text;
  EXPECT_EQ(returnCode, c.code);
  // Other failures promise no buffer contents or length. Their cases carry an empty written and a
  // length of 0 as fillers that are not compared.
  if (c.code != zqdb::kOk && c.code != zqdb::kTruncated) return;
  EXPECT_EQ(length, c.length);
  EXPECT_EQ(std::string(buffer, c.written.size()), c.written);
  EXPECT_EQ(buffer[c.written.size()], '#');  // nothing written past the value
}

// Strings with a NUL inside are built with an explicit size, since the plain constructor would
// stop at the NUL and drop the terminator from the comparison. DigitsAsInteger expects 1234, which
// is 0x04D2, as the bytes D2 04, so it presumes a little-endian host. IntegerTooWide takes 70000,
// past the two-byte limit of 32767. HexTextAsRaw and OtherTextAsRaw differ in whether the text
// spells bytes: the first is converted, the second ends in kValueError.
INSTANTIATE_TEST_SUITE_P(Values, WriteElementTest,
                         ::testing::Values(WriteCase{.what = "TextAsString",
                                                     .value = DbValue::text("abc"),
                                                     .type = kExtString,
                                                     .width = 8,
                                                     .written = std::string("abc\0", 4),
                                                     .length = 3,
                                                     .code = zqdb::kOk},
                                           WriteCase{.what = "DateAsVarchar",
                                                     .value = DbValue::date("19990115172457"),
                                                     .type = kExtVarchar2,
                                                     .width = 14,
                                                     .written = "19990115172457",
                                                     .length = 14,
                                                     .code = zqdb::kOk},
                                           WriteCase{.what = "BytesAsHexString",
                                                     .value = DbValue::bytes("\x0a\xff"),
                                                     .type = kExtString,
                                                     .width = 8,
                                                     .written = std::string("0AFF\0", 5),
                                                     .length = 4,
                                                     .code = zqdb::kOk},
                                           WriteCase{.what = "IntegerAsVarchar",
                                                     .value = DbValue::integer(-42),
                                                     .type = kExtVarchar2,
                                                     .width = 8,
                                                     .written = "-42",
                                                     .length = 3,
                                                     .code = zqdb::kOk},
                                           WriteCase{.what = "LongTextCut",
                                                     .value = DbValue::text("abcdef"),
                                                     .type = kExtVarchar2,
                                                     .width = 4,
                                                     .written = "abcd",
                                                     .length = 6,
                                                     .code = zqdb::kTruncated},
                                           WriteCase{.what = "BytesAsRaw",
                                                     .value = DbValue::bytes(std::string("\x01\x00", 2)),
                                                     .type = kExtRaw,
                                                     .width = 4,
                                                     .written = std::string("\x01\x00", 2),
                                                     .length = 2,
                                                     .code = zqdb::kOk},
                                           WriteCase{.what = "HexTextAsRaw",
                                                     .value = DbValue::text("0aff"),
                                                     .type = kExtRaw,
                                                     .width = 4,
                                                     .written = "\x0a\xff",
                                                     .length = 2,
                                                     .code = zqdb::kOk},
                                           WriteCase{.what = "OtherTextAsRaw",
                                                     .value = DbValue::text("xyz"),
                                                     .type = kExtRaw,
                                                     .width = 4,
                                                     .written = "",
                                                     .length = 0,
                                                     .code = zqdb::kValueError},
                                           WriteCase{.what = "DigitsAsInteger",
                                                     .value = DbValue::text("1234"),
                                                     .type = kExtInteger,
                                                     .width = 2,
                                                     .written = "\xd2\x04",
                                                     .length = 2,
                                                     .code = zqdb::kOk},
                                           WriteCase{.what = "IntegerTooWide",
                                                     .value = DbValue::integer(70000),
                                                     .type = kExtInteger,
                                                     .width = 2,
                                                     .written = "",
                                                     .length = 0,
                                                     .code = zqdb::kIntegerOverflow}),
                         [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.what); });

// The inline integer paths a cursor takes first must leave every element
// exactly as the general read and write would, or decline and touch
// nothing: values at and past the four-byte bounds, other value types,
// every integer width, NULL indicators and elements without companions.
TEST(IntegerElementTest, InlinePathsActAsTheGeneralOnesOrDecline) {
  // Two to the 40th, which fits eight bytes but not four.
  const int64_t big = int64_t{1} << 40;
  // The first four integers fit a four-byte element and the next four do not, so they go inline at
  // width 8 alone. The text, the real and the NULL must be declined at every width, even though
  // the general path could convert the text to a number.
  const DbValue values[] = {DbValue::integer(0),
                            DbValue::integer(-1),
                            DbValue::integer(INT32_MAX),
                            DbValue::integer(INT32_MIN),
                            DbValue::integer(int64_t{INT32_MAX} + 1),
                            DbValue::integer(int64_t{INT32_MIN} - 1),
                            DbValue::integer(big),
                            DbValue::integer(INT64_MIN),
                            DbValue::text("77"),
                            DbValue::real(2.0),
                            DbValue::null()};
  // A fresh pair for each value, so that nothing written for one value can hide a missing write
  // for the next.
  struct Companions {
    int16_t indicator = 99;
    uint16_t length = 99, returnCode = 99;
  };
  // Count the times an inline path accepted. Without them the test would also pass if both
  // functions declined everything. With the lists below they reach 24 writes (4 values at width 4
  // and 8 at width 8, with and without companions) and 8 reads.
  int inlineWrites = 0, inlineReads = 0;
  // kExtVarchar2 stands for the types that are not integers; both inline functions must decline it
  // whatever the width.
  for (int type : {kExtInteger, kExtVarchar2}) {
    for (int width : {1, 2, 4, 8}) {
      for (bool companions : {true, false}) {
        for (const DbValue& value : values) {
          char general[8], fast[8];
          std::memset(general, '#', 8);
          std::memset(fast, '#', 8);
          Companions g, f;
          // The twin elements differ in nothing but the memory they point to, so any difference
          // after the writes comes from the path taken.
          OciElement ge{general,
                        width,
                        type,
                        companions ? &g.indicator : nullptr,
                        companions ? &g.length : nullptr,
                        companions ? &g.returnCode : nullptr};
          OciElement fe{fast,
                        width,
                        type,
                        companions ? &f.indicator : nullptr,
                        companions ? &f.length : nullptr,
                        companions ? &f.returnCode : nullptr};
          // Names the combination in every failure message, as one test body runs through all of
          // them.
          std::string what = "type " + std::to_string(type) + " width " + std::to_string(width) + " value " +
                             value.toText() + (companions ? " with companions" : "");
          // A cursor falls back to the general path after a refusal, so a refusal must leave the
          // buffer and all three companions as they were.
          if (!writeIntegerElement(value, fe)) {
            EXPECT_EQ(std::string(fast, 8), std::string(8, '#')) << what;
            EXPECT_EQ(f.indicator, 99) << what;
            EXPECT_EQ(f.length, 99) << what;
            EXPECT_EQ(f.returnCode, 99) << what;
            continue;
          }
          ++inlineWrites;
          // The inline write accepts integers that fit, so the general write has to succeed on the
          // same value before the two are compared.
          EXPECT_TRUE(writeElement(value, ge).ok()) << what;
          EXPECT_EQ(std::string(fast, 8), std::string(general, 8)) << what;
          EXPECT_EQ(f.indicator, g.indicator) << what;
          EXPECT_EQ(f.length, g.length) << what;
          EXPECT_EQ(f.returnCode, g.returnCode) << what;
        }
        // Reading back what the buffer holds, and a NULL indicator.
        for (int16_t indicator : {int16_t{0}, int16_t{-1}, int16_t{-2}}) {
          char buffer[8];
          // The two widths read different numbers from this pattern: on a little-endian host the
          // low four bytes give -5, while all eight give -2^40 - 5. A read of the wrong width
          // would therefore show.
          int64_t pattern = -big - 5;
          std::memcpy(buffer, &pattern, 8);
          // No length is passed, since integer reads do not use one. Without companions the
          // indicator is not passed either, so the three rounds then repeat the same read.
          OciElement element{buffer, width, type, companions ? &indicator : nullptr, nullptr, nullptr};
          // Both start as text, so an accepted read has to replace the type as well as the value,
          // and a declined one has to leave the text alone.
          DbValue general = DbValue::text("old"), fast = DbValue::text("old");
          std::string what = "read type " + std::to_string(type) + " width " + std::to_string(width) + " indicator " +
                             std::to_string(indicator) + (companions ? "" : " none");
          if (!readIntegerElement(element, &fast)) {
            EXPECT_EQ(fast, DbValue::text("old")) << what;
            continue;
          }
          ++inlineReads;
          // Stops the test on failure, because comparing with a value that was not read would tell
          // nothing.
          ASSERT_TRUE(readElement(element, &general).ok()) << what;
          EXPECT_EQ(fast, general) << what;
          // Checked on its own, so that the test does not depend on what equality of two values
          // takes into account.
          EXPECT_EQ(fast.type(), general.type()) << what;
        }
      }
    }
  }
  // The inline paths did run: integers at four and eight bytes.
  EXPECT_GT(inlineWrites, 0);
  // Counted apart from the writes, since either function could stop accepting while the other
  // still works.
  EXPECT_GT(inlineReads, 0);
}

}  // namespace
