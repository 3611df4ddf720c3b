// Runs a part of a test as another user than the superuser the tests run
// as, whose writes permission bits do not hold back: in a child process
// that has taken the user's and group's id, with no other groups. The
// child's failed assertions are reported there, and the parent hears
// whether any failed.
#ifndef ZQ_TESTSUPPORT_OTHERUSER_H_
#define ZQ_TESTSUPPORT_OTHERUSER_H_

#include <sys/types.h>

#include <functional>

namespace zqtest {

// Whether body ran as user id `user` (group id the same) without a failed
// assertion. No connection to a store should be open in the caller: none
// may cross the fork.
bool runAsUser(uid_t user, const std::function<void()>& body);

}  // namespace zqtest

#endif  // ZQ_TESTSUPPORT_OTHERUSER_H_
