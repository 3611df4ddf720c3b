// Splits statement text into tokens, keeping each token's place in the
// original text so that rewrites and parse errors can point back into it.
#ifndef ZQ_PLATFORM_DBSERVER_SQLTOKENIZER_H_
#define ZQ_PLATFORM_DBSERVER_SQLTOKENIZER_H_

#include <string>
#include <string_view>
#include <vector>

namespace zqdb {

enum class TokenKind {
  Identifier,  // word, or a name quoted "so", [so] or `so`
  String,      // 'text' with '' for a quote
  Number,
  Placeholder,  // :name or :1
  Operator,     // punctuation, := || <= >= <> != => << >> -> ->>
  Space,        // blanks and comments
};

struct SqlToken {
  TokenKind kind;
  size_t offset;  // first byte in the text
  size_t length;  // bytes in the text
  std::string_view text;

  bool isWord(std::string_view upperWord) const;  // unquoted identifier, any letter case
  bool isQuotedName() const {
    return kind == TokenKind::Identifier && !text.empty() && (text[0] == '"' || text[0] == '[' || text[0] == '`');
  }
  bool isOperator(std::string_view op) const { return kind == TokenKind::Operator && text == op; }
  // A string token's value with its quotes removed and '' made one quote.
  std::string stringValue() const;
  // A placeholder's name without the ':' in upper case.
  std::string placeholderName() const;
};

struct TokenizeResult {
  std::vector<SqlToken> tokens;
  bool ok = true;
  size_t errorOffset = 0;  // an unterminated string, identifier or comment
};

TokenizeResult tokenizeSql(std::string_view text);

// The tokens without blanks and comments.
std::vector<SqlToken> significantTokens(const std::vector<SqlToken>& tokens);

std::string upperCase(std::string_view text);
// True when text in upper case is upper; compares without making a copy.
bool equalsUpperCase(std::string_view text, std::string_view upper);

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_SQLTOKENIZER_H_
