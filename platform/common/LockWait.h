// How a connection waits for the write lock that another connection, in
// this process or another, holds on a store file.
//
// The writers of a store take turns (WriteTurn) by a word of memory shared
// through a file beside the store: a connection takes the turn before it
// begins its write transaction and lets it go once the transaction has
// ended, with no call to the kernel when no one waits. Connections waiting
// for the turn sleep in the kernel. A release wakes one of them, since only
// one can have the turn (two after a long turn, in case the first is slow
// to run). One waiter at a time, the looker, also looks on its own: a
// millisecond after a turn ended, ever less often while no turn ends. A
// writer that lets the turn go and takes it again at once, as a producer
// committing each message does, then pays no wake-up for each of its short
// turns: while the looker is at work only a long turn wakes a sleeper, and
// the looker takes the turn in a gap between the short ones, after a run
// of them (kFirstLook says why). A turn whose holder dies, however
// it dies, is known by the lock of the operating system that every
// connection keeps for its life, which the kernel lets go of with the
// process: the looker finds that within kLongestLook, any waiter within
// kLongestWait, and takes the turn.
//
// Writers that do not take turns (an admin program, a statement that
// writes inside a transaction that began reading) meet the engine's own
// lock instead; the engine then asks LockWait::again, which sleeps until
// the next turn ends or a pause passes: pauses that double from 0.1 ms to
// about 3 ms, then kLongestWait when turns wake it. Every pause is drawn
// at random around its length, so that several waiters look at times of
// their own.
#ifndef ZQ_PLATFORM_COMMON_LOCKWAIT_H_
#define ZQ_PLATFORM_COMMON_LOCKWAIT_H_

#include <chrono>
#include <cstdint>
#include <string>

namespace zqplatform {

// A store's write turn: in the file path + kFileSuffix (made beside the
// store when missing, with the store's permissions), shared by every process
// that opens it, the name of the connection holding the turn, the counts of
// the turns let go of and of the connections sleeping until the next, and
// the looker. Each open turn keeps a lock of the operating system on a byte
// of that file given by its name, from open to close: the holder's lock
// tells a waiter whether the holder still lives.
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

  // Sleeps until another turn ends or `most` passes; true when a turn ended.
  bool sleepUntilRelease(std::chrono::steady_clock::duration most);

 private:
  // A word of the shared page.
  std::uint32_t* word(int index) const { return static_cast<std::uint32_t*>(page_) + index; }
  // Sleeps, counted in the word `sleepers`, while the count of releases in
  // the word `ends` is still `seen`, `most` at most.
  void sleepOn(int ends, int sleepers, std::uint32_t seen, std::chrono::steady_clock::duration most);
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
  void* page_ = nullptr;
  bool held_ = false;
  std::uint32_t name_ = 0;  // this turn's name among the waiters of the file, never 0
  std::chrono::steady_clock::time_point takenAt_;
};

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
