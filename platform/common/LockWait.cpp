#include "platform/common/LockWait.h"

#include <algorithm>
#include <random>
#include <thread>

namespace zqplatform {

namespace {

using Clock = std::chrono::steady_clock;

// Quick looks at the engine's lock before a wait sleeps for the end of a
// turn only: pauses of 0.1 to 3.2 ms, about 6 ms in all.
constexpr int kQuickLooks = 6;

}  // namespace

std::chrono::microseconds LockWait::pause(int looks, uint32_t draw) {
  int64_t middle = kLongestPause.count();
  // Doubling stops before it could pass the longest pause.
  if (looks >= 0 && looks < 16) middle = std::min(middle, kFirstPause.count() << looks);
  // draw spread over [middle / 2, middle * 3 / 2)
  return std::chrono::microseconds(middle / 2 + draw % static_cast<uint32_t>(middle));
}

bool LockWait::takeTurn() {
  start_ = Clock::now();
  looks_ = 0;
  turnWaiting_ = true;
  if (turn_.take(start_ + std::chrono::milliseconds(timeoutMs_)) != WriteTurn::Take::kTimedOut) return true;
  turnWaiting_ = false;
  return false;
}

bool LockWait::again(int tries) {
  const Clock::time_point now = Clock::now();
  if (tries == 0) {
    if (!turnWaiting_) start_ = now;
    looks_ = 0;
  }
  const auto left = std::chrono::milliseconds(timeoutMs_) - (now - start_);
  if (left <= Clock::duration::zero()) {
    turnWaiting_ = false;
    return false;
  }
  thread_local std::minstd_rand draws(static_cast<unsigned>(now.time_since_epoch().count()));
  // Only the end of a turn can wake the wait, and only when another holds
  // the turn: otherwise every pause is a quick look's.
  const bool woken = turn_.isOpen() && !turn_.isHeld();
  Clock::duration nap = looks_ < kQuickLooks || !woken ? Clock::duration(pause(looks_, static_cast<uint32_t>(draws())))
                                                       : Clock::duration(kLongestWait);
  nap = std::min<Clock::duration>(nap, left);
  ++looks_;
  if (!woken) {
    std::this_thread::sleep_for(nap);
  } else if (turn_.sleepUntilRelease(nap)) {
    looks_ = 0;  // a turn ended: look at once, then quickly again
  }
  return true;
}

}  // namespace zqplatform
