/*
 * Tests ZQCmdLine with small argument vectors built by a local helper, and with the process-wide
 * instance, which is expected to have none. Each case puts a query object on such a vector and
 * checks both the 0 or 1 result and the output variable, since a failed getter must leave that
 * variable alone. The outcome depends on the order of calls, because the queries share one cursor.
 */
#include "tools/misc/ZQCmdLine.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/misc/ZQString.h"

namespace {

// Holds an argument vector as a program receives it.
class Args {
 public:
  // The pointers are taken in a second loop, once texts_ has stopped growing; growth can move the
  // strings and leave earlier pointers dangling. The closing null is not part of argc().
  Args(std::initializer_list<const char*> args) {
    for (const char* arg : args) texts_.emplace_back(arg);
    for (std::string& text : texts_) vector_.push_back(text.data());
    vector_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(texts_.size()); }
  char** argv() { return vector_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> vector_;
};

TEST(ZQCmdLine, ProcessInstanceHasNoArguments) {
  ZQCmdLine& line = ZQCmdLine::instance();
  EXPECT_EQ(0, line.isPresent("-ipcDebug"));
  EXPECT_EQ(0, line.isPresentChar('i'));
  // Preset values reveal a getter that writes to its output although it found nothing.
  int number = 77;
  double real = 1.5;
  char* text = nullptr;
  ZQString string("keep");
  EXPECT_EQ(0, line.getFirstInt("-n", number));
  EXPECT_EQ(0, line.getFirstDouble("-n", real));
  EXPECT_EQ(0, line.getFirstCString("-n", text));
  EXPECT_EQ(0, line.getFirstString("-n", string));
  EXPECT_EQ(77, number);
  EXPECT_EQ(1.5, real);
  EXPECT_EQ(nullptr, text);
  EXPECT_STREQ("keep", string.data());
}

TEST(ZQCmdLine, GettersWalkRepeatedFlags) {
  Args args{"prog", "-p", "7", "-p", "9", "-d", "2.5"};
  ZQCmdLine line(args.argc(), args.argv());
  int value = 0;
  EXPECT_EQ(1, line.getFirstInt("-p", value));
  EXPECT_EQ(7, value);
  EXPECT_EQ(1, line.getInt("-p", value));
  EXPECT_EQ(9, value);
  // The cursor stands on "9", and only "-d" and "2.5" follow, so a third "-p" is not found and
  // value stays 9.
  EXPECT_EQ(0, line.getInt("-p", value));
  EXPECT_EQ(9, value);

  double real = 0;
  EXPECT_EQ(1, line.getFirstDouble("-d", real));
  EXPECT_EQ(2.5, real);
  char* text = nullptr;
  EXPECT_EQ(1, line.getFirstCString("-p", text));
  EXPECT_EQ(args.argv()[2], text);  // the argument itself
}

TEST(ZQCmdLine, QueriesNeedARewind) {
  Args args{"prog", "-v"};
  ZQCmdLine line(args.argc(), args.argv());
  // Before the first rewind the cursor is null, so find and findChar report 0 even though "-v" is
  // there; isPresent rewinds by itself.
  EXPECT_EQ(0, line.find("-v"));
  EXPECT_EQ(0, line.findChar('v'));
  EXPECT_EQ(1, line.isPresent("-v"));
  EXPECT_EQ(0, line.isPresent("-V"));
  EXPECT_EQ(1, line.isPresentChar('v'));
  EXPECT_EQ(0, line.isPresentChar('x'));
  EXPECT_EQ(0, line.isPresent(nullptr));
}

TEST(ZQCmdLine, MissingOrBadValues) {
  Args missing{"prog", "-n"};
  ZQCmdLine line(missing.argc(), missing.argv());
  int value = 5;
  line.rewind();
  // "-n" is the last argument, so there is no value to read.
  EXPECT_EQ(0, line.getInt("-n", value));

  Args word{"prog", "-n", "abc"};
  line.setArgs(word.argc(), word.argv());
  line.rewind();
  EXPECT_EQ(0, line.getInt("-n", value));
  ZQString string;
  // The failed getInt may have moved the cursor past "-n", so the search has to start over.
  line.rewind();
  EXPECT_EQ(1, line.getString("-n", string));
  EXPECT_STREQ("abc", string.data());

  // 99999999999 is above 2147483647, the largest 32-bit int, and must be refused rather than cut
  // down; value still holds its first 5.
  Args huge{"prog", "-n", "99999999999"};
  line.setArgs(huge.argc(), huge.argv());
  EXPECT_EQ(0, line.getFirstInt("-n", value));
  EXPECT_EQ(5, value);
}

TEST(ZQCmdLine, DumpWritesTheArguments) {
  ZQCmdLine empty;
  testing::internal::CaptureStderr();
  empty.dump();
  EXPECT_EQ("ZQCmdLine::dump \n", testing::internal::GetCapturedStderr());

  Args args{"prog", "-v"};
  ZQCmdLine line(args.argc(), args.argv());
  testing::internal::CaptureStderr();
  line.dump();
  EXPECT_EQ("ZQCmdLine::dump prog -v \n", testing::internal::GetCapturedStderr());
}

}  // namespace
