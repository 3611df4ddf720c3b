#ifndef ZQ_TOOLS_THREAD_ZQMUTEX_H_
#define ZQ_TOOLS_THREAD_ZQMUTEX_H_

// The lock interface that shared objects are written against. Every
// operation returns 0 on success.
class ZQMutex {
 public:
  virtual ~ZQMutex() = default;

  virtual int error() = 0;  // 0 when the mutex is usable
  virtual int lock() = 0;
  virtual int trylock(int wait) = 0;
  virtual int unlock() = 0;

  bool isValid() { return error() == 0; }
};

#endif  // ZQ_TOOLS_THREAD_ZQMUTEX_H_
