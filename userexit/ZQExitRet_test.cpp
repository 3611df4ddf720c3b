/*
 * Checks the ownership and status rules of the result record, and the fixed-width time text. The
 * record tests cover construction from bytes, the reuse and growth of the message buffer, and
 * copies that must share no memory with their source.
 */
#include "userexit/ZQExitRet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "userexit/TimeOfDayText.h"

namespace {

// Builds the string from pointer and length, because the bytes carry no terminator and may contain
// a NUL. Null data becomes an empty string, so callers must test bytes() itself to tell it from an
// empty result.
std::string bytesOf(const ZQExitRet& result) {
  return result.bytes() == nullptr ? std::string() : std::string(result.bytes(), result.length());
}

TEST(ZQExitRetTest, BytesConstructorCopiesExactlyLengthBytesOrFailsWithStatusOne) {
  struct Case {
    const char* bytes;
    int32_t length;
    int32_t status;
    int32_t wantStatus;
    std::string wantBytes;
    // Separates the two results that both compare as "": an empty run of bytes has a buffer, a
    // refused one has none.
    bool wantData;
  };
  const Case cases[] = {
      {"abcdef", 3, 0, 0, "abc", true},  // no terminator is needed or added
      {"a\0b", 3, 7, 7, std::string("a\0b", 3), true},
      {"", 0, 0, 0, "", true},  // an empty result still has data
      {nullptr, 5, 0, 1, "", false},
      {"abc", -1, 0, 1, "", false},
  };
  for (const Case& c : cases) {
    ZQExitRet result(c.bytes, c.length, c.status);
    SCOPED_TRACE(c.wantBytes);
    EXPECT_EQ(result.kind(), ZQExitRet::kBytes);
    EXPECT_EQ(result.status(), c.wantStatus);
    EXPECT_EQ(result.bytes() != nullptr, c.wantData);
    EXPECT_EQ(bytesOf(result), c.wantBytes);
    // A refused length is not kept: the rows with 5 and -1 both read back as 0.
    EXPECT_EQ(result.length(), static_cast<int32_t>(c.wantBytes.size()));
    EXPECT_EQ(result.message(), nullptr);
    EXPECT_EQ(result.messageCapacity(), 0u);
  }
}

TEST(ZQExitRetTest, SetErrorMakesStatusNonZeroAndGrowsTheMessageOnlyWhenNeeded) {
  ZQExitRet result("x", 1, 0);
  result.setError(0, "long message");
  EXPECT_EQ(result.status(), -1);
  EXPECT_STREQ(result.message(), "long message");
  // "long message" has 12 characters and its NUL makes 13. "short" needs only 6, so the next call
  // reuses the buffer and the capacity stays at 13.
  EXPECT_EQ(result.messageCapacity(), 13u);

  result.setError(4, "short");
  EXPECT_EQ(result.status(), 4);
  EXPECT_STREQ(result.message(), "short");
  EXPECT_EQ(result.messageCapacity(), 13u);

  result.setError(2, "a message that does not fit");
  EXPECT_STREQ(result.message(), "a message that does not fit");
  // 27 characters and the NUL exceed 13, so a new buffer of exactly 28 bytes takes over.
  EXPECT_EQ(result.messageCapacity(), 28u);

  result.setError(3, nullptr);  // keeps the text
  EXPECT_EQ(result.status(), 3);
  EXPECT_STREQ(result.message(), "a message that does not fit");
}

TEST(ZQExitRetTest, CopyOwnsItsOwnDataAndAMessageForcesAFailureStatus) {
  ZQExitRet bytes("abc", 3, 0);
  ZQExitRet bytesCopy(bytes);
  EXPECT_EQ(bytesOf(bytesCopy), "abc");
  // The pointers must differ, since both destructors run at the end of the test and each frees its
  // own buffer.
  EXPECT_NE(bytesCopy.bytes(), bytes.bytes());
  EXPECT_EQ(bytesCopy.status(), 0);
  EXPECT_EQ(bytesCopy.message(), nullptr);

  ZQExitRet withMessage("abc", 3, 0);
  withMessage.setError(0, "why");
  ZQExitRet messageCopy(withMessage);
  EXPECT_EQ(messageCopy.status(), -1);
  EXPECT_STREQ(messageCopy.message(), "why");
  EXPECT_NE(messageCopy.message(), withMessage.message());

  ZQExitRet longValue = ZQExitRet::fromLong(42, 0);
  // A failure set after the value leaves the value in place, and the copy must carry both.
  longValue.setError(9, "late failure");
  ZQExitRet longCopy(longValue);
  EXPECT_EQ(longCopy.kind(), ZQExitRet::kLong);
  EXPECT_EQ(longCopy.longValue(), 42);
  EXPECT_EQ(longCopy.status(), 9);
  EXPECT_STREQ(longCopy.message(), "late failure");

  ZQExitRet doubleValue = ZQExitRet::fromDouble(1.5, 6);
  ZQExitRet doubleCopy(doubleValue);
  EXPECT_EQ(doubleCopy.kind(), ZQExitRet::kDouble);
  EXPECT_EQ(doubleCopy.doubleValue(), 1.5);
  EXPECT_EQ(doubleCopy.status(), 6);
  EXPECT_EQ(doubleCopy.message(), nullptr);
}

TEST(TimeOfDayTextTest, WritesTwoDigitFieldsSeparatedByColons) {
  struct Case {
    int hour, minute, second;
    const char* text;
  };
  // The row 9, 5, 7 needs the leading zeros; second 60 is a value that struct tm allows for a leap
  // second.
  const Case cases[] = {{9, 5, 7, "09:05:07"}, {0, 0, 0, "00:00:00"}, {23, 59, 60, "23:59:60"}};
  for (const Case& c : cases) {
    struct tm time = {};
    time.tm_hour = c.hour;
    time.tm_min = c.minute;
    time.tm_sec = c.second;
    char text[kTimeOfDayTextLength + 1];
    // The fill makes any position that formatTimeOfDay() leaves unwritten show up as an 'x'.
    std::memset(text, 'x', sizeof text);
    formatTimeOfDay(time, text);
    EXPECT_STREQ(text, c.text);
  }
}

}  // namespace
