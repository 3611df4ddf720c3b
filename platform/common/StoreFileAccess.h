// Why a file an admin program works on cannot be used, in the system's own
// words: the engine behind a store (a database server, a queue manager)
// reports a file it cannot open or write only as such, without the reason.
#ifndef ZQ_PLATFORM_COMMON_STOREFILEACCESS_H_
#define ZQ_PLATFORM_COMMON_STOREFILEACCESS_H_

#include <string>

namespace zqplatform {

enum class FileUse {
  kStore,    // a store's file: read and written, with the engine's journal
             // kept beside it in its folder
  kRead,     // a file that is read
  kFolder,   // a folder whose files are read
  kNewFile,  // a store's file to be made: it must not exist, and its folder
             // is written
};

// The system's reason why the file at path cannot be used so (for kNewFile,
// made)
// ("No such file or directory", "Permission denied to read (owned by user
// root, mode 0600)", "Permission denied to write (mode 0444)", "folder /x/:
// Read-only file system", "File exists"); empty when nothing is in the way.
std::string fileProblem(const std::string& path, FileUse use);

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_STOREFILEACCESS_H_
