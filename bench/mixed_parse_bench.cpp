// Messages as users lay them out, beside hand-written programs for the same
// layouts: parsing a comma-delimited message of 50 fields, 24 of them
// numeric, and reading every field by name; parsing it and reformatting it
// into 100 output fields (each input field, then a fixed literal); and
// reformatting a FLAT_CUST message read from the database into
// REFORMAT_CUST (the quantity, a dash, the customer in upper case); and
// parsing a batch file of tagged records "Kabc;" (HS_TAGREP) of 100 KB to
// 10 MB and reading every record's value; and parsing one-byte records of
// forty types, found at the first try or after tries that fail at their
// first byte, with the log written to a file. Every workload checks the
// values or bytes it made before it is timed.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/OutMsgGroup.h"
#include "formatter/src/model/FormatContainer.h"
#include "formatter/src/model/FormatTestSupport.h"
#include "formatter/src/reformat/OutputFieldItem.h"
#include "schema/routines/FormatTestServer.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "tools/error/ZQAlert.h"

namespace {

constexpr int kFieldCount = 50;
constexpr int kNumericCount = 24;

// Field i (from 0) is numeric when even and among the first 48: 24 numeric
// fields of up to seven digits, 26 text fields of nine characters.
bool numeric(int i) { return i % 2 == 0 && i < 2 * kNumericCount; }

struct MixedLayout {
  MixedLayout() {
    for (int i = 0; i < kFieldCount; ++i) {
      names.push_back("M" + std::to_string(i + 1));
      shape.fields.push_back({.dataType = numeric(i) ? kAsciiNumeric : kAsciiString,
                              .dataTerm = 1,
                              .dataDelim = ",",
                              .name = names.back()});
      values.push_back(numeric(i) ? std::to_string(i * 104729 % 9999991) : "value" + std::to_string(1000 + i));
      message += values.back() + ",";
    }
  }
  std::vector<std::string> names;
  std::vector<std::string> values;
  FlatShape shape;
  std::string message;
};

const MixedLayout& layout() {
  static const MixedLayout kLayout;
  return kLayout;
}

// A formatter without a database holding the mixed input format and the
// output format of 100 fields: input field i, then the literal ";" (or
// "|" after numeric fields), numeric fields kept numeric.
class MixedFormatter {
 public:
  MixedFormatter() : holder_(nullptr) {
    std::vector<OutFieldShape> out;
    for (int i = 0; i < kFieldCount; ++i) {
      out.push_back({.name = "O" + layout().names[i],
                     .inputFieldId = i + 1,
                     .dataType = numeric(i) ? kAsciiNumeric : kAsciiString});
      out.push_back({.name = "L" + std::to_string(i + 1),
                     .inputFieldId = 0,
                     .accessMode = 0,
                     .fieldType = OutputFieldItem::kFixed,
                     .compareLiteral = numeric(i) ? "|" : ";"});
    }
    formatter().formatCache(1).adopt(makeFlatFormat(layout().shape, "MIXED_IN").release());
    formatter().formatCache(0).adopt(makeFlatOutputFormat(out, "MIXED_OUT").release());
  }
  Formatter& formatter() { return *holder_.formatter(); }

 private:
  FormatterHolder holder_;
};

std::string expectedReformat() {
  std::string output;
  for (int i = 0; i < kFieldCount; ++i) output += layout().values[i] + (numeric(i) ? "|" : ";");
  return output;
}

// Parses the message and reads every field; false when a value is missing
// or not the one sent.
bool parseAndRead(Formatter& formatter, bool check) {
  const MixedLayout& l = layout();
  formatter.addInputMessage("MIXED_IN", l.message.data(), static_cast<int>(l.message.size()));
  if (formatter.parse() != 1) return false;
  for (int i = 0; i < kFieldCount; ++i) {
    const char* value = formatter.getFieldAscii(l.names[i].c_str(), 0);
    if (value == nullptr || (check && l.values[i] != value)) return false;
    benchmark::DoNotOptimize(value);
  }
  return true;
}

void parseAndReadMixed(benchmark::State& state) {
  MixedFormatter mixed;
  if (!parseAndRead(mixed.formatter(), true)) {
    state.SkipWithError("the parsed values differ from the message's");
    return;
  }
  for (auto _ : state) {
    if (!parseAndRead(mixed.formatter(), false)) {
      state.SkipWithError(mixed.formatter().getErrorMsg());
      break;
    }
  }
}

// What a program written for this layout would do: keep a copy of the
// message, split it at the commas, refuse a missing comma, an empty field
// or a numeric field holding anything but digits, and keep each value.
bool splitMixed(std::string_view bytes, std::string& copy, std::vector<std::string>& values) {
  copy.assign(bytes);
  values.clear();
  size_t start = 0;
  for (int i = 0; i < kFieldCount; ++i) {
    size_t end = copy.find(',', start);
    if (end == std::string::npos || end == start) return false;
    if (numeric(i)) {
      for (size_t k = start; k < end; ++k) {
        if (!std::isdigit(static_cast<unsigned char>(copy[k]))) return false;
      }
    }
    values.emplace_back(copy, start, end - start);
    start = end + 1;
  }
  return start == copy.size();
}

void handWrittenSplitMixed(benchmark::State& state) {
  std::string copy;
  std::vector<std::string> values;
  if (!splitMixed(layout().message, copy, values) || values != layout().values) {
    state.SkipWithError("the split values differ from the message's");
    return;
  }
  for (auto _ : state) {
    if (!splitMixed(layout().message, copy, values)) {
      state.SkipWithError("message refused");
      break;
    }
    for (const std::string& value : values) benchmark::DoNotOptimize(value.data());
  }
}

// One reformat of a message into the named output format; the bytes made,
// or "<failed>".
std::string_view reformatOnce(Formatter& formatter, const char* input, const std::string& message, const char* output) {
  formatter.reset();
  formatter.addInputMessage(input, message.data(), static_cast<int>(message.size()));
  formatter.addOutputFormat(output);
  const char* data = nullptr;
  int length = 0;
  if (formatter.reformat() != 1 || !Formatter::getOutMsgGroupMsg(formatter.getOutMsgGroup(output), 0, data, length)) {
    return "<failed>";
  }
  return {data, static_cast<size_t>(length)};
}

void reformatMixed(benchmark::State& state) {
  MixedFormatter mixed;
  // Made once: the loop times the reformat, not the making of what it is
  // checked against.
  const std::string expected = expectedReformat();
  if (reformatOnce(mixed.formatter(), "MIXED_IN", layout().message, "MIXED_OUT") != expected) {
    state.SkipWithError("the reformatted bytes differ from the expected output");
    return;
  }
  for (auto _ : state) {
    std::string_view bytes = reformatOnce(mixed.formatter(), "MIXED_IN", layout().message, "MIXED_OUT");
    if (bytes.size() != expected.size()) {
      state.SkipWithError(mixed.formatter().getErrorMsg());
      break;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
}

// The hand-written reformat: split and validate as above, then write each
// value followed by its literal into one output buffer.
void handWrittenReformatMixed(benchmark::State& state) {
  std::string copy, output;
  std::vector<std::string> values;
  auto run = [&] {
    if (!splitMixed(layout().message, copy, values)) return false;
    output.clear();
    for (int i = 0; i < kFieldCount; ++i) {
      output += values[i];
      output += numeric(i) ? '|' : ';';
    }
    return true;
  };
  if (!run() || output != expectedReformat()) {
    state.SkipWithError("the reformatted bytes differ from the expected output");
    return;
  }
  for (auto _ : state) {
    if (!run()) {
      state.SkipWithError("message refused");
      break;
    }
    benchmark::DoNotOptimize(output.data());
  }
}

// Formats as the fixtures store them, loaded by a formatter on a database
// session before the timing starts.
constexpr std::string_view kCustMessage = "acme|0042|X1";
constexpr std::string_view kCustOutput = "0042-ACME";

class StoredFormats {
 public:
  explicit StoredFormats(std::initializer_list<const char*> fixtures) {
    zqdb::DbStatus status = server_.status();
    for (const char* fixture : fixtures) {
      if (status.ok()) status = server_.loadFixture(fixture);
    }
    if (!status.ok()) return;
    session_ = std::make_unique<DbmsSession>(server_.path().c_str(), zqschema::FormatTestServer::kUser,
                                             zqschema::FormatTestServer::password(), "formats", kDbmsOracle);
    ok_ = session_->ok() == 1;
  }
  bool ok() const { return ok_; }
  DbmsSession* session() { return session_.get(); }

 private:
  zqschema::FormatTestServer server_;
  std::unique_ptr<DbmsSession> session_;
  bool ok_ = false;
};

void reformatFlatCust(benchmark::State& state) {
  StoredFormats stored({"flat_cust.sql", "reformat_cust.sql"});
  if (!stored.ok()) {
    state.SkipWithError("formats not stored");
    return;
  }
  FormatterHolder holder(stored.session());
  Formatter& formatter = *holder.formatter();
  const std::string message(kCustMessage);
  if (reformatOnce(formatter, "FLAT_CUST", message, "REFORMAT_CUST") != kCustOutput) {
    state.SkipWithError("the reformatted bytes differ from the expected output");
    return;
  }
  for (auto _ : state) {
    std::string_view bytes = reformatOnce(formatter, "FLAT_CUST", message, "REFORMAT_CUST");
    if (bytes.size() != kCustOutput.size()) {
      state.SkipWithError(formatter.getErrorMsg());
      break;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
}

// The hand-written FLAT_CUST reformat: the customer and quantity each end
// at a pipe and must not be empty, the quantity is digits, the code is two
// bytes; the output is the quantity, a dash and the customer in upper case.
bool reformatCustByHand(std::string_view bytes, std::string& copy, std::string& output) {
  copy.assign(bytes);
  const size_t custEnd = copy.find('|');
  if (custEnd == std::string::npos || custEnd == 0) return false;
  const size_t qtyEnd = copy.find('|', custEnd + 1);
  if (qtyEnd == std::string::npos || qtyEnd == custEnd + 1 || copy.size() - qtyEnd - 1 != 2) return false;
  for (size_t k = custEnd + 1; k < qtyEnd; ++k) {
    if (!std::isdigit(static_cast<unsigned char>(copy[k]))) return false;
  }
  output.assign(copy, custEnd + 1, qtyEnd - custEnd - 1);
  output += '-';
  for (size_t k = 0; k < custEnd; ++k) output += static_cast<char>(std::toupper(static_cast<unsigned char>(copy[k])));
  return true;
}

void handWrittenReformatFlatCust(benchmark::State& state) {
  std::string copy, output;
  if (!reformatCustByHand(kCustMessage, copy, output) || output != kCustOutput) {
    state.SkipWithError("the reformatted bytes differ from the expected output");
    return;
  }
  for (auto _ : state) {
    if (!reformatCustByHand(kCustMessage, copy, output)) {
      state.SkipWithError("message refused");
      break;
    }
    benchmark::DoNotOptimize(output.data());
  }
}

// A batch of tagged records "Kabc;" of the given size.
std::string taggedBatch(int64_t bytes) {
  std::string batch;
  batch.reserve(static_cast<size_t>(bytes));
  while (static_cast<int64_t>(batch.size()) < bytes) batch += "Kabc;";
  return batch;
}

// Parses the batch and reads every record's value; false when a record is
// missing or its value is not "abc".
bool parseAndReadTagged(Formatter& formatter, const std::string& batch) {
  formatter.addInputMessage("HS_TAGREP", batch.data(), static_cast<int>(batch.size()));
  if (formatter.parse() != 1) return false;
  const int records = static_cast<int>(batch.size() / 5);
  for (int i = 0; i < records; ++i) {
    const char* value = formatter.getFieldAscii("HS_VAL", i);
    if (value == nullptr || std::string_view(value) != "abc") return false;
  }
  return formatter.getFieldAscii("HS_VAL", records) == nullptr;
}

void parseTaggedBatch(benchmark::State& state) {
  StoredFormats stored({"compound_tag_batches.sql"});
  if (!stored.ok()) {
    state.SkipWithError("formats not stored");
    return;
  }
  FormatterHolder holder(stored.session());
  Formatter& formatter = *holder.formatter();
  const std::string batch = taggedBatch(state.range(0));
  if (!parseAndReadTagged(formatter, batch)) {
    state.SkipWithError("the parsed records differ from the batch's");
    return;
  }
  for (auto _ : state) {
    // Each parse starts from a heap handed back to the system, as a
    // process's first parse of a batch does. Left alone, the C library
    // keeps the pages of a 1 MB parse for the next one but hands back most
    // of a 10 MB parse's and keeps the rest in pieces, so the rows would
    // time different heaps rather than the parse at two sizes.
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
    if (!parseAndReadTagged(formatter, batch)) {
      state.SkipWithError(formatter.getErrorMsg());
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// What a program written for this layout would do: keep a copy of the
// batch, split it into records at each 'K', refuse a record without its
// ';', and keep each value.
bool splitTagged(std::string_view bytes, std::string& copy, std::vector<std::string>& values) {
  copy.assign(bytes);
  values.clear();
  for (size_t start = 0; start < copy.size();) {
    if (copy[start] != 'K') return false;
    const size_t next = std::min(copy.find('K', start + 1), copy.size());
    const size_t semicolon = copy.find(';', start + 1);
    if (semicolon == std::string::npos || semicolon >= next) return false;
    values.emplace_back(copy, start + 1, semicolon - start - 1);
    start = next;
  }
  return true;
}

void handWrittenSplitTagged(benchmark::State& state) {
  const std::string batch = taggedBatch(state.range(0));
  std::string copy;
  std::vector<std::string> values;
  if (!splitTagged(batch, copy, values) || values.size() != batch.size() / 5 ||
      std::count(values.begin(), values.end(), "abc") != static_cast<std::ptrdiff_t>(values.size())) {
    state.SkipWithError("the split records differ from the batch's");
    return;
  }
  for (auto _ : state) {
    if (!splitTagged(batch, copy, values)) {
      state.SkipWithError("batch refused");
      break;
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// One-byte records of forty types (OB_FILE, compound_many_types.sql):
// 10,000 records of the type after state.range(0) others, each found after
// that many tries that fail at their first byte. The workloads of 0 and 7
// wrong tries a record differ by 70,000 failed tries: what a failed try
// costs, the error it raises and what the log is given for it included.
// The log goes to a file, as a server's does, emptied between parses.
constexpr int64_t kOneByteRecords = 10000;

bool parseOneByteRecords(Formatter& formatter, const std::string& message, const char* field) {
  formatter.addInputMessage("OB_FILE", message.data(), static_cast<int>(message.size()));
  if (formatter.parse() != 1) return false;
  const int records = static_cast<int>(message.size());
  return formatter.getFieldAscii(field, records - 1) != nullptr && formatter.getFieldAscii(field, records) == nullptr;
}

void parseAfterFailedTries(benchmark::State& state) {
  StoredFormats stored({"compound_many_types.sql"});
  if (!stored.ok()) {
    state.SkipWithError("formats not stored");
    return;
  }
  const std::filesystem::path log = std::filesystem::temp_directory_path() / "failed_tries_bench.log";
  if (ZQAlert::reset(log.c_str()) != 1) {
    state.SkipWithError("log not opened");
    return;
  }
  const int wrong = static_cast<int>(state.range(0));
  const std::string message(static_cast<size_t>(kOneByteRecords), static_cast<char>('A' + wrong));
  const std::string field = "OB_F" + std::string(wrong < 9 ? "0" : "") + std::to_string(wrong + 1);
  FormatterHolder holder(stored.session());
  Formatter& formatter = *holder.formatter();
  if (!parseOneByteRecords(formatter, message, field.c_str())) {
    state.SkipWithError("the parsed records differ from the message's");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::resize_file(log, 0);
    state.ResumeTiming();
    if (!parseOneByteRecords(formatter, message, field.c_str())) {
      state.SkipWithError(formatter.getErrorMsg());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kOneByteRecords);
  ZQAlert::reset(nullptr);
  std::filesystem::remove(log);
}

}  // namespace

BENCHMARK(parseAndReadMixed)->Name("parse_read_mixed/ours")->Arg(50);
BENCHMARK(handWrittenSplitMixed)->Name("parse_read_mixed/baseline")->Arg(50);
BENCHMARK(reformatMixed)->Name("parse_reformat_mixed/ours")->Arg(50);
BENCHMARK(handWrittenReformatMixed)->Name("parse_reformat_mixed/baseline")->Arg(50);
BENCHMARK(reformatFlatCust)->Name("reformat_flat_cust/ours");
BENCHMARK(handWrittenReformatFlatCust)->Name("reformat_flat_cust/baseline");
BENCHMARK(parseTaggedBatch)->Name("tagged_batch/ours")->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(handWrittenSplitTagged)->Name("tagged_batch/baseline")->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

BENCHMARK(parseAfterFailedTries)->Name("failed_tries/ours")->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
