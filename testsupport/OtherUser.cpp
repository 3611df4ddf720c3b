#include "testsupport/OtherUser.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace zqtest {

bool runAsUser(uid_t user, const std::function<void()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) _exit(30);
    // Only the body's own failures count, not those the test had before.
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int before = result->total_part_count();
    body();  // a failed assertion ends the body, not the child
    std::fflush(nullptr);
    for (int part = before; part < result->total_part_count(); ++part) {
      if (result->GetTestPartResult(part).failed()) _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace zqtest
