#include "platform/common/WriteTurn.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>

namespace zqplatform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr off_t kPageBytes = WriteTurnPage::kBytes;

// The byte of the turn file whose lock the open turn named `name` keeps:
// past the page, one per name.
struct flock lifeByte(std::uint32_t name) {
  struct flock byte {};
  byte.l_type = F_WRLCK;
  byte.l_whence = SEEK_SET;
  byte.l_start = kPageBytes + static_cast<off_t>(name);
  byte.l_len = 1;
  return byte;
}

std::atomic_ref<std::uint32_t> shared(std::uint32_t* word) { return std::atomic_ref<std::uint32_t>(*word); }

// The steady clock in microseconds, the same in every process of the
// machine. It wraps every 71 minutes: only differences are read, and only
// of times less than half of that apart.
std::uint32_t microseconds(Clock::time_point time) {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count());
}

// How far `time` lies after `now`, both microseconds(): negative when past.
std::int64_t after(std::uint32_t time, std::uint32_t now) { return static_cast<std::int32_t>(time - now); }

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
  page_ = static_cast<WriteTurnPage*>(page);
  if (lockName()) return true;
  close();
  return false;
}

bool WriteTurn::lockName() {
  // A name is taken again only once the count of names has gone round its
  // width; one whose earlier owner is still open is passed over.
  for (;;) {
    name_ = shared(&page_->names).fetch_add(1) + 1;
    if (name_ == 0) continue;
    struct flock byte = lifeByte(name_);
    if (::fcntl(fd_, F_OFD_SETLK, &byte) == 0) return true;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
  }
}

bool WriteTurn::gone(std::uint32_t name) const {
  struct flock byte = lifeByte(name);
  return ::fcntl(fd_, F_OFD_GETLK, &byte) == 0 && byte.l_type == F_UNLCK;
}

void WriteTurn::close() {
  if (fd_ < 0) return;
  release();
  ::munmap(page_, kPageBytes);
  ::close(fd_);  // lets go of the life lock
  fd_ = -1;
  page_ = nullptr;
}

WriteTurn::Take WriteTurn::take(Clock::time_point deadline) {
  if (fd_ < 0) return Take::kUnusable;
  Take taken = Take::kTaken;
  std::uint32_t lastSeen = shared(&page_->turnEnds).load();
  // This connection's run of turns, which no other took in between, has
  // lasted kLongestRun while others sleep waiting: it wakes one of them and
  // waits behind it, unless it has no time to wait (a caller that only
  // tries keeps its run).
  const Clock::time_point start = Clock::now();
  const bool running = ownEnd_ && lastSeen == *ownEnd_;
  bool passOn = running && start - runStart_ >= kLongestRun && deadline - start >= kLongestSleep &&
                shared(&page_->takers).load() != 0;
  if (passOn) futexWake(&page_->turnEnds, 1);
  Clock::duration look = kFirstLook / 2;
  bool slept = false;
  while (!held_) {
    // Read before the look: a release between the look and the sleep
    // changes it, and the sleep then ends at once.
    const std::uint32_t seen = shared(&page_->turnEnds).load();
    std::uint32_t holder = shared(&page_->holder).load();
    // A holder that has let no turn go through a whole sleep may have died
    // holding it; asking costs a call to the kernel, so only then. A gone
    // holder cannot let go of its turn later: taking it over is safe.
    const bool free = !passOn && (holder == 0 || (slept && seen == lastSeen && gone(holder)));
    if (free && shared(&page_->holder).compare_exchange_strong(holder, name_)) {
      held_ = true;
      takenAt_ = Clock::now();
      if (!ownEnd_ || seen != *ownEnd_) runStart_ = takenAt_;
      break;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      taken = Take::kTimedOut;
      break;
    }
    // Turns changing hands may leave a gap soon; one holder keeping its
    // turn will likely keep it a while yet.
    look = seen != lastSeen ? Clock::duration(kFirstLook) : std::min<Clock::duration>(look * 2, kLongestLook);
    lastSeen = seen;
    const Clock::duration sleep = looks(now, look) ? look : Clock::duration(kLongestSleep);
    sleepOn(&WriteTurnPage::turnEnds, &WriteTurnPage::takers, seen, std::min<Clock::duration>(deadline - now, sleep));
    slept = true;
    passOn = false;
  }
  // The looker that leaves, with the turn or without, leaves no looker: the
  // next release wakes a sleeper.
  stopLooking();
  return taken;
}

bool WriteTurn::looks(Clock::time_point now, Clock::duration pause) {
  std::uint32_t looker = shared(&page_->looker).load();
  if (looker != name_ && (lookerAtWork(now) || !shared(&page_->looker).compare_exchange_strong(looker, name_)))
    return false;
  shared(&page_->nextLook).store(microseconds(now + pause));
  return true;
}

void WriteTurn::stopLooking() {
  std::uint32_t self = name_;
  shared(&page_->looker).compare_exchange_strong(self, 0);
}

std::int64_t WriteTurn::untilNextLook(Clock::time_point now) const {
  return after(shared(&page_->nextLook).load(), microseconds(now));
}

bool WriteTurn::lookerAtWork(Clock::time_point now) const {
  return shared(&page_->looker).load() != 0 && untilNextLook(now) > -kLookerGone.count();
}

void WriteTurn::release() {
  if (!held_) return;
  held_ = false;
  const Clock::time_point now = Clock::now();
  std::uint32_t self = name_;
  shared(&page_->holder).compare_exchange_strong(self, 0);
  ownEnd_ = shared(&page_->turnEnds).fetch_add(1) + 1;
  shared(&page_->releases).fetch_add(1);
  // One waiter to take the turn is woken, as only one can have it: waking
  // them all cost each of the others a look and a sleep again for every
  // turn, more processor time than the turns themselves with eight. None is
  // woken for a short turn while the looker is at work and looks again
  // soon: the holder may take the turn again at once, as a producer does,
  // and the waiter woken would then only look and sleep, a wake-up paid for
  // every message; the looker finds a turn left free within kFirstLook. A
  // long turn wakes two, so that one kept off the processor a while does
  // not leave the turn free until the looker's next look. A waiter woken
  // looks before it gives up, so a turn it does not get is another's, whose
  // release goes on the same way.
  if (shared(&page_->takers).load() != 0) {
    const bool longTurn = now - takenAt_ >= kLongTurn;
    if (longTurn) {
      futexWake(&page_->turnEnds, 2);
    } else if (!lookerAtWork(now) || untilNextLook(now) > kFirstLook.count()) {
      futexWake(&page_->turnEnds, 1);
    }
  }
  if (shared(&page_->watchers).load() != 0) futexWake(&page_->releases, INT_MAX);
}

void WriteTurn::sleepOn(Word ends, Word sleepers, std::uint32_t seen, Clock::duration most) {
  // Counted before the sleep: a release that reads no sleeper has already
  // changed the count the sleep compares.
  shared(&(page_->*sleepers)).fetch_add(1);
  futexWait(&(page_->*ends), seen, most);
  shared(&(page_->*sleepers)).fetch_sub(1);
}

bool WriteTurn::sleepUntilRelease(Clock::duration most) {
  if (fd_ < 0) return false;
  const std::uint32_t seen = shared(&page_->releases).load();
  sleepOn(&WriteTurnPage::releases, &WriteTurnPage::watchers, seen, most);
  return shared(&page_->releases).load() != seen;
}

}  // namespace zqplatform
