#ifndef ZQ_TOOLS_THREAD_ZQMUTEXLOCKER_H_
#define ZQ_TOOLS_THREAD_ZQMUTEXLOCKER_H_

#include "tools/thread/ZQMutex.h"

// Holds a mutex locked for the locker's scope. A missing or unusable
// mutex is a broken precondition and ends the process.
class ZQMutexLocker {
 public:
  explicit ZQMutexLocker(ZQMutex* mutex);
  ~ZQMutexLocker();

  ZQMutexLocker(const ZQMutexLocker&) = delete;
  ZQMutexLocker& operator=(const ZQMutexLocker&) = delete;

  // Unlocks the mutex when this locker holds it.
  void unlock();
  int locked() const { return locked_; }
  int error() const { return error_; }

 private:
  ZQMutex* mutex_;  // not owned
  int locked_;
  int error_;  // last result of the mutex's lock or unlock
};

#endif  // ZQ_TOOLS_THREAD_ZQMUTEXLOCKER_H_
