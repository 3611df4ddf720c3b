// A real file system of a few megabytes for the tests of what a store does
// when its disk fills up: the writes are the file system's own, and so is
// the free space a store's reserve reads. runOnSmallDisk forks; the child
// makes a mount namespace of its own (nothing outside it sees the mount),
// mounts a fresh memory file system of the size asked at a new folder, runs
// the body there with the test's assertions and ends; the parent hears how
// it ended. Where no mount namespace can be made, the run says so and the
// test skips.
#ifndef ZQ_TESTSUPPORT_SMALLDISK_H_
#define ZQ_TESTSUPPORT_SMALLDISK_H_

#include <functional>
#include <string>

namespace zqtest {

enum class SmallDiskRun {
  kPassed,      // the body ran without a failed assertion
  kFailed,      // an assertion failed or the body ended abnormally: the
                // child's output says which
  kNotMounted,  // no small file system could be made here
};

SmallDiskRun runOnSmallDisk(long long bytes, const std::function<void(const std::string& folder)>& body);

// Takes every byte left on the file system that holds folder with one file
// there, whose path it answers: removing it gives the room back.
std::string fillDisk(const std::string& folder);
// The same, leaving `left` bytes free; empty when it could not.
std::string fillDiskLeaving(const std::string& folder, long long left);

}  // namespace zqtest

#endif  // ZQ_TESTSUPPORT_SMALLDISK_H_
