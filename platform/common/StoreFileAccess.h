// Why a file an admin program works on cannot be used, in the system's own
// words: the engine behind a store (a database server, a queue manager)
// reports a file it cannot open or write only as such, without the reason.
#ifndef ZQ_PLATFORM_COMMON_STOREFILEACCESS_H_
#define ZQ_PLATFORM_COMMON_STOREFILEACCESS_H_

#include <sys/types.h>

#include <string>

namespace zqplatform {

enum class FileUse {
  kStore,      // a store's file: read and written, with the engine's journal
               // kept beside it in its folder
  kStoreRead,  // a store's file that is only read: it, and its log files
               // where they are there, read
  kRead,       // a file that is read
  kFolder,     // a folder whose files are read
  kNewFile,    // a store's file to be made: it must not exist, and its folder
               // is written
};

// The system's reason why the file at path cannot be used so (for kNewFile,
// made)
// ("No such file or directory", "Permission denied to read (owned by user
// root, mode 0600)", "Permission denied to write (mode 0444)", "folder /x/:
// Read-only file system", "File exists", a log file another user left,
// as logFileProblem says; for kNewFile, a log file there that is not the
// user's own, StoreLogFiles.h); empty when nothing is in the way.
std::string fileProblem(const std::string& path, FileUse use);

// The mode the owner gives his log file of mode logMode beside a store's
// file of mode fileMode (StoreOpening.h): read and written by him, read by
// those the file's mode lets read it, and written by no one else that the
// file's mode or the log's own keeps out. Never wider than the file's for
// others: a log holds the file's latest writes.
mode_t sharedLogMode(mode_t fileMode, mode_t logMode);

// Why this user may not read the engine's log files beside the store's
// file at path (a kStoreRead use checks them too): a log file that is not
// the store's owner's (StoreLogFiles.h), else the first there that he may
// not read, its name, owner and mode and what differs from what the
// owner's opening gives it, the file's group or its read permissions
// ("its log file PATH-shm: Permission denied to read (owned by user
// nobody, mode 0600): its owner gives it the file's read permissions by
// opening the file, ..., or by chmod 0644 PATH-shm"); empty when nothing is
// in the way.
std::string logReadProblem(const std::string& path);

// Why this user may not write the engine's log files beside the store's
// file at path (a kStore use checks them too): a log file that is not the
// store's owner's (StoreLogFiles.h), else for the first there that
// another user owns and this one may not write, its name, owner and mode
// and what to do ("its log file PATH-shm: Permission denied to write (owned
// by user nobody, mode 0644); another user's, ..."); empty when nothing is
// in the way. The user's own log files are not in the way: an opening makes
// them writable by him.
std::string logFileProblem(const std::string& path);

// The words of those reasons: "user NAME" ("user id N" for an id without
// a name), a mode as chmod takes it ("0644").
std::string userText(uid_t uid);
std::string modeText(mode_t mode);

// Who may remove the file at path, owned by owner, where this user may
// not: " (here only user X or the folder's owner, user Y, may)" in a folder
// with the sticky bit; else empty.
std::string whoMayRemove(const std::string& path, uid_t owner);

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_STOREFILEACCESS_H_
