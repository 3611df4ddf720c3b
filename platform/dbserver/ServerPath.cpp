/*
 * Turns a server name into its database file by applying the common store path rule with this
 * server's folder variable and suffix.
 */
#include "platform/dbserver/ServerPath.h"

#include "platform/common/StoreFilePath.h"

namespace zqdb {

bool resolveServerPath(std::string_view name, std::string* path) {
  return zqplatform::resolveStoreFilePath(name, "ZQ_DBSERVER_DIR", ".db", path);
}

}  // namespace zqdb
