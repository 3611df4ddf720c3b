// Where an embedded store (a database server, a queue manager) keeps its one
// file. Both follow one rule:
//   - a name that contains '/' is the path of the file;
//   - any other name N is the file N<extension> in the folder named by an
//     environment variable, or in the current directory when it is unset or
//     empty. Such a name is letters, digits, '_', '-' and '.', and does not
//     begin with '.', so it cannot leave that folder.
#ifndef ZQ_PLATFORM_COMMON_STOREFILEPATH_H_
#define ZQ_PLATFORM_COMMON_STOREFILEPATH_H_

#include <string>
#include <string_view>

namespace zqplatform {

// The file of a store name; false (and no path) for a name the rule refuses.
bool resolveStoreFilePath(std::string_view name, const char* folderVariable, const char* extension, std::string* path);

// A store's engine keeps its write-ahead log and the log's shared index
// beside the file (path-wal, path-shm), also while no connection is open:
// they hold committed work and the room a full disk would not give again.
// A store file just made has none yet: any found there are left from a file
// removed by hand, and are removed before the new file is opened, since the
// engine would take them for the new file's. Only the store's owner's own
// are removed (for a store not made, the user's: StoreLogFiles.h); anything
// else there is left as it is, for the opening to refuse naming it.
void removeLeftLogFiles(const std::string& path);

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_STOREFILEPATH_H_
