#include "platform/common/StoreLogFiles.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/common/StoreFileAccess.h"

namespace zqplatform {

namespace {

constexpr const char* kLogSuffixes[] = {"-wal", "-shm"};

// A descriptor that only names a file: opened without following a link,
// it reads no FIFO and waits for none, and closing it lets go of none of
// the locks the process's connections hold on the file (closing one opened
// to read would let go of them all).
class NamingDescriptor {
 public:
  explicit NamingDescriptor(const std::string& path) : fd_(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)) {}
  NamingDescriptor(const NamingDescriptor&) = delete;
  NamingDescriptor& operator=(const NamingDescriptor&) = delete;
  ~NamingDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

bool isOwnersLog(const struct stat& info, const StoreOwner& owner) {
  return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == owner.uid;
}

// What the file of info is, where it is not a log file of owner's.
std::string whatItIs(const NamingDescriptor& file, const struct stat& info) {
  if (S_ISLNK(info.st_mode)) {
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(file.fd(), "", target, sizeof target);
    if (length > 0 && static_cast<size_t>(length) < sizeof target)
      return "a symbolic link to " + std::string(target, static_cast<size_t>(length));
    return "a symbolic link";
  }
  if (S_ISFIFO(info.st_mode)) return "a FIFO";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  if (S_ISDIR(info.st_mode)) return "a folder";
  if (!S_ISREG(info.st_mode)) return "a device";
  if (info.st_nlink > 1) {
    return "a file of " + std::to_string(info.st_nlink) +
           " links (another name of a file elsewhere, which writes through it would change)";
  }
  return "another user's file";
}

std::string refusalOf(const std::string& log, const NamingDescriptor& file, const struct stat& info,
                      const StoreOwner& owner) {
  std::string whose = "owned by " + userText(info.st_uid);
  // A link's own permission bits mean nothing.
  if (!S_ISLNK(info.st_mode)) whose += ", mode " + modeText(info.st_mode);
  return "its log file " + log + ": " + whatItIs(file, info) + " (" + whose + "), not the store owner's (" +
         userText(owner.uid) +
         "): a store uses only its owner's log files, each a regular file of one link: remove it while no one has"
         " the file open" +
         whoMayRemove(log, info.st_uid);
}

// The name of the file of the descriptor fd that reaches it and no other,
// for the calls that take no descriptor that only names a file.
std::string selfPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The owner's log file of info, open as fd, takes the store file's group
// (where this user may give it) and read permissions: never wider than the
// file's for others, and without the group's permissions where the group
// is another (they would let in a group the file keeps out).
void shareWithFile(int fd, struct stat info, const StoreOwner& owner) {
  if (info.st_gid != owner.gid && ::fchownat(fd, "", static_cast<uid_t>(-1), owner.gid, AT_EMPTY_PATH) == 0)
    (void)::fstat(fd, &info);
  mode_t mode = sharedLogMode(owner.mode, info.st_mode);
  if (info.st_gid != owner.gid) mode &= ~static_cast<mode_t>(S_IRWXG);
  if (mode != (info.st_mode & 07777)) (void)::chmod(selfPath(fd).c_str(), mode);
}

// Makes the missing log file at log for owner's store, as the engine would
// (the file's mode, the owner's), without following a link; false with
// errno where it cannot.
bool makeLogFile(const std::string& log, const StoreOwner& owner) {
  const int fd = ::open(log.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  // The superuser's log file of another user's store is that user's.
  // Where that fails, the file is refused as another user's when looked at.
  const bool given = ::geteuid() != 0 || owner.uid == 0 || ::fchown(fd, owner.uid, static_cast<gid_t>(-1)) == 0;
  struct stat info {};
  if (given && ::fstat(fd, &info) == 0) shareWithFile(fd, info, owner);
  // A new file, with no lock of the process's on it: closing this
  // descriptor lets go of nothing.
  ::close(fd);
  return true;
}

}  // namespace

StoreOwner storeOwnerOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return StoreOwner{.uid = ::geteuid(), .gid = ::getegid(), .mode = 0600};
  return StoreOwner{.uid = info.st_uid, .gid = info.st_gid, .mode = info.st_mode};
}

LogFileCheck checkLogFile(const std::string& log, const StoreOwner& owner, LogFileUse use) {
  using State = LogFileCheck::State;
  const uid_t self = ::geteuid();
  bool makes = use == LogFileUse::kWrite && (self == owner.uid || self == 0);
  // The file made here, or by another opening between a look and the
  // making, is looked at as any other.
  for (int look = 0; look < 3; ++look) {
    NamingDescriptor file(log);
    if (file.fd() < 0) {
      if (errno != ENOENT || !makes) return LogFileCheck{};
      makes = false;
      // Where it cannot be made (a folder that may not be written, a full
      // disk), it is not there, and the opening fails saying why.
      if (!makeLogFile(log, owner) && errno != EEXIST) return LogFileCheck{};
      continue;
    }
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0) return LogFileCheck{};
    if (!isOwnersLog(info, owner))
      return LogFileCheck{.state = State::kRefused, .refusal = refusalOf(log, file, info, owner)};
    // Made while the store's file was read-only, the owner's log file would
    // refuse his writes once the file is writable again.
    if (use == LogFileUse::kWrite && self == owner.uid && (info.st_mode & S_IWUSR) == 0)
      (void)::chmod(selfPath(file.fd()).c_str(), (info.st_mode & 07777) | S_IWUSR);
    return LogFileCheck{.state = State::kUsable};
  }
  return LogFileCheck{};
}

std::string foreignLogFile(const std::string& path, const StoreOwner& owner) {
  for (const char* suffix : kLogSuffixes) {
    LogFileCheck check = checkLogFile(path + suffix, owner, LogFileUse::kRead);
    if (check.state == LogFileCheck::State::kRefused) return check.refusal;
  }
  return std::string();
}

bool logFilesThere(const std::string& path, const StoreOwner& owner) {
  for (const char* suffix : kLogSuffixes) {
    if (checkLogFile(path + suffix, owner, LogFileUse::kRead).state != LogFileCheck::State::kUsable) return false;
  }
  return true;
}

void shareLogFiles(const std::string& path, const StoreOwner& owner) {
  for (const char* suffix : kLogSuffixes) {
    NamingDescriptor file(path + suffix);
    struct stat info {};
    if (file.fd() >= 0 && ::fstat(file.fd(), &info) == 0 && isOwnersLog(info, owner) && info.st_uid == ::geteuid())
      shareWithFile(file.fd(), info, owner);
  }
}

}  // namespace zqplatform
