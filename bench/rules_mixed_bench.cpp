// Evaluating rule sets of the shape users write, 10, 100, 1,000 and 10,000
// rules of one to three arguments, half of them through boolean nodes,
// about half of them hitting, on a parsed message; beside an if-chain of
// the same conditions generated at compile time. Both check the names of
// the rules they found hit before they are timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/include/rules.h"
#include "rules_bench_support.h"

namespace {

using rulesbench::kRepeat;
using rulesbench::Message;

// The message: CUST c7, QTY 42, CODE X1. The conditions an argument can
// hold, each an operation of the rule set (ids from 1): QTY INT>, QTY INT<,
// CUST STRING=, CODE STRING<>, QTY INT=.
enum Condition { kQtyAbove, kQtyBelow, kCustIs, kCodeIsNot, kQtyIs, kConditionCount };
constexpr long kOperatorIds[kConditionCount] = {3, 4, 8, 13, 2};
constexpr const char* kFields[kConditionCount] = {"QTY", "QTY", "CUST", "CODE", "QTY"};

constexpr std::string_view kCodes[] = {"X1", "X2", "Y1", "Z9"};

// Rule i (from 0) of an even i has one argument, the whole condition; an
// odd rule has a boolean node: two arguments both required (i % 4 == 1) or
// either (i % 4 == 3) when i % 8 < 4, else three as A and (B or C): node 1
// needs A and node 2, which needs B or C.
constexpr int argumentCount(int i) { return i % 2 == 0 ? 1 : (i % 8 < 4 ? 2 : 3); }
constexpr Condition condition(int i, int j) {
  return static_cast<Condition>((i * 7 + j * 3 + i / 5) % kConditionCount);
}
constexpr long number(int i, int j) { return (i * 37 + j * 53) % 100; }
// The number an argument of a QTY condition holds.
constexpr long threshold(Condition c, int i, int j) {
  return c == kQtyAbove ? number(i, j) % 70 : c == kQtyBelow ? number(i, j) : number(i, j) % 3 + 41;
}
constexpr std::string_view custName(int i, int j) { return rulesbench::kNames[(i + j * 11) % 2 + 6]; }
constexpr std::string_view code(int i, int j) { return kCodes[(i + j) % 4]; }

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

template <int... I>
void ifChain(const Message& m, int offset, std::vector<int>& hits, std::integer_sequence<int, I...>) {
  ((void)(ruleHolds(I, m) ? (hits.push_back(offset + I), 0) : 0), ...);
}

// A chain longer than a hundred conditions is the hundred-rule chain
// written out again for each further hundred.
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

struct MixedShape {
  static constexpr bool holds(int i, const Message& m) { return ruleHolds(i, m); }

  // The hand-written program: each evaluation converts the quantity of the
  // split message and runs the conditions one after another.
  template <int N>
  static int evaluateIfChain(const rulesbench::SplitMessage& message, std::vector<int>& hits) {
    hits.clear();
    if (message.fields.size() < 3) return -1;
    const Message m{std::strtol(message.fields[1].c_str(), nullptr, 10), message.fields[0], message.fields[2]};
    ruleChain<N>(m, hits);
    return static_cast<int>(hits.size());
  }

  // The rule set as the loader builds it: the rules, the operations, the
  // boolean nodes (node 1 of a rule last), then the arguments.
  static void build(RuleSet& rules, int count) {
    for (int i = 0; i < count; ++i) {
      rules.addRule(i + 1, argumentCount(i % kRepeat), rulesbench::ruleName(i).c_str());
    }
    for (int c = 0; c < kConditionCount; ++c) rules.addOperation(c + 1, kFields[c], kOperatorIds[c], nullptr);
    for (int i = 0; i < count; ++i) {
      const int shape = i % kRepeat;
      if (argumentCount(shape) == 2) {
        rules.addBoolean(i + 1, 1, shape % 4 == 1 ? "&" : "|", shape % 4 == 1 ? 2 : 1, 0);
      }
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
  }
};

}  // namespace

RULESBENCH_EVALUATIONS(MixedShape, "rules_mixed");

BENCHMARK_MAIN();
