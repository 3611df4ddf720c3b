/*
 * Reads the text of a batch into a list of statements without running them. readBatch first cuts
 * the text into tokens, then a Reader walks them once from left to right and picks a reading
 * method by the keyword at the front. Declarations, literal assignments, procedure calls,
 * transaction statements and use are taken apart; other SQL is kept as a slice of the source text.
 * Tokens are views into the batch, so the text must outlive the reading. The first error stops the
 * reading, leaves the list empty and gives an offset and a reason.
 */
#include "platform/ctlib/TsqlBatch.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/dbserver/SqlTokenizer.h"

namespace zqct {

namespace {

using zqdb::DbValue;

enum class TokenKind { Word, Variable, Number, Hex, String, Punct, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string_view text;
  size_t offset = 0;
};

// The batch language's characters are ASCII's, whatever the program's
// locale: tested here without a call per character.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNameChar(char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '#' || c == '$'; }
bool isNameStart(char c) { return isLetter(c) || c == '_' || c == '#'; }
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Splits the batch into tokens; blanks and comments go. False with the
// offset of an unterminated string or comment.
bool tokenize(std::string_view text, std::vector<Token>* tokens, size_t* errorOffset) {
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    size_t start = i;
    if (isBlank(c)) {
      ++i;
      continue;
    }
    if (text.compare(i, 2, "--") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (text.compare(i, 2, "/*") == 0) {
      size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) return *errorOffset = start, false;
      i = end + 2;
      continue;
    }
    TokenKind kind = TokenKind::Punct;
    if (c == '"' || c == '\'') {
      kind = TokenKind::String;
      // Runs to the closing quote of the same sort. A doubled quote stays inside the token, so
      // 'it''s' is one token, and stringValue later makes the pair one.
      for (++i;; ++i) {
        if (i >= text.size()) return *errorOffset = start, false;
        if (text[i] != c) continue;
        if (i + 1 < text.size() && text[i + 1] == c) {
          ++i;
          continue;
        }
        ++i;
        break;
      }
    } else if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      // Tested before plain numbers, since 0x1F begins with a digit too. A bare 0x is a hex token
      // without digits.
      kind = TokenKind::Hex;
      for (i += 2; i < text.size() && isHexDigit(text[i]); ++i) {
      }
    } else if (isDigit(c)) {
      // Takes every digit and dot in a row, so 1.2.3 is one token; readReal refuses it later.
      kind = TokenKind::Number;
      while (i < text.size() && (isDigit(text[i]) || text[i] == '.')) ++i;
    } else if (c == '@' && i + 1 < text.size() && isNameChar(text[i + 1])) {
      kind = TokenKind::Variable;
      for (++i; i < text.size() && isNameChar(text[i]); ++i) {
      }
    } else if (isNameStart(c)) {
      kind = TokenKind::Word;
      while (i < text.size() && isNameChar(text[i])) ++i;
    } else {
      ++i;
    }
    tokens->push_back(Token{kind, text.substr(start, i - start), start});
  }
  // The list always ends with End, which peek and next rely on. Its offset is the text's length,
  // so an error at the end points behind the last character.
  tokens->push_back(Token{TokenKind::End, std::string_view(), text.size()});
  return true;
}

bool isWord(const Token& token, std::string_view upper) {
  return token.kind == TokenKind::Word && zqdb::equalsUpperCase(token.text, upper);
}

bool isPunct(const Token& token, char c) {
  return token.kind == TokenKind::Punct && token.text.size() == 1 && token.text[0] == c;
}

// Words that begin a statement, and so end the one before.
bool beginsStatement(const Token& token) {
  // Only bare words count, so a keyword in a string or in @select ends nothing. Words without a
  // reading method of their own, such as UPDATE, go to readSql.
  static const char* const kKeywords[] = {"DECLARE", "SELECT", "EXECUTE", "EXEC",   "BEGIN", "COMMIT", "ROLLBACK",
                                          "USE",     "INSERT", "UPDATE",  "DELETE", "CREATE", "ALTER", "DROP"};
  if (token.kind != TokenKind::Word) return false;
  for (const char* keyword : kKeywords) {
    if (zqdb::equalsUpperCase(token.text, keyword)) return true;
  }
  return false;
}

// The value of a string token: quotes removed, a doubled quote made one.
std::string stringValue(std::string_view quoted) {
  char quote = quoted.front();
  std::string value;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    value += quoted[i];
    // A quote in here is the first of a pair, as a single one would have ended the token. Skipping
    // the second turns 'it''s' into it's.
    if (quoted[i] == quote) ++i;
  }
  return value;
}

// Walks the tokens by one position, pos_, that only moves forward. Each reading method starts at
// the next unread token and leaves pos_ behind what it took; on an error, fail keeps the offset
// and the reason.
class Reader {
 public:
  Reader(std::string_view text, std::vector<Token> tokens) : text_(text), tokens_(std::move(tokens)) {}

  bool read(std::vector<BatchStatement>* out) {
    while (peek().kind != TokenKind::End) {
      if (isPunct(peek(), ';')) {
        ++pos_;
        continue;
      }
      BatchStatement statement;
      statement.offset = peek().offset;
      // A statement that is read takes at least its first word, so the loop always ends.
      if (!readStatement(&statement)) return false;
      out->push_back(std::move(statement));
    }
    return true;
  }

  size_t errorOffset() const { return errorOffset_; }
  const std::string& reason() const { return reason_; }

 private:
  // Looking past the end gives the End token, so callers may look two ahead without a check.
  // References stay valid while pos_ moves, as tokens_ does not change.
  const Token& peek(size_t ahead = 0) const {
    size_t i = pos_ + ahead;
    return i < tokens_.size() ? tokens_[i] : tokens_.back();
  }
  // Stays on End once it is reached, so a method that runs out of tokens gets End and fails on its
  // kind.
  const Token& next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }

  bool fail(const Token& at, std::string reason) {
    errorOffset_ = at.offset;
    reason_ = std::move(reason);
    return false;
  }

  bool readStatement(BatchStatement* statement) {
    const Token& first = peek();
    if (first.kind != TokenKind::Word) return fail(first, "a statement must begin with a keyword");
    if (isWord(first, "DECLARE")) return ++pos_, readDeclare(statement);
    // Three tokens decide: select @a = 1 is an assignment, while select @a goes on to readSql.
    // This test must come before beginsStatement, which also accepts SELECT.
    if (isWord(first, "SELECT") && peek(1).kind == TokenKind::Variable && isPunct(peek(2), '=')) {
      return ++pos_, readAssign(statement);
    }
    if (isWord(first, "EXECUTE") || isWord(first, "EXEC")) return ++pos_, readExecute(statement);
    if (isWord(first, "BEGIN")) return ++pos_, readTransaction(statement, BatchStatement::Kind::Begin, true);
    if (isWord(first, "COMMIT")) return ++pos_, readTransaction(statement, BatchStatement::Kind::Commit, false);
    if (isWord(first, "ROLLBACK")) return ++pos_, readTransaction(statement, BatchStatement::Kind::Rollback, false);
    if (isWord(first, "USE")) return ++pos_, readUse(statement);
    // The keyword is not skipped here, unlike above: it is part of the SQL text.
    if (beginsStatement(first)) return readSql(statement);
    return fail(first, "unknown statement");
  }

  bool readDeclare(BatchStatement* statement) {
    statement->kind = BatchStatement::Kind::Declare;
    // One round per variable; the loop condition takes a comma only when there is one, so declare
    // @a int, @b char(5) gives two entries.
    do {
      const Token& name = next();
      if (name.kind != TokenKind::Variable) return fail(name, "a variable name must follow declare");
      VariableType type;
      if (!readType(&type)) return false;
      statement->declarations.emplace_back(variableName(name), type);
    } while (isPunct(peek(), ',') && (++pos_, true));
    return true;
  }

  bool readType(VariableType* type) {
    const Token& word = next();
    if (word.kind != TokenKind::Word) return fail(word, "a type must follow the variable");
    // The type words are compared in place: a batch declares a variable per
    // argument of every call.
    static const std::pair<std::string_view, VariableKind> kSized[] = {{"CHAR", VariableKind::Char},
                                                                       {"VARCHAR", VariableKind::Varchar},
                                                                       {"BINARY", VariableKind::Binary},
                                                                       {"VARBINARY", VariableKind::Varbinary}};
    bool sized = false;
    if (isWord(word, "INT") || isWord(word, "INTEGER") || isWord(word, "SMALLINT") || isWord(word, "TINYINT")) {
      type->kind = VariableKind::Int;
    } else if (isWord(word, "DATETIME") || isWord(word, "SMALLDATETIME")) {
      type->kind = VariableKind::DateTime, type->length = 8;
    } else {
      for (const auto& [upper, kind] : kSized) {
        if (!isWord(word, upper)) continue;
        type->kind = kind;
        // Holds when no length follows in parentheses: char means char(1).
        type->length = 1;
        sized = true;
        break;
      }
      if (!sized) return fail(word, "unknown type " + std::string(word.text));
    }
    if (!sized || !isPunct(peek(), '(')) return true;
    ++pos_;
    const Token& size = next();
    // Anything but a number becomes 0 and fails the range test below. On overflow strtol gives the
    // largest long, which fails as well.
    long length = size.kind == TokenKind::Number ? std::strtol(std::string(size.text).c_str(), nullptr, 10) : 0;
    if (length < 1 || length > kMaxVariableLength) return fail(size, "a length from 1 to 32767 must follow");
    type->length = static_cast<int>(length);
    if (!isPunct(next(), ')')) return fail(peek(), "')' expected");
    return true;
  }

  bool readAssign(BatchStatement* statement) {
    statement->kind = BatchStatement::Kind::Assign;
    do {
      const Token& name = next();
      if (name.kind != TokenKind::Variable || !isPunct(next(), '=')) return fail(name, "@name = value expected");
      DbValue value;
      // Only literals are taken: select @a = price from t fails here.
      if (!readLiteral(&value)) return false;
      statement->literals.emplace_back(variableName(name), value);
    } while (isPunct(peek(), ',') && (++pos_, true));
    return true;
  }

  bool readLiteral(DbValue* value) {
    const Token& token = next();
    bool negative = false;
    // number is the token itself, or the one behind the sign. A sign before anything but a number
    // fails, so in the other cases of the switch number and token are the same.
    const Token* number = &token;
    if (isPunct(token, '-') || isPunct(token, '+')) {
      negative = token.text[0] == '-';
      number = &next();
      if (number->kind != TokenKind::Number) return fail(*number, "a number must follow the sign");
    }
    switch (number->kind) {
      case TokenKind::Number:
        return readNumber(*number, negative, value);
      case TokenKind::String:
        *value = DbValue::text(stringValue(token.text));
        return true;
      case TokenKind::Hex: {
        std::string bytes;
        if (!zqdb::hexToBytes(token.text.substr(2), &bytes)) return fail(token, "hex digits come in pairs");
        *value = DbValue::bytes(bytes);
        return true;
      }
      case TokenKind::Word:
        if (isWord(token, "NULL")) {
          *value = DbValue::null();
          return true;
        }
        [[fallthrough]];
      default:
        return fail(token, "a value expected");
    }
  }

  bool readNumber(const Token& token, bool negative, DbValue* value) {
    if (token.text.find('.') != std::string_view::npos) return readReal(token, negative, value);
    // An integer is read from the token in place; its magnitude may reach
    // 2^63 only when it is negative.
    uint64_t magnitude = 0;
    const char* end = token.text.data() + token.text.size();
    auto [stop, error] = std::from_chars(token.text.data(), end, magnitude);
    // The digits are read without their sign: -9223372036854775808 passes with the limit of 2^63,
    // while the same digits without a minus are refused. The negation below works on the unsigned
    // number, where 0 - 2^63 is well defined.
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    if (error != std::errc() || stop != end || magnitude > limit) return fail(token, "not a number");
    *value = DbValue::integer(negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude));
    return true;
  }

  bool readReal(const Token& token, bool negative, DbValue* value) {
    std::string digits = (negative ? "-" : "") + std::string(token.text);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an older value would
    // look like a failure.
    errno = 0;
    *value = DbValue::real(std::strtod(digits.c_str(), &end));
    // For 1.2.3 strtod stops at the second dot, so end is not at the terminator. The value already
    // stored does not matter then, as the whole batch is dropped.
    if (errno != 0 || *end != '\0') return fail(token, "not a number");
    return true;
  }

  bool readExecute(BatchStatement* statement) {
    statement->kind = BatchStatement::Kind::Execute;
    const Token& name = next();
    if (name.kind != TokenKind::Word) return fail(name, "a procedure name must follow execute");
    statement->name = std::string(name.text);
    while (isPunct(peek(), '.') && peek(1).kind == TokenKind::Word) {
      statement->name += "." + std::string(peek(1).text);
      pos_ += 2;
    }
    // Without this test a call with no arguments would try to read the next statement as a value:
    // exec p select 1 is two statements.
    if (!startsArgument(peek())) return true;
    do {
      ExecuteArg arg;
      if (peek().kind == TokenKind::Variable) {
        arg.variable = variableName(next());
        arg.output = isWord(peek(), "OUTPUT") || isWord(peek(), "OUT");
        if (arg.output) ++pos_;
      } else if (!readLiteral(&arg.literal)) {
        return false;
      }
      statement->args.push_back(std::move(arg));
    } while (isPunct(peek(), ',') && (++pos_, true));
    return true;
  }

  // Must agree with what readExecute can take first: a variable, or whatever begins a literal in
  // readLiteral.
  static bool startsArgument(const Token& token) {
    switch (token.kind) {
      case TokenKind::Variable:
      case TokenKind::Number:
      case TokenKind::Hex:
      case TokenKind::String:
        return true;
      case TokenKind::Word:
        return isWord(token, "NULL");
      case TokenKind::Punct:
        return isPunct(token, '-') || isPunct(token, '+');
      default:
        return false;
    }
  }

  // begin tran[saction] [name]; commit / rollback [tran[saction] | work] [name]
  bool readTransaction(BatchStatement* statement, BatchStatement::Kind kind, bool wordRequired) {
    statement->kind = kind;
    // begin needs its word, while commit and rollback may stand alone.
    bool hasWord = isWord(peek(), "TRAN") || isWord(peek(), "TRANSACTION") || (!wordRequired && isWord(peek(), "WORK"));
    if (!hasWord && wordRequired) return fail(peek(), "transaction expected");
    if (hasWord) ++pos_;
    // A word that begins a statement is not taken as the name: commit tran select 1 is a commit
    // followed by a select.
    if (peek().kind == TokenKind::Word && !beginsStatement(peek())) statement->name = std::string(next().text);
    return true;
  }

  bool readUse(BatchStatement* statement) {
    statement->kind = BatchStatement::Kind::Use;
    const Token& name = next();
    if (name.kind != TokenKind::Word) return fail(name, "a database name must follow use");
    statement->name = std::string(name.text);
    return true;
  }

  // A statement of the server's SQL: up to the next statement keyword or ';'
  // outside parentheses. A select that continues a union or feeds an insert
  // belongs to the statement.
  bool readSql(BatchStatement* statement) {
    statement->kind = BatchStatement::Kind::Sql;
    const Token& first = next();
    // Set until the first select outside parentheses, which feeds the insert. In insert into a
    // select x from b select 1 the second select therefore begins a new statement.
    bool insertAwaitsSelect = isWord(first, "INSERT");
    size_t end = first.offset + first.text.size();
    int depth = 0;
    for (const Token* previous = &first;; previous = &next()) {
      end = previous->offset + previous->text.size();
      const Token& token = peek();
      if (token.kind == TokenKind::End) break;
      if (isPunct(token, '(')) ++depth;
      if (isPunct(token, ')') && --depth < 0) return fail(token, "')' without '('");
      // Inside parentheses neither a keyword nor ';' ends the statement, so a subselect stays in
      // it.
      if (depth > 0) continue;
      if (isPunct(token, ';')) break;
      if (isWord(token, "SELECT")) {
        bool continues = insertAwaitsSelect || isWord(*previous, "UNION") || isWord(*previous, "ALL") ||
                         isWord(*previous, "EXCEPT") || isWord(*previous, "INTERSECT");
        insertAwaitsSelect = false;
        if (continues) continue;
      }
      if (beginsStatement(token)) break;
    }
    // Cut from the source text, so blanks and comments inside are kept, while those behind the
    // last token are not.
    statement->sql = text_.substr(first.offset, end - first.offset);
    return true;
  }

  // The @ goes and the name becomes upper case, so @id and @ID are one variable.
  static std::string variableName(const Token& token) { return zqdb::upperCase(token.text.substr(1)); }

  static constexpr long kMaxVariableLength = 32767;

  std::string_view text_;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
  size_t errorOffset_ = 0;
  std::string reason_;
};

}  // namespace

bool readBatch(std::string_view text, std::vector<BatchStatement>* out, size_t* errorOffset, std::string* reason) {
  out->clear();
  std::vector<Token> tokens;
  tokens.reserve(text.size() / 4 + 2);  // about as many as a batch has, taken at once
  if (!tokenize(text, &tokens, errorOffset)) {
    *reason = "unterminated string or comment";
    return false;
  }
  // A statement takes at least three tokens in the batches of calls: room
  // for them all at once rather than growing by moves.
  out->reserve(tokens.size() / 3 + 1);
  Reader reader(text, std::move(tokens));
  if (reader.read(out)) return true;
  // Drops the statements read before the error, so that the caller does not get half a batch.
  out->clear();
  *errorOffset = reader.errorOffset();
  *reason = reader.reason();
  return false;
}

}  // namespace zqct
