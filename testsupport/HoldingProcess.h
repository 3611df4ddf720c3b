// A child process that takes hold of something processes share (a lock, a
// write transaction) and keeps it until the test tells it to let go or
// kills it, for tests of what another process sees meanwhile. After it let
// go the child stays alive until the test ends it, so that what frees the
// other side can only be the letting go, not the child's end.
#ifndef ZQ_TESTSUPPORT_HOLDINGPROCESS_H_
#define ZQ_TESTSUPPORT_HOLDINGPROCESS_H_

#include <sys/types.h>

#include <functional>

namespace zqtest {

class HoldingProcess {
 public:
  // take and letGo run in the child, each answering whether it succeeded.
  // No connection to a store should be open in the parent: none may cross
  // the fork.
  HoldingProcess(const std::function<bool()>& take, const std::function<bool()>& letGo);
  ~HoldingProcess();  // kills the child and waits for its end
  HoldingProcess(const HoldingProcess&) = delete;
  HoldingProcess& operator=(const HoldingProcess&) = delete;

  // Waits for the child to have taken hold; false when it could not.
  bool holds();
  // Tells the child to let go and waits for its answer.
  bool letGo();
  // Ends the child at once, as kill -9 does.
  void kill();

 private:
  bool answer();

  pid_t pid_ = -1;
  int answers_[2] = {-1, -1};  // the child's answers to the test
  int orders_[2] = {-1, -1};   // the test's order to let go
};

}  // namespace zqtest

#endif  // ZQ_TESTSUPPORT_HOLDINGPROCESS_H_
