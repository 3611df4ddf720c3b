// Splits a file of statements (a schema file, an admin's SQL file) at the
// semicolons that end statements; semicolons inside quotes, comments and
// trigger bodies do not split.
#ifndef ZQ_PLATFORM_DBSERVER_SQLSCRIPT_H_
#define ZQ_PLATFORM_DBSERVER_SQLSCRIPT_H_

#include <string>
#include <string_view>
#include <vector>

namespace zqdb {

struct ScriptStatement {
  size_t offset;     // where the statement starts in the script
  std::string text;  // without its closing semicolon
};

// The statements of the script; false with the offset of an unterminated
// quote or comment.
bool splitSqlScript(std::string_view script, std::vector<ScriptStatement>* out, size_t* errorOffset);

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_SQLSCRIPT_H_
