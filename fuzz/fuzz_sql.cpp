// Statement text from outside: the tokenizer, the dialect rewrite and the
// script splitter must hold every token and offset inside the text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/dbserver/SqlDialect.h"
#include "platform/dbserver/SqlScript.h"
#include "platform/dbserver/SqlTokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  zqdb::TokenizeResult tokenized = zqdb::tokenizeSql(text);
  size_t end = 0;
  for (const zqdb::SqlToken& token : tokenized.tokens) {
    // Tokens follow one another without gaps and stay inside the text.
    if (token.offset != end || token.offset + token.length > size || token.text.size() != token.length) std::abort();
    end = token.offset + token.length;
    if (token.kind == zqdb::TokenKind::String) token.stringValue();
    if (token.kind == zqdb::TokenKind::Placeholder) token.placeholderName();
  }
  zqdb::RewrittenSql rewritten;
  if (zqdb::rewriteSql(text, &rewritten).ok()) {
    for (size_t i = 0; i < rewritten.text.size(); ++i) {
      if (rewritten.originalOffset(i) > size + rewritten.text.size()) std::abort();
    }
  }
  std::vector<zqdb::ScriptStatement> statements;
  size_t errorOffset = 0;
  if (zqdb::splitSqlScript(text, &statements, &errorOffset)) {
    for (const zqdb::ScriptStatement& statement : statements) {
      if (statement.offset + statement.text.size() > size) std::abort();
    }
  } else if (errorOffset > size) {
    std::abort();
  }
  return 0;
}
