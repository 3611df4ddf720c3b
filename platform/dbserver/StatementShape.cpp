#include "platform/dbserver/StatementShape.h"

#include <cctype>
#include <cstdint>

#include "platform/dbserver/SqlTokenizer.h"

namespace zqdb {

namespace {

// Texts longer than this stay in the statement: a bound value is not held
// to the session's value limit the way a literal is when it is compiled.
constexpr size_t kLongestSharedText = 4096;
// Up to 18 digits always fit a 64-bit integer.
constexpr size_t kLongestSharedNumber = 18;

bool isComparison(const SqlToken& token) {
  if (token.kind != TokenKind::Operator) return false;
  for (const char* op : {"=", "<>", "!=", "<", ">", "<=", ">=", "=="}) {
    if (token.text == op) return true;
  }
  return false;
}

// A byte the engine takes as part of a name or a number it follows:
// letters, digits, '_', '$' and every byte of a multi-byte character.
bool continuesName(char c) {
  auto byte = static_cast<unsigned char>(c);
  return std::isalnum(byte) || c == '_' || c == '$' || byte >= 0x80;
}

bool continuesNameAt(std::string_view text, size_t pos) { return pos < text.size() && continuesName(text[pos]); }

// Whether the engine reads an operator token as the tokenizer cut it. Every
// other punctuation (the engine's own parameter markers ? @ $ # :, a quote
// of a name left open, bytes it refuses) leaves the text unshaped.
bool isEngineOperator(std::string_view op) {
  if (op.size() == 1) return std::string_view("(),.;+-*/%=<>&|~").find(op[0]) != std::string_view::npos;
  // The tokenizer's other operators are pairs the engine reads alike but
  // for these of the dialect.
  return op != ":=" && op != "=>" && op != "**";
}

// Whether the engine cuts the text into the same tokens as the tokenizer
// did: only then does a value taken out of its place mean what it meant.
bool engineReadsAlike(std::string_view text, const std::vector<SqlToken>& tokens) {
  // The engine stops reading a text at its first zero byte.
  if (text.find('\0') != std::string_view::npos) return false;
  for (const SqlToken& token : tokens) {
    switch (token.kind) {
      case TokenKind::Space:
        // A vertical tab is no blank to the engine.
        if (token.text[0] != '-' && token.text[0] != '/' && token.text.find('\v') != std::string_view::npos) {
          return false;
        }
        break;
      case TokenKind::Placeholder:
        return false;
      case TokenKind::Operator:
        if (!isEngineOperator(token.text)) return false;
        break;
      case TokenKind::Identifier:
        // '#' ends a name for the engine and begins a parameter.
        if (!token.isQuotedName() && token.text.find('#') != std::string_view::npos) return false;
        break;
      case TokenKind::Number:
        // A number the engine reads otherwise: glued to a name (9WHERE, the
        // hex 0x10, 1e), or with a second decimal point.
        if (continuesNameAt(text, token.offset + token.length) || token.text.find('.') != token.text.rfind('.')) {
          return false;
        }
        break;
      case TokenKind::String:
        break;
    }
  }
  return true;
}

// The literal's value when it can be bound in its place.
bool literalValue(const SqlToken& token, DbValue* value) {
  if (token.kind == TokenKind::String) {
    if (token.text.size() > kLongestSharedText) return false;
    *value = DbValue::text(token.stringValue());
    return true;
  }
  if (token.kind != TokenKind::Number || token.text.size() > kLongestSharedNumber) return false;
  int64_t number = 0;
  for (char c : token.text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  *value = DbValue::integer(number);
  return true;
}

// Where a statement's values name columns. A query's result columns (of
// every SELECT, in subqueries, compound arms and common tables too, as a
// query reading a subquery through * is described by the subquery's
// columns) are named by their own text, and so are the columns a change
// returns; the target of an upsert must match an index as written. Values
// there stay in the text.
class ColumnNaming {
 public:
  bool inNames() const { return !selectDepths_.empty() || toEnd_; }
  // Takes the next significant token; previous is the one before it.
  void take(const SqlToken& token, const SqlToken* previous, int depth) {
    if (token.isWord("SELECT")) {
      selectDepths_.push_back(depth);
    } else if (token.isWord("FROM") && !selectDepths_.empty() && selectDepths_.back() == depth &&
               !(previous != nullptr && previous->isWord("DISTINCT"))) {
      // The FROM of IS [NOT] DISTINCT FROM is part of a result column.
      selectDepths_.pop_back();
    } else if (token.isWord("RETURNING") || token.isWord("CONFLICT")) {
      toEnd_ = true;
    }
  }
  // A parenthesis closed, leaving depth open: a SELECT inside it has ended.
  void closed(int depth) {
    while (!selectDepths_.empty() && selectDepths_.back() > depth) selectDepths_.pop_back();
  }

 private:
  std::vector<int> selectDepths_;  // the depths of the SELECTs whose result columns are open
  bool toEnd_ = false;             // RETURNING or ON CONFLICT seen: names to the end
};

}  // namespace

bool shapeOfStatement(std::string_view text, StatementShape* shape) {
  TokenizeResult tokenized = tokenizeSql(text);
  if (!tokenized.ok || !engineReadsAlike(text, tokenized.tokens)) return false;
  const std::vector<SqlToken>& tokens = tokenized.tokens;
  const SqlToken* first = nullptr;
  for (const SqlToken& token : tokens) {
    if (token.kind != TokenKind::Space) {
      first = &token;
      break;
    }
  }
  if (first == nullptr ||
      !(first->isWord("SELECT") || first->isWord("INSERT") || first->isWord("UPDATE") || first->isWord("DELETE"))) {
    return false;
  }
  shape->text.clear();
  shape->values.clear();
  const SqlToken* previous = nullptr;  // the last significant token
  int depth = 0;                       // parentheses open
  ColumnNaming naming;
  int valuesDepth = -1;      // the depth inside a VALUES list, -1 outside one
  bool afterValues = false;  // VALUES seen, its list not yet opened
  size_t copied = 0;         // text before this is in the shape
  for (const SqlToken& token : tokens) {
    if (token.kind == TokenKind::Space) continue;
    naming.take(token, previous, depth);
    bool inValuesList = valuesDepth >= 0 && depth == valuesDepth && previous != nullptr &&
                        (previous->isOperator("(") || previous->isOperator(","));
    bool operand = previous != nullptr && isComparison(*previous);
    DbValue value;
    if ((inValuesList || operand) && !naming.inNames() && literalValue(token, &value)) {
      // A value glued to what follows stays, the whole text with it: a ?
      // followed by digits would be a numbered parameter.
      if (continuesNameAt(text, token.offset + token.length)) return false;
      shape->text.append(text.substr(copied, token.offset - copied));
      shape->text += '?';
      copied = token.offset + token.length;
      shape->values.push_back(std::move(value));
      if (shape->values.size() > static_cast<size_t>(kMostSharedValues)) return false;
    }
    if (token.isOperator("(")) {
      ++depth;
      if (afterValues) valuesDepth = depth, afterValues = false;
    } else if (token.isOperator(")")) {
      if (depth == valuesDepth) valuesDepth = -1;
      --depth;
      naming.closed(depth);
    } else if (token.isWord("VALUES")) {
      afterValues = true;
    }
    previous = &token;
  }
  if (shape->values.empty()) return false;
  shape->text.append(text.substr(copied));
  return true;
}

}  // namespace zqdb
