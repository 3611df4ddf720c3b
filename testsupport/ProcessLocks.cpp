/*
 * Counts the POSIX locks this process holds on a file by matching the lines of /proc/locks; -1
 * when the file or the list cannot be read.
 */
#include "testsupport/ProcessLocks.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace zqtest {

int processLocksOn(const std::string& path) {
  struct stat info {};
  std::ifstream list("/proc/locks");
  if (::stat(path.c_str(), &info) != 0 || !list) return -1;
  // A line: "1: POSIX  ADVISORY  READ 1234 08:01:5678 1073741826 1073742335",
  // the file named by its device (major:minor, in hex) and inode.
  char file[64];
  // Compared as a whole string, so the padding matters: device 8:1 with inode 5678 must give
  // "08:01:5678".
  std::snprintf(file, sizeof file, "%02x:%02x:%lu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long>(info.st_ino));
  int locks = 0;
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, pid, where;
    // A request still waiting has "->" in the place of the kind and is not counted.
    if (fields >> number >> kind >> advisory >> access >> pid >> where && kind == "POSIX" &&
        pid == std::to_string(::getpid()) && where == file) {
      ++locks;
    }
  }
  return locks;
}

}  // namespace zqtest
