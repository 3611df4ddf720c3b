// A formatter on a database session: formats read by name from a fresh
// server loaded with fixtures, parsed messages read back by field name.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/loader/LoaderTestSupport.h"

namespace {

using loadertest::LoaderServer;
using loadertest::RoutineCounter;

// Each test constructs its own server and holder, so cached formats, parsed fields and errors
// never carry over from one test to the next.
class FormatterDatabaseTest : public ::testing::Test {
 protected:
  FormatterDatabaseTest() : server_({"flat_cust.sql", "flat_parse.sql"}), holder_(server_.session()) {}

  // Adds one message and parses it, returning parse()'s 1 or 0. On a formatter that has already
  // parsed, the add resets it first, so a second call sees only its own message while the cached
  // formats stay.
  int parse(const char* format, const std::string& message) {
    formatter().addInputMessage(format, message.data(), static_cast<int>(message.size()));
    return formatter().parse();
  }
  Formatter& formatter() { return *holder_.formatter(); }

  // Must be declared before the holder: the holder is built on this server's session, and reverse
  // destruction lets the formatter go while the server still exists.
  LoaderServer server_;
  FormatterHolder holder_;
};

struct ParseCase {
  const char* format;
  std::string message;
  int parsed;
  int error;
  const char* text;
  std::vector<std::pair<const char*, const char*>> fields;  // name, value text (null: none)
};

// All cases run on one formatter, so a good message after a failing one also proves that the old
// error was cleared: the first FLAT_TAGS case expects error 0 right after a missing CODE.
TEST_F(FormatterDatabaseTest, ParsesMessagesByFormatName) {
  const ParseCase cases[] = {
      {"FLAT_CUST", "acme|0042|X1", 1, 0, "", {{"CUST", "acme"}, {"QTY", "0042"}, {"CODE", "X1"}}},
      {"FLAT_CUST",
       "acme|0042|X1ZZ",
       0,
       kFmtTrailingBytes,
       "2 trailing characters 'ZZ' (HEX: 0x5a5a) after message parse",
       {{"CODE", "X1"}}},
      {"FLAT_CUST",
       "acme|42x|X1",
       0,
       kFmtMandatoryInputInvalid,
       "Mandatory input field 'QTY' (data type 'Ascii_Numeric') has invalid data: '42x' (HEX: 0x343278)",
       {{"CUST", "acme"}, {"QTY", nullptr}}},
      {"FLAT_CUST",
       "acme|0042|",
       0,
       kFmtMandatoryInputMissing,
       "Mandatory input field 'CODE' not found",
       {{"QTY", "0042"}}},
      {"FLAT_TAGS", "B=2;A=1;\r\n", 1, 0, "", {{"FP_A", "1"}, {"FP_B", "2"}}},
      {"FLAT_TAGS", "A=1;\r\n", 1, 0, "", {{"FP_A", "1"}}},
      {"FLAT_TAGS", "B=2;\r\n", 0, kFmtFieldMissing, "Not all fields found.  Missing field: 'FP_A'", {{"FP_B", "2"}}},
      {"FLAT_TAGS", "A=1;", 0, kFmtFieldMissing, "Not all fields found.  Missing field: 'FP_A'", {}},
      {"NO_SUCH_FORMAT", "x", 0, kFmtInputFormatNotInDb, "Input format 'NO_SUCH_FORMAT' not in database", {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.parsed, parse(c.format, c.message));
    // Number and text are checked before any field is read, because a read by name clears the
    // error and may raise kFmtFieldNotFound in its place.
    EXPECT_EQ(c.error, formatter().getErrorNo());
    EXPECT_STREQ(c.text, formatter().getErrorMsg());
    // Fields are read after failed parses too: for "acme|42x|X1" CUST was stored before QTY
    // failed, so CUST reads "acme" and QTY reads null.
    for (const auto& [name, value] : c.fields) {
      const char* text = formatter().getFieldAscii(name, 0);
      if (value == nullptr) {
        EXPECT_EQ(nullptr, text) << name;
      } else {
        EXPECT_STREQ(value, text) << name;
      }
    }
  }
}

TEST_F(FormatterDatabaseTest, ReadsAFormatOncePerFormatter) {
  RoutineCounter ids("ZQF_GET_ID");
  RoutineCounter fields("ZQF_GET_INFIELDS.GET_INFIELDS");
  ASSERT_EQ(1, parse("FLAT_CUST", "acme|0042|X1"));
  ASSERT_EQ(1, parse("FLAT_CUST", "bolt|0007|Y2"));
  // The preload asks for the input cache (isInput 1), which the first parse already filled, so
  // neither count moves.
  ASSERT_EQ(1, formatter().preloadFormat("FLAT_CUST", 1));
  EXPECT_EQ(1, ids.calls());
  EXPECT_EQ(1, fields.calls());
  EXPECT_STREQ("bolt", formatter().getFieldAscii("CUST", 0));

  // A name the database does not know is asked for again each time.
  EXPECT_EQ(0, parse("NO_SUCH_FORMAT", "x"));
  EXPECT_EQ(0, parse("NO_SUCH_FORMAT", "x"));
  // One look-up for FLAT_CUST plus one for each of the two failed parses makes 3.
  EXPECT_EQ(3, ids.calls());

  // Another formatter has a cache of its own.
  FormatterHolder other(server_.session());
  other.formatter()->addInputMessage("FLAT_CUST", "c|1|Z3", 6);
  EXPECT_EQ(1, other.formatter()->parse());
  // One load by each formatter; the unknown name never got as far as reading fields.
  EXPECT_EQ(2, fields.calls());
}

// Instances of a field are numbered from 0 across all messages of one parse, in the order the
// messages were added.
TEST_F(FormatterDatabaseTest, HandsOutEveryInstanceOfAField) {
  formatter().addInputMessage("FLAT_CUST", "acme|0042|X1", 12);
  formatter().addInputMessage("FLAT_CUST", "bolt|0007|Y2", 12);
  ASSERT_EQ(1, formatter().parse());
  EXPECT_EQ(2, formatter().getParsedMsgCount());
  EXPECT_STREQ("acme", formatter().getFieldAscii("CUST", 0));
  EXPECT_STREQ("bolt", formatter().getFieldAscii("CUST", 1));
  EXPECT_STREQ("0007", formatter().getFieldAscii(101, 1));  // QTY by its field id
  EXPECT_EQ(nullptr, formatter().getFieldAscii("CUST", 2));
  EXPECT_STREQ("Field 'CUST' not found", formatter().getErrorMsg());
  EXPECT_EQ(nullptr, formatter().getFieldAscii(999, 0));
  EXPECT_STREQ("Field in domain 999 not found", formatter().getErrorMsg());
  EXPECT_EQ(nullptr, formatter().getFieldAscii(static_cast<const char*>(nullptr), 0));
  EXPECT_EQ(kFmtFieldNotFound, formatter().getErrorNo());
}

TEST_F(FormatterDatabaseTest, StopsAtTheFirstFailingMessageKeepingWhatParsed) {
  formatter().addInputMessage("FLAT_CUST", "acme|0042|X1", 12);
  // The length of 15 takes in the three '!' left over once CODE has its two characters.
  formatter().addInputMessage("FLAT_CUST", "bolt|0007|Y2!!!", 15);
  formatter().addInputMessage("FLAT_CUST", "crow|0001|Z3", 12);
  EXPECT_EQ(0, formatter().parse());
  EXPECT_EQ(kFmtTrailingBytes, formatter().lastFailureCode());
  EXPECT_EQ(1, formatter().failingIndex());
  // The failing message counts as well, since its fields were stored before the trailing bytes
  // were noticed; the third was never tried.
  EXPECT_EQ(2, formatter().getParsedMsgCount());
  EXPECT_STREQ("bolt", formatter().getFieldAscii("CUST", 1));
  EXPECT_EQ(nullptr, formatter().getFieldAscii("CUST", 2));

  // A new message after a parse starts afresh.
  formatter().addInputMessage("FLAT_CUST", "dove|0003|W4", 12);
  // Adding the message is enough to drop the earlier results, before the next parse runs.
  EXPECT_EQ(0, formatter().getParsedMsgCount());
  ASSERT_EQ(1, formatter().parse());
  EXPECT_STREQ("dove", formatter().getFieldAscii("CUST", 0));
  // Instance numbers start again at 0, so nothing of the earlier "bolt" is left at 1.
  EXPECT_EQ(nullptr, formatter().getFieldAscii("CUST", 1));
}

}  // namespace
