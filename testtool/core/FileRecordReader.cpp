#include "testtool/core/FileRecordReader.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kReadSize = 64 * 1024;

// What a file that is not a regular file is, for the refusal; null for a
// regular file.
const char* kindOf(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a file system object of another kind";
}

std::string notAFile(const char* kind) {
  return std::string("It is ") + kind + ", not a file: name a file" +
         (std::strcmp(kind, "a folder") == 0 ? " in it" : "") + ", or choose one with Browse.";
}

// "nobody (user 65534)", or the number alone when the system names no such
// user.
std::string ownerText(uid_t owner) {
  std::vector<char> names(16 * 1024);
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::string number = "user " + std::to_string(owner);
  if (getpwuid_r(owner, &entry, names.data(), names.size(), &found) != 0 || found == nullptr) return number;
  return std::string(found->pw_name) + " (" + number + ")";
}

// Why the user may not read the file at path: whose it is and its mode, as
// the descriptor of the name itself (which needs no permission on the file)
// tells them.
std::string mayNotRead(const std::string& path) {
  std::string text = "You may not read it (permission denied)";
  const int named = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  struct stat info {};
  if (named >= 0 && ::fstat(named, &info) == 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    text += ": it is owned by " + ownerText(info.st_uid) + ", with mode " + mode;
  }
  if (named >= 0) ::close(named);
  return text + ".";
}

// Why a name that could not be opened is no file to read (a socket cannot
// be opened at all: its descriptor without access says what it is).
std::string openRefusal(const std::string& path, int error) {
  if (error == ENOENT) return {};
  if (error == EACCES || error == EPERM) return mayNotRead(path);
  const int named = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  struct stat info {};
  const char* kind = named >= 0 && ::fstat(named, &info) == 0 ? kindOf(info.st_mode) : nullptr;
  if (named >= 0) ::close(named);
  if (kind != nullptr) return notAFile(kind);
  return std::string("It cannot be opened: ") + std::strerror(error) + ".";
}

}  // namespace

bool FileRecordReader::open(const std::string& path, std::string& refusal) {
  close();
  refusal.clear();
  // Without waiting: a pipe with no writer would block the open, and a
  // terminal would become the process's own.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    refusal = openRefusal(path, errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    refusal = std::string("It cannot be read: ") + std::strerror(errno) + ".";
    ::close(fd);
    return false;
  }
  if (const char* kind = kindOf(info.st_mode)) {
    refusal = notAFile(kind);
    ::close(fd);
    return false;
  }
  // A regular file is read as any other: the flag changed nothing for it.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  return true;
}

void FileRecordReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  at_ = 0;
}

bool FileRecordReader::fill() {
  if (fd_ < 0) return false;
  buffer_.resize(kReadSize);
  at_ = 0;
  ssize_t got = 0;
  do {
    got = ::read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  buffer_.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return got > 0;
}

bool FileRecordReader::readDelimited(int limit, unsigned char delimiter, std::string& record) {
  record.clear();
  if (atEnd()) return false;
  // A record of at least one byte, so every read moves on.
  const size_t most = static_cast<size_t>(std::max(limit, 1));
  while (record.size() < most && !atEnd()) {
    const char* from = buffer_.data() + at_;
    const size_t span = std::min(buffer_.size() - at_, most - record.size());
    const void* found = std::memchr(from, delimiter, span);
    const size_t taken = found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - from) : span;
    record.append(from, taken);
    at_ += taken;
    if (found != nullptr) {
      ++at_;  // the delimiter ends the record and is not kept
      break;
    }
  }
  return true;
}

bool FileRecordReader::readFixed(int length, std::string& record) {
  record.assign(static_cast<size_t>(std::max(length, 0)), '\0');
  if (length <= 0 || atEnd()) return false;
  size_t filled = 0;
  while (filled < record.size() && !atEnd()) {
    const size_t taken = std::min(buffer_.size() - at_, record.size() - filled);
    std::memcpy(record.data() + filled, buffer_.data() + at_, taken);
    filled += taken;
    at_ += taken;
  }
  if (filled != record.size()) {
    record.clear();
    return false;
  }
  return true;
}
