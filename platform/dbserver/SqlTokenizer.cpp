#include "platform/dbserver/SqlTokenizer.h"

#include <cctype>

namespace zqdb {

namespace {

bool isWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The end of the quoted text opening at pos, in which two closing quotes
// stand for one; npos when it is not closed.
size_t quotedEnd(std::string_view text, size_t pos, char close) {
  for (size_t end = pos + 1; end < text.size(); ++end) {
    if (text[end] != close) continue;
    if (end + 1 < text.size() && text[end + 1] == close && close != ']') {
      ++end;
      continue;
    }
    return end + 1;
  }
  return std::string_view::npos;
}

// Scans one token starting at pos; returns its length, 0 when it is unterminated.
size_t scanToken(std::string_view text, size_t pos, TokenKind* kind) {
  const size_t n = text.size();
  char c = text[pos];
  char next = pos + 1 < n ? text[pos + 1] : '\0';
  size_t end = pos + 1;
  if (isBlank(c)) {
    *kind = TokenKind::Space;
    while (end < n && isBlank(text[end])) ++end;
  } else if (c == '-' && next == '-') {
    *kind = TokenKind::Space;
    while (end < n && text[end] != '\n') ++end;
  } else if (c == '/' && next == '*') {
    *kind = TokenKind::Space;
    size_t close = text.find("*/", pos + 2);
    if (close == std::string_view::npos) return 0;
    end = close + 2;
  } else if (c == '\'' || c == '"') {
    *kind = c == '\'' ? TokenKind::String : TokenKind::Identifier;
    end = quotedEnd(text, pos, c);
    if (end == std::string_view::npos) return 0;
  } else if ((c == '[' || c == '`') && (end = quotedEnd(text, pos, c == '[' ? ']' : c)) != std::string_view::npos) {
    // The engine's other quotes of a name; an unclosed one is left to the
    // engine to refuse.
    *kind = TokenKind::Identifier;
  } else if (isWordStart(c)) {
    *kind = TokenKind::Identifier;
    while (end < n && isWordChar(text[end])) ++end;
  } else if (std::isdigit(static_cast<unsigned char>(c)) ||
             (c == '.' && std::isdigit(static_cast<unsigned char>(next)))) {
    *kind = TokenKind::Number;
    while (end < n && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
    if (end < n && (text[end] == 'e' || text[end] == 'E')) {
      size_t exp = end + 1;
      if (exp < n && (text[exp] == '+' || text[exp] == '-')) ++exp;
      if (exp < n && std::isdigit(static_cast<unsigned char>(text[exp]))) {
        end = exp;
        while (end < n && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      }
    }
  } else if (c == ':' && next != '\0' && isWordChar(next)) {
    *kind = TokenKind::Placeholder;
    while (end < n && isWordChar(text[end])) ++end;
  } else {
    *kind = TokenKind::Operator;
    end = pos + 1;  // an unclosed [ or ` comes here with the search's npos
    static constexpr std::string_view kPairs[] = {
        ":=", "||", "<=", ">=", "<>", "!=", "=>", "**", "==", "<<", ">>", "->"};
    for (std::string_view pair : kPairs) {
      if (c == pair[0] && next == pair[1]) {
        end = pos + 2;
        break;
      }
    }
    if (c == '-' && next == '>' && end < n && text[end] == '>') ++end;  // ->>
  }
  return end - pos;
}

// Names fold as the C locale folds them, which the programs run in: only a
// to z change. Folded in place rather than by the library's call per
// character, as every name of every statement and batch is compared so.
char foldUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = foldUpper(c);
  return upper;
}

bool equalsUpperCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Names mostly come in upper case already: equal bytes need no folding.
    if (text[i] != upper[i] && foldUpper(text[i]) != upper[i]) return false;
  }
  return true;
}

bool SqlToken::isWord(std::string_view upperWord) const {
  return kind == TokenKind::Identifier && text.size() == upperWord.size() && !isQuotedName() &&
         equalsUpperCase(text, upperWord);
}

std::string SqlToken::stringValue() const {
  std::string value;
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    value += text[i];
    if (text[i] == '\'') ++i;  // the second quote of a doubled pair
  }
  return value;
}

std::string SqlToken::placeholderName() const { return upperCase(text.substr(1)); }

TokenizeResult tokenizeSql(std::string_view text) {
  TokenizeResult result;
  size_t pos = 0;
  while (pos < text.size()) {
    TokenKind kind = TokenKind::Operator;
    size_t length = scanToken(text, pos, &kind);
    if (length == 0) {
      result.ok = false;
      result.errorOffset = pos;
      return result;
    }
    result.tokens.push_back(SqlToken{kind, pos, length, text.substr(pos, length)});
    pos += length;
  }
  return result;
}

std::vector<SqlToken> significantTokens(const std::vector<SqlToken>& tokens) {
  std::vector<SqlToken> significant;
  for (const SqlToken& token : tokens) {
    if (token.kind != TokenKind::Space) significant.push_back(token);
  }
  return significant;
}

}  // namespace zqdb
