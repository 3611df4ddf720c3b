#include "platform/mqi/UnitLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace zqmq {

namespace {

constexpr size_t kMaxTokenLength = 80;

// Tokens are decimal and hex numbers joined by ':'. A token read from the
// manager's file becomes a file name only when it has this form, so no
// stored text can lead outside the folder.
bool isTokenName(const std::string& token) {
  if (token.empty() || token.size() > kMaxTokenLength) return false;
  for (char c : token) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    if (!hex && c != ':') return false;
  }
  return true;
}

std::string pathOf(const std::string& folder, const std::string& token) { return folder + "/" + token; }

}  // namespace

UnitLock::~UnitLock() {
  if (fd_ < 0) return;
  // The file goes first: a lock let go of while its file is still there
  // would only tell that the holder ended.
  ::unlink(path_.c_str());
  ::close(fd_);
}

std::string UnitLock::folderOf(const std::string& managerPath) { return managerPath + ".units"; }

bool UnitLock::hold(const std::string& folder, const std::string& token) {
  if (fd_ >= 0 || !isTokenName(token)) return false;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // The file is locked under a passing name and then given its own, so that
  // no one ever sees it unlocked while its holder lives.
  std::string passing = pathOf(folder, token) + ".new";
  int fd = ::open(passing.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || std::rename(passing.c_str(), pathOf(folder, token).c_str()) != 0) {
    ::unlink(passing.c_str());
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = pathOf(folder, token);
  return true;
}

bool UnitLock::passTo(const std::string& folder, const std::string& token) {
  if (fd_ < 0 || !isTokenName(token)) return false;
  std::string next = pathOf(folder, token);
  if (std::rename(path_.c_str(), next.c_str()) != 0) return false;
  path_ = std::move(next);
  return true;
}

bool UnitLock::isHeld(const std::string& folder, const std::string& token) {
  if (!isTokenName(token)) return false;
  int fd = ::open(pathOf(folder, token).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // lets go of the shared lock when it was granted
  return held;
}

std::vector<std::string> UnitLock::tokensIn(const std::string& folder) {
  std::vector<std::string> tokens;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return tokens;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (isTokenName(name)) tokens.push_back(name);
  }
  ::closedir(dir);
  return tokens;
}

void UnitLock::removeAbandoned(const std::string& folder, const std::string& token) {
  if (isTokenName(token)) ::unlink(pathOf(folder, token).c_str());
}

}  // namespace zqmq
