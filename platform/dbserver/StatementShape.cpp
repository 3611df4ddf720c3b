#include "platform/dbserver/StatementShape.h"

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

}  // namespace

bool shapeOfStatement(std::string_view text, StatementShape* shape) {
  TokenizeResult tokenized = tokenizeSql(text);
  if (!tokenized.ok) return false;
  const std::vector<SqlToken>& tokens = tokenized.tokens;
  const SqlToken* first = nullptr;
  for (const SqlToken& token : tokens) {
    if (token.kind == TokenKind::Placeholder) return false;
    if (first == nullptr && token.kind != TokenKind::Space) first = &token;
  }
  if (first == nullptr ||
      !(first->isWord("SELECT") || first->isWord("INSERT") || first->isWord("UPDATE") || first->isWord("DELETE"))) {
    return false;
  }
  shape->text.clear();
  shape->values.clear();
  const SqlToken* previous = nullptr;  // the last significant token
  int depth = 0;                       // parentheses open
  // The result columns of a query, and those a change returns, are named
  // by their own text: a value there stays, so that describe names them
  // as the caller wrote them.
  bool namesColumns = first->isWord("SELECT");
  int valuesDepth = -1;                // the depth inside a VALUES list, -1 outside one
  bool afterValues = false;            // VALUES seen, its list not yet opened
  size_t copied = 0;                   // text before this is in the shape
  for (const SqlToken& token : tokens) {
    if (token.kind == TokenKind::Space) continue;
    bool inValuesList = valuesDepth >= 0 && depth == valuesDepth && previous != nullptr &&
                        (previous->isOperator("(") || previous->isOperator(","));
    bool operand = previous != nullptr && isComparison(*previous);
    if (depth == 0 && token.isWord("FROM")) namesColumns = false;
    if (depth == 0 && token.isWord("RETURNING")) namesColumns = true;
    DbValue value;
    if ((inValuesList || operand) && !namesColumns && literalValue(token, &value)) {
      shape->text.append(text.substr(copied, token.offset - copied));
      shape->text += '?';
      copied = token.offset + token.length;
      shape->values.push_back(std::move(value));
    }
    if (token.isOperator("(")) {
      ++depth;
      if (afterValues) valuesDepth = depth, afterValues = false;
    } else if (token.isOperator(")")) {
      if (depth == valuesDepth) valuesDepth = -1;
      --depth;
    } else if (token.isWord("VALUES")) {
      afterValues = true;
    }
    previous = &token;
  }
  if (shape->values.empty()) return false;
  shape->text.append(text.substr(copied));
  return true;
}

const StatementShape* StatementShapes::shapeOf(const StatementCache::Key& key) {
  auto known = shapes_.find(key);
  if (known == shapes_.end()) {
    if (shapes_.size() >= kMaxShapes) shapes_.clear();
    Known found;
    found.shaped = shapeOfStatement(key.text, &found.shape);
    known = shapes_.emplace(std::string(key.text), std::move(found)).first;
  }
  return known->second.shaped ? &known->second.shape : nullptr;
}

}  // namespace zqdb
