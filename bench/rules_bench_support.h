// What both rule-evaluation benchmarks evaluate on: the message
// "c7|42|X1|" (CUST, QTY, CODE, each ended by a pipe) parsed by a formatter
// without a database, the same message split by hand, the customer names
// their rules compare with, and the walk of a rule set's hits.
#ifndef BENCH_RULES_BENCH_SUPPORT_H_
#define BENCH_RULES_BENCH_SUPPORT_H_

#include <string>
#include <string_view>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/model/FormatContainer.h"
#include "formatter/src/model/FormatTestSupport.h"
#include "rules/include/rerror.h"
#include "rules/include/rules.h"

namespace rulesbench {

inline const std::string kMessage = "c7|42|X1|";

inline constexpr std::string_view kNames[] = {
    "c0",  "c1",  "c2",  "c3",  "c4",  "c5",  "c6",  "c7",  "c8",  "c9",  "c10", "c11", "c12",
    "c13", "c14", "c15", "c16", "c17", "c18", "c19", "c20", "c21", "c22", "c23", "c24", "c25",
    "c26", "c27", "c28", "c29", "c30", "c31", "c32", "c33", "c34", "c35", "c36", "c37", "c38",
    "c39", "c40", "c41", "c42", "c43", "c44", "c45", "c46", "c47", "c48", "c49"};

// A formatter without a database that has parsed the message.
class ParsedMessage {
 public:
  ParsedMessage() : holder_(nullptr) {
    Formatter& formatter = *holder_.formatter();
    const FlatShape shape{.fields = {piped("CUST"), piped("QTY"), piped("CODE")}};
    formatter.formatCache(1).adopt(makeFlatFormat(shape, "BENCH_CUST").release());
    formatter.addInputMessage("BENCH_CUST", kMessage.data(), static_cast<int>(kMessage.size()));
    ok_ = formatter.parse() == 1;
  }
  bool ok() const { return ok_; }
  FormatterHolder* holder() { return &holder_; }

 private:
  static FieldShape piped(const char* fieldName) { return {.dataTerm = 1, .dataDelim = "|", .name = fieldName}; }

  FormatterHolder holder_;
  bool ok_ = false;
};

// The hand-written programs' message: split into its field texts when it
// arrived (as the formatter parsed it for the rule set).
struct SplitMessage {
  explicit SplitMessage(std::string_view text) {
    for (size_t start = 0, end; (end = text.find('|', start)) != std::string_view::npos; start = end + 1) {
      fields.push_back(std::string(text.substr(start, end - start)));
    }
  }
  std::vector<std::string> fields;  // CUST, QTY, CODE
};

// One evaluation and the walk of its hits: their number, or -1.
inline int evaluateRuleSet(RuleSet& rules, RuleErrorRecord& record, FormatterHolder* holder) {
  if (rules.evaluate(&record, holder) != 1) return -1;
  int hits = 0;
  while (rules.nextHitRule() != nullptr) ++hits;
  return hits;
}

}  // namespace rulesbench

#endif  // BENCH_RULES_BENCH_SUPPORT_H_
