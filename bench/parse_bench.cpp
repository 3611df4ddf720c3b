// Parsing a flat comma-delimited message by its format name and reading every
// field by name, and parsing it and reformatting it into an output format
// that places every field twice, each beside a hand-written program for the
// same layout.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/OutMsgGroup.h"
#include "formatter/src/model/FormatContainer.h"
#include "formatter/src/model/FormatTestSupport.h"

namespace {

// The layout: fields F1..Fn, each text ended by a comma; the message holds
// a value of nine characters in each.
struct FlatLayout {
  explicit FlatLayout(int fieldCount) {
    for (int i = 1; i <= fieldCount; ++i) {
      names.push_back("F" + std::to_string(i));
      shape.fields.push_back({.dataTerm = 1, .dataDelim = ",", .name = names.back()});
      values.push_back("value" + std::to_string(1000 + i));
      message += values.back() + ",";
    }
  }
  std::vector<std::string> names;
  std::vector<std::string> values;
  FlatShape shape;
  std::string message;
};

void parseAndReadByName(benchmark::State& state) {
  FlatLayout layout(static_cast<int>(state.range(0)));
  FormatterHolder holder(nullptr);
  Formatter& formatter = *holder.formatter();
  formatter.formatCache(1).adopt(makeFlatFormat(layout.shape, "BENCH_FLAT").release());
  const int length = static_cast<int>(layout.message.size());
  formatter.addInputMessage("BENCH_FLAT", layout.message.data(), length);
  if (formatter.parse() != 1) {
    state.SkipWithError(formatter.getErrorMsg());
    return;
  }
  for (size_t i = 0; i < layout.names.size(); ++i) {
    const char* value = formatter.getFieldAscii(layout.names[i].c_str(), 0);
    if (value == nullptr || layout.values[i] != value) {
      state.SkipWithError("the parsed values differ from the message's");
      return;
    }
  }
  for (auto _ : state) {
    formatter.addInputMessage("BENCH_FLAT", layout.message.data(), length);
    if (formatter.parse() != 1) {
      state.SkipWithError(formatter.getErrorMsg());
      break;
    }
    for (const std::string& name : layout.names) {
      const char* value = formatter.getFieldAscii(name.c_str(), 0);
      if (value == nullptr) {
        state.SkipWithError("field not parsed");
        return;
      }
      benchmark::DoNotOptimize(value);
    }
  }
}

// What a program written for this one layout would do: keep a copy of the
// message, split it at the delimiters, refuse a missing delimiter or an
// empty field, and keep each value's text.
bool splitAndValidate(std::string_view bytes, int fieldCount, std::string& copy, std::vector<std::string>& values) {
  copy.assign(bytes);
  values.clear();
  size_t start = 0;
  for (int i = 0; i < fieldCount; ++i) {
    size_t end = copy.find(',', start);
    if (end == std::string::npos || end == start) return false;
    values.emplace_back(copy, start, end - start);
    start = end + 1;
  }
  return start == copy.size();
}

void handWrittenSplit(benchmark::State& state) {
  const int fieldCount = static_cast<int>(state.range(0));
  FlatLayout layout(fieldCount);
  std::string copy;
  std::vector<std::string> values;
  if (!splitAndValidate(layout.message, fieldCount, copy, values) || values != layout.values) {
    state.SkipWithError("the split values differ from the message's");
    return;
  }
  for (auto _ : state) {
    if (!splitAndValidate(layout.message, fieldCount, copy, values)) {
      state.SkipWithError("message refused");
      break;
    }
    for (const std::string& value : values) benchmark::DoNotOptimize(value.data());
  }
}

// The output layout: every input field twice, the second round after the
// first, values placed end to end.
std::vector<OutFieldShape> doubledOutput(const FlatLayout& layout) {
  std::vector<OutFieldShape> fields;
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < layout.names.size(); ++i) {
      fields.push_back(
          {.name = "O" + std::to_string(round) + layout.names[i], .inputFieldId = static_cast<int>(i) + 1});
    }
  }
  return fields;
}

// The bytes both reformats must make: every value twice over, end to end.
std::string doubledValues(const FlatLayout& layout) {
  std::string output;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& value : layout.values) output += value;
  }
  return output;
}

// One reformat of the message; the bytes made, or "<failed>".
std::string_view reformatOnce(Formatter& formatter, const std::string& message) {
  formatter.reset();
  formatter.addInputMessage("BENCH_FLAT", message.data(), static_cast<int>(message.size()));
  formatter.addOutputFormat("BENCH_OUT");
  const char* data = nullptr;
  int length = 0;
  if (formatter.reformat() != 1 ||
      !Formatter::getOutMsgGroupMsg(formatter.getOutMsgGroup("BENCH_OUT"), 0, data, length)) {
    return "<failed>";
  }
  return {data, static_cast<size_t>(length)};
}

void parseAndReformat(benchmark::State& state) {
  FlatLayout layout(static_cast<int>(state.range(0)));
  FormatterHolder holder(nullptr);
  Formatter& formatter = *holder.formatter();
  formatter.formatCache(1).adopt(makeFlatFormat(layout.shape, "BENCH_FLAT").release());
  formatter.formatCache(0).adopt(makeFlatOutputFormat(doubledOutput(layout), "BENCH_OUT").release());
  const std::string expected = doubledValues(layout);
  if (reformatOnce(formatter, layout.message) != expected) {
    state.SkipWithError("the reformatted bytes differ from the expected output");
    return;
  }
  for (auto _ : state) {
    std::string_view bytes = reformatOnce(formatter, layout.message);
    if (bytes.size() != expected.size()) {
      state.SkipWithError(formatter.getErrorMsg());
      break;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
}

// The hand-written reformat: split and validate as above, then place the
// values twice over into one output buffer.
bool reformatByHand(const FlatLayout& layout, std::string& copy, std::vector<std::string>& values,
                    std::string& output) {
  if (!splitAndValidate(layout.message, static_cast<int>(layout.names.size()), copy, values)) return false;
  output.clear();
  for (int round = 0; round < 2; ++round) {
    for (const std::string& value : values) output += value;
  }
  return true;
}

void handWrittenReformat(benchmark::State& state) {
  FlatLayout layout(static_cast<int>(state.range(0)));
  std::string copy, output;
  std::vector<std::string> values;
  if (!reformatByHand(layout, copy, values, output) || output != doubledValues(layout)) {
    state.SkipWithError("the reformatted bytes differ from the expected output");
    return;
  }
  for (auto _ : state) {
    if (!reformatByHand(layout, copy, values, output)) {
      state.SkipWithError("message refused");
      break;
    }
    benchmark::DoNotOptimize(output.data());
  }
}

}  // namespace

BENCHMARK(parseAndReadByName)->Name("parse_read/ours")->Arg(3)->Arg(50)->Arg(200);
BENCHMARK(handWrittenSplit)->Name("parse_read/baseline")->Arg(3)->Arg(50)->Arg(200);
BENCHMARK(parseAndReformat)->Name("parse_reformat/ours")->Arg(3)->Arg(50);
BENCHMARK(handWrittenReformat)->Name("parse_reformat/baseline")->Arg(3)->Arg(50);

BENCHMARK_MAIN();
