#include "platform/common/LockWait.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <random>
#include <thread>

namespace zqplatform {

namespace {

using Clock = std::chrono::steady_clock;

// The shared page's words: the turns let go of so far, and the connections
// sleeping until the next.
constexpr int kReleases = 0;
constexpr int kSleepers = 1;
constexpr off_t kPageBytes = 4096;

// Quick looks at the engine's lock before a wait sleeps for the end of a
// turn only: pauses of 0.1 to 3.2 ms, about 6 ms in all.
constexpr int kQuickLooks = 6;

std::atomic_ref<std::uint32_t> shared(std::uint32_t* word) { return std::atomic_ref<std::uint32_t>(*word); }

// The kernel's wait on a word of memory shared between processes: sleeps
// while *word is still `seen`, `most` at most.
void futexWait(std::uint32_t* word, std::uint32_t seen, Clock::duration most) {
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(most).count();
  const timespec time{static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
  ::syscall(SYS_futex, word, FUTEX_WAIT, seen, &time, nullptr, 0);
}

void futexWake(std::uint32_t* word, int count) { ::syscall(SYS_futex, word, FUTEX_WAKE, count, nullptr, nullptr, 0); }

}  // namespace

bool WriteTurn::open(const std::string& storePath) {
  close();
  struct stat store {};
  const mode_t mode = ::stat(storePath.c_str(), &store) == 0 ? (store.st_mode & 0666) : 0600;
  const std::string path = storePath + kFileSuffix;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  // Made now: with the store's permissions whatever the umask, so that
  // whoever may write the store may take turns.
  if (fd >= 0) {
    (void)::fchmod(fd, mode);
  } else if (errno == EEXIST) {
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  }
  if (fd < 0) return false;
  // The page is given its room first: a shared page of a file without room
  // behind it would end the process at its first write.
  struct stat file {};
  void* page = MAP_FAILED;
  if (::fstat(fd, &file) == 0 && (file.st_size >= kPageBytes || ::posix_fallocate(fd, 0, kPageBytes) == 0)) {
    page = ::mmap(nullptr, kPageBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (page == MAP_FAILED) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  page_ = page;
  return true;
}

void WriteTurn::close() {
  if (fd_ < 0) return;
  release();
  ::munmap(page_, kPageBytes);
  ::close(fd_);
  fd_ = -1;
  page_ = nullptr;
}

std::uint32_t WriteTurn::releases() const { return shared(word(kReleases)).load(); }

WriteTurn::Take WriteTurn::take(Clock::time_point deadline) {
  if (fd_ < 0) return Take::kUnusable;
  while (!held_) {
    // Read before the look: a release between the look and the sleep
    // changes it, and the sleep then ends at once.
    const std::uint32_t seen = releases();
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      break;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return Take::kUnusable;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return Take::kTimedOut;
    sleepOn(seen, std::min<Clock::duration>(deadline - now, kLongestSleep));
  }
  return Take::kTaken;
}

void WriteTurn::release() {
  if (!held_) return;
  held_ = false;
  ::flock(fd_, LOCK_UN);
  shared(word(kReleases)).fetch_add(1);
  // Every sleeper is woken, and the first to run takes the turn: a single
  // one woken could wait for a processor while the turn stays free, which
  // on a busy machine left it idle a large part of the time. A sleeper that
  // died is counted still and only costs the wake-up call.
  if (shared(word(kSleepers)).load() != 0) futexWake(word(kReleases), INT_MAX);
}

void WriteTurn::sleepOn(std::uint32_t seen, Clock::duration most) {
  // Counted before the sleep: a release that reads no sleeper has already
  // changed the count the sleep compares.
  shared(word(kSleepers)).fetch_add(1);
  futexWait(word(kReleases), seen, most);
  shared(word(kSleepers)).fetch_sub(1);
}

bool WriteTurn::sleepUntilRelease(Clock::duration most) {
  if (fd_ < 0) return false;
  const std::uint32_t seen = releases();
  sleepOn(seen, most);
  return releases() != seen;
}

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
