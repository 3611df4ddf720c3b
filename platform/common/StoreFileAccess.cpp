#include "platform/common/StoreFileAccess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/common/StoreLogFiles.h"

namespace zqplatform {

std::string userText(uid_t uid) {
  passwd entry{};
  passwd* found = nullptr;
  char scratch[1024];
  if (getpwuid_r(uid, &entry, scratch, sizeof scratch, &found) == 0 && found != nullptr)
    return std::string("user ") + found->pw_name;
  return "user id " + std::to_string(uid);
}

std::string modeText(mode_t mode) {
  char bits[8];
  std::snprintf(bits, sizeof bits, "%04o", static_cast<unsigned>(mode & 07777));
  return bits;
}

namespace {

// A group as chgrp takes it: its name, or its id where it has none.
std::string groupName(gid_t gid) {
  group entry{};
  group* found = nullptr;
  char scratch[4096];
  if (getgrgid_r(gid, &entry, scratch, sizeof scratch, &found) == 0 && found != nullptr) return found->gr_name;
  return std::to_string(gid);
}

// The folder that holds path, ending in '/' ("." for a bare name).
std::string folderOf(const std::string& path) {
  return path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
}

// Why path cannot be accessed for mode: the system's text, the access
// refused where the permissions refuse it, and the owner and mode that
// explain it.
std::string accessProblem(const std::string& path, int mode, const struct stat& info) {
  if (::access(path.c_str(), mode) == 0) return std::string();
  std::string text = std::strerror(errno);
  const struct {
    int bit;
    const char* access;
  } kAccesses[] = {{R_OK, " to read"}, {W_OK, " to write"}, {X_OK, " to search"}};
  for (const auto& each : kAccesses) {
    if ((mode & each.bit) != 0 && ::access(path.c_str(), each.bit) != 0) {
      if (errno == EACCES) text += each.access;
      break;
    }
  }
  const std::string bits = modeText(info.st_mode);
  if (info.st_uid != geteuid()) return text + " (owned by " + userText(info.st_uid) + ", mode " + bits + ")";
  return text + " (mode " + bits + ")";
}

// Why the folder that holds path cannot take the store's files: the file
// itself, or its journal beside it.
std::string folderProblem(const std::string& path) {
  const std::string folder = folderOf(path);
  struct stat folderInfo {};
  if (::stat(folder.c_str(), &folderInfo) != 0) return "folder " + folder + ": " + std::strerror(errno);
  std::string problem = accessProblem(folder, W_OK | X_OK, folderInfo);
  return problem.empty() ? problem : "folder " + folder + ": " + problem;
}

// The first of the engine's log files beside the store's file at path
// that this user may not access for mode: "its log file PATH-shm: " and why,
// with what advice(log, its stat) adds; advice answers empty for a log file
// that is not in the way. Empty when none is.
template <typename Advice>
std::string firstLogProblem(const std::string& path, int mode, Advice advice) {
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string log = path + suffix;
    struct stat info {};
    if (::stat(log.c_str(), &info) != 0) continue;
    std::string problem = accessProblem(log, mode, info);
    if (problem.empty()) continue;
    const std::string what = advice(log, info);
    if (!what.empty()) return "its log file " + log + ": " + problem + what;
  }
  return std::string();
}

// What to do with a log file that another user left beside the store's file
// at path.
std::string anotherUsersLog(const std::string& path, const struct stat& info) {
  return "; another user's, made when he opened the file: remove it while no one has the file open" +
         whoMayRemove(path, info.st_uid);
}

// What the owner's opening gives his log file at log (of info) that it has
// not, beside the store's file of fileInfo: the file's group, its read
// permissions, and the commands that give them without an opening.
std::string sharingAdvice(const std::string& log, const struct stat& info, const struct stat& fileInfo) {
  const bool groupDiffers = info.st_gid != fileInfo.st_gid;
  const mode_t wanted = sharedLogMode(fileInfo.st_mode, info.st_mode);
  const bool modeDiffers = wanted != (info.st_mode & 07777);
  if (!groupDiffers && !modeDiffers) return ": it has the file's group and read permissions";
  const std::string group = groupName(fileInfo.st_gid);
  std::string gives = groupDiffers ? "group (group " + group + ")" : std::string();
  std::string commands = groupDiffers ? "chgrp " + group + " " + log : std::string();
  if (modeDiffers) {
    gives += groupDiffers ? " and read permissions" : "read permissions";
    commands += (groupDiffers ? " and chmod " : "chmod ") + modeText(wanted) + " " + log;
  }
  return ": its owner gives it the file's " + gives +
         " by opening the file (any command of its admin program), or by " + commands;
}

}  // namespace

std::string whoMayRemove(const std::string& path, uid_t owner) {
  // In a folder with the sticky bit only a file's owner and the folder's
  // may remove it.
  const std::string folder = folderOf(path);
  struct stat folderInfo {};
  if (::stat(folder.c_str(), &folderInfo) != 0 || (folderInfo.st_mode & S_ISVTX) == 0 || owner == geteuid() ||
      folderInfo.st_uid == geteuid() || geteuid() == 0) {
    return std::string();
  }
  return " (here only " + userText(owner) + " or the folder's owner, " + userText(folderInfo.st_uid) + ", may)";
}

mode_t sharedLogMode(mode_t fileMode, mode_t logMode) {
  constexpr mode_t kOthersRead = S_IRGRP | S_IROTH;
  constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;
  return S_IRUSR | S_IWUSR | (fileMode & kOthersRead) | (logMode & fileMode & kOthersWrite);
}

std::string logFileProblem(const std::string& path) {
  if (std::string foreign = foreignLogFile(path, storeOwnerOf(path)); !foreign.empty()) return foreign;
  return firstLogProblem(path, R_OK | W_OK, [&](const std::string&, const struct stat& info) {
    return info.st_uid == geteuid() ? std::string() : anotherUsersLog(path, info);
  });
}

std::string logReadProblem(const std::string& path) {
  if (std::string foreign = foreignLogFile(path, storeOwnerOf(path)); !foreign.empty()) return foreign;
  struct stat fileInfo {};
  const bool fileKnown = ::stat(path.c_str(), &fileInfo) == 0;
  return firstLogProblem(path, R_OK, [&](const std::string& log, const struct stat& info) {
    // The owner's opening gives his log files the file's group and read
    // permissions (StoreLogFiles.h).
    if (fileKnown && info.st_uid == fileInfo.st_uid) return sharingAdvice(log, info, fileInfo);
    return anotherUsersLog(path, info);
  });
}

std::string fileProblem(const std::string& path, FileUse use) {
  struct stat info {};
  if (use == FileUse::kNewFile) {
    if (::stat(path.c_str(), &info) == 0) return std::strerror(EEXIST);
    if (errno != ENOENT) return std::strerror(errno);
    if (std::string foreign = foreignLogFile(path, storeOwnerOf(path)); !foreign.empty()) return foreign;
    return folderProblem(path);
  }
  if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
  if (use == FileUse::kFolder) {
    if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
    return accessProblem(path, R_OK | X_OK, info);
  }
  if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
  if (use == FileUse::kRead) return accessProblem(path, R_OK, info);
  if (use == FileUse::kStoreRead) {
    std::string problem = accessProblem(path, R_OK, info);
    return problem.empty() ? logReadProblem(path) : problem;
  }
  std::string problem = accessProblem(path, R_OK | W_OK, info);
  if (problem.empty()) problem = logFileProblem(path);
  if (!problem.empty()) return problem;
  return folderProblem(path);
}

}  // namespace zqplatform
