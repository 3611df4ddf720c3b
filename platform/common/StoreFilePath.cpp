#include "platform/common/StoreFilePath.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>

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
  for (const char* suffix : {"-wal", "-shm"}) ::unlink((path + suffix).c_str());
}

}  // namespace zqplatform
