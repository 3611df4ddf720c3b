// How a connection waits for the write lock that another connection, in
// this process or another, holds on a store file: first for the store's
// write turn (WriteTurn.h), which every writer of the store takes before it
// begins its write transaction.
//
// Writers that do not take turns (a statement that writes inside a
// transaction that began reading) meet the engine's own lock instead; the
// engine then asks LockWait::again, which sleeps until the next turn ends
// or a pause passes: pauses that double from 0.1 ms to about 3 ms, then
// kLongestWait when turns wake it. Every pause is drawn at random around
// its length, so that several waiters look at times of their own.
#ifndef ZQ_PLATFORM_COMMON_LOCKWAIT_H_
#define ZQ_PLATFORM_COMMON_LOCKWAIT_H_

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/common/WriteTurn.h"

namespace zqplatform {

class LockWait {
 public:
  // The first pause and the longest one's middle.
  static constexpr std::chrono::microseconds kFirstPause{100};
  static constexpr std::chrono::microseconds kLongestPause{3200};
  // The longest sleep while the ends of turns wake the waiter: how late a
  // waiter at the latest finds a turn or lock whose holder died.
  static constexpr std::chrono::milliseconds kLongestWait = WriteTurn::kLongestSleep;

  explicit LockWait(int timeoutMs = 0) : timeoutMs_(timeoutMs < 0 ? 0 : timeoutMs) {}
  LockWait(const LockWait&) = delete;
  LockWait& operator=(const LockWait&) = delete;

  int timeoutMs() const { return timeoutMs_; }
  void setTimeoutMs(int milliseconds) { timeoutMs_ = milliseconds < 0 ? 0 : milliseconds; }
  // Takes part in the turns of the store at storePath (WriteTurn::open).
  bool openTurns(const std::string& storePath) { return turn_.open(storePath); }

  // Before a write transaction begins: takes the store's turn, waiting up
  // to the time-out; false once it has passed. The wait goes on in again()
  // while the engine's lock is still held by a writer outside the turns,
  // within the same time-out, until endWait(). True at once without turns.
  bool takeTurn();
  // After the write transaction has ended, however it ended: lets the
  // turn go, waking the next writer. Nothing when the turn is not held.
  void releaseTurn() { turn_.release(); }
  bool holdsTurn() const { return turn_.isHeld(); }

  // The engine's busy handler: tries is how often it has asked in this wait
  // (0 at its start). Pauses and answers true to ask again, or false once
  // the time-out has passed; no pause reaches past the time-out.
  bool again(int tries);
  // After the wait that takeTurn began.
  void endWait() { turnWaiting_ = false; }
  // again() in the form of the engine's busy handler, whose argument is the
  // LockWait.
  static int busyHandler(void* lockWait, int tries) { return static_cast<LockWait*>(lockWait)->again(tries) ? 1 : 0; }

  // The pause after looks quick looks, for a random draw: from half to one
  // and a half times kFirstPause doubled looks times, kLongestPause at most.
  static std::chrono::microseconds pause(int looks, uint32_t draw);

 private:
  WriteTurn turn_;
  int timeoutMs_;
  bool turnWaiting_ = false;  // takeTurn began the wait that again() goes on with
  int looks_ = 0;             // looks at the engine's lock since the wait began or a turn last ended
  std::chrono::steady_clock::time_point start_;
};

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_LOCKWAIT_H_
