// Where an embedded store (a database server, a queue manager) keeps its one
// file. Both follow one rule:
//   - a name that contains '/' is the path of the file;
//   - any other name N is the file N<extension> in the folder named by an
//     environment variable, or in the current directory when it is unset or
//     empty. Such a name is letters, digits, '_', '-' and '.', and does not
//     begin with '.', so it cannot leave that folder.
#pragma once

#include <string>
#include <string_view>

namespace zqplatform {

// The file of a store name; false (and no path) for a name the rule refuses.
bool resolveStoreFilePath(std::string_view name, const char* folderVariable, const char* extension,
                          std::string* path);

}  // namespace zqplatform
