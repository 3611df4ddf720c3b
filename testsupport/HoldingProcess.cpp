/*
 * Forks a child that runs take, waits for an order byte, then runs letGo, answering each with one
 * byte through a pipe. Answers are read in order, so holds() must be called once before letGo(),
 * which would otherwise read the answer to take.
 */
#include "testsupport/HoldingProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zqtest {

HoldingProcess::HoldingProcess(const std::function<bool()>& take, const std::function<bool()>& letGo) {
  if (pipe(answers_) != 0 || pipe(orders_) != 0) return;
  pid_ = fork();
  if (pid_ != 0) return;
  char byte = take() ? 1 : 0;
  if (write(answers_[1], &byte, 1) != 1 || read(orders_[0], &byte, 1) != 1) _exit(1);
  byte = letGo() ? 1 : 0;
  if (write(answers_[1], &byte, 1) == 1) pause();
  _exit(1);
}

HoldingProcess::~HoldingProcess() {
  kill();
  for (int fd : {answers_[0], answers_[1], orders_[0], orders_[1]}) {
    if (fd >= 0) close(fd);
  }
}

bool HoldingProcess::answer() {
  char byte = 0;
  return pid_ > 0 && read(answers_[0], &byte, 1) == 1 && byte == 1;
}

bool HoldingProcess::holds() { return answer(); }

bool HoldingProcess::letGo() { return pid_ > 0 && write(orders_[1], "x", 1) == 1 && answer(); }

void HoldingProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // Makes a second kill(), such as the destructor's, do nothing.
  pid_ = -1;
}

}  // namespace zqtest
