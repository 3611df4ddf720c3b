/*
 * Turns a manager's name into its file's path: the name meant is settled first, then the path rule
 * shared with other stores applies the folder and suffix.
 */
#include "platform/mqi/QueueManagerPath.h"

#include <cstdlib>

#include "platform/common/StoreFilePath.h"

namespace zqmq {

namespace {

constexpr char kDefaultManager[] = "default";

std::string_view trimTrailingBlanks(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

}  // namespace

std::string effectiveManagerName(std::string_view name) {
  name = trimTrailingBlanks(name);
  if (!name.empty()) return std::string(name);
  const char* configured = std::getenv("ZQ_MQ_DEFAULT_QMGR");
  // getenv answers null for an unset variable, and a string_view cannot be built from null.
  std::string_view fallback = configured != nullptr ? trimTrailingBlanks(configured) : std::string_view();
  return fallback.empty() ? std::string(kDefaultManager) : std::string(fallback);
}

bool resolveQueueManagerPath(std::string_view name, std::string* path) {
  return zqplatform::resolveStoreFilePath(effectiveManagerName(name), "ZQ_MQ_DIR", ".qm", path);
}

}  // namespace zqmq
