// ThreadSlot: one value per calling thread. The libraries start no threads
// and run on their caller's, so a slot holds one plain value; creating and
// setting it cannot fail.
#ifndef ZQ_RULES_INCLUDE_THREADSLOT_H_
#define ZQ_RULES_INCLUDE_THREADSLOT_H_

template <typename T>
class ThreadSlot {
 public:
  int create() { return 1; }
  void destroy() { value_ = T(); }
  int set(T value) {
    value_ = value;
    return 1;
  }
  T get() const { return value_; }

 private:
  T value_ = T();
};

#endif  // ZQ_RULES_INCLUDE_THREADSLOT_H_
