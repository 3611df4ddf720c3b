/*
 * Checks how MessageBuffer renders bytes in its display modes and that it goes by length rather
 * than by a closing NUL. A table of cases drives one parameterized test, and a separate test
 * covers lengths and empty messages.
 */
#include "testtool/core/MessageBuffer.h"

#include <string>

#include "gtest/gtest.h"

namespace {

// One row of the table. The bytes are a std::string so that a case can hold a NUL, and the mode is
// a plain int so that a value outside the enum can be tried.
struct RenderCase {
  const char* name;
  std::string bytes;
  int mode;
  std::string shown;
};

class RenderTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderTest, ShowsTheBytesInTheMode) {
  const RenderCase& c = GetParam();
  MessageBuffer buffer(c.bytes);
  EXPECT_EQ(buffer.displayText(c.mode), c.shown);
}

using namespace std::string_literals;

// Literals with an inner NUL carry the s suffix, since a conversion from a plain literal would
// stop at the NUL. Some are split, as in "\x1B" "B", because a hex escape takes in all hex digits
// that follow and would swallow the B. In the EBCDIC cases 0xF9 is the tenth character of the run
// that starts at 0xF0, so it shows as 9.
INSTANTIATE_TEST_SUITE_P(
    Modes, RenderTest,
    ::testing::Values(
        RenderCase{
            .name = "AsciiLineEndsShareOneRun", .bytes = "A\r\nB", .mode = kDisplayAscii, .shown = "A[\\CR\\LF]B"},
        RenderCase{.name = "AsciiControlByte",
                   .bytes = "A\x1B"
                            "B",
                   .mode = kDisplayAscii,
                   .shown = "A[\\1B]B"},
        RenderCase{.name = "AsciiHighByte",
                   .bytes = "A\x80"
                            "B",
                   .mode = kDisplayAscii,
                   .shown = "A[\\80]B"},
        RenderCase{.name = "AsciiDelete", .bytes = "\x7F", .mode = kDisplayAscii, .shown = "[\\7F]"},
        RenderCase{.name = "AsciiBackslashIsPlain", .bytes = "\\", .mode = kDisplayAscii, .shown = "\\"},
        RenderCase{.name = "AsciiEndsInARun", .bytes = "AB\x01\xFF", .mode = kDisplayAscii, .shown = "AB[\\01\\FF]"},
        RenderCase{.name = "HexHasNoBrackets", .bytes = "A\r", .mode = kDisplayHex, .shown = "\\41\\0D"},
        RenderCase{.name = "UnknownModeIsHex", .bytes = "\xAB", .mode = 7, .shown = "\\AB"},
        RenderCase{.name = "EbcdicLettersAndBlank", .bytes = "\xC1\x40\xC2", .mode = kDisplayEbcdic, .shown = "A B"},
        RenderCase{.name = "EbcdicNul", .bytes = "\x00\xC1"s, .mode = kDisplayEbcdic, .shown = "[\\00]A"},
        RenderCase{.name = "EbcdicCentSign", .bytes = "\x4A", .mode = kDisplayEbcdic, .shown = "\xA2"},
        RenderCase{.name = "EbcdicSigns",
                   .bytes = "\x5F\x6A\xE0\xA1\xC0\xD0\xF9",
                   .mode = kDisplayEbcdic,
                   .shown = "\xAC\xA6\\~{}9"},
        RenderCase{.name = "EbcdicAccentedLetterEscapes",
                   .bytes = "\x42\xB0\xBA",
                   .mode = kDisplayEbcdic,
                   .shown = "[\\42\\B0\\BA]"},
        RenderCase{.name = "RawKeepsEveryByte",
                   .bytes = "A\x00"
                            "B"s,
                   .mode = kDisplayRaw,
                   .shown = "A\x00"
                            "B"s},
        RenderCase{.name = "EmptyAscii", .bytes = "", .mode = kDisplayAscii, .shown = ""},
        RenderCase{.name = "EmptyHex", .bytes = "", .mode = kDisplayHex, .shown = ""}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

// The buffer goes from three bytes to none, so the second half also shows that new data replaces
// the old completely.
TEST(MessageBufferTest, LengthIsExplicitSoNulBytesAndEmptyMessagesStay) {
  MessageBuffer buffer(
      "A\x00"
      "B"s);
  EXPECT_EQ(buffer.length(), 3);
  // The view has a valid pointer but length 0; reading up to a NUL would give "xyz" instead of an
  // empty message.
  buffer.setMessageData(std::string_view("xyz", 0));
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(buffer.displayText(kDisplayRaw), "");
}

}  // namespace
