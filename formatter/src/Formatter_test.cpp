#include "formatter/src/Formatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formatter/src/FormatterHolder.h"
#include "formatter/src/ParsedMessage.h"
#include "formatter/src/model/FormatContainer.h"
#include "formatter/src/model/FormatTestSupport.h"
#include "formatter/src/model/InputFormat.h"
#include "formatter/src/types/DateTimePatternCache.h"
#include "schema/ids/TerminatorIds.h"

namespace {

// A formatter without a database: everything that needs no format.
class FormatterWithoutSessionTest : public ::testing::Test {
 protected:
  FormatterHolder holder_{nullptr};
  Formatter& formatter_ = *holder_.formatter();
};

TEST_F(FormatterWithoutSessionTest, ReportsTheMissingSessionAtCreation) {
  EXPECT_EQ(kFmtNullSession, formatter_.getErrorNo());
  EXPECT_STREQ("Null DBMS session pointer", formatter_.getErrorMsg());
  EXPECT_EQ(&holder_, formatter_.owner());
}

TEST_F(FormatterWithoutSessionTest, RefusesBadInputMessages) {
  struct Case {
    const char* name;
    const char* data;
    int length;
    int error;
    const char* text;
  };
  const Case cases[] = {{"F", "x", -1, kFmtNegativeLength, "Negative message length is invalid: -1"},
                        {nullptr, "x", 1, kFmtNullInputFormatName, "Null input format name"},
                        {"F", nullptr, 1, kFmtNullInputBuffer, "Null input message buffer pointer"}};
  for (const Case& c : cases) {
    formatter_.addInputMessage(c.name, c.data, c.length);
    EXPECT_EQ(c.error, formatter_.getErrorNo());
    EXPECT_STREQ(c.text, formatter_.getErrorMsg());
  }
  // Nothing was added.
  EXPECT_EQ(0, formatter_.parse());
  EXPECT_EQ(kFmtNoInputMessage, formatter_.getErrorNo());
}

TEST_F(FormatterWithoutSessionTest, LooksUpNothingBeforeAParse) {
  EXPECT_EQ(nullptr, formatter_.getFieldAscii("CUST", 0));
  EXPECT_STREQ("Field 'CUST' not found", formatter_.getErrorMsg());
  EXPECT_EQ(nullptr, formatter_.getFieldAscii(3, 0));
  EXPECT_STREQ("Field in domain 3 not found", formatter_.getErrorMsg());
  EXPECT_EQ(nullptr, formatter_.getFieldAsciiByTag("T=", 0));
  EXPECT_EQ(0, formatter_.getErrorNo());
  EXPECT_EQ(nullptr, formatter_.getParsedMsg(-1));
  EXPECT_EQ(nullptr, formatter_.getParsedMsg(0));
}

TEST_F(FormatterWithoutSessionTest, UnknownFormatFailsTheParseButCountsAsParsed) {
  formatter_.addInputMessage("NOWHERE", "abc", 3);
  EXPECT_EQ(0, formatter_.parse());
  EXPECT_EQ(kFmtInputFormatNotInDb, formatter_.getErrorNo());
  EXPECT_STREQ("Input format 'NOWHERE' not in database", formatter_.getErrorMsg());
  EXPECT_EQ(kFmtInputFormatNotInDb, formatter_.lastFailureCode());
  EXPECT_EQ(0, formatter_.failingIndex());
  EXPECT_EQ(0, formatter_.getParsedMsgCount());
  // Parsed: a field look-up now searches (and finds nothing).
  EXPECT_EQ(nullptr, formatter_.getFieldAscii("CUST", 0));
  EXPECT_EQ(kFmtFieldNotFound, formatter_.getErrorNo());
}

TEST_F(FormatterWithoutSessionTest, PreloadAndReformatFailCleanly) {
  EXPECT_EQ(0, formatter_.preloadFormat(nullptr, 1));
  EXPECT_EQ(kFmtNullInputFormatName, formatter_.getErrorNo());
  EXPECT_EQ(0, formatter_.preloadFormat(nullptr, 0));
  EXPECT_EQ(kFmtNullOutputFormatName, formatter_.getErrorNo());
  EXPECT_EQ(0, formatter_.preloadFormat("OUT", 0));
  EXPECT_STREQ("Unable to load format 'OUT'", formatter_.getErrorMsg());
  // No rules engine is needed until a field under run-time control is
  // mapped: without input the reformat stops at the parse.
  EXPECT_EQ(0, formatter_.reformat());
  EXPECT_EQ(kFmtNoInputMessage, formatter_.getErrorNo());
}

// The formatter keeps the copies of earlier messages to fill again: each
// parse reads its own messages' bytes and format names, longer or shorter
// than those before.
TEST_F(FormatterWithoutSessionTest, EachParseReadsTheMessagesAddedForIt) {
  FlatShape shape;
  shape.fields = {{.dataTerm = kTermDelimiter, .dataDelim = ",", .name = "F1"},
                  {.dataTerm = kTermDelimiter, .dataDelim = ",", .name = "F2"}};
  formatter_.formatCache(1).adopt(makeFlatFormat(shape, "FLAT").release());
  struct Case {
    std::vector<std::pair<const char*, std::string>> messages;
    std::vector<std::string> firstFields;  // every instance of F1
    const char* error;
  };
  const Case cases[] = {
      {{{"FLAT", "a much longer first value,x,"}}, {"a much longer first value"}, nullptr},
      {{{"FLAT", "a,b,"}}, {"a"}, nullptr},
      {{{"AN_UNKNOWN_FORMAT_NAME", "abc"}}, {}, "Input format 'AN_UNKNOWN_FORMAT_NAME' not in database"},
      {{{"FLAT", "c,d,"}, {"FLAT", "e,f,"}}, {"c", "e"}, nullptr},
      {{{"NOWHERE", "c,d,"}}, {}, "Input format 'NOWHERE' not in database"},
  };
  for (const Case& c : cases) {
    for (const auto& [name, bytes] : c.messages)
      formatter_.addInputMessage(name, bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(c.error == nullptr ? 1 : 0, formatter_.parse());
    if (c.error != nullptr) {
      EXPECT_STREQ(c.error, formatter_.getErrorMsg());
    }
    for (size_t i = 0; i < c.firstFields.size(); ++i) {
      const char* value = formatter_.getFieldAscii("F1", static_cast<int>(i));
      EXPECT_STREQ(c.firstFields[i].c_str(), value != nullptr ? value : "(none)");
    }
    EXPECT_EQ(nullptr, formatter_.getFieldAscii("F1", static_cast<int>(c.firstFields.size())));
  }
}

// The formatter parses each message in the message object of its format
// that served the message before, emptied: an optional field present before
// is absent now, fields of a parse that failed part way are gone, and a
// message of another format of the same shape parses in its own.
TEST_F(FormatterWithoutSessionTest, EachParseShowsNothingOfTheMessagesBefore) {
  FlatShape shape;
  shape.fields = {{.dataTerm = kTermDelimiter, .dataDelim = ",", .name = "F1"},
                  {.dataTerm = kTermDelimiter, .dataDelim = ",", .name = "F2"},
                  {.optional = 1, .dataTerm = kTermDelimiter, .dataDelim = ",", .name = "F3"}};
  formatter_.formatCache(1).adopt(makeFlatFormat(shape, "FLAT").release());
  formatter_.formatCache(1).adopt(makeFlatFormat(shape, "OTHER").release());
  struct Case {
    const char* format;
    std::string bytes;
    int parsed;
    std::vector<const char*> values;  // F1, F2, F3; null: not found
    int length;
  };
  const Case cases[] = {
      {"FLAT", "a,b,c,", 1, {"a", "b", "c"}, 6},     {"FLAT", "d,e,", 1, {"d", "e", ""}, 4},
      {"FLAT", "f,", 0, {"f", nullptr, nullptr}, 0}, {"OTHER", "g,h,i,", 1, {"g", "h", "i"}, 6},
      {"FLAT", "j,k,", 1, {"j", "k", ""}, 4},
  };
  const char* names[] = {"F1", "F2", "F3"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    formatter_.addInputMessage(c.format, c.bytes.data(), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(c.parsed, formatter_.parse());
    for (int i = 0; i < 3; ++i) {
      const char* value = formatter_.getFieldAscii(names[i], 0);
      EXPECT_STREQ(c.values[i], value);
      EXPECT_EQ(nullptr, formatter_.getFieldAscii(names[i], 1));
    }
    ASSERT_EQ(1, formatter_.getParsedMsgCount());
    const InputMessage* message = formatter_.getParsedMsg(0)->message();
    EXPECT_STREQ(c.format, message->format()->name());
    EXPECT_EQ(c.length, message->length());
  }
}

// The same bytes parse the same way whatever the formatter parsed before:
// an empty message, a one-byte message and one larger than the copies a
// formatter keeps, in every order, each in a fresh formatter and after the
// others. A mandatory field that takes the rest of the message takes an
// empty rest as an empty value; only a null pointer is refused.
TEST(FormatterHistoryTest, TheSameBytesParseTheSameWhateverCameBefore) {
  FlatShape shape;
  shape.fields = {{.name = "REST"}};
  const std::vector<std::string> messages = {"", "x", std::string(65537, 'y')};
  std::vector<int> order = {0, 1, 2};
  do {
    FormatterHolder holder(nullptr);
    Formatter& formatter = *holder.formatter();
    formatter.formatCache(1).adopt(makeFlatFormat(shape, "REST_ONLY").release());
    // Twice round: the second time every message follows all three.
    for (int round = 0; round < 2; ++round) {
      for (int i : order) {
        const std::string& bytes = messages[static_cast<size_t>(i)];
        SCOPED_TRACE("order " + std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]) +
                     ", round " + std::to_string(round) + ", " + std::to_string(bytes.size()) + " bytes");
        formatter.addInputMessage("REST_ONLY", bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_EQ(1, formatter.parse()) << formatter.getErrorMsg();
        EXPECT_EQ(0, formatter.getErrorNo());
        const char* value = formatter.getFieldAscii("REST", 0);
        ASSERT_NE(nullptr, value);
        EXPECT_EQ(bytes, value);
        EXPECT_EQ(static_cast<int>(bytes.size()), formatter.getParsedMsg(0)->message()->length());
      }
    }
    formatter.addInputMessage("REST_ONLY", nullptr, 0);
    EXPECT_EQ(kFmtNullInputBuffer, formatter.getErrorNo());
  } while (std::next_permutation(order.begin(), order.end()));
}

// A formatter that parsed batches of other shapes and sizes before answers
// every read as a fresh formatter does: batches of one to hundreds of
// messages of three formats, whose field trees grow to some fifteen
// thousand nodes, shrink to a few and change shape, and batches whose last
// message fails, each read field by field on both.
TEST(FormatterHistoryTest, ReadsAnswerAsInAFreshFormatterWhateverWasParsedBefore) {
  // Fields of one id have one name in every format.
  auto fields = [](int count, const char* delimiter) {
    FlatShape shape;
    for (int i = 1; i <= count; ++i)
      shape.fields.push_back({.dataTerm = kTermDelimiter, .dataDelim = delimiter, .name = "F" + std::to_string(i)});
    return shape;
  };
  const FlatShape wide = fields(60, ",");
  const FlatShape narrow = fields(2, ",");
  const FlatShape piped = fields(30, "|");
  auto adoptFormats = [&](Formatter& formatter) {
    formatter.formatCache(1).adopt(makeFlatFormat(wide, "WIDE").release());
    formatter.formatCache(1).adopt(makeFlatFormat(narrow, "NARROW").release());
    formatter.formatCache(1).adopt(makeFlatFormat(piped, "PIPED").release());
  };
  struct Batch {
    std::vector<const char*> formats;  // taken in turn
    int messages;
    bool lastFails;
  };
  // clang-format off
  const Batch batches[] = {
      {{"WIDE"}, 1, false}, {{"WIDE"}, 180, false}, {{"NARROW"}, 2, false}, {{"PIPED", "NARROW"}, 300, false},
      {{"NARROW", "WIDE"}, 300, true}, {{"PIPED"}, 1, false}, {{"WIDE", "PIPED", "NARROW"}, 450, false},
      {{"WIDE"}, 180, false}, {{"NARROW"}, 150, false}, {{"NARROW"}, 150, true}, {{"WIDE"}, 2, false},
  };
  // clang-format on
  // Message i of a batch: its format's fields, valued by the batch, the
  // message and the field; a failing message lacks its last delimiter.
  auto message = [&](const Batch& batch, std::size_t number, int i) {
    const char* format = batch.formats[static_cast<std::size_t>(i) % batch.formats.size()];
    const FlatShape& shape = std::string(format) == "WIDE" ? wide : std::string(format) == "NARROW" ? narrow : piped;
    std::string bytes;
    for (const FieldShape& field : shape.fields)
      bytes += std::to_string(number) + field.name + "v" + std::to_string(i) + field.dataDelim;
    if (batch.lastFails && i == batch.messages - 1) bytes.pop_back();
    return std::pair(format, bytes);
  };
  // What the formatter answers: the parse, its error, the messages parsed
  // and every value of every field by name and by id.
  auto parseAndRead = [&](Formatter& formatter, const Batch& batch, std::size_t number) {
    for (int i = 0; i < batch.messages; ++i) {
      const auto [format, bytes] = message(batch, number, i);
      formatter.addInputMessage(format, bytes.data(), static_cast<int>(bytes.size()));
    }
    std::string answers = std::to_string(formatter.parse()) + " " + std::to_string(formatter.getErrorNo()) + " " +
                          std::to_string(formatter.getParsedMsgCount());
    for (int id = 1; id <= 60; ++id) {
      const std::string name = "F" + std::to_string(id);
      answers += " |" + name;
      for (int n = 0;; ++n) {
        const char* byName = formatter.getFieldAscii(name.c_str(), n);
        const char* byId = formatter.getFieldAscii(id, n);
        if (byName == nullptr || byId == nullptr || std::string(byName) != byId) {
          answers += byName == byId ? "" : " (by name and id differ)";
          break;
        }
        answers += " " + std::string(byName);
      }
    }
    return answers;
  };
  FormatterHolder reusedHolder(nullptr);
  Formatter& reused = *reusedHolder.formatter();
  adoptFormats(reused);
  for (std::size_t number = 0; number < std::size(batches); ++number) {
    const Batch& batch = batches[number];
    SCOPED_TRACE("batch " + std::to_string(number));
    FormatterHolder freshHolder(nullptr);
    Formatter& fresh = *freshHolder.formatter();
    adoptFormats(fresh);
    const std::string expected = parseAndRead(fresh, batch, number);
    ASSERT_EQ(expected.rfind(batch.lastFails ? "0 " : "1 0 ", 0), 0u) << expected.substr(0, 200);
    const std::string answered = parseAndRead(reused, batch, number);
    const auto [at, against] = std::mismatch(answered.begin(), answered.end(), expected.begin(), expected.end());
    EXPECT_TRUE(answered == expected) << "from byte " << at - answered.begin() << ": "
                                      << std::string(at, answered.end()).substr(0, 80) << " where a fresh one answers "
                                      << std::string(against, expected.end()).substr(0, 80);
  }
}

// The loop guard stops a format whose position keeps coming back within
// a message; each message of a parse has bytes of its own, so positions
// are never compared across messages. Hundreds of empty messages of one
// format, whose bytes all stand at the same place, parse in one parse.
TEST(FormatterHistoryTest, ManyMessagesOfOneFormatInOneParseAreNoLoop) {
  FlatShape shape;
  shape.fields = {{.name = "REST"}};
  FormatterHolder holder(nullptr);
  Formatter& formatter = *holder.formatter();
  formatter.formatCache(1).adopt(makeFlatFormat(shape, "REST_ONLY").release());
  constexpr int kMessages = 3 * InputFormat::kMaxRepeats;
  for (int i = 0; i < kMessages; ++i) formatter.addInputMessage("REST_ONLY", "", 0);
  ASSERT_EQ(1, formatter.parse()) << formatter.getErrorMsg();
  EXPECT_EQ(kMessages, formatter.getParsedMsgCount());
}

TEST(FormatterHolderTest, SharedPatternsLiveUntilTheLastHolderGoes) {
  auto first = std::make_unique<FormatterHolder>(nullptr);
  auto second = std::make_unique<FormatterHolder>(nullptr);
  putDateTimeDescription(30, 77, "YYMMDD");
  first.reset();
  EXPECT_STREQ("YYMMDD", getDateTimeDescription(30, 77));
  second.reset();
  EXPECT_EQ(nullptr, getDateTimeDescription(30, 77));
}

}  // namespace
