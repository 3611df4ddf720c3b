// Compound input formats described by the first bytes of the input (kinds,
// components that name small flat formats or compound ones, the format
// itself included, with optional, repeat, count, terminator and count-field
// choices), then a message parsed with the first of them: any message
// against any definitions parses or fails with a formatter error, ends in
// bounded time and memory, and never reads outside the message.
#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formatter/src/base/FormatterErrorCodes.h"
#include "formatter/src/model/CompoundInputFormat.h"
#include "formatter/src/model/FormatTestSupport.h"
#include "formatter/src/parse/CompoundInputMessage.h"
#include "formatter/src/parse/FieldCursor.h"
#include "formatter/src/parse/FieldInstanceTree.h"
#include "fuzz/FormatterSetup.h"
#include "fuzz/FuzzInput.h"

namespace {

constexpr int kMaxCompounds = 4;
constexpr int kMaxComponents = 4;

// The flat formats components may name, one field each: data up to a
// delimiter, a fixed length, a leading literal, a repeat count, nothing.
std::vector<std::unique_ptr<FlatInputFormat>> makeFlatFormats() {
  const FieldShape shapes[] = {
      {.dataTerm = 1, .dataDelim = ";"},
      {.dataTerm = 1, .dataDelim = ","},
      {.dataLength = 2, .dataTerm = 2},
      {.fieldType = 6, .literal = "A"},
      {.fieldType = 6, .literal = "BC"},
      {.fieldType = 5, .dataType = kAsciiNumeric, .dataTerm = 1, .dataDelim = ";"},
      {.fieldType = 2, .dataTerm = 1, .dataDelim = ";", .literal = "O="},
      {.dataLength = 0, .dataTerm = 2},
  };
  std::vector<std::unique_ptr<FlatInputFormat>> formats;
  for (const FieldShape& shape : shapes) {
    const std::string name = "FLAT" + std::to_string(formats.size());
    FieldShape field = shape;
    field.name = name + "_F";
    auto format = makeFlatFormat({.fields = {field}}, name.c_str());
    format->fields().at(0)->fieldId = 10 + static_cast<int>(formats.size());
    formats.push_back(std::move(format));
  }
  return formats;
}

struct Formats {
  std::vector<std::unique_ptr<FlatInputFormat>> flats = makeFlatFormats();
  std::vector<std::unique_ptr<CompoundInputFormat>> compounds;

  Format* pick(int i) {
    const int flatCount = static_cast<int>(flats.size());
    if (i < flatCount) return flats[i].get();
    return compounds[(i - flatCount) % compounds.size()].get();
  }
  int choices() const { return static_cast<int>(flats.size() + compounds.size()); }
};

void describeComponents(FuzzInput& input, Formats& formats, CompoundInputFormat& format) {
  const int count = 1 + input.below(kMaxComponents);
  format.components().allocate(count);
  format.componentFormats().assign(count, nullptr);
  for (int i = 0; i < count; ++i) {
    Format* part = formats.pick(input.below(formats.choices()));
    // Mostly the indicator that fits the format; sometimes one that does not.
    int compoundInd = part->isCompound() ? static_cast<CompoundInputFormat*>(part)->compoundKind() : 0;
    if (input.below(16) == 0) compoundInd = input.below(5);
    const int optional = input.below(2);
    const int repeat = input.below(2);
    const int termId = input.below(6);
    const int repeatCount = input.below(4);
    const std::string literal = input.text(2);
    const int repeatFieldId = input.below(4) == 0 ? 10 + input.below(static_cast<int>(formats.flats.size())) : 0;
    format.components().set(i, part->id(), compoundInd, optional, repeat, termId, repeatCount,
                            static_cast<int>(literal.size()), literal.data(), part->name(), repeatFieldId);
    format.componentFormats()[i] = part;
  }
  format.setLoaded(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepareFormatterOnce();
  CurrentErrorScope error;
  FuzzInput input(data, size);
  Formats formats;
  const int compoundCount = 1 + input.below(kMaxCompounds);
  for (int i = 0; i < compoundCount; ++i) {
    const std::string name = "CMP" + std::to_string(i);
    const int kind = 1 + input.below(3);
    formats.compounds.push_back(std::make_unique<CompoundInputFormat>(name.c_str(), 100 + i, kind));
  }
  // Components are described once every compound exists, so that any of
  // them, the format itself included, may be named.
  for (auto& compound : formats.compounds) describeComponents(input, formats, *compound);

  size_t length = 0;
  std::unique_ptr<char[]> message = input.restInOwnBlock(length);
  CompoundInputFormat* top = formats.compounds[0].get();
  std::unique_ptr<InputMessage> parsed = CompoundInputMessage::create(top->compoundKind(), top, 0);
  const char* start = message.get();
  const char* end = start + length;
  const char* position = start;
  if (parsed->parse(start, position, end, 1)) {
    if (position < start || position > end) abort();
    FieldInstanceTree tree;
    FieldCursor cursor(&tree);
    parsed->addToTree(cursor);
  }
  return 0;
}
