/*
 * Turns the text of an anonymous block into a BlockCall by recursive descent over its tokens.
 * parseBlockCall resets the result and tokenizes the text; a BlockParser then reads from BEGIN to
 * END; in one pass, filling the result on the way. The routine is looked up once the syntax has
 * passed, and its parameters are then checked against the arguments. The first failure ends the
 * parse with an offset into the text.
 */
#include "platform/dbserver/BlockCall.h"

#include "platform/dbserver/RoutineRegistry.h"
#include "platform/dbserver/SqlTokenizer.h"

namespace zqdb {

namespace {

// Good for one parse() call: pos_ is not rewound, and results are appended to out_.
class BlockParser {
 public:
  BlockParser(std::string_view text, std::vector<SqlToken> tokens, BlockCall* out)
      : text_(text), tokens_(std::move(tokens)), out_(out) {}

  DbStatus parse(const RoutineRegistry& registry) {
    if (!word("BEGIN")) return fault("BEGIN expected");
    if (peek().kind == TokenKind::Placeholder) {
      out_->target = placeholderIndex(take());
      if (!op(":=")) return fault(":= expected");
    }
    // Kept because an unknown routine or a wrong argument count is noticed after the name has been
    // passed.
    size_t nameOffset = peek().offset;
    std::string name;
    if (!routineName(&name)) return fault("routine name expected");
    // The second op() swallows the ) of an empty list, so NAME() and NAME both give no arguments.
    if (op("(") && !op(")")) {
      do {
        size_t at = peek().offset;
        // Blames the argument's start, not the token that failed: a bad hextoraw('0g') is reported
        // at hextoraw.
        if (!argument()) return DbStatus::error(kBlockNotUnderstood, "argument not understood", static_cast<int>(at));
      } while (op(","));
      if (!op(")")) return fault(") expected");
    }
    if (!op(";")) return fault("; expected");
    if (!word("END")) return fault("END expected");
    if (!op(";")) return fault("; expected");
    if (!onlyBlanksAfter(tokens_[pos_ - 1])) return fault("text after END;");
    out_->routine = registry.find(name);
    if (out_->routine == nullptr) {
      return DbStatus::error(kBlockNotUnderstood, "no routine named " + name, static_cast<int>(nameOffset));
    }
    return checkArguments(nameOffset);
  }

 private:
  const SqlToken& peek() const {
    // Past the last token this Space stands in, which none of the checks accept, so running out of
    // tokens fails like a wrong token.
    static const SqlToken kEnd{TokenKind::Space, 0, 0, std::string_view()};
    return pos_ < tokens_.size() ? tokens_[pos_] : kEnd;
  }
  // Does no bounds check, so peek() must have shown a real token first.
  const SqlToken& take() { return tokens_[pos_++]; }
  bool word(std::string_view upper) {
    if (!peek().isWord(upper)) return false;
    ++pos_;
    return true;
  }
  bool op(std::string_view symbol) {
    if (!peek().isOperator(symbol)) return false;
    ++pos_;
    return true;
  }
  DbStatus fault(const std::string& what) const {
    // A blankFault_ of 0 can mean none, because BEGIN comes before whatever onlyBlanksAfter()
    // finds.
    size_t offset = blankFault_ ? blankFault_ : pos_ < tokens_.size() ? tokens_[pos_].offset : text_.size();
    return DbStatus::error(kBlockNotUnderstood, what, static_cast<int>(offset));
  }

  // Comments count as text here: only blanks may follow the block.
  bool onlyBlanksAfter(const SqlToken& last) {
    for (size_t i = last.offset + last.length; i < text_.size(); ++i) {
      char c = text_[i];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
        blankFault_ = i;
        return false;
      }
    }
    return true;
  }

  bool routineName(std::string* name) {
    if (peek().kind != TokenKind::Identifier || peek().isQuotedName()) return false;
    *name = upperCase(take().text);
    // Takes one dot at most: in A.B.C the second dot is left over and parse() fails with ";
    // expected".
    if (op(".")) {
      if (peek().kind != TokenKind::Identifier || peek().isQuotedName()) return false;
      *name += "." + upperCase(take().text);
    }
    return true;
  }

  int placeholderIndex(const SqlToken& token) {
    std::string name = token.placeholderName();
    // Indexes follow first appearance, the target before the arguments. A repeated name gets its
    // first index again.
    for (size_t i = 0; i < out_->placeholders.size(); ++i) {
      if (out_->placeholders[i] == name) return static_cast<int>(i);
    }
    out_->placeholders.push_back(name);
    return static_cast<int>(out_->placeholders.size() - 1);
  }

  // A string literal inside a function's parentheses: fn('value' [, 'x'...]).
  bool quotedArguments(size_t count, std::vector<std::string>* values) {
    if (!op("(")) return false;
    for (size_t i = 0; i < count; ++i) {
      if (i > 0 && !op(",")) return false;
      if (peek().kind != TokenKind::String) return false;
      values->push_back(take().stringValue());
    }
    return op(")");
  }

  bool argument() {
    BlockArg arg;
    arg.offset = peek().offset;
    // The reference stays valid after take(), which moves pos_ and leaves tokens_ alone.
    const SqlToken& token = peek();
    if (token.kind == TokenKind::Placeholder) {
      arg.placeholder = placeholderIndex(take());
    } else if (word("NULL")) {
      arg.literal = DbValue::null();
    } else if (token.kind == TokenKind::String) {
      arg.literal = DbValue::text(take().stringValue());
    } else if (token.kind == TokenKind::Number || token.isOperator("-")) {
      if (!integerLiteral(&arg.literal)) return false;
    } else if (word("HEXTORAW")) {
      std::vector<std::string> values;
      std::string bytes;
      if (!quotedArguments(1, &values) || !hexToBytes(values[0], &bytes)) return false;
      arg.literal = DbValue::bytes(bytes);
    } else if (word("TO_DATE")) {
      std::vector<std::string> values;
      if (!quotedArguments(2, &values) || upperCase(values[1]) != "YYYYMMDDHH24MISS") return false;
      arg.literal = DbValue::date(values[0]);
      // A null date means the digits were refused, such as month 13 in 19991301000000.
      if (arg.literal.isNull()) return false;
    } else {
      return false;
    }
    out_->args.push_back(arg);
    return true;
  }

  bool integerLiteral(DbValue* value) {
    bool negative = op("-");
    if (peek().kind != TokenKind::Number) return false;
    // The sign is joined on before conversion, since the digits of the smallest int64_t do not fit
    // without it.
    DbValue text = DbValue::text((negative ? "-" : "") + std::string(take().text));
    int64_t v = 0;
    if (!text.toInteger(&v).ok()) return false;
    *value = DbValue::integer(v);
    return true;
  }

  DbStatus checkArguments(size_t nameOffset) const {
    const RoutineDef& routine = *out_->routine;
    if (out_->args.size() != routine.params.size()) {
      return DbStatus::error(kBlockNotUnderstood,
                             routine.name + " takes " + std::to_string(routine.params.size()) + " arguments, not " +
                                 std::to_string(out_->args.size()),
                             static_cast<int>(nameOffset));
    }
    for (size_t i = 0; i < out_->args.size(); ++i) {
      const BlockArg& arg = out_->args[i];
      const RoutineParam& param = routine.params[i];
      // A literal cannot receive a value, so it is accepted for scalar In parameters alone.
      if (arg.placeholder < 0 && (param.mode != ParamMode::In || param.isArray)) {
        return DbStatus::error(kBlockNotUnderstood, "argument " + param.name + " needs a placeholder",
                               static_cast<int>(arg.offset));
      }
    }
    return DbStatus::success();
  }

  std::string_view text_;
  std::vector<SqlToken> tokens_;
  BlockCall* out_;
  size_t pos_ = 0;
  size_t blankFault_ = 0;  // first non-blank byte after the block
};

}  // namespace

DbStatus parseBlockCall(std::string_view text, const RoutineRegistry& registry, BlockCall* out) {
  *out = BlockCall();
  TokenizeResult tokenized = tokenizeSql(text);
  if (!tokenized.ok) {
    return DbStatus::error(kBlockNotUnderstood, "unterminated text", static_cast<int>(tokenized.errorOffset));
  }
  // After a failure *out may hold the placeholders and arguments read so far, so the status has to
  // be checked first.
  return BlockParser(text, significantTokens(tokenized.tokens), out).parse(registry);
}

}  // namespace zqdb
