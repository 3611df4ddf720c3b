#include "platform/mqi/QueueManagerPath.h"

#include <cctype>
#include <cstdlib>

namespace zqmq {

namespace {

constexpr char kDefaultManager[] = "default";

std::string_view trimTrailingBlanks(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

bool isPlainName(std::string_view name) {
  if (name.empty() || name[0] == '.') return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

std::string effectiveManagerName(std::string_view name) {
  name = trimTrailingBlanks(name);
  if (!name.empty()) return std::string(name);
  const char* configured = std::getenv("ZQ_MQ_DEFAULT_QMGR");
  std::string_view fallback = configured != nullptr ? trimTrailingBlanks(configured) : std::string_view();
  return fallback.empty() ? std::string(kDefaultManager) : std::string(fallback);
}

bool resolveQueueManagerPath(std::string_view name, std::string* path) {
  std::string effective = effectiveManagerName(name);
  if (effective.find('\0') != std::string::npos) return false;
  if (effective.find('/') != std::string::npos) {
    *path = effective;
    return true;
  }
  if (!isPlainName(effective)) return false;
  const char* dir = std::getenv("ZQ_MQ_DIR");
  std::string folder = dir != nullptr && *dir != '\0' ? dir : ".";
  if (folder.back() != '/') folder += '/';
  *path = folder + effective + ".qm";
  return true;
}

}  // namespace zqmq
