/*
 * Checks how raised error codes become message text, which error object receives them and what
 * reaches the alert log. The fixture makes its own error object current and starts a new log; its
 * tests then call FormatterErrorManager::raise and read the outcome from the object, the manager
 * or the log file. Order matters throughout: once an error is set, later raises are ignored until
 * clearCurrent or makeCurrent resets it. Table lookups, the error object's own methods and the
 * dump helpers are tested without the fixture.
 */
#include "formatter/src/base/FormatterError.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/base/FormatterErrorMessages.h"
#include "tools/error/ZQAlert.h"

namespace {

// Each test owns a current error object and a fresh alert file.
class RaiseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("ZQ_ALERT");
    unsetenv("ZQALERT");
    alertFile_ = ::testing::TempDir() + "formatter_alerts.log";
    // The path is the same for every test here, so lines left by an earlier one would break checks
    // that expect an empty log or a match at position 0.
    std::remove(alertFile_.c_str());
    ASSERT_EQ(ZQAlert::reset(alertFile_.c_str()), 1);
    FormatterErrorManager::makeCurrent(error_);
  }

  // Reads the whole log as one string. A log that does not exist also reads as "", so an empty
  // result means that nothing was written.
  std::string alertLines() {
    std::ifstream in(alertFile_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  FormatterError error_;
  std::string alertFile_;
};

TEST(FormatterErrorMessages, TableTextsAndSkeletons) {
  EXPECT_STREQ(formatterErrorMessage(kFmtNoError), "Unknown code or no error");
  EXPECT_STREQ(formatterErrorMessage(kFmtFieldNotFound), "Field %s not found");
  EXPECT_STREQ(formatterErrorMessage(kFmtControlDataType), "Cannot create datatype %d in output field control %s");
  EXPECT_STREQ(formatterErrorMessage(kFmtPassThrough), "%s");
  EXPECT_STREQ(formatterErrorMessage(kFmtExactLengthTooLarge), "Exact length %d is too large for input field %s");
  EXPECT_STREQ(formatterErrorMessage(kFmtRegexDelimiterNotFound),
               "Regular expression delimiter %b not found for input field %s");
  // Zero, a negative number and numbers without a text of their own all get the same fallback text
  // rather than null.
  for (int unknown : {0, 999, 1080, 1098, 1100, -10})
    EXPECT_STREQ(formatterErrorMessage(unknown), "Unknown code or no error") << unknown;

  // The skeleton decides how an alert line begins: kFmtNoInputMessage is listed here, and its line
  // starts with WARN in the alert test below.
  for (int warning :
       {kFmtTagZeroLength, kFmtFieldMissing, kFmtOutputEmpty, kFmtEndOfSiblings, kFmtSequenceBreak, kFmtBooleanFalse,
        kFmtFieldTooWide, kFmtDecimalOutOfRange, kFmtNoInputMessage, kFmtNoOutputFormat})
    EXPECT_STREQ(formatterErrorSkeleton(warning), "WarnSkel") << warning;
  for (int32_t critical : std::initializer_list<int32_t>{kFmtNoError, kFmtMessageNotParsed, kFmtRulesNotCreated,
                                                         kFmtBadRegex, kFmtPassThrough, kFmtDelimiterNotFound, 5000})
    EXPECT_STREQ(formatterErrorSkeleton(critical), "CritSkel") << critical;
  // The cut at position 924 tested below leaves 100 of these 1024 bytes for what follows a
  // shortened value.
  EXPECT_EQ(errorTextCapacity(), 1024);
}

TEST_F(RaiseTest, FillsTheTableText) {
  // The expected hex pins two details: digits are not padded, and bytes from 0x80 up appear
  // sign-extended. So 0x05 gives "5", 0x3A gives "3a", 0x80 gives "ffffff80" and 0xFF gives
  // "ffffffff".
  const char kOddBytes[] = {0x05, 0x3A, static_cast<char>(0x80), static_cast<char>(0xFF)};
  std::string oddBytesText = "Data ('";
  oddBytesText.append(kOddBytes, 4);
  oddBytesText += "' (HEX: 0x53affffff80ffffffff)) has odd length (4) or cannot be converted to Binary";
  struct Case {
    int32_t code;
    // A callable, because the number and types of the arguments differ from code to code.
    std::function<void()> raise;
    std::string text;
  } cases[] = {
      {kFmtFieldNotFound, [] { FormatterErrorManager::raise(kFmtFieldNotFound, "Amount"); },
       "Field 'Amount' not found"},
      {kFmtTrailingBytes, [] { FormatterErrorManager::raise(kFmtTrailingBytes, 2, ErrorBytes("AB", 2)); },
       "2 trailing characters 'AB' (HEX: 0x4142) after message parse"},
      {kFmtBadBinary, [&] { FormatterErrorManager::raise(kFmtBadBinary, ErrorBytes(kOddBytes, 4), 4); },
       oddBytesText},
      {kFmtDelimiterNotFound, [] { FormatterErrorManager::raise(kFmtDelimiterNotFound, ErrorBytes("", 0), "F"); },
       "Delimiter '' (HEX: 0x) not found for input field 'F'"},
      {kFmtBadDataType, [] { FormatterErrorManager::raise(kFmtBadDataType, -1); }, "Data Type (-1) invalid"},
      {kFmtPassThrough, [] { FormatterErrorManager::raise(kFmtPassThrough, "whole text"); }, "'whole text'"},
      {kFmtNoMemory, [] { FormatterErrorManager::raise(kFmtNoMemory); }, "Memory allocation attempt failed"},
      // Missing arguments read as empty rather than as stray memory.
      {kFmtRulesControlsConflict, [] { FormatterErrorManager::raise(kFmtRulesControlsConflict, "Fld"); },
       "Multiple controls returned from rules for field: 'Fld'.  Control '' "
       "and control ''"},
  };
  for (const Case& c : cases) {
    // Without this the first case's error would stand and every later raise would be ignored.
    FormatterErrorManager::clearCurrent();
    c.raise();
    EXPECT_EQ(FormatterErrorManager::currentNumber(), c.code);
    // Compares one byte more than the text, so the terminating NUL must come directly after it.
    EXPECT_EQ(std::string(error_.text(), c.text.size() + 1), c.text + std::string(1, '\0')) << c.code;
  }
}

TEST_F(RaiseTest, LongValuesAreCutAtTheLimit) {
  std::string name(2000, 'x');
  FormatterErrorManager::raise(kFmtFieldNotFound, name.c_str());
  // "Field '" is 7 characters; the value fills up to position 924.
  EXPECT_EQ(std::string(error_.text()), "Field '" + std::string(917, 'x') + "...'");

  // The first error must go, or the second raise would leave the text unchanged.
  FormatterErrorManager::clearCurrent();
  std::string bytes(2000, 'y');
  FormatterErrorManager::raise(kFmtTrailingBytes, 7, ErrorBytes(bytes.data(), 2000));
  std::string head = "7 trailing characters '";
  // The head is 23 characters long, so 924 - 23 = 901 bytes of the value fit. The hex form starts
  // past the limit and shrinks to its dots alone.
  EXPECT_EQ(std::string(error_.text()), head + std::string(924 - head.size(), 'y') + "...' (HEX: 0x...)");
}

TEST_F(RaiseTest, FirstErrorSinceClearIsKeptAndAlerted) {
  FormatterErrorManager::raise(kFmtFieldNotFound, "First");
  // Ignored, because the first error still stands: number, text and log must all stay those of
  // "First".
  FormatterErrorManager::raise(kFmtDomainFieldNotFound, 7);
  EXPECT_EQ(error_.number(), kFmtFieldNotFound);
  EXPECT_STREQ(error_.text(), "Field 'First' not found");

  std::string lines = alertLines();
  EXPECT_EQ(lines.find("CRIT|TIME="), 0u) << lines;
  EXPECT_NE(lines.find("|SCOMP=Formatter|error code: 1030, error message: "
                       "Field 'First' not found\n"),
            std::string::npos)
      << lines;
  EXPECT_EQ(lines.find("1031"), std::string::npos) << lines;

  FormatterErrorManager::clearCurrent();
  EXPECT_EQ(FormatterErrorManager::currentNumber(), 0);
  FormatterErrorManager::raise(kFmtNoInputMessage);
  // Searched for anywhere, not at position 0: clearing the error leaves the earlier CRIT line in
  // the log.
  EXPECT_NE(alertLines().find("WARN|TIME="), std::string::npos);
  EXPECT_NE(alertLines().find("error code: 1041, error message: Parse or "
                              "Reformat called without supplying an input "
                              "message"),
            std::string::npos);
}

// While alerts are held a raise keeps its error as ever and writes no
// line: an error cleared is dropped unwritten, and the line of the one
// that stands is written once when asked for. Scopes nest, one that does
// not hold changes nothing, and the last scope's end writes at once again.
TEST_F(RaiseTest, HeldAlertsWriteOnlyTheErrorThatStandsWhenAsked) {
  {
    const FormatterErrorManager::HeldAlerts held(true);
    FormatterErrorManager::raise(kFmtFieldNotFound, "Dropped");
    EXPECT_STREQ(error_.text(), "Field 'Dropped' not found");
    FormatterErrorManager::clearCurrent();
    {
      const FormatterErrorManager::HeldAlerts inner(true);
      // A scope built with false inside a holding one must not release the hold.
      const FormatterErrorManager::HeldAlerts none(false);
      FormatterErrorManager::raise(kFmtFieldNotFound, "Stands");
    }
    // Raised after the inner scopes have ended, while the outer one still holds. It is ignored
    // because "Stands" is the current error, and the log must still be empty.
    FormatterErrorManager::raise(kFmtDomainFieldNotFound, 7);
    EXPECT_EQ(alertLines(), "");
    EXPECT_EQ(error_.number(), kFmtFieldNotFound);
  }
  FormatterErrorManager::writeHeldAlert();
  // The second call must find nothing left to write; the search for a repeated line below depends
  // on it.
  FormatterErrorManager::writeHeldAlert();
  std::string lines = alertLines();
  EXPECT_EQ(lines.find("Dropped"), std::string::npos) << lines;
  const std::string stands = "error message: Field 'Stands' not found\n";
  ASSERT_NE(lines.find(stands), std::string::npos) << lines;
  // Starts one character past the first match, so only a second copy of the line can be found.
  EXPECT_EQ(lines.find(stands, lines.find(stands) + 1), std::string::npos) << "written twice: " << lines;

  // Nothing held: nothing more to write, and a raise writes at once.
  FormatterErrorManager::clearCurrent();
  const FormatterErrorManager::HeldAlerts none(false);
  FormatterErrorManager::raise(kFmtNoInputMessage);
  // The raise above has already written its line, so this call must not add it again.
  FormatterErrorManager::writeHeldAlert();
  lines = alertLines();
  EXPECT_NE(lines.find("error code: 1041"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("error code: 1041", lines.find("error code: 1041") + 1), std::string::npos) << lines;
}

TEST_F(RaiseTest, MakeCurrentSwitchesAndClears) {
  FormatterErrorManager::raise(kFmtFieldNotFound, "A");
  FormatterError other;
  FormatterErrorManager::makeCurrent(other);
  FormatterErrorManager::raise(kFmtNullSession);
  EXPECT_EQ(other.number(), kFmtNullSession);
  EXPECT_EQ(error_.number(), kFmtFieldNotFound);  // the earlier object keeps its error

  // Clears the object that becomes current, not the one being left: other still has its error at
  // the end of the test.
  FormatterErrorManager::makeCurrent(error_);
  EXPECT_EQ(error_.number(), 0);
  EXPECT_STREQ(error_.text(), "");

  // Made current again while it is current: cleared all the same.
  FormatterErrorManager::raise(kFmtFieldNotFound, "B");
  FormatterErrorManager::makeCurrent(error_);
  EXPECT_EQ(error_.number(), 0);
  EXPECT_STREQ(error_.text(), "");
  FormatterErrorManager::raise(kFmtNoInputMessage);
  EXPECT_EQ(error_.number(), kFmtNoInputMessage);
  EXPECT_EQ(other.number(), kFmtNullSession);
}

TEST_F(RaiseTest, DestroyedCurrentErrorFallsBack) {
  {
    FormatterError shortLived;
    FormatterErrorManager::makeCurrent(shortLived);
  }
  // The manager must not point at the destroyed object: the fallback serves.
  FormatterErrorManager::raise(kFmtFieldNotFound, "Lost");
  // Clearing does not reset the fallback, which goes on reporting the thread library error.
  FormatterErrorManager::clearCurrent();
  FormatterError& current = FormatterErrorManager::current();
  EXPECT_EQ(current.number(), kFmtThreadLibrary);
  EXPECT_EQ(current.kind(), 4u);
  EXPECT_STREQ(current.text(), "Fatal error encountered in thread library component");
  // Direct changes to the fallback do not stick either: its number is still kFmtThreadLibrary
  // afterwards.
  current.setNumber(1);
  current.formatMessage(kFmtBadDataType, 3);
  EXPECT_EQ(FormatterErrorManager::currentNumber(), kFmtThreadLibrary);
  EXPECT_EQ(alertLines().find("Lost"), std::string::npos);
}

// An error object made where a destroyed current one stood is not taken
// for it: making it current sets the slot, so its raises reach it.
TEST_F(RaiseTest, ANewErrorWhereADestroyedOneStoodIsMadeCurrent) {
  alignas(FormatterError) unsigned char place[sizeof(FormatterError)];
  auto* first = new (place) FormatterError;
  FormatterErrorManager::makeCurrent(*first);
  // Destroyed while current, which must empty the slot. If the old address stayed there, the new
  // object at that address could pass for the current one already.
  first->~FormatterError();
  auto* second = new (place) FormatterError;
  // The test proves something only if both objects share one address.
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  FormatterErrorManager::makeCurrent(*second);
  FormatterErrorManager::raise(kFmtFieldNotFound, "Here");
  EXPECT_EQ(second->number(), kFmtFieldNotFound);
  EXPECT_EQ(FormatterErrorManager::currentNumber(), kFmtFieldNotFound);
  // Objects built by placement new are not destroyed automatically, so this must run before place
  // goes out of scope.
  second->~FormatterError();
}

TEST(FormatterError, OwnOperations) {
  FormatterError error;
  error.setKind(3);
  error.setNumber(kFmtBadDataType);
  // Fills in the text only; the kind set before is still 3 afterwards.
  error.formatMessage(kFmtBadDataType, 5);
  EXPECT_STREQ(error.text(), "Data Type (5) invalid");
  EXPECT_EQ(error.kind(), 3u);
  error.clear();
  EXPECT_EQ(error.kind(), 0u);
  EXPECT_EQ(error.number(), 0);
  EXPECT_STREQ(error.text(), "");
}

TEST(FormatterErrorMessages, DumpTitleAndIndent) {
  ::testing::internal::CaptureStderr();
  dumpTitle("Format", 1, 3);
  dumpTitle("Plain", 0, 3);
  // A null title prints nothing, not even the bars or a newline.
  dumpTitle(nullptr, 1, 3);
  dumpIndent(2);
  dumpIndent(0);
  dumpIndent(-1);
  // The second argument of dumpTitle switches the index on: 1 prints "[3]", 0 leaves it out.
  // dumpIndent(2) prints "  |" twice, while 0 and -1 print nothing.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "=====Format[3]=====\n=====Plain=====\n  |  |");
}

}  // namespace
