// Whether this process holds a lock of the operating system on a file, as
// the kernel lists every process's locks (/proc/locks): another process
// that asks sees this process's connections to the file by those locks,
// and takes the file for unused once they are gone. Reading the list opens
// no descriptor of the file, so the look itself lets go of nothing.
#ifndef ZQ_TESTSUPPORT_PROCESSLOCKS_H_
#define ZQ_TESTSUPPORT_PROCESSLOCKS_H_

#include <string>

namespace zqtest {

// The count of the process-owned (POSIX) locks this process holds on the
// file at path; -1 when the file or the list cannot be read.
int processLocksOn(const std::string& path);

}  // namespace zqtest

#endif  // ZQ_TESTSUPPORT_PROCESSLOCKS_H_
