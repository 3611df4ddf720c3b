/*
 * Exercises the scope lock with a mutex that always succeeds and with one that counts its calls,
 * checking when the lock is released and that a broken precondition ends the process.
 */
#include "tools/thread/ZQMutexLocker.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tools/thread/ZQDummyMutex.h"

namespace {

// Counts the calls it gets; its results are set by the test.
class CountingMutex : public ZQMutex {
 public:
  int error() override { return errorResult; }
  int lock() override {
    ++locks;
    return lockResult;
  }
  int trylock(int) override { return 0; }
  int unlock() override {
    ++unlocks;
    return 0;
  }

  int errorResult = 0;
  int lockResult = 0;
  int locks = 0;
  int unlocks = 0;
};

TEST(ZQMutexLocker, DummyMutexIsAlwaysLocked) {
  ZQDummyMutex mutex;
  EXPECT_TRUE(mutex.isValid());
  ZQMutexLocker locker(&mutex);
  EXPECT_EQ(1, locker.locked());
  EXPECT_EQ(0, locker.error());
}

TEST(ZQMutexLocker, UnlocksOnceForItsScope) {
  CountingMutex mutex;
  {
    ZQMutexLocker locker(&mutex);
    EXPECT_EQ(1, mutex.locks);
    EXPECT_EQ(0, mutex.unlocks);
  }
  EXPECT_EQ(1, mutex.unlocks);

  {
    // The counters carry over from the first scope, so this one should raise unlocks from 1 to 2,
    // through the explicit call.
    ZQMutexLocker locker(&mutex);
    locker.unlock();
    EXPECT_EQ(0, locker.locked());
  }
  EXPECT_EQ(2, mutex.unlocks);  // not released again by the destructor
}

TEST(ZQMutexLocker, FailedLockIsNotHeld) {
  CountingMutex mutex;
  // A non-zero result means the lock failed: the locker keeps the 5 as its error and its
  // destructor makes no unlock call.
  mutex.lockResult = 5;
  {
    ZQMutexLocker locker(&mutex);
    EXPECT_EQ(0, locker.locked());
    EXPECT_EQ(5, locker.error());
  }
  EXPECT_EQ(0, mutex.unlocks);
}

TEST(ZQMutexLockerDeathTest, UnusableOrMissingMutexStopsTheProcess) {
  setenv("ZQ_ALERT", "OFF", 1);
  // The directory and the line number are matched by patterns because they change with the build
  // and with edits to the locker.
  const char* expected =
      "^\\[PRECONDITION, mutex->isValid\\(\\)\\]\nError class: "
      "ZQAssertionViolation, Procedure: ZQMutexLocker::ZQMutexLocker, File: "
      ".*ZQMutexLocker.cpp, Line: [0-9]+\n$";
  CountingMutex broken;
  broken.errorResult = 1;
  EXPECT_EXIT(ZQMutexLocker locker(&broken), testing::ExitedWithCode(255), expected);
  // The locker tests for null before it calls isValid(), so a missing mutex gives the same message
  // as an unusable one.
  EXPECT_EXIT(ZQMutexLocker locker(nullptr), testing::ExitedWithCode(255), expected);
  unsetenv("ZQ_ALERT");
}

}  // namespace
