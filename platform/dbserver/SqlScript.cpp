#include "platform/dbserver/SqlScript.h"

#include <sqlite3.h>

#include "platform/dbserver/SqlTokenizer.h"

namespace zqdb {

bool splitSqlScript(std::string_view script, std::vector<ScriptStatement>* out, size_t* errorOffset) {
  out->clear();
  TokenizeResult tokenized = tokenizeSql(script);
  if (!tokenized.ok) {
    *errorOffset = tokenized.errorOffset;
    return false;
  }
  size_t start = std::string_view::npos;  // first significant token of the statement
  for (const SqlToken& token : tokenized.tokens) {
    if (token.kind == TokenKind::Space) continue;
    if (start == std::string_view::npos) start = token.offset;
    if (!token.isOperator(";")) continue;
    std::string candidate(script.substr(start, token.offset + 1 - start));
    // A trigger's body holds semicolons of its own: only a complete
    // statement ends here.
    if (!sqlite3_complete(candidate.c_str())) continue;
    candidate.pop_back();
    if (candidate.find_first_not_of(" \t\r\n") != std::string::npos) out->push_back({start, candidate});
    start = std::string_view::npos;
  }
  if (start != std::string_view::npos) out->push_back({start, std::string(script.substr(start))});
  return true;
}

}  // namespace zqdb
