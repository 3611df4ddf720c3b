#include "platform/common/StoreFileAccess.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zqplatform {

namespace {

// "user NAME" for a user id, "user id N" when it has no name.
std::string userText(uid_t uid) {
  passwd entry{};
  passwd* found = nullptr;
  char scratch[1024];
  if (getpwuid_r(uid, &entry, scratch, sizeof scratch, &found) == 0 && found != nullptr)
    return std::string("user ") + found->pw_name;
  return "user id " + std::to_string(uid);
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
  char bits[8];
  std::snprintf(bits, sizeof bits, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  if (info.st_uid != geteuid()) return text + " (owned by " + userText(info.st_uid) + ", mode " + bits + ")";
  return text + " (mode " + bits + ")";
}

// Why the folder that holds path cannot take the store's files: the file
// itself, or its journal beside it.
std::string folderProblem(const std::string& path) {
  std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
  struct stat folderInfo {};
  if (::stat(folder.c_str(), &folderInfo) != 0) return "folder " + folder + ": " + std::strerror(errno);
  std::string problem = accessProblem(folder, W_OK | X_OK, folderInfo);
  return problem.empty() ? problem : "folder " + folder + ": " + problem;
}

}  // namespace

std::string logFileProblem(const std::string& path) {
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string log = path + suffix;
    struct stat info {};
    if (::stat(log.c_str(), &info) != 0 || info.st_uid == geteuid()) continue;
    std::string problem = accessProblem(log, R_OK | W_OK, info);
    if (problem.empty()) continue;
    problem = "its log file " + log + ": " + problem +
              "; another user's, made when he opened the file: remove it while no one has the file open";
    // In a folder with the sticky bit only a file's owner and the folder's
    // may remove it.
    const std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) == 0 && (folderInfo.st_mode & S_ISVTX) != 0 &&
        folderInfo.st_uid != geteuid() && geteuid() != 0) {
      problem += " (here only " + userText(info.st_uid) + " or the folder's owner, " + userText(folderInfo.st_uid) +
                 ", may)";
    }
    return problem;
  }
  return std::string();
}

std::string fileProblem(const std::string& path, FileUse use) {
  struct stat info {};
  if (use == FileUse::kNewFile) {
    if (::stat(path.c_str(), &info) == 0) return std::strerror(EEXIST);
    if (errno != ENOENT) return std::strerror(errno);
    return folderProblem(path);
  }
  if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
  if (use == FileUse::kFolder) {
    if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
    return accessProblem(path, R_OK | X_OK, info);
  }
  if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
  if (use == FileUse::kRead) return accessProblem(path, R_OK, info);
  std::string problem = accessProblem(path, R_OK | W_OK, info);
  if (problem.empty()) problem = logFileProblem(path);
  if (!problem.empty()) return problem;
  return folderProblem(path);
}

}  // namespace zqplatform
