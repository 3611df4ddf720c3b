#include "platform/common/LockWait.h"

#include <poll.h>
#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <thread>

namespace zqplatform {

namespace {

// Quick looks before a wait sleeps only for a change of the log: pauses of
// 0.1 to 3.2 ms, about 6 ms in all.
constexpr int kQuickLooks = 6;

using Clock = std::chrono::steady_clock;

}  // namespace

std::chrono::microseconds LockWait::pause(int looks, uint32_t draw) {
  int64_t middle = kLongestPause.count();
  // Doubling stops before it could pass the longest pause.
  if (looks >= 0 && looks < 16) middle = std::min(middle, kFirstPause.count() << looks);
  // draw spread over [middle / 2, middle * 3 / 2)
  return std::chrono::microseconds(middle / 2 + draw % static_cast<uint32_t>(middle));
}

void LockWait::endWait() {
  if (watch_ >= 0) ::close(watch_);
  watch_ = -1;
}

bool LockWait::sleepUntilChange(Clock::duration most) {
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(most).count();
  const timespec time{static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
  pollfd change{watch_, POLLIN, 0};
  if (::ppoll(&change, 1, &time, nullptr) <= 0) return false;
  // Every notice waiting is read: one look answers them all.
  alignas(inotify_event) char notices[4096];
  bool watching = true;
  for (ssize_t got; (got = ::read(watch_, notices, sizeof notices)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* notice = reinterpret_cast<const inotify_event*>(notices + at);
      if ((notice->mask & IN_IGNORED) != 0) watching = false;  // the log went away or was replaced
      at += static_cast<ssize_t>(sizeof(inotify_event) + notice->len);
    }
  }
  if (!watching) endWait();
  return true;
}

bool LockWait::again(int tries) {
  const Clock::time_point now = Clock::now();
  if (tries == 0) {
    start_ = now;
    looks_ = 0;
  }
  const auto left = std::chrono::milliseconds(timeoutMs_) - (now - start_);
  if (left <= Clock::duration::zero()) {
    endWait();
    return false;
  }
  if (tries == 0) {
    endWait();  // notices of an earlier wait are not this one's
    if (!watched_.empty()) {
      watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      if (watch_ >= 0 && ::inotify_add_watch(watch_, watched_.c_str(), IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE) < 0) {
        endWait();
      }
      // A commit between the engine's look and the watch would go unseen:
      // one more look first.
      if (watch_ >= 0) return true;
    }
  }
  thread_local std::minstd_rand draws(static_cast<unsigned>(now.time_since_epoch().count()));
  // Without a watch on the log, every pause is a quick look's.
  Clock::duration nap = looks_ < kQuickLooks || watch_ < 0
                            ? Clock::duration(pause(looks_, static_cast<uint32_t>(draws())))
                            : Clock::duration(kLongestWait);
  nap = std::min<Clock::duration>(nap, left);
  ++looks_;
  if (watch_ < 0) {
    std::this_thread::sleep_for(nap);
  } else if (sleepUntilChange(nap)) {
    looks_ = 0;  // a commit: look at once, then quickly again
  }
  return true;
}

}  // namespace zqplatform
