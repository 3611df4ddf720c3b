/*
 * Checks how a field definition cuts one field out of a message, and what a FieldInstance then
 * reports about it. Most cases are rows of a table run through one parameterised test; the
 * separate tests after it cover value texts, several fields in one message, the trace writer,
 * process exit and the decimal reader. The tests of extraction share one path: makeFieldDef turns
 * a shape into a definition, an instance is built on it, and extract reads from a position that it
 * moves on only when it takes bytes. An instance is given a plain pointer to its definition, so
 * each test keeps the definition alive longer than the instance. A CurrentErrorScope opened first
 * collects the error number and text which the tests compare with the instance's own result code.
 */
#include "formatter/src/parse/FieldInstance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "formatter/src/model/FieldTestSupport.h"
#include "formatter/src/types/DateTimePatternCache.h"
#include "schema/ids/FieldTypeIds.h"
#include "schema/ids/TerminatorIds.h"

namespace {

// One row of the table: a definition, a message and what extract must leave behind. On failure the
// value and consumed members are not compared; the test then expects an unmoved position, a null
// start and zero bytes consumed, whatever the row says.
struct ExtractCase {
  // Also becomes the test's name once every character that is no letter or digit is turned into an
  // underscore. Two rows must therefore differ in more than punctuation, since GoogleTest refuses
  // duplicate names.
  const char* what;
  // Members a row leaves out keep the defaults of FieldShape, and those it names must come in the
  // order FieldShape declares them, as designated initialisers require.
  FieldShape shape;
  // Rows with binary data give the length explicitly, as in std::string("\x01\x02\x03", 3), so
  // that the size does not depend on where a zero byte stands.
  std::string message;
  int result;         // extract's answer
  std::string value;  // value bytes on success
  // Counts tags, length items and terminators as well as the value: "ID=42;" gives the two bytes
  // "42" but takes six, three for the tag, two for the value and one for the delimiter.
  int consumed;       // bytes taken on success
  // Kept apart from the error number because the two can differ. A tag that does not match leaves
  // the result code at 0 while the current error is kFmtLiteralNotFound, and a message ending
  // inside a literal fails with both at 0, so a caller has to test the result and not the codes.
  int resultCode;     // resultCode() afterwards
  int error;          // current error number afterwards (0 = none)
};

// Some rows need tracing. With a minimum of 2, "1;3;5" skips the first delimiter because the
// search starts at offset 2, so the value is "1;3" and four bytes go. In "03T1ABCD" the length
// counts the data without the tag: 2 + 2 + 3 = 7 bytes. Being optional excuses an invalid value or
// missing white space, but not a missing delimiter. A literal at the very end of the message may
// lack its delimiter, yet not its white space. Unknown field types and terminator kinds succeed
// and take nothing.
const ExtractCase kCases[] = {
    // Data only (types 1 and 5), every terminator kind.
    {"delimiter", {.dataTerm = kTermDelimiter, .dataDelim = "|"}, "AB|CD", 1, "AB", 3, 0, 0},
    {"delimiter missing",
     {.dataTerm = kTermDelimiter, .dataDelim = "|"},
     "CD",
     0,
     "",
     0,
     kFmtDelimiterNotFound,
     kFmtDelimiterNotFound},
    {"two-byte delimiter", {.dataTerm = kTermDelimiter, .dataDelim = "\r\n"}, "A\rB\r\nC", 1, "A\rB", 5, 0, 0},
    {"delimiter cut by the end",
     {.dataTerm = kTermDelimiter, .dataDelim = "\r\n"},
     "AB\r",
     0,
     "",
     0,
     kFmtDelimiterNotFound,
     kFmtDelimiterNotFound},
    {"rest of message", {.dataTerm = kTermNone}, "ABC", 1, "ABC", 3, 0, 0},
    {"length beyond end",
     {.dataLength = 5, .dataTerm = kTermNone},
     "ABC",
     0,
     "",
     0,
     kFmtMessageLengthTooLarge,
     kFmtMessageLengthTooLarge},
    {"exact length", {.dataLength = 2, .dataTerm = kTermFixedLength}, "ABC", 1, "AB", 2, 0, 0},
    {"exact length beyond end",
     {.dataLength = 5, .dataTerm = kTermFixedLength},
     "ABC",
     0,
     "",
     0,
     kFmtExactLengthTooLarge,
     kFmtExactLengthTooLarge},
    {"negative stored length",
     {.dataLength = -2, .dataTerm = kTermFixedLength},
     "ABC",
     0,
     "",
     0,
     kFmtExactLengthTooLarge,
     kFmtExactLengthTooLarge},
    {"white space run", {.dataTerm = kTermWhiteSpace}, "AB \t\nCD", 1, "AB", 5, 0, 0},
    {"white space missing",
     {.dataTerm = kTermWhiteSpace},
     "ABC",
     0,
     "",
     0,
     kFmtWhiteSpaceNotFound,
     kFmtWhiteSpaceNotFound},
    {"white space missing, optional", {.optional = 1, .dataTerm = kTermWhiteSpace}, "ABC", 1, "ABC", 3, 0, 0},
    {"minimum then delimiter",
     {.dataLength = 2, .dataTerm = kTermMinLengthDelimiter, .dataDelim = ";"},
     "1;3;5",
     1,
     "1;3",
     4,
     0,
     0},
    {"minimum beyond end",
     {.dataLength = 5, .dataTerm = kTermMinLengthDelimiter, .dataDelim = ";"},
     "ABC",
     0,
     "",
     0,
     kFmtMinimumLengthTooLarge,
     kFmtMinimumLengthTooLarge},
    {"minimum then white space", {.dataLength = 2, .dataTerm = kTermMinLengthWhiteSpace}, "A B C", 1, "A B", 4, 0, 0},
    {"unknown terminator kind", {.dataTerm = 9}, "ABC", 1, "", 0, 0, 0},
    {"repeat count field",
     {.fieldType = kInputRepeatCount, .dataTerm = kTermDelimiter, .dataDelim = ","},
     "12,",
     1,
     "12",
     3,
     0,
     0},
    {"endian ignores its terminator",
     {.dataType = kBigEndian2, .dataTerm = kTermDelimiter, .dataDelim = "|"},
     std::string("\x01\x02\x03", 3),
     1,
     "\x01\x02",
     2,
     0,
     0},
    {"endian cut by the end",
     {.dataType = kBigEndian4, .dataTerm = kTermNone},
     std::string("\x01\x02", 2),
     0,
     "",
     0,
     kFmtExactLengthTooLarge,
     kFmtExactLengthTooLarge},
    // Tag, then data (type 2).
    {"tag literal",
     {.fieldType = kInputTagData, .dataTerm = kTermDelimiter, .dataDelim = ";", .literal = "ID="},
     "ID=42;",
     1,
     "42",
     6,
     0,
     0},
    {"tag literal differs",
     {.fieldType = kInputTagData, .dataTerm = kTermDelimiter, .dataDelim = ";", .literal = "ID="},
     "XD=42;",
     0,
     "",
     0,
     0,
     kFmtLiteralNotFound},
    {"tag literal cut by the end",
     {.fieldType = kInputTagData, .dataTerm = kTermDelimiter, .dataDelim = ";", .literal = "ID="},
     "ID",
     0,
     "",
     0,
     0,
     0},
    {"tag literal and delimiter",
     {.fieldType = kInputTagData,
      .dataTerm = kTermDelimiter,
      .dataDelim = ";",
      .tagTerm = kTermDelimiter,
      .tagDelim = "=",
      .literal = "ID"},
     "ID=42;",
     1,
     "42",
     6,
     0,
     0},
    {"tag delimiter missing",
     {.fieldType = kInputTagData,
      .dataTerm = kTermDelimiter,
      .dataDelim = ";",
      .tagTerm = kTermDelimiter,
      .tagDelim = "=",
      .literal = "ID"},
     "ID:42;",
     0,
     "",
     0,
     0,
     kFmtLiteralDelimiterNotFound},
    {"tag literal and white space",
     {.fieldType = kInputTagData, .dataTerm = kTermNone, .tagTerm = kTermWhiteSpace, .literal = "ID"},
     "ID  42",
     1,
     "42",
     6,
     0,
     0},
    {"tag item by length",
     {.fieldType = kInputTagData,
      .dataTerm = kTermDelimiter,
      .dataDelim = ";",
      .tagLength = 2,
      .tagTerm = kTermFixedLength},
     "AB42;",
     1,
     "42",
     5,
     0,
     0},
    {"tag item beyond end",
     {.fieldType = kInputTagData,
      .dataTerm = kTermDelimiter,
      .dataDelim = ";",
      .tagLength = 5,
      .tagTerm = kTermFixedLength},
     "AB",
     0,
     "",
     0,
     -10,
     kFmtExactLengthTooLarge},
    // Tag, length, data (type 3); length, data (type 4); length, tag, data (type 7).
    {"tag length data",
     {.fieldType = kInputTagLengthData, .lenLength = 2, .literal = "T"},
     "T03ABCDEF",
     1,
     "ABC",
     6,
     0,
     0},
    {"length data", {.fieldType = kInputLengthData, .lenLength = 2}, "03ABCDEF", 1, "ABC", 5, 0, 0},
    {"zero length", {.fieldType = kInputLengthData, .lenLength = 2}, "00ABC", 1, "", 2, 0, 0},
    {"length beyond the message", {.fieldType = kInputLengthData, .lenLength = 2}, "09ABC", 0, "", 0, 0, 0},
    {"length item beyond end",
     {.fieldType = kInputLengthData, .lenLength = 5},
     "03",
     0,
     "",
     0,
     -100,
     kFmtExactLengthTooLarge},
    {"negative length",
     {.fieldType = kInputLengthData, .lenLength = 2},
     "-1AB",
     0,
     "",
     0,
     kFmtNegativeLength,
     kFmtNegativeLength},
    {"delimited length",
     {.fieldType = kInputLengthData, .lenTerm = kTermDelimiter, .lenDelim = ":"},
     "2:ABC",
     1,
     "AB",
     4,
     0,
     0},
    {"length tag data",
     {.fieldType = kInputLengthTagData, .lenLength = 2, .literal = "T1"},
     "03T1ABCD",
     1,
     "ABC",
     7,
     0,
     0},
    {"length tag differs",
     {.fieldType = kInputLengthTagData, .lenLength = 2, .literal = "T1"},
     "03T2ABCD",
     0,
     "",
     0,
     0,
     kFmtLiteralNotFound},
    // Literal (type 6).
    {"literal", {.fieldType = kInputLiteral, .literal = "HDR"}, "HDRxyz", 1, "HDR", 3, 0, 0},
    {"literal differs",
     {.fieldType = kInputLiteral, .literal = "HDR"},
     "HDXyz",
     0,
     "",
     0,
     kFmtLiteralNotFound,
     kFmtLiteralNotFound},
    {"literal cut by the end", {.fieldType = kInputLiteral, .literal = "HDR"}, "HD", 0, "", 0, 0, 0},
    {"literal and delimiter",
     {.fieldType = kInputLiteral, .dataTerm = kTermDelimiter, .dataDelim = ",", .literal = "HDR"},
     "HDR,x",
     1,
     "HDR",
     4,
     0,
     0},
    {"literal delimiter differs",
     {.fieldType = kInputLiteral, .dataTerm = kTermDelimiter, .dataDelim = ",", .literal = "HDR"},
     "HDRx",
     0,
     "",
     0,
     kFmtLiteralDelimiterNotFound,
     kFmtLiteralDelimiterNotFound},
    {"literal at the end needs no delimiter",
     {.fieldType = kInputLiteral, .dataTerm = kTermDelimiter, .dataDelim = ",", .literal = "HDR"},
     "HDR",
     1,
     "HDR",
     3,
     0,
     0},
    {"literal and white space",
     {.fieldType = kInputLiteral, .dataTerm = kTermWhiteSpace, .literal = "HDR"},
     "HDR  x",
     1,
     "HDR",
     5,
     0,
     0},
    {"literal white space missing",
     {.fieldType = kInputLiteral, .dataTerm = kTermWhiteSpace, .literal = "HDR"},
     "HDR",
     0,
     "",
     0,
     kFmtLiteralDelimiterNotFound,
     kFmtLiteralDelimiterNotFound},
    // Regular expression (type 8).
    {"pattern", {.fieldType = kInputPattern, .literal = "[0-9]+"}, "123ABC", 1, "123", 3, 0, 0},
    {"pattern anchored",
     {.fieldType = kInputPattern, .literal = "[0-9]+"},
     "ABC123",
     0,
     "",
     0,
     kFmtRegexNoMatch,
     kFmtRegexNoMatch},
    {"pattern empty match",
     {.fieldType = kInputPattern, .literal = "[0-9]*"},
     "ABC",
     0,
     "",
     0,
     kFmtRegexNoMatch,
     kFmtRegexNoMatch},
    {"pattern then white space",
     {.fieldType = kInputPattern, .dataTerm = kTermWhiteSpace, .literal = "[0-9]+"},
     "12 AB",
     1,
     "12",
     3,
     0,
     0},
    {"pattern white space missing",
     {.fieldType = kInputPattern, .dataTerm = kTermWhiteSpace, .literal = "[0-9]+"},
     "12AB",
     0,
     "",
     0,
     kFmtLiteralDelimiterNotFound,
     kFmtLiteralDelimiterNotFound},
    // Field types outside 1-8 take nothing.
    {"unknown field type", {.fieldType = 12}, "ABC", 1, "", 0, 0, 0},
    // Validity of the value.
    {"invalid mandatory value",
     {.dataType = kAsciiNumeric},
     "12a",
     0,
     "",
     0,
     kFmtMandatoryInputInvalid,
     kFmtMandatoryInputInvalid},
    {"invalid optional value", {.optional = 1, .dataType = kAsciiNumeric}, "12a", 1, "", 0, 0, 0},
    // Numeric text is checked up to its first point only; a sign is no digit.
    {"numeric value with a point",
     {.dataType = kAsciiNumeric, .dataTerm = kTermDelimiter, .dataDelim = "|"},
     "12.x|",
     1,
     "12.x",
     5,
     0,
     0},
    {"numeric value with a sign",
     {.dataType = kAsciiNumeric, .dataTerm = kTermDelimiter, .dataDelim = "|"},
     "-12|",
     0,
     "",
     0,
     kFmtMandatoryInputInvalid,
     kFmtMandatoryInputInvalid},
    {"failed optional field",
     {.optional = 1, .dataTerm = kTermDelimiter, .dataDelim = ";"},
     "ABC",
     0,
     "",
     0,
     kFmtDelimiterNotFound,
     kFmtDelimiterNotFound},
};

class ExtractTest : public testing::TestWithParam<ExtractCase> {};

// Runs one row from definition to result. The result code and error number are checked whichever
// way the row ends, the rest according to success or failure.
TEST_P(ExtractTest, CutsTheField) {
  const ExtractCase& c = GetParam();
  // Opened before the definition is made, so that the error number read below covers the making of
  // the definition as well as the extraction.
  CurrentErrorScope error;
  auto def = makeFieldDef(c.shape);
  FieldInstance field(def.get());
  // An exactly sized heap copy, so that a read past the end is caught.
  std::unique_ptr<char[]> bytes(new char[c.message.size()]);
  // Copies the bytes without a closing zero, so extract has nothing but the end pointer to tell it
  // where to stop.
  std::memcpy(bytes.get(), c.message.data(), c.message.size());
  const char* begin = bytes.get();
  const char* end = begin + c.message.size();
  const char* position = begin;

  // Position is moved by the call, which is why the start is kept in a separate variable for the
  // checks that follow.
  int result = field.extract(begin, position, end);

  EXPECT_EQ(result, c.result);
  EXPECT_EQ(field.resultCode(), c.resultCode);
  EXPECT_EQ(error.number(), c.error) << error.text();
  if (c.result == 1) {
    EXPECT_EQ(field.success(), 1);
    // A successful field may have no value at all, and building a std::string from a null pointer
    // is undefined, hence the stand-by text. The explicit length keeps zero bytes inside a value
    // in the comparison.
    EXPECT_EQ(std::string(field.value() ? field.value() : "", field.valueLength()), c.value);
    EXPECT_EQ(field.consumed(), c.consumed);
    EXPECT_EQ(position, begin + c.consumed);
  } else {
    EXPECT_EQ(field.success(), 0);
    // A failed field leaves the position where it was even if part of it had matched. "ID:42;"
    // fails only at the tag's delimiter, after "ID" was found, and the position is still at the
    // 'I'.
    EXPECT_EQ(position, begin);
    EXPECT_EQ(field.start(), nullptr);
    EXPECT_EQ(field.consumed(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Fields, ExtractTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ExtractCase>& info) {
                           std::string name = info.param.what;
                           for (char& ch : name) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "white space missing, optional" becomes
                             // "white_space_missing__optional". The cast is needed because isalnum
                             // is undefined for negative char values other than EOF.
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// Two instances on one definition share the position: the first takes "AB|" and leaves it at the
// 'C', from where the second finds no further delimiter in "CD".
TEST(FieldInstance, SuccessiveFieldsAdvanceThroughTheMessage) {
  CurrentErrorScope error;
  auto def = makeFieldDef({.dataTerm = kTermDelimiter, .dataDelim = "|"});
  const std::string message = "AB|CD";
  const char* position = message.data();
  const char* end = message.data() + message.size();

  FieldInstance first(def.get());
  ASSERT_EQ(first.extract(message.data(), position, end), 1);
  EXPECT_EQ(*position, 'C');
  FieldInstance second(def.get());
  EXPECT_EQ(second.extract(message.data(), position, end), 0);
  EXPECT_EQ(second.resultCode(), kFmtDelimiterNotFound);
  // The message shows the delimiter both as a character and in hexadecimal. The shape names no
  // field, so 'FIELD' comes from the defaults of the test support.
  EXPECT_STREQ(error.text(), "Delimiter '|' (HEX: 0x7c) not found for input field 'FIELD'");
}

// With the position already at the end, an optional field succeeds without taking anything. A
// result of 1 therefore does not prove that the field was there; the null value tells the
// difference.
TEST(FieldInstance, OptionalFieldAtTheEndIsAbsent) {
  CurrentErrorScope error;
  auto def = makeFieldDef({.optional = 1, .dataTerm = kTermNone});
  const std::string message = "AB";
  const char* position = message.data() + 2;
  FieldInstance field(def.get());
  EXPECT_EQ(field.extract(message.data(), position, position), 1);
  EXPECT_EQ(field.value(), nullptr);
  EXPECT_EQ(field.consumed(), 0);
}

TEST(FieldInstance, ValueOffsetAndTexts) {
  CurrentErrorScope error;
  auto def = makeFieldDef({.fieldType = kInputTagData, .dataTerm = kTermDelimiter, .dataDelim = ";", .literal = "ID="});
  const std::string message = "XXID=42;";
  const char* position = message.data() + 2;
  FieldInstance field(def.get());
  ASSERT_EQ(field.extract(message.data(), position, message.data() + message.size()), 1);
  // The offset counts from the start of the message and not of the field: two bytes before the
  // field plus three of tag make 5.
  EXPECT_EQ(field.valueOffset(), 5);
  EXPECT_STREQ(field.getAsciiValue(), "42");
  EXPECT_EQ(field.getAsciiLength(), 2);
  EXPECT_STREQ(field.getTagAscii(), "ID=");
  EXPECT_EQ(field.getTagAsciiLength(), 3);
  EXPECT_EQ(field.clearValue(), 1);
  EXPECT_EQ(field.value(), nullptr);
}

// A text field's value text is its bytes, whether it fits the room kept
// inside the instance's texts or not; clearing the value makes it empty.
TEST(FieldInstance, TextValuesOfEveryLength) {
  CurrentErrorScope error;
  auto def = makeFieldDef({.dataTerm = kTermNone});
  // Zero checks that an empty text is still a text and not null; the neighbouring lengths 31 to 33
  // and the long one vary how much room the text needs.
  for (int length : {0, 1, 31, 32, 33, 1000}) {
    SCOPED_TRACE(length);
    std::string message(static_cast<size_t>(length), 'v');
    // A zero byte inside the value shows that its length, and not the first zero, decides where
    // the text ends. Lengths 0 and 1 have no second byte to overwrite.
    if (length > 1) message[1] = '\0';
    const char* position = message.data();
    FieldInstance field(def.get());
    ASSERT_EQ(field.extract(message.data(), position, message.data() + length), 1);
    ASSERT_NE(field.getAsciiValue(), nullptr);
    EXPECT_EQ(std::string(field.getAsciiValue(), field.getAsciiLength()), message);
    // The text is closed by a zero byte that its length does not count, so it can also be handed
    // on as a C string.
    EXPECT_EQ(field.getAsciiValue()[length], '\0');
    field.clearValue();
    // The text had already been asked for before the clearing, so this also shows that an earlier
    // answer is not simply given again. It becomes empty, not null.
    EXPECT_STREQ(field.getAsciiValue(), "");
    EXPECT_EQ(field.getAsciiLength(), 0);
  }
}

// The texts of dropped instances are used again: nothing of an earlier
// field's value or tag shows through in a later one.
TEST(FieldInstance, LaterFieldsShowNothingOfDroppedTexts) {
  CurrentErrorScope error;
  auto tagged =
      makeFieldDef({.fieldType = kInputTagData, .dataTerm = kTermDelimiter, .dataDelim = ";", .literal = "ID="});
  auto plain = makeFieldDef({.dataTerm = kTermNone});
  const std::string taggedMessage = "ID=" + std::string(40, 'L') + ";";
  const std::string plainMessage = "AB";
  // Alternating runs of tagged and plain fields let texts dropped by one kind come back to the
  // other, in both directions. Each instance is destroyed at the end of its loop pass, before the
  // next one is made.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 10; ++i) {
      const char* position = taggedMessage.data();
      FieldInstance field(tagged.get());
      ASSERT_EQ(field.extract(taggedMessage.data(), position, taggedMessage.data() + taggedMessage.size()), 1);
      EXPECT_EQ(field.getAsciiLength(), 40);
      EXPECT_STREQ(field.getTagAscii(), "ID=");
    }
    for (int i = 0; i < 10; ++i) {
      const char* position = plainMessage.data();
      FieldInstance field(plain.get());
      ASSERT_EQ(field.extract(plainMessage.data(), position, plainMessage.data() + 2), 1);
      EXPECT_STREQ(field.getAsciiValue(), "AB");
      // The plain definition has no tag, so any "ID=" seen here would have come from a dropped
      // instance.
      EXPECT_EQ(field.getTagAscii(), nullptr);
    }
  }
}

// An instance kept in a static object is destroyed during process exit,
// after the objects of the thread that ends with it: its texts must still
// be released safely.
TEST(FieldInstance, InstanceDroppedDuringExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
  auto exitWithStaticInstances = [] {
    // Static objects are destroyed in the reverse of this order, so the kept instances go first,
    // while their definition still exists. Moving the array above the definition would turn that
    // round.
    static CurrentErrorScope error;
    static auto def = makeFieldDef({.dataTerm = kTermNone});
    static const std::string message = "VALUE";
    // An instance needs its definition when it is constructed, so the optionals only reserve the
    // static room and emplace fills it.
    static std::optional<FieldInstance> kept[2];
    for (std::optional<FieldInstance>& field : kept) {
      const char* position = message.data();
      field.emplace(def.get());
      // Separate exit codes tell a failed extraction (2) from a missing text (3). Neither counts
      // as a pass, because the test accepts 0 only.
      if (field->extract(message.data(), position, message.data() + message.size()) != 1) std::exit(2);
      if (field->getAsciiValue() == nullptr) std::exit(3);
    }
    {
      // A text dropped now is kept for the thread's next field.
      FieldInstance dropped(def.get());
      const char* position = message.data();
      dropped.extract(message.data(), position, message.data() + message.size());
      dropped.getAsciiValue();
    }
    // A call to std::exit destroys the calling thread's thread-local objects and then the static
    // ones, which is the order under test. A crash in that stage ends the process with something
    // other than 0 and so fails the test.
    std::exit(0);
  };
  EXPECT_EXIT(exitWithStaticInstances(), testing::ExitedWithCode(0), "");
}

// A field without a tag answers null rather than an empty text, so callers have to test the
// pointer before using it as a string.
TEST(FieldInstance, FieldWithoutTagHasNoTagText) {
  CurrentErrorScope error;
  auto def = makeFieldDef({.dataTerm = kTermNone});
  const std::string message = "AB";
  const char* position = message.data();
  FieldInstance field(def.get());
  ASSERT_EQ(field.extract(message.data(), position, message.data() + 2), 1);
  EXPECT_EQ(field.getTagAscii(), nullptr);
  EXPECT_EQ(field.getTagAsciiLength(), 0);
}

// The bytes 01 23 4C hold the digits 0, 1, 2, 3, 4 and the sign C for plus, and the leading zero
// is dropped from the text. Two decimal places give "+12.34"; 9, which is more than there are
// digits, and -1 are ignored and leave "+1234".
TEST(FieldInstance, PackedValueTextHonoursDecimalPlacesInRange) {
  CurrentErrorScope error;
  const std::string packed("\x01\x23\x4C", 3);
  struct {
    int decimalLoc;
    const char* text;
  } cases[] = {{9, "+1234"}, {2, "+12.34"}, {-1, "+1234"}};
  for (const auto& c : cases) {
    auto def = makeFieldDef(
        {.dataType = kSignedPackedDecimal, .dataLength = 3, .dataTerm = kTermFixedLength, .decimalLoc = c.decimalLoc});
    const char* position = packed.data();
    FieldInstance field(def.get());
    ASSERT_EQ(field.extract(packed.data(), position, packed.data() + 3), 1) << error.text();
    EXPECT_STREQ(field.getAsciiValue(), c.text) << c.decimalLoc;
  }
}

// The last half-byte is 5, which is a digit and not a sign, so the value is invalid. The loop
// variable doubles as the expected result: 1 when the field is optional and its value is dropped,
// 0 when it is mandatory.
TEST(FieldInstance, BadPackedSignIsDroppedFromOptionalFieldOnly) {
  CurrentErrorScope error;
  const std::string bad("\x01\x23\x45", 3);
  for (int optional : {1, 0}) {
    auto def = makeFieldDef(
        {.optional = optional, .dataType = kSignedPackedDecimal, .dataLength = 3, .dataTerm = kTermFixedLength});
    const char* position = bad.data();
    FieldInstance field(def.get());
    EXPECT_EQ(field.extract(bad.data(), position, bad.data() + 3), optional);
    // The position stays put in both runs: the optional field succeeds but gives its three bytes
    // back along with the value.
    EXPECT_EQ(position, bad.data());
    if (optional) {
      EXPECT_EQ(field.valueLength(), 0);
    }
  }
  // Read after the loop, so this is the error of the mandatory run, which comes last.
  EXPECT_EQ(error.number(), kFmtMandatoryInputInvalid);
}

// The text is not the message's own bytes but the date rewritten in the default pattern, with
// zeros for the time that the message lacks. The cut-off picks the century: with 50, year 49
// becomes 2049 and year 50 becomes 1950. The month name is accepted in lower case too.
TEST(FieldInstance, DateTimeValueTextIsTheInternalForm) {
  CurrentErrorScope error;
  // Both descriptions have to be in place before a field is read: the shapes below refer to the
  // second through its number 41, and the first gives the form of the resulting text.
  putDateTimeDescription(kDefaultDateTime, -1, "YYYYMNDDHHMMSS");
  putDateTimeDescription(kCustomDateTime, 41, "DD-MON-YY");
  struct {
    const char* value;
    int cutoff;
    const char* text;
    int error;
  } cases[] = {{"05-jan-49", 50, "20490105000000", 0},
               {"05-JAN-50", 50, "19500105000000", 0},
               {"05-JAN-50", 500, "", kFmtBadYearCutoff}};  // bad cut-off: the optional value is dropped
  for (const auto& c : cases) {
    // Keeps the error of one case out of the next one's check.
    error.clear();
    auto def = makeFieldDef({.optional = 1,
                             .dataType = kCustomDateTime,
                             .dataTerm = kTermNone,
                             .baseDataId = kAsciiString,
                             .dataAttrId = 41,
                             .yearCutoff = c.cutoff});
    const std::string message = c.value;
    const char* position = message.data();
    FieldInstance field(def.get());
    ASSERT_EQ(field.extract(message.data(), position, message.data() + message.size()), 1);
    EXPECT_STREQ(field.getAsciiValue(), c.text);
    // With the cut-off of 500 the extraction succeeds and yet leaves an error set, so the current
    // error number alone does not mean that a field failed.
    EXPECT_EQ(error.number(), c.error) << error.text();
  }
}

// The bracket is not closed, so the definition is made without a compiled pattern and the error is
// raised before any message is read. Extraction then ends in an ordinary "no match" result.
TEST(FieldInstance, UnusablePatternNeverMatches) {
  CurrentErrorScope error;
  auto def = makeFieldDef({.fieldType = kInputPattern, .literal = "[0-9"});
  EXPECT_EQ(def->pattern(), nullptr);
  EXPECT_EQ(error.number(), kFmtBadRegex);
  error.clear();
  // The message repeats the pattern's own characters, so the test would also fail if an unusable
  // pattern were compared as plain text.
  const std::string message = "[0-9";
  const char* position = message.data();
  FieldInstance field(def.get());
  EXPECT_EQ(field.extract(message.data(), position, message.data() + message.size()), 0);
  EXPECT_EQ(field.resultCode(), kFmtRegexNoMatch);
}

// A trace writer that turns down the field it is given, raising an error before it returns 0. It
// remembers the field's address so that the test can tell that it was called, and with which
// instance.
class RefusingWriter : public ParsedFieldWriter {
 public:
  int writeParsedField(const FieldInstance& field) override {
    seen = &field;
    FormatterErrorManager::raise(kFmtBadStream);
    return 0;
  }
  // Not owned: it is valid only as long as the instance that was written.
  const FieldInstance* seen = nullptr;
};

// The value "AB" would be cut without trouble; only the writer's 0 makes the extraction fail. The
// error it raised becomes the field's result code, and the position stays at the start as for
// other failures.
TEST(FieldInstance, FailedTraceWriteFailsTheField) {
  CurrentErrorScope error;
  auto def = makeFieldDef({.dataTerm = kTermNone});
  const std::string message = "AB";
  const char* position = message.data();
  FieldInstance field(def.get());
  RefusingWriter writer;
  EXPECT_EQ(field.extract(message.data(), position, message.data() + 2, &writer), 0);
  EXPECT_EQ(writer.seen, &field);
  EXPECT_EQ(field.resultCode(), kFmtBadStream);
  EXPECT_EQ(position, message.data());
}

TEST(FieldInstance, DumpShowsNameAndValue) {
  CurrentErrorScope error;
  auto def = makeFieldDef({.dataTerm = kTermNone, .name = "AMOUNT"});
  const std::string message = "12";
  const char* position = message.data();
  FieldInstance field(def.get());
  ASSERT_EQ(field.extract(message.data(), position, message.data() + 2), 1);
  // Capturing has to begin before the dump. The whole output is compared, indentation and line
  // ends included, so anything else written to stderr in between would fail the test.
  testing::internal::CaptureStderr();
  field.dump(1, "Field", 1, 3);
  // The heading joins the label given to dump with its last argument, giving "Field[3]".
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "  |=====Field[3]=====\n  |Name: AMOUNT\n  |Data: '12'\n");
}

// Leading blanks and one sign are accepted, and reading stops at the first character that is no
// digit, so "  42x" gives 42. Text without a number gives 0, which a caller can't tell from a real
// zero. Numbers too large for an int are held at its limits instead of wrapping.
TEST(ReadDecimalInteger, ReadsLeadingNumber) {
  // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int before the
  // minus is applied.
  struct {
    const char* text;
    int value;
  } cases[] = {{"  42x", 42},
               {"+7", 7},
               {"-12", -12},
               {"abc", 0},
               {"", 0},
               {"99999999999", 2147483647},
               {"-99999999999", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(readDecimalInteger(c.text), c.value) << c.text;
}

}  // namespace
