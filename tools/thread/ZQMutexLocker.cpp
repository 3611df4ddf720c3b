#include "tools/thread/ZQMutexLocker.h"

#include "tools/error/ZQPreconditionStop.h"

// Stops the process when a condition of the locker does not hold.
static void check(bool holds, int category, const char* expression, int line) {
  if (holds) return;
  ZQAssertionViolation violation("ZQMutexLocker::ZQMutexLocker", nullptr, 0);
  zqStopOnViolation(violation, category, expression, __FILE__, line);
}

ZQMutexLocker::ZQMutexLocker(ZQMutex* mutex) : mutex_(mutex) {
  // A null mutex is refused like an unusable one rather than dereferenced.
  check(mutex_ != nullptr && mutex_->isValid(), ZQAssertionViolation::kPrecondition, "mutex->isValid()", __LINE__);
  error_ = mutex_->lock();
  locked_ = error_ == 0;
  check((error_ == 0) == (locked() != 0), ZQAssertionViolation::kPostcondition, "(error_ == 0) == locked()", __LINE__);
}

ZQMutexLocker::~ZQMutexLocker() { unlock(); }

void ZQMutexLocker::unlock() {
  if (!locked_) return;
  error_ = mutex_->unlock();
  // Once released the mutex is not released again by the destructor.
  if (error_ == 0) locked_ = 0;
}
