/*
 * Tokenizes a statement and lets its first significant word choose the path: COMMIT and ROLLBACK
 * are checked and returned as a kind, BEGIN and DECLARE are marked as a block, and the rest is
 * rewritten token by token. Blanks and comments are copied through as well. Each token written
 * leaves an offset pair, through which originalOffset leads an engine position back to the
 * caller's text.
 */
#include "platform/dbserver/SqlDialect.h"

#include "platform/dbserver/SqlTokenizer.h"

namespace zqdb {

namespace {

// Index of the next significant token after i, or tokens.size().
size_t nextSignificant(const std::vector<SqlToken>& tokens, size_t i) {
  for (++i; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::Space) return i;
  }
  return tokens.size();
}

// Position 0 holds the command word, so the list must not be empty. Only WORK may follow: COMMIT
// WORK NOW is refused at offset 12, and a closing semicolon is refused too.
DbStatus transactionCommand(const std::vector<SqlToken>& significant, StatementKind kind, RewrittenSql* out) {
  size_t i = 1;
  if (i < significant.size() && significant[i].isWord("WORK")) ++i;
  if (i < significant.size()) {
    return DbStatus::error(kNotUnderstood, "unexpected text after the transaction command",
                           static_cast<int>(significant[i].offset));
  }
  out->kind = kind;
  return DbStatus::success();
}

class Rewriter {
 public:
  Rewriter(const std::vector<SqlToken>& tokens, RewrittenSql* out) : tokens_(tokens), out_(out) {}

  void run() {
    definesColumns_ = definesColumns();
    // tokens_.size() stands for no significant token yet; the DELETE test below relies on it to
    // act on the first word only.
    size_t previous = tokens_.size();
    for (size_t i = 0; i < tokens_.size(); ++i) {
      const SqlToken& token = tokens_[i];
      size_t next = nextSignificant(tokens_, i);
      // A word beside a dot or before a parenthesis is taken for a name, so T.USER stays as
      // written.
      bool afterDot = previous < tokens_.size() && tokens_[previous].isOperator(".");
      bool bare =
          !afterDot && !(next < tokens_.size() && (tokens_[next].isOperator("(") || tokens_[next].isOperator(".")));
      if (token.kind == TokenKind::Placeholder) {
        emit(token, "?" + std::to_string(placeholderNumber(token.placeholderName())));
      } else if (bare && token.isWord("USER")) {
        emit(token, "zq_user()");
      } else if (bare && token.isWord("SYSDATE")) {
        emit(token, "zq_sysdate()");
      } else if (definesColumns_ && !afterDot && (token.isWord("DATE") || token.isWord("RAW"))) {
        // D DATE becomes D DATE TEXT. The engine derives a column's affinity from its type name,
        // and DATE or RAW alone would give a numeric one that turns digits into numbers.
        emit(token, std::string(token.text) + (token.isWord("DATE") ? " TEXT" : " BLOB"));
      } else if (token.isWord("MINUS")) {
        emit(token, "EXCEPT");
      } else if (token.isWord("DELETE") && previous == tokens_.size() && next < tokens_.size() &&
                 tokens_[next].kind == TokenKind::Identifier && !tokens_[next].isWord("FROM")) {
        emit(token, "DELETE FROM");
      } else {
        emit(token, std::string(token.text));
      }
      if (token.kind != TokenKind::Space) previous = i;
    }
  }

 private:
  // CREATE TABLE and ALTER TABLE name column types.
  bool definesColumns() const {
    std::vector<SqlToken> significant = significantTokens(tokens_);
    if (significant.size() < 2) return false;
    return (significant[0].isWord("CREATE") || significant[0].isWord("ALTER")) && significant[1].isWord("TABLE");
  }

  size_t placeholderNumber(const std::string& name) {
    for (size_t i = 0; i < out_->placeholders.size(); ++i) {
      if (out_->placeholders[i] == name) return i + 1;
    }
    out_->placeholders.push_back(name);
    return out_->placeholders.size();
  }

  // The pair is taken before the text grows, so the map ascends by engine offset, as
  // originalOffset needs for its early stop.
  void emit(const SqlToken& token, const std::string& text) {
    out_->offsetMap.emplace_back(out_->text.size(), token.offset);
    out_->text += text;
  }

  const std::vector<SqlToken>& tokens_;
  RewrittenSql* out_;
  bool definesColumns_ = false;
};

}  // namespace

// The last pair at or before the offset counts, plus the distance from it. In SELECT USER, NOPE
// the engine text has NOPE at 18, after zq_user(), and the pair (18, 13) gives 13.
size_t RewrittenSql::originalOffset(size_t engineOffset) const {
  size_t original = 0;
  for (const auto& [engine, source] : offsetMap) {
    if (engine > engineOffset) break;
    original = source + (engineOffset - engine);
  }
  return original;
}

DbStatus rewriteSql(std::string_view text, RewrittenSql* out) {
  *out = RewrittenSql();
  TokenizeResult tokenized = tokenizeSql(text);
  if (!tokenized.ok) {
    return DbStatus::error(kNotUnderstood, "unterminated text", static_cast<int>(tokenized.errorOffset));
  }
  std::vector<SqlToken> significant = significantTokens(tokenized.tokens);
  if (significant.empty()) return DbStatus::error(kNoStatement, "empty statement");
  const SqlToken& first = significant.front();
  if (first.isWord("COMMIT")) return transactionCommand(significant, StatementKind::Commit, out);
  if (first.isWord("ROLLBACK")) return transactionCommand(significant, StatementKind::Rollback, out);
  if (first.isWord("BEGIN") || first.isWord("DECLARE")) {
    out->kind = StatementKind::Block;
    return DbStatus::success();
  }
  for (const char* word : {"CREATE", "DROP", "ALTER", "END", "SAVEPOINT", "RELEASE"}) {
    if (first.isWord(word)) out->mayChangeSchema = true;
  }
  out->onlyDeletes = first.isWord("DELETE");
  Rewriter(tokenized.tokens, out).run();
  return DbStatus::success();
}

}  // namespace zqdb
