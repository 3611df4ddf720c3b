#include "platform/common/TerminalProgress.h"

#include <unistd.h>

namespace zqplatform {

namespace {

void writeAll(int fd, const std::string& text) {
  for (size_t written = 0; written < text.size();) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) return;  // progress is no reason to fail the work
    written += static_cast<size_t>(n);
  }
}

}  // namespace

TerminalProgress::TerminalProgress(int fd, std::string what, std::chrono::milliseconds quietFor)
    : fd_(fd),
      terminal_(::isatty(fd) == 1),
      what_(std::move(what)),
      quietUntil_(std::chrono::steady_clock::now() + quietFor) {}

TerminalProgress::~TerminalProgress() {
  if (shown_) writeAll(fd_, "\n");
}

void TerminalProgress::show(std::int64_t done, std::int64_t total) {
  if (!terminal_ || std::chrono::steady_clock::now() < quietUntil_) return;
  const std::int64_t percent = total > 0 ? done * 100 / total : 100;
  // The carriage return, and the line's end cleared, overwrite the last step.
  writeAll(fd_, "\r" + what_ + " " + std::to_string(done) + " of " + std::to_string(total) + " (" +
                    std::to_string(percent) + "%)\x1b[K");
  shown_ = true;
}

}  // namespace zqplatform
