/*
 * Runs a test body in a forked child on a small tmpfs, and fills such a disk on request. The
 * child's exit status is the one thing the parent learns of the run, so it carries both the
 * assertions' result and whether the mount succeeded.
 */
#include "testsupport/SmallDisk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace zqtest {

namespace {

// Must differ from the 0 and 1 with which the child reports its assertions.
constexpr int kNotMountedStatus = 77;

bool writeFile(const char* path, const std::string& text) {
  int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

// A mount namespace of the process's own: directly where the process may
// make one, else inside a user namespace that maps it to its own user.
bool ownMountNamespace() {
  if (::unshare(CLONE_NEWNS) == 0) return true;
  // Read before unshare: in a new user namespace the ids show as the overflow id until the maps
  // are written.
  uid_t uid = ::getuid();
  gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  // The order matters: without privilege the kernel refuses gid_map until setgroups is denied.
  return writeFile("/proc/self/setgroups", "deny") &&
         writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

}  // namespace

SmallDiskRun runOnSmallDisk(long long bytes, const std::function<void(const std::string& folder)>& body) {
  char made[] = "/tmp/zqsmalldiskXXXXXX";
  if (::mkdtemp(made) == nullptr) return SmallDiskRun::kNotMounted;
  const std::string folder = made;
  // Output still buffered here would be copied by fork and printed twice.
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    // Mounts stay in this namespace: none is passed back to the host's.
    bool mounted = ownMountNamespace() && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount("zqsmalldisk", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           ("size=" + std::to_string(bytes) + ",mode=0700").c_str()) == 0;
    if (!mounted) ::_exit(kNotMountedStatus);
    body(folder);
    // _exit flushes no stdio buffers, so without this the body's failure messages could be lost.
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  bool ended = child > 0 && ::waitpid(child, &status, 0) == child;
  std::error_code ignored;
  // The tmpfs was mounted in the child's namespace alone, so here the folder is just an empty
  // directory.
  std::filesystem::remove_all(folder, ignored);
  if (!ended || !WIFEXITED(status)) return SmallDiskRun::kFailed;
  if (WEXITSTATUS(status) == kNotMountedStatus) return SmallDiskRun::kNotMounted;
  return WEXITSTATUS(status) == 0 ? SmallDiskRun::kPassed : SmallDiskRun::kFailed;
}

std::string fillDisk(const std::string& folder) {
  const std::string path = folder + "/filler";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const std::string block(1 << 16, 'f');
  // Ever smaller writes: once 64 KiB no longer fits whole, 4096 bytes and then single bytes take
  // what remains.
  for (size_t size : {block.size(), size_t{4096}, size_t{1}}) {
    while (fd >= 0 && ::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
    }
  }
  if (fd >= 0) ::close(fd);
  return path;
}

std::string fillDiskLeaving(const std::string& folder, long long left) {
  const std::string path = folder + "/filler";
  struct statvfs room {};
  if (::statvfs(folder.c_str(), &room) != 0) return std::string();
  // With 1024 free blocks of 4096 bytes and left = 65536, take is 4194304 - 65536 = 4128768. With
  // no more than left free, nothing is taken and the answer is empty.
  const long long take = static_cast<long long>(room.f_bavail) * static_cast<long long>(room.f_frsize) - left;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const bool taken = fd >= 0 && take > 0 && ::posix_fallocate(fd, 0, take) == 0;
  if (fd >= 0) ::close(fd);
  return taken ? path : std::string();
}

}  // namespace zqtest
