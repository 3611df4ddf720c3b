// Where a server lives. A server is one database file:
//   - a name that contains '/' is the path of that file;
//   - any other name N is the file N.db in the folder named by the environment
//     variable ZQ_DBSERVER_DIR, or in the current directory when it is unset
//     or empty. Such a name is letters, digits, '_', '-' and '.', and does
//     not begin with '.'.
#ifndef ZQ_PLATFORM_DBSERVER_SERVERPATH_H_
#define ZQ_PLATFORM_DBSERVER_SERVERPATH_H_

#include <string>
#include <string_view>

namespace zqdb {

// The file of a server name; false (and no path) for a name the rule refuses.
bool resolveServerPath(std::string_view name, std::string* path);

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_SERVERPATH_H_
