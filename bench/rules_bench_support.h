// What both rule-evaluation benchmarks share: the message "c7|42|X1|"
// (CUST, QTY, CODE, each ended by a pipe) parsed by a formatter without a
// database, the same message split by hand, the customer names their rules
// compare with, and the two timed workloads: a rule set of a shape
// evaluated with the walk of its hits, and the if-chain of the same
// conditions generated at compile time. Both check the names of the rules
// they found hit before they are timed.
//
// A shape is a type with
//   static constexpr bool holds(int i, const rulesbench::Message& m);
//                                  // rule i (from 0) holds for the message
//   static void build(RuleSet& rules, int count);  // rules i + 1 = rule i
//   template <int N> static int evaluateIfChain(const SplitMessage&,
//                                               std::vector<int>& hits);
//                                  // its hand-written program: the hits'
//                                  // indexes and their number, or -1
// whose rules repeat every kRepeat rules. Each shape writes its if-chain
// itself, as it was first measured: how the compiler lays out a chain of
// a thousand conditions depends on how they are written.
#ifndef ZQ_BENCH_RULES_BENCH_SUPPORT_H_
#define ZQ_BENCH_RULES_BENCH_SUPPORT_H_

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/model/FormatContainer.h"
#include "formatter/src/model/FormatTestSupport.h"
#include "rules/include/oper.h"
#include "rules/include/rerror.h"
#include "rules/include/rules.h"

namespace rulesbench {

inline const std::string kMessage = "c7|42|X1|";

inline constexpr std::string_view kNames[] = {"c0",  "c1",  "c2",  "c3",  "c4",  "c5",  "c6",  "c7",  "c8",  "c9",
                                              "c10", "c11", "c12", "c13", "c14", "c15", "c16", "c17", "c18", "c19",
                                              "c20", "c21", "c22", "c23", "c24", "c25", "c26", "c27", "c28", "c29",
                                              "c30", "c31", "c32", "c33", "c34", "c35", "c36", "c37", "c38", "c39",
                                              "c40", "c41", "c42", "c43", "c44", "c45", "c46", "c47", "c48", "c49"};

// The conditions of both shapes repeat every hundred rules: a longer
// if-chain is the hundred-rule chain written out again for each further
// hundred (a chain of ten thousand in one piece takes the compiler too long).
inline constexpr int kRepeat = 100;

// The message's fields as the hand-written conditions read them.
struct Message {
  long qty;
  std::string_view cust;
  std::string_view code;
};

inline std::string ruleName(int i) { return "RULE_" + std::to_string(i); }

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

// The loader's last step: each operation's arguments sorted for its searches.
inline void sortArguments(RuleSet& rules) {
  const PointerArray<Operation>& operations = rules.operations();
  for (long i = 0; i < operations.capacity(); ++i) {
    if (Operation* operation = operations.at(i)) operation->sortArguments();
  }
}

// One evaluation and the walk of its hits: their number, or -1.
inline int evaluateRuleSet(RuleSet& rules, RuleErrorRecord& record, FormatterHolder* holder) {
  if (rules.evaluate(&record, holder) != 1) return -1;
  int hits = 0;
  while (rules.nextHitRule() != nullptr) ++hits;
  return hits;
}

// The rules of the shape the message hits, by name, in rule order.
template <typename Shape>
std::vector<std::string> expectedHits(int count) {
  std::vector<std::string> names;
  const Message m{42, "c7", "X1"};
  for (int i = 0; i < count; ++i) {
    if (Shape::holds(i % kRepeat, m)) names.push_back(ruleName(i));
  }
  return names;
}

template <typename Shape, int N>
void ruleSet(benchmark::State& state) {
  ParsedMessage message;
  RuleSet rules(1, 1, "BENCH", "BENCH_CUST");
  Shape::build(rules, N);
  sortArguments(rules);
  RuleErrorRecord record(0, nullptr);
  std::vector<std::string> hits;
  if (message.ok() && rules.evaluate(&record, message.holder()) == 1) {
    while (RULE* rule = rules.nextHitRule()) hits.push_back(rule->ruleName);
  }
  std::vector<std::string> expected = expectedHits<Shape>(N);
  // Rules decided directly come before those decided through their nodes.
  std::sort(hits.begin(), hits.end());
  std::sort(expected.begin(), expected.end());
  if (hits != expected) {
    state.SkipWithError("the rule set does not decide as the if-chain");
    return;
  }
  state.counters["hit_percent"] = 100.0 * static_cast<double>(expected.size()) / N;
  for (auto _ : state) benchmark::DoNotOptimize(evaluateRuleSet(rules, record, message.holder()));
}

template <typename Shape, int N>
void generatedIfChain(benchmark::State& state) {
  const SplitMessage message(kMessage);
  std::vector<int> hits;
  hits.reserve(N);
  Shape::template evaluateIfChain<N>(message, hits);
  std::vector<std::string> names;
  for (int i : hits) names.push_back(ruleName(i));
  if (names != expectedHits<Shape>(N)) {
    state.SkipWithError("the if-chain does not decide as expected");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Shape::template evaluateIfChain<N>(message, hits));
}

}  // namespace rulesbench

// The evaluation workloads of a shape at 10, 100, 1,000 and 10,000 rules,
// named <prefix>_<count>/ours and /baseline.
#define RULESBENCH_EVALUATIONS(Shape, prefix)                                          \
  BENCHMARK(rulesbench::ruleSet<Shape, 10>)->Name(prefix "_10/ours");                  \
  BENCHMARK(rulesbench::generatedIfChain<Shape, 10>)->Name(prefix "_10/baseline");     \
  BENCHMARK(rulesbench::ruleSet<Shape, 100>)->Name(prefix "_100/ours");                \
  BENCHMARK(rulesbench::generatedIfChain<Shape, 100>)->Name(prefix "_100/baseline");   \
  BENCHMARK(rulesbench::ruleSet<Shape, 1000>)->Name(prefix "_1000/ours");              \
  BENCHMARK(rulesbench::generatedIfChain<Shape, 1000>)->Name(prefix "_1000/baseline"); \
  BENCHMARK(rulesbench::ruleSet<Shape, 10000>)->Name(prefix "_10000/ours");            \
  BENCHMARK(rulesbench::generatedIfChain<Shape, 10000>)->Name(prefix "_10000/baseline")

#endif  // ZQ_BENCH_RULES_BENCH_SUPPORT_H_
