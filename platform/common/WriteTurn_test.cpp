#include "platform/common/WriteTurn.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/LockWait.h"
#include "testsupport/HoldingProcess.h"
#include "testsupport/ScratchFolder.h"

namespace zqplatform {
namespace {

using Clock = std::chrono::steady_clock;

class WriteTurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    std::ofstream(store_) << "store";
  }

  // A child process that takes the store's turn through `turn` and lets it go when told.
  zqtest::HoldingProcess holdingTheTurn(WriteTurn& turn) {
    return zqtest::HoldingProcess(
        [&] {
          return turn.open(store_) && turn.take(Clock::now() + std::chrono::seconds(5)) == WriteTurn::Take::kTaken;
        },
        [&] {
          turn.release();
          return true;
        });
  }

  zqtest::ScratchFolder dir_{"zqturn"};
  std::string store_ = dir_ / "store.db";
};

TEST_F(WriteTurnTest, AWaiterTakesTheTurnWhenItsHolderLetsGoOrDiesAndTimesOutBefore) {
  struct Case {
    const char* how;
    bool dies;
  } cases[] = {{"let go", false}, {"killed", true}};
  for (const Case& c : cases) {
    WriteTurn held;
    zqtest::HoldingProcess holder = holdingTheTurn(held);
    ASSERT_TRUE(holder.holds()) << c.how;
    WriteTurn turn;
    ASSERT_TRUE(turn.open(store_));
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(turn.take(start + std::chrono::milliseconds(30)), WriteTurn::Take::kTimedOut) << c.how;
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30)) << c.how;
    EXPECT_FALSE(turn.isHeld());

    auto waiter = std::async(std::launch::async, [&] { return turn.take(Clock::now() + std::chrono::seconds(10)); });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout) << c.how;
    if (c.dies) {
      holder.kill();
    } else {
      EXPECT_TRUE(holder.letGo());
    }
    EXPECT_EQ(waiter.get(), WriteTurn::Take::kTaken) << c.how;
    EXPECT_TRUE(turn.isHeld());
    turn.release();
  }
}

// A release wakes one sleeper, and a looker may be the one to find a short
// turn left free: several waiters, one of which gives up while they sleep,
// all get the turn in turn, one at a time, each time before its
// time-out, with turns short enough for the looker to find and turns long
// enough to wake the next.
TEST_F(WriteTurnTest, SeveralWaitersAllGetTheTurnOneAtATimeAfterItsHolderLetsGo) {
  constexpr int kWaiters = 6;
  constexpr int kRounds = 3;
  for (const auto hold : {std::chrono::microseconds(0), 2 * WriteTurn::kLongTurn}) {
    WriteTurn held;
    zqtest::HoldingProcess holder = holdingTheTurn(held);
    ASSERT_TRUE(holder.holds());
    std::atomic<int> holders{0};
    std::atomic<bool> together{false};
    auto waiter = [&](std::chrono::steady_clock::duration patience, int rounds) {
      WriteTurn turn;
      if (!turn.open(store_)) return -1;
      int taken = 0;
      for (int round = 0; round < rounds; ++round) {
        if (turn.take(Clock::now() + patience) != WriteTurn::Take::kTaken) break;
        if (holders.fetch_add(1) != 0) together = true;
        std::this_thread::sleep_for(hold);
        holders.fetch_sub(1);
        turn.release();
        ++taken;
      }
      return taken;
    };
    // Gives up while the holder holds: perhaps as the looker.
    auto impatient = std::async(std::launch::async, waiter, std::chrono::milliseconds(30), 1);
    std::vector<std::future<int>> waiters;
    for (int i = 0; i < kWaiters; ++i) {
      waiters.push_back(std::async(std::launch::async, waiter, std::chrono::seconds(10), kRounds));
    }
    EXPECT_EQ(impatient.get(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // all asleep
    EXPECT_TRUE(holder.letGo());
    for (auto& each : waiters) EXPECT_EQ(each.get(), kRounds) << hold.count() << " us";
    EXPECT_FALSE(together);
  }
}

// A writer that takes turn after turn, each short but long beside the gaps
// between them, leaves a waiter no gap to find and wakes no one: once its
// run has lasted kLongestRun, its next take wakes the waiter and waits
// behind it. So the waiter, asleep while the writer's run began, has its
// turn within a few of the writer's turns, and the writer goes on after it
// (a looker finding a gap of a fraction of a microsecond between turns of
// a fifth of a millisecond would wait hundreds of them).
TEST_F(WriteTurnTest, AWriterPassesItsRunOfTurnsToAWaiterAndGoesOnAfterIt) {
  constexpr auto kTurn = std::chrono::microseconds(200);
  static_assert(kTurn < WriteTurn::kLongTurn);
  constexpr int kFewTurns = 50;
  constexpr int kMostTurns = 300;
  WriteTurn writer, waiter;
  ASSERT_TRUE(writer.open(store_));
  ASSERT_TRUE(waiter.open(store_));
  ASSERT_EQ(writer.take(Clock::now()), WriteTurn::Take::kTaken);
  std::atomic<int> turns{0};
  auto waited = std::async(std::launch::async, [&] {
    const WriteTurn::Take taken = waiter.take(Clock::now() + std::chrono::seconds(10));
    const int before = turns.load();
    waiter.release();
    return taken == WriteTurn::Take::kTaken ? before : -1;
  });
  std::this_thread::sleep_for(20 * WriteTurn::kLongestRun);  // the waiter asleep
  while (turns < kMostTurns && waited.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    writer.release();
    ASSERT_EQ(writer.take(Clock::now() + std::chrono::seconds(10)), WriteTurn::Take::kTaken);
    ++turns;
    std::this_thread::sleep_for(kTurn);
  }
  writer.release();
  const int before = waited.get();
  EXPECT_GE(before, 0) << "the waiter did not get the turn";
  EXPECT_LT(before, kFewTurns);
}

// The shared page's counts of turns ended and of names given are 32-bit
// words that run on across their width, and its looker and holder may be
// connections long gone. A turn file with those counts at their last value
// and such a looker and holder hands the turn over as a fresh one does: to
// the waiter once the holder lets go, and to a connection waiting for the
// next release.
TEST_F(WriteTurnTest, CountsAtTheEndOfTheirWidthRunOnAcrossIt) {
  std::vector<char> file(WriteTurnPage::kBytes, 0);
  WriteTurnPage page{};
  page.turnEnds = page.releases = page.looker = page.names = UINT32_MAX;
  page.holder = 77;
  std::memcpy(file.data(), &page, sizeof page);
  std::ofstream(store_ + WriteTurn::kFileSuffix, std::ios::binary)
      .write(file.data(), static_cast<std::streamsize>(file.size()));
  WriteTurn held;
  zqtest::HoldingProcess holder = holdingTheTurn(held);
  ASSERT_TRUE(holder.holds());
  WriteTurn turn;
  WriteTurn watcher;
  ASSERT_TRUE(turn.open(store_));
  ASSERT_TRUE(watcher.open(store_));
  auto taker = std::async(std::launch::async, [&] { return turn.take(Clock::now() + std::chrono::seconds(10)); });
  auto watching = std::async(std::launch::async, [&] { return watcher.sleepUntilRelease(std::chrono::seconds(10)); });
  EXPECT_EQ(taker.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  EXPECT_TRUE(holder.letGo());
  EXPECT_EQ(taker.get(), WriteTurn::Take::kTaken);
  EXPECT_TRUE(watching.get());
  turn.release();
}

TEST_F(WriteTurnTest, TheTurnFileIsMadeBesideTheStoreWithTheStoresPermissions) {
  ASSERT_EQ(chmod(store_.c_str(), 0640), 0);
  const mode_t before = umask(077);
  WriteTurn turn;
  const bool opened = turn.open(store_);
  umask(before);
  ASSERT_TRUE(opened);
  struct stat file {};
  ASSERT_EQ(stat((store_ + WriteTurn::kFileSuffix).c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 0777, 0640u);
  // Turns of one store meet in one file, in one process too: a waiter
  // that sleeps through a turn and asks whether its holder lives is told
  // so by the holder's own lock, not by its own process's.
  WriteTurn other;
  ASSERT_TRUE(other.open(store_));
  ASSERT_EQ(turn.take(Clock::now()), WriteTurn::Take::kTaken);
  EXPECT_EQ(other.take(Clock::now() + 2 * WriteTurn::kLongestSleep), WriteTurn::Take::kTimedOut);
  turn.close();
  EXPECT_EQ(other.take(Clock::now()), WriteTurn::Take::kTaken);
}

TEST_F(WriteTurnTest, WithoutATurnFileAWriterGoesOnAtOnce) {
  LockWait wait(1000);
  EXPECT_FALSE(wait.openTurns(dir_ / "missing/store.db"));
  EXPECT_TRUE(wait.takeTurn());
  EXPECT_FALSE(wait.holdsTurn());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

}  // namespace
}  // namespace zqplatform
