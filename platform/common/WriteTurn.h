// The writers of a store take turns by a page of memory shared through a
// file beside the store: a connection takes the turn before it begins its
// write transaction and lets it go once the transaction has ended, with no
// call to the kernel when no one waits. Connections waiting for the turn
// sleep in the kernel. A release wakes one of them, since only one can
// have the turn (two after a long turn, in case the first is slow to run).
// One waiter at a time, the looker, also looks on its own: a millisecond
// after a turn ended, ever less often while no turn ends. A writer that
// lets the turn go and takes it again at once, as a producer committing
// each message does, then pays no wake-up for each of its short turns:
// while the looker is at work only a long turn wakes a sleeper, and the
// looker takes the turn in a gap between the short ones, after a run of
// them (kFirstLook says why). That run is kLongestRun at the longest while
// others wait: where processors are short, a writer that keeps taking the
// turn uses up its share and is taken off its processor in the middle of a
// turn, while the others sleep and could not use theirs. A turn whose
// holder dies, however it dies, is known by the lock of the operating
// system that every connection keeps for its life, which the kernel lets
// go of with the process: the looker finds that within kLongestLook, any
// waiter within kLongestSleep, and takes the turn.
#ifndef ZQ_PLATFORM_COMMON_WRITETURN_H_
#define ZQ_PLATFORM_COMMON_WRITETURN_H_

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace zqplatform {

// The shared page of a store's turn file, as every process that takes the
// store's turns reads and writes it (only its first words are used; the
// rest of the page is room). Each word is read and written whole, as an
// atomic word. The turns let go of so far are counted twice, each count
// the word its own sleepers sleep on: those waiting to take the turn, of
// whom a release wakes one, and those waiting for any turn to end
// (WriteTurn::sleepUntilRelease), whom it wakes all. Names are given to
// open turns in order, 0 being none. The counts run on across their width.
struct WriteTurnPage {
  static constexpr std::size_t kBytes = 4096;

  std::uint32_t turnEnds;  // turns let go of, slept on by takers
  std::uint32_t takers;    // connections asleep until the next turn ends, to take it
  std::uint32_t releases;  // turns let go of, slept on by watchers
  std::uint32_t watchers;  // connections asleep until any turn ends
  std::uint32_t looker;    // the name of the waiter that looks on its own, 0 for none
  std::uint32_t nextLook;  // when the looker looks next, in the steady clock's microseconds (wrapping)
  std::uint32_t names;     // the names given out so far
  std::uint32_t holder;    // the name of the turn's holder, 0 for none
};
static_assert(sizeof(WriteTurnPage) <= WriteTurnPage::kBytes);

// A store's write turn: the page above in the file path + kFileSuffix
// (made beside the store when missing, with the store's permissions),
// shared by every process that opens it. Each open turn keeps a lock of
// the operating system on a byte of that file past the page, given by its
// name, from open to close: the holder's lock tells a waiter whether the
// holder still lives.
//
// That lock belongs to the open file, not to a thread: a turn may be taken
// in one thread and let go of in another. A process that forks while it
// holds a turn holds it in the child as well.
class WriteTurn {
 public:
  static constexpr const char* kFileSuffix = "-lock";

  WriteTurn() = default;
  ~WriteTurn() { close(); }
  WriteTurn(const WriteTurn&) = delete;
  WriteTurn& operator=(const WriteTurn&) = delete;

  // Opens the turn file of the store at storePath; false when it cannot be
  // opened, made, given its room (a full disk) or locked: writers then meet
  // at the engine's lock alone.
  bool open(const std::string& storePath);
  bool isOpen() const { return fd_ >= 0; }
  void close();

  enum class Take { kTaken, kTimedOut, kUnusable };
  // Takes the turn, sleeping until its holder lets it go or dies, or until
  // `deadline`. kUnusable when the turn file is not open (the caller then
  // goes on without a turn).
  Take take(std::chrono::steady_clock::time_point deadline);
  bool isHeld() const { return held_; }
  // Lets the turn go and, unless the looker will find it, wakes one of the
  // connections waiting to take it; wakes all those waiting in
  // sleepUntilRelease.
  void release();

  // The longest sleep for a turn or a release: how late at the latest a
  // sleeper finds a turn whose holder died without letting it go, since a
  // sleep that sees no turn end asks whether the holder still lives.
  static constexpr std::chrono::milliseconds kLongestSleep{50};
  // The looker's pauses: the first after a turn ended, doubled at each look
  // that finds no turn ended since the last, up to the longest, which is
  // how late at the latest it finds a turn whose holder died. The first is
  // long beside a short turn on purpose: a connection that takes the turn
  // after another's writes first reads again every page of the store that
  // it had kept, which costs more than a short turn itself, so a writer
  // committing message after message is left a run of turns before the
  // looker comes to take one.
  static constexpr std::chrono::microseconds kFirstLook{1000};
  static constexpr std::chrono::microseconds kLongestLook{25600};
  // A turn held this long wakes two sleepers at its release even while a
  // looker is at work, and any turn wakes one when the looker's next look
  // is further off than its first pause: beside such a turn or pause the
  // wake-up costs little, and it hands the turn over at once.
  static constexpr std::chrono::microseconds kLongTurn{400};
  // A looker this late for its next look is taken to be gone (killed, or
  // kept off the processor): a release then wakes a sleeper, which may
  // become the looker in its place.
  static constexpr std::chrono::microseconds kLookerGone{5000};
  // The longest run of turns a connection takes one after another while
  // others wait: past it, its next take wakes one of them and waits
  // behind it.
  static constexpr std::chrono::microseconds kLongestRun{2000};

  // Sleeps until another turn ends or `most` passes; true when a turn ended.
  bool sleepUntilRelease(std::chrono::steady_clock::duration most);

 private:
  using Word = std::uint32_t WriteTurnPage::*;
  // Sleeps, counted in the word `sleepers`, while the count of releases in
  // the word `ends` is still `seen`, `most` at most.
  void sleepOn(Word ends, Word sleepers, std::uint32_t seen, std::chrono::steady_clock::duration most);
  // True when this waiter is the looker: it was, or there was none at work
  // and it has become the looker. Notes when it looks next, `pause` on.
  bool looks(std::chrono::steady_clock::time_point now, std::chrono::steady_clock::duration pause);
  void stopLooking();
  // Microseconds from `now` to the looker's next look, negative when late.
  std::int64_t untilNextLook(std::chrono::steady_clock::time_point now) const;
  bool lookerAtWork(std::chrono::steady_clock::time_point now) const;
  // Keeps this turn's life lock under a fresh name; false when the file
  // refuses the lock.
  bool lockName();
  // True when no open turn keeps the life lock of `name`.
  bool gone(std::uint32_t name) const;

  int fd_ = -1;
  WriteTurnPage* page_ = nullptr;
  bool held_ = false;
  std::uint32_t name_ = 0;  // this turn's name among the waiters of the file, never 0
  std::chrono::steady_clock::time_point takenAt_;
  // The page's count of turn ends just after this connection's last
  // release, and when its run of turns (no other taken in between) began.
  std::optional<std::uint32_t> ownEnd_;
  std::chrono::steady_clock::time_point runStart_;
};

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_WRITETURN_H_
