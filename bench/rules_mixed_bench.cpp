// Evaluating rule sets of the shape users write, 10, 100, 1,000 and 10,000
// rules of one to three arguments, half of them through boolean nodes,
// about half of them hitting, on a parsed message; beside an if-chain of
// the same conditions generated at compile time. Both check the names of
// the rules they found hit before they are timed.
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
#include "rules_bench_support.h"

namespace {

using rulesbench::evaluateRuleSet;
using rulesbench::kMessage;
using rulesbench::kNames;
using rulesbench::ParsedMessage;
using rulesbench::SplitMessage;

// The message: CUST c7, QTY 42, CODE X1.
constexpr long kQty = 42;
constexpr std::string_view kCust = "c7";
constexpr std::string_view kCode = "X1";

// The conditions an argument can hold, each an operation of the rule set
// (ids from 1): QTY INT>, QTY INT<, CUST STRING=, CODE STRING<>, QTY INT=.
enum Condition { kQtyAbove, kQtyBelow, kCustIs, kCodeIsNot, kQtyIs, kConditionCount };
constexpr long kOperatorIds[kConditionCount] = {3, 4, 8, 13, 2};
constexpr const char* kFields[kConditionCount] = {"QTY", "QTY", "CUST", "CODE", "QTY"};

constexpr std::string_view kCodes[] = {"X1", "X2", "Y1", "Z9"};

// The shapes repeat every hundred rules. Rule i (from 0) of an even i has
// one argument, the whole condition; an odd rule has a boolean node: two
// arguments both required (i % 4 == 1) or either (i % 4 == 3) when
// i % 8 < 4, else three as A and (B or C): node 1 needs A and node 2, which
// needs B or C.
constexpr int kRepeat = 100;
constexpr int argumentCount(int i) { return i % 2 == 0 ? 1 : (i % 8 < 4 ? 2 : 3); }
constexpr Condition condition(int i, int j) {
  return static_cast<Condition>((i * 7 + j * 3 + i / 5) % kConditionCount);
}
constexpr long number(int i, int j) { return (i * 37 + j * 53) % 100; }
// The number an argument of a QTY condition holds.
constexpr long threshold(Condition c, int i, int j) {
  return c == kQtyAbove ? number(i, j) % 70 : c == kQtyBelow ? number(i, j) : number(i, j) % 3 + 41;
}
constexpr std::string_view custName(int i, int j) { return kNames[(i + j * 11) % 2 + 6]; }
constexpr std::string_view code(int i, int j) { return kCodes[(i + j) % 4]; }

struct Message {
  long qty;
  std::string_view cust;
  std::string_view code;
};

constexpr bool holds(Condition c, int i, int j, const Message& m) {
  switch (c) {
    case kQtyAbove:
      return m.qty > threshold(c, i, j);
    case kQtyBelow:
      return m.qty < threshold(c, i, j);
    case kCustIs:
      return m.cust == custName(i, j);
    case kCodeIsNot:
      return m.code != code(i, j);
    default:
      return m.qty == threshold(c, i, j);
  }
}

constexpr bool ruleHolds(int i, const Message& m) {
  switch (argumentCount(i)) {
    case 1:
      return holds(condition(i, 0), i, 0, m);
    case 2:
      return i % 4 == 1 ? holds(condition(i, 0), i, 0, m) && holds(condition(i, 1), i, 1, m)
                        : holds(condition(i, 0), i, 0, m) || holds(condition(i, 1), i, 1, m);
    default:
      return holds(condition(i, 0), i, 0, m) && (holds(condition(i, 1), i, 1, m) || holds(condition(i, 2), i, 2, m));
  }
}

std::string ruleName(int i) { return "RULE_" + std::to_string(i); }

// The rules hit by the message, by name, in rule order.
std::vector<std::string> expectedHits(int count) {
  std::vector<std::string> names;
  const Message m{kQty, kCust, kCode};
  for (int i = 0; i < count; ++i) {
    if (ruleHolds(i % kRepeat, m)) names.push_back(ruleName(i));
  }
  return names;
}

// The rule set as the loader builds it: the rules, the operations, the
// boolean nodes (node 1 of a rule last), then the arguments.
void buildRules(RuleSet& rules, int count) {
  for (int i = 0; i < count; ++i) rules.addRule(i + 1, argumentCount(i % kRepeat), ruleName(i).c_str());
  for (int c = 0; c < kConditionCount; ++c) rules.addOperation(c + 1, kFields[c], kOperatorIds[c], nullptr);
  for (int i = 0; i < count; ++i) {
    const int shape = i % kRepeat;
    if (argumentCount(shape) == 2) rules.addBoolean(i + 1, 1, shape % 4 == 1 ? "&" : "|", shape % 4 == 1 ? 2 : 1, 0);
    if (argumentCount(shape) == 3) {
      rules.addBoolean(i + 1, 2, "|", 1, 1);
      rules.addBoolean(i + 1, 1, "&", 2, 0);
    }
  }
  for (int i = 0; i < count; ++i) {
    const int shape = i % kRepeat;
    for (int j = 0; j < argumentCount(shape); ++j) {
      const Condition c = condition(shape, j);
      const long node = argumentCount(shape) == 1 ? 0 : (j == 0 || argumentCount(shape) == 2 ? 1 : 2);
      std::string text;
      long whole = 0;
      if (c == kCustIs)
        text = custName(shape, j);
      else if (c == kCodeIsNot)
        text = code(shape, j);
      else
        whole = threshold(c, shape, j);
      rules.addArgument(i + 1, c + 1, text.c_str(), whole, "", node);
    }
  }
  const PointerArray<Operation>& operations = rules.operations();
  for (long i = 0; i < operations.capacity(); ++i) {
    if (Operation* operation = operations.at(i)) operation->sortArguments();
  }
}

template <int N>
void ruleSet(benchmark::State& state) {
  ParsedMessage message;
  RuleSet rules(1, 1, "BENCH", "BENCH_CUST");
  buildRules(rules, N);
  RuleErrorRecord record(0, nullptr);
  std::vector<std::string> hits;
  if (message.ok() && rules.evaluate(&record, message.holder()) == 1) {
    while (RULE* rule = rules.nextHitRule()) hits.push_back(rule->ruleName);
  }
  std::vector<std::string> expected = expectedHits(N);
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

template <int... I>
void ifChain(const Message& m, int offset, std::vector<int>& hits, std::integer_sequence<int, I...>) {
  ((void)(ruleHolds(I, m) ? (hits.push_back(offset + I), 0) : 0), ...);
}

template <int N>
void ruleChain(const Message& m, std::vector<int>& hits) {
  if constexpr (N <= kRepeat) {
    ifChain(m, 0, hits, std::make_integer_sequence<int, N>());
  } else {
    static_assert(N % kRepeat == 0);
    for (int offset = 0; offset < N; offset += kRepeat) {
      ifChain(m, offset, hits, std::make_integer_sequence<int, kRepeat>());
    }
  }
}

// The hand-written program: each evaluation converts the quantity of the
// split message and runs the conditions one after another.
template <int N>
int evaluateIfChain(const SplitMessage& message, std::vector<int>& hits) {
  hits.clear();
  if (message.fields.size() < 3) return -1;
  const Message m{std::strtol(message.fields[1].c_str(), nullptr, 10), message.fields[0], message.fields[2]};
  ruleChain<N>(m, hits);
  return static_cast<int>(hits.size());
}

template <int N>
void generatedIfChain(benchmark::State& state) {
  const SplitMessage message(kMessage);
  std::vector<int> hits;
  hits.reserve(N);
  evaluateIfChain<N>(message, hits);
  std::vector<std::string> names;
  for (int i : hits) names.push_back(ruleName(i));
  if (names != expectedHits(N)) {
    state.SkipWithError("the if-chain does not decide as expected");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(evaluateIfChain<N>(message, hits));
}

}  // namespace

BENCHMARK(ruleSet<10>)->Name("rules_mixed_10/ours");
BENCHMARK(generatedIfChain<10>)->Name("rules_mixed_10/baseline");
BENCHMARK(ruleSet<100>)->Name("rules_mixed_100/ours");
BENCHMARK(generatedIfChain<100>)->Name("rules_mixed_100/baseline");
BENCHMARK(ruleSet<1000>)->Name("rules_mixed_1000/ours");
BENCHMARK(generatedIfChain<1000>)->Name("rules_mixed_1000/baseline");
BENCHMARK(ruleSet<10000>)->Name("rules_mixed_10000/ours");
BENCHMARK(generatedIfChain<10000>)->Name("rules_mixed_10000/baseline");

BENCHMARK_MAIN();
