#include "testsupport/PipeWithoutWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace zqtest {

namespace {

constexpr auto kGrace = std::chrono::seconds(5);
constexpr auto kTick = std::chrono::milliseconds(50);

}  // namespace

PipeWithoutWriter::PipeWithoutWriter(std::string path) : path_(std::move(path)) {
  made_ = ::mkfifo(path_.c_str(), 0644) == 0;
  if (!made_) return;
  helper_ = std::thread([this] {
    const auto start = std::chrono::steady_clock::now();
    while (!done_) {
      std::this_thread::sleep_for(kTick);
      if (std::chrono::steady_clock::now() - start < kGrace) continue;
      // Opened for writing without waiting, the pipe has a writer only
      // while a reader holds it open: one waiting in its open is let go.
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      waited_ = true;
      ::close(fd);
    }
  });
}

PipeWithoutWriter::~PipeWithoutWriter() {
  done_ = true;
  if (helper_.joinable()) helper_.join();
  if (made_) ::unlink(path_.c_str());
}

}  // namespace zqtest
