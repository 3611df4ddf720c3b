/*
 * Drives errors through ZQErrorManager and ZQAlert into a real file and compares the lines written
 * there. The fixture replaces the clock and the process id, so the lines carry a known header and
 * can be compared as a whole. SetUp points the sink at the file before a test reports anything,
 * and TearDown undoes these settings so that later tests in the process do not inherit them.
 */
#include "tools/error/ZQErrorManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/datetime/ZQDateTime.h"
#include "tools/error/ZQAlert.h"
#include "tools/error/ZQAlertSkeleton.h"
#include "tools/error/ZQDBError.h"
#include "tools/error/ZQError.h"
#include "tools/error/ZQPreconditionStop.h"

namespace {

void fixedClock(ZQDateTime& now, int) { now.fromDisplayString("03/02/1999 14:03:09"); }
int fixedPid() { return 312; }

const std::string kHeader = "TIME=03/02/1999 14:03:09|PID=312|";

// Sends every log line of the process to a fresh file for the test's
// length; afterwards the sink is switched off again.
class ZQErrorManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    unsetenv("ZQ_ALERT");
    unsetenv("ZQALERT");
    unsetenv("ZQ_CONSOLE_MSG");
    path_ = testing::TempDir() + "errors_log_" + std::to_string(getpid());
    // The name depends only on the process id, so a file left by an earlier process with the same
    // id could still be there.
    std::remove(path_.c_str());
    ASSERT_EQ(1, ZQAlert::reset(path_.c_str()));
    ZQAlertSkeleton::setClock(fixedClock);
    ZQAlertSkeleton::setProcessId(fixedPid);
  }
  void TearDown() override {
    ZQAlertSkeleton::setClock(nullptr);
    ZQAlertSkeleton::setProcessId(nullptr);
    setenv("ZQ_ALERT", "OFF", 1);
    ZQAlert::reset(nullptr);
    unsetenv("ZQ_ALERT");
    std::remove(path_.c_str());
  }

  std::string written() const {
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string path_;
};

TEST_F(ZQErrorManagerTest, OneLinePerReportedError) {
  // The '%' would garble the line if the message were used as a format.
  ZQError warning(7, 3, "q.cpp", "ZQQueue::put", "Queue 100% full");
  warning.setSeverity(2);
  ZQError info(1, nullptr, "no component");
  ZQError none;
  ZQDBError db(0, "ORACLE", "1403", "no data", 0, nullptr, "Db::run", nullptr);
  db.setSeverity(3);

  EXPECT_EQ(0, ZQErrorManager().handle(&warning, nullptr));
  // Severity 0 writes no line, so the five calls give four lines.
  EXPECT_EQ(0, ZQErrorManager().handle(&none, nullptr));
  EXPECT_EQ(0, ZQErrorManager().handle(&info, nullptr));
  // The newline that raise() puts before its extra text is expected as a space in the log line.
  EXPECT_EQ(0, warning.raise());
  EXPECT_EQ(0, db.report());

  EXPECT_EQ("WARN|" + kHeader +
                "SCOMP=ZQQueue::put|File: q.cpp, Line: 3, Info: Queue 100% full\n"
                "INFO|" +
                kHeader +
                ", Info: no component\n"
                "WARN|" +
                kHeader +
                "SCOMP=ZQQueue::put|File: q.cpp, Line: 3, Info: Queue 100% full "
                "Exception thrown.\n"
                "ENGR|" +
                kHeader +
                "SCOMP=Db::run|Error class: ZQDBError, Procedure: Db::run, "
                "SQLSTATE: 1403, ERRNUM: ORACLE, ERRTEXT: no data\n",
            written());
}

void failPrecondition(int n) { ZQ_PRECONDITION("Guard::check", n > 0); }

TEST_F(ZQErrorManagerTest, PreconditionStopWritesACriticalLine) {
  // The statement runs in a child process; its log line goes to the same file, which this process
  // then reads.
  EXPECT_EXIT(failPrecondition(0), testing::ExitedWithCode(255), "PRECONDITION");
  const std::string line = written();
  EXPECT_EQ(0u, line.find("CRIT|" + kHeader + "SCOMP=Guard::check|File: ")) << line;
  EXPECT_NE(std::string::npos, line.find("ZQErrorManager_test.cpp, Line: "));
}

}  // namespace
