// How a connection waits for a lock that another connection, in this
// process or another, holds on a store file: the engine asks again after
// each pause until the lock is free or the time-out has passed.
//
// Most waits are short (a writer's commit), so the first looks come
// quickly, after pauses that double from 0.1 ms to about 3 ms; after that
// the wait looks every kLongestWait only. Every pause ends early when the
// store's write-ahead log changes, which every commit writes before it
// lets the lock go: the wait then looks at once and quickly again. A holder
// that rolls back or ends writes nothing, which the slow looks still find.
// So a session waiting out a long transaction costs next to no processor
// time and still goes on soon after the holder's commit. Every pause is
// drawn at random around its length, so that several waiters look at times
// of their own.
#ifndef ZQ_PLATFORM_COMMON_LOCKWAIT_H_
#define ZQ_PLATFORM_COMMON_LOCKWAIT_H_

#include <chrono>
#include <cstdint>
#include <string>

namespace zqplatform {

class LockWait {
 public:
  // The first pause and the longest one's middle.
  static constexpr std::chrono::microseconds kFirstPause{100};
  static constexpr std::chrono::microseconds kLongestPause{3200};
  // The pause after the quick looks, when a change of the log ends it.
  static constexpr std::chrono::milliseconds kLongestWait{50};

  explicit LockWait(int timeoutMs = 0) : timeoutMs_(timeoutMs < 0 ? 0 : timeoutMs) {}
  ~LockWait() { endWait(); }
  LockWait(const LockWait&) = delete;
  LockWait& operator=(const LockWait&) = delete;

  int timeoutMs() const { return timeoutMs_; }
  void setTimeoutMs(int milliseconds) { timeoutMs_ = milliseconds < 0 ? 0 : milliseconds; }
  // The store's write-ahead log, whose changes end a pause; without one (or
  // with a file that cannot be watched) every pause is at most
  // kLongestPause long.
  void setWatchedFile(std::string path) { watched_ = std::move(path); }

  // The engine's busy handler: tries is how often it has asked in this wait
  // (0 at its start). Pauses and answers true to ask again, or false once
  // the time-out has passed; no pause reaches past the time-out.
  bool again(int tries);
  // After the wait: lets go of what watches the log.
  void endWait();

  // The pause after looks quick looks, for a random draw: from half to one
  // and a half times kFirstPause doubled looks times, kLongestPause at most.
  static std::chrono::microseconds pause(int looks, uint32_t draw);

 private:
  // Sleeps until the log changes or the time is up; true on a change.
  bool sleepUntilChange(std::chrono::steady_clock::duration most);

  int timeoutMs_;
  std::string watched_;
  int watch_ = -1;  // the change notice's descriptor while a wait watches the log
  int looks_ = 0;   // quick looks since the wait began or the log last changed
  std::chrono::steady_clock::time_point start_;
};

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_LOCKWAIT_H_
