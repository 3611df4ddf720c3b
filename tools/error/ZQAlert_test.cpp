/*
 * Runs the process's log sink against real files, a local socket that plays the alert daemon, and
 * captured console output. Settings are read when a sink initialises, so each test sets the
 * environment first and then logs, which makes the sink on first use. The sink and its single
 * connection attempt are process-wide state, and the fixture restarts them around each test. Lines
 * are then read back from the file or as frames from the socket and compared whole, which the
 * fixed clock and process id make possible.
 */
#include "tools/error/ZQAlert.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/datetime/ZQDateTime.h"
#include "tools/error/ZQAlertSkeleton.h"
#include "tools/error/ZQNetworkError.h"
#include "tools/error/ZQSkeletonTable.h"
#include "tools/transport/ZQTestSupport.h"

namespace {

// Ignores the local flag, so the expected header is the same whether or not ZQ_LOCAL_TIME is set.
void fixedClock(ZQDateTime& now, int) { now.fromDisplayString("03/02/1999 14:03:09"); }
int fixedPid() { return 312; }

const std::string kHeader = "|TIME=03/02/1999 14:03:09|PID=312|";
// What a sink writes to the status log during its own init when it has no daemon connection, ahead
// of the line that caused the sink to be made.
const std::string kWarningLine = "WARN" + kHeader + "SCOMP=ZQAlert|Failed to open connection to Alert Daemon";
const char* const kVariables[] = {"ZQ_ALERT", "ZQALERT", "ZQ_ALERT_FILE_NAME", "ZQ_ALERT_PORT", "ZQ_CONSOLE_MSG"};

void setOrUnset(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

// Every test starts with a process that has made no sink and tried no
// daemon, in a working folder of its own where the status log can land.
class ZQAlertTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) unsetenv(name);
    // Comes after the variables are cleared and before the test logs, so the next alert makes a
    // sink from this test's settings alone.
    ZQAlertTestHook::restart();
    ZQAlertSkeleton::setClock(fixedClock);
    ZQAlertSkeleton::setProcessId(fixedPid);
    previous_ = std::filesystem::current_path();
    // The status log has a relative name and is opened in the working folder, so this keeps it out
    // of the folder the tests were started from.
    std::filesystem::current_path(folder_.path());
  }
  void TearDown() override {
    ZQAlertTestHook::restart();
    // The fixture's members are destroyed after TearDown, so the process has left the folder by
    // the time folder_ goes.
    std::filesystem::current_path(previous_);
    ZQAlertSkeleton::setClock(nullptr);
    ZQAlertSkeleton::setProcessId(nullptr);
    for (const char* name : kVariables) unsetenv(name);
  }

  std::filesystem::path statusLog() const { return folder_.path() / "KestrixStatusLog"; }
  // The alert daemon's stand-in, made known through ZQ_ALERT_PORT.
  void announce(const ZQTestPeer& daemon) { setenv("ZQ_ALERT_PORT", std::to_string(daemon.port()).c_str(), 1); }
  // Reads one frame; checks its length field and NUL; returns its text.
  static std::string readFrame(int connection) {
    std::string length = readExactly(connection, 4);
    if (length.size() != 4) return "<no frame>";
    uint32_t total = 0;
    // The length is little-endian, so the last byte is taken first. For the 47 bytes of the
    // "connected" line the field is 47 + 4 + 1 = 52, and 48 bytes remain to be read: the text and
    // its NUL.
    for (int i = 3; i >= 0; --i) total = total << 8 | static_cast<uint8_t>(length[i]);
    std::string rest = readExactly(connection, total - 4);
    EXPECT_EQ(rest.size(), total - 4);
    EXPECT_EQ(rest.back(), '\0');
    return rest.substr(0, rest.size() - 1);
  }

  // Makes the sink connect to the daemon with a first line; the daemon's
  // end of the connection, that line read off it.
  int connectSinkTo(const ZQTestPeer& daemon) {
    // Must come before the first alert: the sink looks the port up only while it initialises, and
    // tries to connect only once.
    announce(daemon);
    EXPECT_EQ(ZQAlert::alert("InfoSkel", "", "connected"), 1);
    int connection = daemon.accept();
    EXPECT_EQ(readFrame(connection), "INFO" + kHeader + "connected");
    return connection;
  }

  ZQTempFolder folder_;
  std::filesystem::path previous_;
};

TEST_F(ZQAlertTest, AlertLevelDecidesWhichLinesAreWritten) {
  // An empty ZQ_ALERT gives way to ZQALERT, but any other value wins over it, so "ON" beats "OFF".
  // Lower-case "off" and "critical" match no level, and every line is written.
  struct Case {
    const char* zqAlert;
    const char* zqalert;
    bool warnWritten;
    bool critWritten;
  } cases[] = {
      {"OFF", nullptr, false, false},    {nullptr, "OFF", false, false},     {"", "OFF", false, false},
      {"off", nullptr, true, true},      {"CRITICAL", nullptr, false, true}, {nullptr, "CRITICAL", false, true},
      {"critical", nullptr, true, true}, {"ON", "OFF", true, true},
  };
  ZQTestPeer daemon;
  announce(daemon);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zqAlert ? c.zqAlert : "-") + "/" + (c.zqalert ? c.zqalert : "-"));
    // The level is read only at init, so without a new sink each later case would run with the
    // first one's setting.
    ZQAlertTestHook::restart();
    setOrUnset("ZQ_ALERT", c.zqAlert);
    setOrUnset("ZQALERT", c.zqalert);
    std::filesystem::path log = folder_.path() / "lines.log";
    setenv("ZQ_ALERT_FILE_NAME", log.c_str(), 1);

    // Returns 1 in every case, as a line dropped by the level counts as handled; only the file
    // tells the cases apart.
    EXPECT_EQ(ZQAlert::alert("WarnSkel", "Test::warn", "%s", "careful"), 1);
    EXPECT_EQ(ZQAlert::alert("CritSkel", "Test::crit", "%d%%", 100), 1);

    std::vector<std::string> expected;
    if (c.warnWritten) expected.push_back("WARN" + kHeader + "SCOMP=Test::warn|careful");
    if (c.critWritten) expected.push_back("CRIT" + kHeader + "SCOMP=Test::crit|100%");
    EXPECT_EQ(fileLines(log), expected);
    // With "OFF", init returns before it opens the target, so the file is not even created.
    EXPECT_EQ(std::filesystem::exists(log), c.warnWritten || c.critWritten);
    std::filesystem::remove(log);
  }
  EXPECT_FALSE(daemon.ready());  // a file or "OFF" never tries the daemon
  EXPECT_FALSE(std::filesystem::exists(statusLog()));
}

TEST_F(ZQAlertTest, FileNameSettingAppendsToThatFile) {
  std::filesystem::path log = folder_.path() / "named.log";
  setenv("ZQ_ALERT_FILE_NAME", log.c_str(), 1);
  // A known mask, because a stricter one such as 077 would turn a mode of 0644 into 0600 and hide
  // the difference checked below.
  mode_t previousMask = umask(022);
  EXPECT_EQ(ZQAlert::alert("InfoSkel", "", "first"), 1);
  umask(previousMask);
  struct stat info = {};
  ASSERT_EQ(stat(log.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);  // its lines quote the engine's errors: the owner's only

  ASSERT_EQ(ZQAlert::reset(nullptr), 1);  // a new sink appends to the same file
  EXPECT_EQ(ZQAlert::alert("InfoSkel", "", "second"), 1);
  EXPECT_EQ(fileLines(log), (std::vector<std::string>{"INFO" + kHeader + "first", "INFO" + kHeader + "second"}));

  // An unknown skeleton name builds no line: the call returns 0 and the file stays as it was.
  EXPECT_EQ(ZQAlert::alert("NoSuchSkel", "", "lost"), 0);
  EXPECT_EQ(fileLines(log).size(), 2u);
}

TEST_F(ZQAlertTest, WithoutDaemonLinesGoToStatusLogAndDaemonIsTriedOnce) {
  EXPECT_EQ(ZQAlert::alert("CritSkel", "ZQQueue::put", "%s", "Queue full"), 1);
  // The warning stands first because init writes it, before the line that made the sink is sent.
  EXPECT_EQ(fileLines(statusLog()),
            (std::vector<std::string>{kWarningLine, "CRIT" + kHeader + "SCOMP=ZQQueue::put|Queue full"}));

  // A daemon that appears later is not tried again by a new sink.
  ZQTestPeer daemon;
  announce(daemon);
  ASSERT_EQ(ZQAlert::reset(nullptr), 1);
  EXPECT_EQ(ZQAlert::alert("InfoSkel", "", "later"), 1);
  EXPECT_FALSE(daemon.ready(50));
  std::vector<std::string> lines = fileLines(statusLog());
  // Two lines from each sink. The second sink finds the connection attempt already spent, so it
  // goes straight to the status log and warns again.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], kWarningLine);
  EXPECT_EQ(lines[3], "INFO" + kHeader + "later");
}

TEST_F(ZQAlertTest, DaemonReceivesOneFramePerLine) {
  ZQTestPeer daemon;
  announce(daemon);
  EXPECT_EQ(ZQAlert::alert("CritSkel", "ZQQueue::put", "%s", "Queue full"), 1);
  EXPECT_EQ(ZQAlert::alert("InfoSkel", "", "%s", ""), 1);
  int connection = daemon.accept();
  ASSERT_GE(connection, 0);
  EXPECT_EQ(readFrame(connection), "CRIT" + kHeader + "SCOMP=ZQQueue::put|Queue full");
  // An empty message still makes a frame, holding the header alone.
  EXPECT_EQ(readFrame(connection), "INFO" + kHeader);
  close(connection);
  EXPECT_FALSE(std::filesystem::exists(statusLog()));
}

TEST_F(ZQAlertTest, BrokenDaemonConnectionFallsBackToStatusLog) {
  ZQTestPeer daemon;
  int connection = connectSinkTo(daemon);
  ASSERT_GE(connection, 0);
  // Lingering for zero seconds makes close send a reset instead of an orderly end, so the sink's
  // later writes fail.
  struct linger reset = {1, 0};
  setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  close(connection);
  // Gives the reset time to reach the sink's socket before the next line is sent.
  usleep(50000);

  // No signal, no report of the failed send back into this sink, and no
  // endless loop: every line still returns 1 and the last ones are on file.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ZQAlert::alert("InfoSkel", "", "line %d", i), 1);
  }
  std::vector<std::string> lines = fileLines(statusLog());
  ASSERT_FALSE(lines.empty());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], "INFO" + kHeader + "line " + std::to_string(5 - lines.size() + i));
  }
}

TEST_F(ZQAlertTest, ResetToFileClosesDaemonConnection) {
  ZQTestPeer daemon;
  int connection = connectSinkTo(daemon);
  ASSERT_GE(connection, 0);

  std::filesystem::path log = folder_.path() / "after.log";
  // Deletes the old sink before making the new one, and its destructor closes the daemon's socket.
  ASSERT_EQ(ZQAlert::reset(log.c_str()), 1);
  char byte = 0;
  // 0 is an orderly end and -1 an error such as a reset; a positive count would mean a further
  // byte had been sent.
  EXPECT_LE(recv(connection, &byte, 1, 0), 0);  // the old connection is gone
  close(connection);
  EXPECT_EQ(ZQAlert::alert("InfoSkel", "", "to file"), 1);
  EXPECT_EQ(fileLines(log), std::vector<std::string>{"INFO" + kHeader + "to file"});
}

TEST_F(ZQAlertTest, ConsoleEchoOnlyForExactlyOn) {
  // Keeps the report away from any file or daemon, so that only the console echo is tested.
  setenv("ZQ_ALERT", "OFF", 1);
  ZQNetworkError error(1, 12, "tools/transport/src/ZQSocket", "ZQSocket::bind", "refused");
  error.setSeverity(4);
  EXPECT_STREQ(error.className(), "ZQNetworkError");
  struct Case {
    const char* value;
    bool echoed;
  } cases[] = {{"ON", true}, {"on", false}, {nullptr, false}};
  for (const Case& c : cases) {
    // Changed between reports of the same error, so the setting has to take effect at each report
    // and not just when the error is made.
    setOrUnset("ZQ_CONSOLE_MSG", c.value);
    testing::internal::CaptureStderr();
    error.report();
    std::string echoed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(echoed, c.echoed ? error.text().data() : "") << (c.value ? c.value : "-");
  }
  EXPECT_EQ(error.text().compare("Error class: ZQNetworkError, Procedure: ZQSocket::bind"), 1);
}

// The argument blocks of the message sink, as the variadic callers give them.
int pend(ZQMsgSink& sink, const char* skeleton, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = sink.alertNew(skeleton, format, args);
  va_end(args);
  return result;
}

TEST_F(ZQAlertTest, MessageSinkHoldsLinesUntilFlushed) {
  // The table is shared by the process; lines left by an earlier test would be flushed along with
  // these.
  ZQSkeletonTable::pending().clear();
  ZQMsgSink sink;
  sink.setName("Monitor");
  testing::internal::CaptureStdout();
  EXPECT_EQ(pend(sink, "WarnSkel", "%s-%d", "a", 1), 1);
  // No skeleton has this name, yet the line is held too and comes out with the word UNKNOWN.
  EXPECT_EQ(pend(sink, "MonitorSkel", "%s", "b"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  testing::internal::CaptureStdout();
  EXPECT_EQ(sink.flushPending(), 1);
  std::string sent = testing::internal::GetCapturedStdout();
  EXPECT_EQ(sent.substr(0, 4), "WARN");
  // One search covers several things: the format was applied to its arguments, the lines come out
  // in the order they were given, each ends in a line end, and the sink's name fills the
  // component.
  EXPECT_NE(sent.find("|a-1\nUNKNOWN" + kHeader + "SCOMP=Monitor|b\n"), std::string::npos);
  EXPECT_EQ(ZQSkeletonTable::pending().entries(), 0u);
}

}  // namespace
