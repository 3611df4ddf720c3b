/*
 * Checks how log lines are built, how the skeleton tables find, add and remove entries, and which
 * skeleton a severity picks. The line tests put a fixed clock and process id into the process-wide
 * seams of ZQAlertSkeleton, so that a whole line can be compared as text. The fixture sets those
 * seams before each test and gives the system's functions back afterwards; the table and severity
 * tests run without it and so never compare a time.
 */
#include "tools/error/ZQAlertSkeleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tools/datetime/ZQDateTime.h"
#include "tools/error/ZQErrorManager.h"
#include "tools/error/ZQSkeletonTable.h"

namespace {

// A fixed clock and process id, so that whole lines can be compared.
int gLastLocal = -1;
void fixedClock(ZQDateTime& now, int local) {
  // Kept for the test of ZQ_LOCAL_TIME. The local time is an hour ahead of the universal one, so a
  // mix-up would show in the line as well.
  gLastLocal = local;
  now.fromDisplayString(local ? "03/02/1999 15:03:09" : "03/02/1999 14:03:09");
}
int fixedPid() { return 312; }

class ZQAlertSkeletonTest : public testing::Test {
 protected:
  void SetUp() override {
    // A skeleton reads this variable in its constructor, so it must be gone before a test makes
    // one.
    unsetenv("ZQ_LOCAL_TIME");
    ZQAlertSkeleton::setClock(fixedClock);
    ZQAlertSkeleton::setProcessId(fixedPid);
  }
  void TearDown() override {
    // The seams are statics that outlive the fixture; null puts the system's clock and process id
    // back for the tests that follow.
    ZQAlertSkeleton::setClock(nullptr);
    ZQAlertSkeleton::setProcessId(nullptr);
  }

  static std::string build(const char* word, const char* component, const char* message) {
    ZQAlertSkeleton skeleton("TestSkel", word, "%s");
    skeleton.setComponent(component);
    // The message is an argument of "%s", never the format, so a percent sign in it comes out
    // unchanged.
    EXPECT_EQ(1, skeleton.formatArgs("%s", message));
    return skeleton.line().data();
  }
};

TEST_F(ZQAlertSkeletonTest, BuildsWholeLines) {
  // A null component leaves the SCOMP field out just as an empty one does. CR and LF are replaced
  // one by one, so "\r\n" becomes two blanks.
  const struct {
    const char* word;
    const char* component;
    const char* message;
    const char* line;
  } cases[] = {
      {"WARN", "ZQQueue::put", "Queue full", "WARN|TIME=03/02/1999 14:03:09|PID=312|SCOMP=ZQQueue::put|Queue full"},
      {"INFO", "", "started", "INFO|TIME=03/02/1999 14:03:09|PID=312|started"},
      {"CRIT", nullptr, "100% sure", "CRIT|TIME=03/02/1999 14:03:09|PID=312|100% sure"},
      // A line break can not forge a second line, in the message or the
      // component.
      {"WARN", "A::b\r\nCRIT|x", "one\ntwo\r", "WARN|TIME=03/02/1999 14:03:09|PID=312|SCOMP=A::b  CRIT|x|one two "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.line, build(c.word, c.component, c.message));
  }
}

// A message longer than a line holds goes on in lines of its own, each
// with the header, at most 2047 bytes and cut between letters, so that the
// lines hold the whole message; a header longer than a line is cut, and its
// message with it.
TEST_F(ZQAlertSkeletonTest, ALongMessageGoesOnInLinesOfItsOwnCutBetweenLetters) {
  const std::string header = "INFO|TIME=03/02/1999 14:03:09|PID=312|";
  // The header takes 38 bytes, so 2047 - 38 = 2009 letters fill the first line exactly: no
  // continuation may follow, while one byte more must start one.
  const std::string fits(ZQAlertSkeleton::kMaxLineLength - header.size(), 'x');
  EXPECT_EQ(header + fits, build("INFO", "", fits.c_str()));
  EXPECT_EQ(header + fits + "\n" + header + "(continued) overflow", build("INFO", "", (fits + "overflow").c_str()));

  // The message has 1 + 3000 * 2 = 6001 bytes. The first line holds 2009 of them, the "y" and 1004
  // whole letters. A continuation has 2047 - 38 - 12 = 1997 bytes of room, an odd number, so it
  // must stop at 1996 to keep a letter whole. That makes three lines: 2009 + 1996 + 1996.
  std::string message = "y";
  for (int i = 0; i < 3000; ++i) message += "\xc3\xa9";  // e acute
  const std::string lines = build("INFO", "", message.c_str());
  std::string whole;
  size_t count = 0;
  for (size_t start = 0; start <= lines.size(); ++count) {
    // Without a further line end, find gives npos and min turns it into the size; start then
    // passes the size and ends the loop.
    const size_t end = std::min(lines.find('\n', start), lines.size());
    const std::string line = lines.substr(start, end - start);
    start = end + 1;
    EXPECT_LE(line.size(), static_cast<size_t>(ZQAlertSkeleton::kMaxLineLength));
    const std::string lead = header + (count == 0 ? "" : "(continued) ");
    ASSERT_EQ(line.compare(0, lead.size(), lead), 0) << line;
    // No line ends inside a letter: its last byte is no lead byte.
    EXPECT_NE(static_cast<unsigned char>(line.back()), 0xC3) << count;
    whole += line.substr(lead.size());
  }
  EXPECT_GT(count, 2u);
  EXPECT_EQ(whole, message);

  // The header alone is cut to 2047 bytes, which leaves no room for "m". No continuation is begun
  // either, since each would be just as full.
  const std::string longComponent(3000, 'c');
  EXPECT_EQ(2047u, build("INFO", longComponent.c_str(), "m").size());
}

TEST_F(ZQAlertSkeletonTest, LocalTimeOnlyWhenSetAndNotFalse) {
  const struct {
    const char* value;  // null: unset
    int local;
  } cases[] = {{nullptr, 0}, {"", 0}, {"FALSE", 0}, {"false", 1}, {"1", 1}};
  for (const auto& c : cases) {
    if (c.value) {
      setenv("ZQ_LOCAL_TIME", c.value, 1);
    } else {
      unsetenv("ZQ_LOCAL_TIME");
    }
    ZQAlertSkeleton skeleton("TestSkel", "INFO", "%s");
    unsetenv("ZQ_LOCAL_TIME");  // read when made, not when used
    // Neither 0 nor 1, so a clock that is not called fails the check.
    gLastLocal = -1;
    skeleton.formatArgs("%s", "m");
    EXPECT_EQ(c.local, gLastLocal) << (c.value ? c.value : "(unset)");
  }
}

TEST_F(ZQAlertSkeletonTest, AssignmentKeepsComponent) {
  ZQAlertSkeleton from("From", "WARN", "%d");
  from.setComponent("From::c");
  from.formatArgs("%d", 5);
  ZQAlertSkeleton to("To", "INFO", "%s");
  to.setComponent("To::c");
  to = from;
  EXPECT_STREQ("From", to.name().data());
  EXPECT_STREQ("WARN", to.word().data());
  EXPECT_STREQ("%d", to.format().data());
  // The line is copied as built and still names From::c, although the component of the target
  // stays To::c.
  EXPECT_STREQ(from.line().data(), to.line().data());
  EXPECT_STREQ("To::c", to.component().data());
}

TEST(ZQSkeletonTable, HoldsTheFiveSkeletonsByExactName) {
  const struct {
    const char* name;
    const char* word;
  } cases[] = {
      {"IntrSkel", "INTR"}, {"EngrSkel", "ENGR"}, {"InfoSkel", "INFO"}, {"WarnSkel", "WARN"}, {"CritSkel", "CRIT"}};
  for (const auto& c : cases) {
    ZQAlertSkeleton* skeleton = findSkeleton(c.name);
    ASSERT_NE(nullptr, skeleton) << c.name;
    EXPECT_STREQ(c.word, skeleton->word().data());
    EXPECT_STREQ("%s", skeleton->format().data());
  }
  // Names are matched with letter case, and a null name finds nothing.
  EXPECT_EQ(nullptr, findSkeleton("Intrskel"));
  EXPECT_EQ(nullptr, findSkeleton(nullptr));
}

TEST(ZQSkeletonTable, AddRemoveAndPending) {
  ZQSkeletonTable table;
  auto* first = new ZQAlertSkeleton("One", "W1", "%s");
  table.add(first);
  table.add(new ZQAlertSkeleton("Two", "W2", "%s"));
  EXPECT_EQ(first, table.find("One"));
  EXPECT_EQ(1, table.remove(first));
  EXPECT_EQ(0, table.remove(first));
  EXPECT_EQ(nullptr, table.find("One"));
  EXPECT_EQ(1u, table.entries());

  ZQAlertSkeleton original("Pend", "UNKNOWN", "%s");
  original.formatArgs("%s", "held");
  // The pending table is shared by the process and may already hold lines, so the count is
  // relative and the new copy is looked up at the old count.
  const std::size_t before = ZQSkeletonTable::pending().entries();
  addPending(&original, 1);
  ASSERT_EQ(before + 1, ZQSkeletonTable::pending().entries());
  ZQAlertSkeleton* copy = ZQSkeletonTable::pending().at(before);
  EXPECT_NE(&original, copy);
  EXPECT_STREQ(original.line().data(), copy->line().data());
  ZQSkeletonTable::pending().remove(copy);
}

TEST(ZQErrorManager, SeverityPicksTheSkeleton) {
  // Severity 0 has no skeleton; 7 and -1, outside the named levels, are treated as critical.
  const struct {
    int severity;
    const char* name;
  } cases[] = {{0, nullptr},    {1, "InfoSkel"}, {2, "WarnSkel"}, {3, "EngrSkel"},
               {4, "CritSkel"}, {7, "CritSkel"}, {-1, "CritSkel"}};
  for (const auto& c : cases) {
    const char* name = ZQErrorManager::skeletonName(c.severity);
    if (c.name) {
      EXPECT_STREQ(c.name, name) << c.severity;
    } else {
      EXPECT_EQ(nullptr, name) << c.severity;
    }
  }
}

}  // namespace
