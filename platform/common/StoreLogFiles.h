// The engine's log files beside a store's file (PATH-wal, its write-ahead
// log, and PATH-shm, the log's shared index): a store uses only its
// owner's.
//
// Every commit passes through them, and a reader reads the latest commits
// from them. One that another user put there (in a folder every user
// writes, such as /tmp, before the store's own were made, or after they
// were removed) would let him read and rewrite the store's work; a link,
// or a second name of a file elsewhere, would have the store write and
// cut that file; a FIFO or a link that leads nowhere would lock the owner
// out with the engine's words, naming neither the file nor who made it.
// So each is used only where it is a regular file of one link that the
// store file's owner owns. It is opened without following a link and
// checked through that descriptor, never by name first; one that is not
// there is made by the opening itself (exclusively, without following a
// link), so no other user's can take its place between the check and the
// engine's open: in a folder with the sticky bit, the kind every user may
// write, another user cannot remove or rename a file the owner owns.
// Anything else there is refused by name, and nothing is written through
// it: not its mode, not its owner, not its content.
#ifndef ZQ_PLATFORM_COMMON_STORELOGFILES_H_
#define ZQ_PLATFORM_COMMON_STORELOGFILES_H_

#include <sys/types.h>

#include <string>

namespace zqplatform {

// What a store's log files take from the store's file: its owner, whose
// alone they are, and the group and mode they are made with.
struct StoreOwner {
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
};

// The store's file at path as its log files see it; for a store not made
// yet (no file there), the process's user and group, mode 0600 (a store's
// file is made so).
StoreOwner storeOwnerOf(const std::string& path);

// How an opening uses a log file: kRead only reads one that is there;
// kWrite also makes one that is not (where this user may make it the
// owner's: he is the owner, or the superuser, who gives it to him), and
// makes the owner's own writable by him when this user is the owner.
enum class LogFileUse { kRead, kWrite };

// What the check of a log file found.
struct LogFileCheck {
  enum class State { kAbsent, kUsable, kRefused };
  State state = State::kAbsent;
  // For kRefused: "its log file PATH-wal: ..." what it is, whose, and what
  // to do (StoreFileAccess.h's words).
  std::string refusal{};
};

// Checks the log file at log (the store's path with "-wal" or "-shm") of a
// store of owner's, as above; a missing one is made for kWrite with the
// owner's group (where this user may give it: the superuser, or a member
// of it) and the mode sharedLogMode gives it, as the engine would make it.
LogFileCheck checkLogFile(const std::string& log, const StoreOwner& owner, LogFileUse use);

// The first of the log files of the store at path (of owner's) that it may
// not use, in checkLogFile's words; empty when none is in the way. Makes
// nothing.
std::string foreignLogFile(const std::string& path, const StoreOwner& owner);

// Whether both log files of the store at path are there and usable
// (checked as checkLogFile checks them, making nothing).
bool logFilesThere(const std::string& path, const StoreOwner& owner);

// For the owner's opening of his store at path: his log files there take
// the store file's group (where he may give it, being a member of it) and
// its read permissions (sharedLogMode): made while the file was his only,
// they would keep out those he later lets read it, and narrowed, the
// file's latest writes would stay readable in them. Only a log file of his
// that checkLogFile takes is changed, through its descriptor; without the
// file's group it gets no permissions for its own group.
void shareLogFiles(const std::string& path, const StoreOwner& owner);

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_STORELOGFILES_H_
