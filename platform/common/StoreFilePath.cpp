#include "platform/common/StoreFilePath.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "platform/common/StoreLogFiles.h"

namespace zqplatform {

namespace {

bool isPlainName(std::string_view name) {
  if (name.empty() || name[0] == '.') return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

bool resolveStoreFilePath(std::string_view name, const char* folderVariable, const char* extension, std::string* path) {
  if (name.find('\0') != std::string_view::npos) return false;
  if (name.find('/') != std::string_view::npos) {
    path->assign(name);
    return true;
  }
  if (!isPlainName(name)) return false;
  const char* dir = std::getenv(folderVariable);
  std::string folder = dir != nullptr && *dir != '\0' ? dir : ".";
  if (folder.back() != '/') folder += '/';
  *path = folder + std::string(name) + extension;
  return true;
}

void removeLeftLogFiles(const std::string& path) {
  const StoreOwner owner = storeOwnerOf(path);
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string log = path + suffix;
    // Checked through its descriptor, the owner's log file keeps its name
    // until he removes it: in a folder every user writes, one with the
    // sticky bit, no other user may rename it.
    if (checkLogFile(log, owner, LogFileUse::kRead).state == LogFileCheck::State::kUsable) ::unlink(log.c_str());
  }
}

}  // namespace zqplatform
