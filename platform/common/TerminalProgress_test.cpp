/*
 * Runs TerminalProgress against a real pseudo-terminal or a pipe and compares every byte that
 * comes out, control characters included, with the text its case expects. Output owns both ends of
 * the stream: the progress object writes into one, and the test drains the other once that object
 * is gone.
 */
#include "platform/common/TerminalProgress.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace zqplatform {
namespace {

// A pseudo-terminal, raw, so that what is written arrives as it was; or a
// pipe, which is no terminal.
class Output {
 public:
  explicit Output(bool terminal) {
    if (terminal) {
      reader_ = ::posix_openpt(O_RDWR | O_NOCTTY);
      if (reader_ < 0 || ::grantpt(reader_) != 0 || ::unlockpt(reader_) != 0) return;
      writer_ = ::open(::ptsname(reader_), O_RDWR | O_NOCTTY);
      // Without raw mode the terminal's output processing could pass the closing "\n" on as
      // "\r\n", and the comparison would fail.
      termios mode{};
      if (writer_ < 0 || ::tcgetattr(writer_, &mode) != 0) return;
      ::cfmakeraw(&mode);
      ::tcsetattr(writer_, TCSANOW, &mode);
    } else {
      int ends[2];
      if (::pipe(ends) != 0) return;
      reader_ = ends[0];
      writer_ = ends[1];
    }
    ::fcntl(reader_, F_SETFL, O_NONBLOCK);
  }
  ~Output() {
    ::close(writer_);
    ::close(reader_);
  }
  bool ok() const { return reader_ >= 0 && writer_ >= 0; }
  int fd() const { return writer_; }
  // The writing end is still open, so no end of file comes: the loop ends when the non-blocking
  // read finds nothing left and returns -1.
  std::string written() const {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(reader_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
  }

 private:
  int reader_ = -1;
  int writer_ = -1;
};

struct ProgressCase {
  // Ends up in the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  bool terminal;
  std::chrono::milliseconds quietFor;
  const char* shown;
};

// clang-format off
const ProgressCase kCases[] = {
    {.name = "terminal", .terminal = true, .quietFor = std::chrono::milliseconds(0),
     .shown = "\rcreate-queue Q: slots 10000 of 40000 (25%)\x1b[K\rcreate-queue Q: slots 40000 of 40000 (100%)\x1b[K\n"},
    {.name = "quick_work", .terminal = true, .quietFor = std::chrono::hours(1), .shown = ""},
    {.name = "no_terminal", .terminal = false, .quietFor = std::chrono::milliseconds(0), .shown = ""},
};
// clang-format on

class TerminalProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(TerminalProgressTest, RewritesOneLineOnlyOnATerminalAndOnlyForLongWork) {
  const ProgressCase& c = GetParam();
  Output output(c.terminal);
  ASSERT_TRUE(output.ok());
  {
    // The inner scope ends the object before the output is read, as its destructor writes the
    // final "\n".
    TerminalProgress progress(output.fd(), "create-queue Q: slots", c.quietFor);
    progress.show(10000, 40000);
    progress.show(40000, 40000);
  }
  EXPECT_EQ(output.written(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalProgressTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ProgressCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zqplatform
