/*
 * Checks the error classes through their public results: accessors, text(), briefText(), dump()
 * and what report() prints. Expected strings are mostly written out whole, so a changed label,
 * separator or field order fails here. In dumps the time is the part that varies, and it is read
 * back from the error itself. Tests that report or stop set ZQ_ALERT to OFF first and unset the
 * environment variables at the end, since these are shared by the whole process.
 */
#include "tools/error/ZQError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "tools/error/ZQDBError.h"
#include "tools/error/ZQDomainError.h"
#include "tools/error/ZQMQError.h"
#include "tools/error/ZQOutOfMemory.h"
#include "tools/error/ZQOutOfRange.h"
#include "tools/error/ZQPreconditionStop.h"
#include "tools/error/ZQRuntimeError.h"
#include "tools/error/ZQSystemError.h"

namespace {

std::string str(const ZQString& text) { return text.data(); }

// The dump separator, as the two bytes 0x01 0x02.
const std::string S = "\x01\x02";

// Renders the stamp the way appendFields() does, so a dump can be compared without knowing the
// time.
std::string stampOf(const ZQError& error) {
  ZQString time;
  error.timeStamp().asDisplayString(time);
  return time.data();
}

TEST(ZQError, EmptyErrorIsNoError) {
  ZQError error;
  EXPECT_EQ(0, error.severity());
  EXPECT_FALSE(error.isError());
  EXPECT_EQ(0, error.code());
  EXPECT_EQ("", str(error.text()));
  EXPECT_EQ("", str(error.briefText()));
  EXPECT_EQ(nullptr, error.message());
  EXPECT_EQ(nullptr, error.originator());
}

TEST(ZQError, TextsLeaveOutWhatIsNotSet) {
  ZQError error(7, "ZQQueue::put", "Queue full");
  EXPECT_EQ(1, error.severity());
  EXPECT_STREQ("", error.message());  // no number has a message of its own
  EXPECT_EQ("Error class: ZQError, Procedure: ZQQueue::put, Info: Queue full", str(error.text()));
  EXPECT_EQ(", Info: Queue full", str(error.briefText()));

  error.setFile("queue.cpp");
  error.setLine(12);
  EXPECT_EQ("File: queue.cpp, Line: 12, Info: Queue full", str(error.briefText()));
  EXPECT_EQ(
      "Error class: ZQError, Procedure: ZQQueue::put, File: queue.cpp, "
      "Line: 12, Info: Queue full",
      str(error.text()));
}

TEST(ZQError, TextSettersCopyAndEmptyStoresNone) {
  char buffer[] = "Proc::run";
  ZQError error(1, buffer, "");
  // Shows that the constructor copied: a kept pointer would now read "Xroc::run".
  buffer[0] = 'X';
  EXPECT_STREQ("Proc::run", error.originator());
  EXPECT_EQ(nullptr, error.info());
  // Passes the very buffer that the setter replaces; freeing it before copying would read freed
  // memory.
  error.setOriginator(error.originator());  // its own text
  EXPECT_STREQ("Proc::run", error.originator());
  error.setOriginator(nullptr);
  EXPECT_EQ(nullptr, error.originator());

  // The copy holds its own texts, so a later change to the original must not reach it.
  ZQError copy(error);
  error.setInfo("changed");
  EXPECT_EQ(nullptr, copy.info());
}

TEST(ZQError, FullConstructorStampsUniversalTime) {
  ZQDateTime before;
  // Two clock readings enclose the construction; equal values pass, since all three may fall in
  // the same clock tick.
  before.setNow(0);
  ZQError error(2, 5, "f.cpp", "A::b", "i");
  ZQDateTime after;
  after.setNow(0);
  EXPECT_LE(before.compare(error.timeStamp()), 0);
  EXPECT_GE(after.compare(error.timeStamp()), 0);
  EXPECT_EQ(2, error.code());
  EXPECT_EQ(5, error.line());
  EXPECT_STREQ("f.cpp", error.file());
}

TEST(ZQError, ClassNames) {
  ZQDBError db(0, "", "", "", 0, nullptr, nullptr, nullptr);
  ZQOutOfMemory memory("A::b", nullptr);
  ZQDomainError domain("A::b", nullptr);
  ZQOutOfRange range("A::b", nullptr, 0, 1, 2);
  ZQAssertionViolation violation("A::b", nullptr, 0);
  const struct {
    // The temporaries below bind to this reference member in brace initialization, which keeps
    // them alive as long as the array.
    const ZQError& error;
    const char* name;
  } cases[] = {
      {ZQError(), "ZQError"},
      {ZQRuntimeError(), "ZQRuntimeError"},
      {ZQSystemError(), "ZQSystemError"},
      {memory, "ZQOutOfMemory"},
      {ZQMQError(), "ZQMQError"},
      {db, "ZQDBError"},
      {violation, "ZQAssertionViolation"},
      {domain, "ZQDomainError"},
      {range, "ZQOutOfRange"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.name, c.error.className());
}

TEST(ZQError, FamilyTexts) {
  // The constructor picks up errno, so it is set right before.
  errno = 13;
  ZQSystemError system(3, 0, nullptr, "S::s", nullptr);
  EXPECT_EQ(13, system.errnoValue());
  EXPECT_EQ("Error class: ZQSystemError, Procedure: S::s\n\terrnoValue: 13", str(system.text()));

  ZQMQError queue;
  // A default-made error has severity 0, and text() would be empty without this.
  queue.setSeverity(2);
  queue.setErrorNum(-42);
  queue.setOriginator("ZQQueue::get");
  EXPECT_EQ("Error class: ZQMQError, Procedure: ZQQueue::get\n\terrorNum: -42", str(queue.text()));

  ZQDBError db(0, "ORACLE", "1403", "no data found", 9, "sql.cpp", nullptr, nullptr);
  EXPECT_EQ(1, db.severity());
  EXPECT_EQ(
      "Error class: ZQDBError, File: sql.cpp, Line: 9\n\tSQLSTATE: 1403"
      "\n\tdb specific ZQError number: ORACLE"
      "\n\tdb specific ZQError text: no data found",
      str(db.text()));
  EXPECT_EQ(
      "Error class: ZQDBError, File: sql.cpp, Line: 9, SQLSTATE: 1403, "
      "ERRNUM: ORACLE, ERRTEXT: no data found",
      str(db.briefText()));
}

TEST(ZQError, OutOfMemoryRefersToTheCallersTexts) {
  static const char kOriginator[] = "Pool::grow";
  static const char kInfo[] = "no room";
  errno = ENOMEM;
  ZQOutOfMemory error(kOriginator, kInfo);
  // Compares addresses, not characters: the error must hold the caller's own pointers, so the
  // arrays have to outlive it.
  EXPECT_EQ(kOriginator, error.originator());
  EXPECT_EQ(kInfo, error.info());
  EXPECT_EQ(4, error.code());
  EXPECT_EQ(4, error.severity());
  EXPECT_EQ(ENOMEM, error.errnoValue());
}

TEST(ZQError, AssertionTexts) {
  ZQDomainError domain("A::b", nullptr);
  EXPECT_EQ(1, domain.code());
  EXPECT_EQ(4, domain.severity());
  EXPECT_EQ(ZQAssertionViolation::kAssertion, domain.category());
  EXPECT_EQ("[ASSERTION]\nError class: ZQDomainError, Procedure: A::b", str(domain.text()));
  domain.setCategory(ZQAssertionViolation::kPrecondition);
  domain.setExpression("n > 0");
  EXPECT_EQ("[PRECONDITION, n > 0]\nError class: ZQDomainError, Procedure: A::b", str(domain.text()));

  // Bounds of -1 and -1 leave out the bounds line, although the value is 3; the 0 to 9 case below
  // prints it.
  ZQOutOfRange unbounded("A::b", nullptr, -1, -1, 3);
  EXPECT_EQ(5, unbounded.code());
  EXPECT_EQ("[ASSERTION]\nError class: ZQOutOfRange, Procedure: A::b", str(unbounded.text()));
  ZQOutOfRange bounded("A::b", nullptr, 0, 9, 12);
  EXPECT_EQ(
      "[ASSERTION]\nError class: ZQOutOfRange, Procedure: A::b"
      "\n\tlower bound: 0 , upper bound: 9 , value: 12",
      str(bounded.text()));
}

TEST(ZQError, DumpsFieldByField) {
  ZQError error(3, nullptr, nullptr);
  std::unique_ptr<ZQString> dump = error.dump();
  // After the 3 come five separators: one ends the code, and the other four end the empty
  // originator, file, line and info.
  EXPECT_EQ("ZQError" + S + "3" + S + S + S + S + S + "1" + S + stampOf(error) + S, str(*dump));

  ZQError full(8, 21, "a.cpp", "A::b", "info");
  EXPECT_EQ("ZQError" + S + "8" + S + "A::b" + S + "a.cpp" + S + "21" + S + "info" + S + "1" + S + stampOf(full) + S,
            str(*full.dump()));

  ZQOutOfRange range("R::r", nullptr, 1, 2, 3);
  range.setExpression("x < 2");
  // Base fields come first, then category 4 and the expression, then the value 3 ahead of its
  // bounds 1 and 2.
  EXPECT_EQ("ZQOutOfRange" + S + "5" + S + "R::r" + S + S + S + S + "4" + S + stampOf(range) + S + "4" + S + "x < 2" +
                S + "3" + S + "1" + S + "2" + S,
            str(*range.dump()));

  ZQMQError queue;
  queue.setErrorNum(6);
  // No time was stamped, so the dump shows the epoch; severity 0 does not stop a dump.
  EXPECT_EQ("ZQMQError" + S + "0" + S + S + S + S + S + "0" + S + "01/01/1970 00:00:00" + S + "6" + S,
            str(*queue.dump()));
}

TEST(ZQError, ReportEchoesOnlyForConsoleOn) {
  setenv("ZQ_ALERT", "OFF", 1);
  ZQError error(7, "A::b", "echo me");
  const struct {
    const char* value;
    bool echoed;
  } cases[] = {{"ON", true}, {"on", false}, {"ON ", false}, {nullptr, false}};
  // Only the exact text ON echoes; the case with null runs with the variable unset.
  for (const auto& c : cases) {
    if (c.value) {
      setenv("ZQ_CONSOLE_MSG", c.value, 1);
    } else {
      unsetenv("ZQ_CONSOLE_MSG");
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, error.report());
    const std::string echoed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.echoed ? str(error.text()) : "", echoed) << c.value;
  }
  unsetenv("ZQ_CONSOLE_MSG");
  unsetenv("ZQ_ALERT");
}

void failPrecondition(int n) { ZQ_PRECONDITION("Guard::check", n > 0); }
void failRange(int n) { ZQ_RANGE_PRECONDITION("Guard::range", n < 10); }

TEST(ZQErrorDeathTest, FailedPreconditionStopsWithStatusMinusOne) {
  setenv("ZQ_ALERT", "OFF", 1);
  failPrecondition(1);  // a condition that holds does nothing
  // Exit status -1 is cut to its low eight bits, 255. The anchors demand that standard error holds
  // this text and one newline, nothing more.
  EXPECT_EXIT(failPrecondition(0), testing::ExitedWithCode(255),
              "^\\[PRECONDITION, n > 0\\]\nError class: ZQDomainError, "
              "Procedure: Guard::check, File: .*ZQError_test.cpp, Line: "
              "[0-9]+\n$");
  // The value 10 fails n < 10; the pattern ends right after the line number, so a bounds line
  // would not match.
  EXPECT_EXIT(failRange(10), testing::ExitedWithCode(255),
              "^\\[PRECONDITION, n < 10\\]\nError class: ZQOutOfRange, "
              "Procedure: Guard::range, File: .*, Line: [0-9]+\n$");
  unsetenv("ZQ_ALERT");
}

}  // namespace
