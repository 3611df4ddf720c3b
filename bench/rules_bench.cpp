// Evaluating a rule set of 10, 100, 1,000 and 10,000 rules on a parsed message,
// beside an if-chain of the same conditions generated at compile time.
#include <benchmark/benchmark.h>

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

namespace {

constexpr long kIntGreater = 3;    // QTY INT> n
constexpr long kStringEqual = 8;   // CUST STRING= 'text'

// Rule i (from 0) compares QTY with a threshold when i is even and CUST
// with one of fifty names when odd; the message "c7|42|X1|" hits some of each.
constexpr long threshold(int i) { return i % 100; }
constexpr std::string_view kNames[] = {
    "c0",  "c1",  "c2",  "c3",  "c4",  "c5",  "c6",  "c7",  "c8",  "c9",  "c10", "c11", "c12",
    "c13", "c14", "c15", "c16", "c17", "c18", "c19", "c20", "c21", "c22", "c23", "c24", "c25",
    "c26", "c27", "c28", "c29", "c30", "c31", "c32", "c33", "c34", "c35", "c36", "c37", "c38",
    "c39", "c40", "c41", "c42", "c43", "c44", "c45", "c46", "c47", "c48", "c49"};
constexpr std::string_view name(int i) { return kNames[i % 50]; }
const std::string kMessage = "c7|42|X1|";

FieldShape piped(const char* fieldName) { return {.dataTerm = 1, .dataDelim = "|", .name = fieldName}; }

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
  FormatterHolder holder_;
  bool ok_ = false;
};

// The rule set as the loader would build it: one operation per field and
// operator, one argument per rule.
void buildRules(RuleSet& rules, int count) {
  rules.addOperation(1, "QTY", kIntGreater, nullptr);
  rules.addOperation(2, "CUST", kStringEqual, nullptr);
  for (int i = 0; i < count; ++i) {
    std::string ruleName = "RULE_" + std::to_string(i);
    rules.addRule(i + 1, 1, ruleName.c_str());
    if (i % 2 == 0) {
      rules.addArgument(i + 1, 1, "", threshold(i), "", 0);
    } else {
      std::string value(name(i));
      rules.addArgument(i + 1, 2, value.c_str(), 0, "", 0);
    }
  }
  // The loader leaves each operation's arguments sorted for its searches.
  const PointerArray<Operation>& operations = rules.operations();
  for (long i = 0; i < operations.capacity(); ++i) {
    if (Operation* operation = operations.at(i)) operation->sortArguments();
  }
}

int evaluateRuleSet(RuleSet& rules, RuleErrorRecord& record, FormatterHolder* holder) {
  if (rules.evaluate(&record, holder) != 1) return -1;
  int hits = 0;
  while (rules.nextHitRule() != nullptr) ++hits;
  return hits;
}

template <int... I>
void ifChain(long qty, std::string_view cust, int offset, std::vector<int>& hits, std::integer_sequence<int, I...>) {
  ((void)((I % 2 == 0 ? qty > threshold(I) : cust == name(I)) ? (hits.push_back(offset + I), 0) : 0), ...);
}

// The conditions repeat every hundred rules, so a longer chain is the
// hundred-rule chain written out again for each further hundred (a chain
// of ten thousand in one piece takes the compiler too long).
constexpr int kRepeat = 100;
template <int N>
void ruleChain(long qty, std::string_view cust, std::vector<int>& hits) {
  if constexpr (N <= 1000) {
    ifChain(qty, cust, 0, hits, std::make_integer_sequence<int, N>());
  } else {
    static_assert(N % kRepeat == 0);
    for (int offset = 0; offset < N; offset += kRepeat) {
      ifChain(qty, cust, offset, hits, std::make_integer_sequence<int, kRepeat>());
    }
  }
}

// The hand-written program: the message was split into its field texts when
// it arrived (as the formatter parsed it for the rule set), so each
// evaluation converts the quantity and runs the conditions one after another.
struct SplitMessage {
  explicit SplitMessage(std::string_view text) {
    for (size_t start = 0, end; (end = text.find('|', start)) != std::string_view::npos; start = end + 1) {
      fields.push_back(std::string(text.substr(start, end - start)));
    }
  }
  std::vector<std::string> fields;  // CUST, QTY, CODE
};

template <int N>
int evaluateIfChain(const SplitMessage& message, std::vector<int>& hits) {
  hits.clear();
  if (message.fields.size() < 2) return -1;
  const std::string& cust = message.fields[0];
  ruleChain<N>(std::strtol(message.fields[1].c_str(), nullptr, 10), cust, hits);
  return static_cast<int>(hits.size());
}

template <int N>
int expectedHits() {
  int hits = 0;
  for (int i = 0; i < N; ++i) hits += (i % 2 == 0 ? 42 > threshold(i) : name(i) == "c7") ? 1 : 0;
  return hits;
}

template <int N>
void ruleSet(benchmark::State& state) {
  ParsedMessage message;
  RuleSet rules(1, 1, "BENCH", "BENCH_CUST");
  buildRules(rules, N);
  RuleErrorRecord record(0, nullptr);
  if (!message.ok() || evaluateRuleSet(rules, record, message.holder()) != expectedHits<N>()) {
    state.SkipWithError("the rule set does not decide as the if-chain");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(evaluateRuleSet(rules, record, message.holder()));
}

template <int N>
void generatedIfChain(benchmark::State& state) {
  const SplitMessage message(kMessage);
  std::vector<int> hits;
  hits.reserve(N);
  if (evaluateIfChain<N>(message, hits) != expectedHits<N>()) {
    state.SkipWithError("the if-chain does not decide as expected");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(evaluateIfChain<N>(message, hits));
}

}  // namespace

BENCHMARK(ruleSet<10>)->Name("rules_eval_10/ours");
BENCHMARK(generatedIfChain<10>)->Name("rules_eval_10/baseline");
BENCHMARK(ruleSet<100>)->Name("rules_eval_100/ours");
BENCHMARK(generatedIfChain<100>)->Name("rules_eval_100/baseline");
BENCHMARK(ruleSet<1000>)->Name("rules_eval_1000/ours");
BENCHMARK(generatedIfChain<1000>)->Name("rules_eval_1000/baseline");
BENCHMARK(ruleSet<10000>)->Name("rules_eval_10000/ours");
BENCHMARK(generatedIfChain<10000>)->Name("rules_eval_10000/baseline");

BENCHMARK_MAIN();
