#include "platform/oci/OciValueCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/oci/oci.h"

namespace {

using zqdb::DbValue;

// A value written into a caller's element: text and date digits go out as
// they are held, bytes as their hex text, numbers as their digits; raw
// elements take bytes as they are held and text as the bytes its hex spells.
struct WriteCase {
  const char* what;
  DbValue value;
  int type;
  int width;
  std::string written;  // the element's bytes up to the returned length (and terminator)
  uint16_t length;
  int code;  // of the result and the return code
};

class WriteElementTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteElementTest, WritesTheValueInTheElementsType) {
  const WriteCase& c = GetParam();
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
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
  if (c.code != zqdb::kOk && c.code != zqdb::kTruncated) return;
  EXPECT_EQ(length, c.length);
  EXPECT_EQ(std::string(buffer, c.written.size()), c.written);
  EXPECT_EQ(buffer[c.written.size()], '#');  // nothing written past the value
}

INSTANTIATE_TEST_SUITE_P(
    Values, WriteElementTest,
    ::testing::Values(
        WriteCase{.what = "TextAsString", .value = DbValue::text("abc"), .type = kExtString, .width = 8,
                  .written = std::string("abc\0", 4), .length = 3, .code = zqdb::kOk},
        WriteCase{.what = "DateAsVarchar", .value = DbValue::date("19990115172457"), .type = kExtVarchar2,
                  .width = 14, .written = "19990115172457", .length = 14, .code = zqdb::kOk},
        WriteCase{.what = "BytesAsHexString", .value = DbValue::bytes("\x0a\xff"), .type = kExtString, .width = 8,
                  .written = std::string("0AFF\0", 5), .length = 4, .code = zqdb::kOk},
        WriteCase{.what = "IntegerAsVarchar", .value = DbValue::integer(-42), .type = kExtVarchar2, .width = 8,
                  .written = "-42", .length = 3, .code = zqdb::kOk},
        WriteCase{.what = "LongTextCut", .value = DbValue::text("abcdef"), .type = kExtVarchar2, .width = 4,
                  .written = "abcd", .length = 6, .code = zqdb::kTruncated},
        WriteCase{.what = "BytesAsRaw", .value = DbValue::bytes(std::string("\x01\x00", 2)), .type = kExtRaw,
                  .width = 4, .written = std::string("\x01\x00", 2), .length = 2, .code = zqdb::kOk},
        WriteCase{.what = "HexTextAsRaw", .value = DbValue::text("0aff"), .type = kExtRaw, .width = 4,
                  .written = "\x0a\xff", .length = 2, .code = zqdb::kOk},
        WriteCase{.what = "OtherTextAsRaw", .value = DbValue::text("xyz"), .type = kExtRaw, .width = 4,
                  .written = "", .length = 0, .code = zqdb::kValueError},
        WriteCase{.what = "DigitsAsInteger", .value = DbValue::text("1234"), .type = kExtInteger, .width = 2,
                  .written = "\xd2\x04", .length = 2, .code = zqdb::kOk},
        WriteCase{.what = "IntegerTooWide", .value = DbValue::integer(70000), .type = kExtInteger, .width = 2,
                  .written = "", .length = 0, .code = zqdb::kIntegerOverflow}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.what); });

}  // namespace
