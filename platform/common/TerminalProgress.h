// How far a long command of an admin program is, on one line of a terminal
// that each step rewrites. Nothing is written where the stream is no
// terminal (a script's log gets no control characters), nor for work that
// ends within quietFor: a quick command says no more than it did.
#ifndef ZQ_PLATFORM_COMMON_TERMINALPROGRESS_H_
#define ZQ_PLATFORM_COMMON_TERMINALPROGRESS_H_

#include <chrono>
#include <cstdint>
#include <string>

namespace zqplatform {

class TerminalProgress {
 public:
  static constexpr std::chrono::milliseconds kQuietFor{2000};

  // what names the work and what is counted ("create-queue ORDERS: slots").
  TerminalProgress(int fd, std::string what, std::chrono::milliseconds quietFor = kQuietFor);
  ~TerminalProgress();  // ends the line, when one was shown
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  // done of total: "create-queue ORDERS: slots 30000 of 100000 (30%)".
  void show(std::int64_t done, std::int64_t total);

 private:
  int fd_;
  bool terminal_;
  bool shown_ = false;
  std::string what_;
  std::chrono::steady_clock::time_point quietUntil_;
};

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_TERMINALPROGRESS_H_
