/*
 * Reads a folder's entries into a map from path to bytes at construction, then reads them again at
 * each changes() call and compares the two maps. A folder that cannot be opened reads as an empty
 * one.
 */
#include "testsupport/FolderSnapshot.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zqtest {

namespace {

std::map<std::string, std::string> bytesOf(const std::string& folder) {
  std::map<std::string, std::string> bytes;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::ifstream in(entry.path(), std::ios::binary);
    bytes[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return bytes;
}

}  // namespace

FolderSnapshot::FolderSnapshot(const std::string& folder) : folder_(folder), bytes_(bytesOf(folder)) {}

std::string FolderSnapshot::changes() const {
  std::string changed;
  std::map<std::string, std::string> now = bytesOf(folder_);
  for (const auto& [path, bytes] : bytes_) {
    auto found = now.find(path);
    if (found == now.end()) {
      changed += path + " gone; ";
    } else if (found->second != bytes) {
      changed += path + " changed; ";
    }
  }
  // The pass above walks only the old paths, so it cannot meet a new one; this pass reports just
  // those.
  for (const auto& entry : now) {
    if (bytes_.count(entry.first) == 0) changed += entry.first + " made; ";
  }
  return changed;
}

}  // namespace zqtest
