// A flat input format described by the first bytes of the input (order,
// terminator, fields with their types, delimiters, tags and lengths), then
// a message parsed with it: any message against any format parses or fails
// with a formatter error, never reading outside the message.
#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formatter/src/model/FormatTestSupport.h"
#include "formatter/src/parse/FieldCursor.h"
#include "formatter/src/parse/FieldInstanceTree.h"
#include "formatter/src/parse/OrderedFieldMessage.h"
#include "formatter/src/parse/UnorderedFieldMessage.h"
#include "fuzz/FormatterSetup.h"
#include "fuzz/FuzzInput.h"

namespace {

// The order of these reads is the layout of the input: moving, adding or removing one gives every
// later byte another meaning, so saved inputs no longer build the same format.
FieldShape fieldFrom(FuzzInput& input, int index) {
  FieldShape field;
  field.fieldType = 1 + input.below(5);
  field.optional = input.below(2);
  field.dataType = input.below(kUnsignedLittleSwapEndian4 + 1);
  field.dataLength = input.below(12);
  field.dataTerm = input.below(4);
  field.dataDelim = input.text(2);
  field.tagType = input.below(3);
  field.tagLength = input.below(4);
  field.tagTerm = input.below(4);
  field.tagDelim = input.text(2);
  field.lenType = input.below(3);
  field.lenLength = input.below(3);
  field.lenTerm = input.below(4);
  field.lenDelim = input.text(2);
  field.literal = input.text(3);
  field.decimalLoc = input.below(4);
  // Index 0 gives "F1", so no two fields of a shape share a name.
  field.name = "F" + std::to_string(index + 1);
  return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepareFormatterOnce();
  CurrentErrorScope error;
  FuzzInput input(data, size);
  FlatShape shape;
  shape.decomposition = input.below(2) == 0 ? FlatFormatAttributes::kOrdered : FlatFormatAttributes::kUnordered;
  shape.termId = input.below(5);
  shape.messageLength = input.below(32);
  shape.terminator = input.text(3);
  int fields = 1 + input.below(5);
  for (int i = 0; i < fields; ++i) shape.fields.push_back(fieldFrom(input, i));
  size_t length = 0;
  // Taken only once the shape is complete, since the message is whatever bytes the format
  // description left over.
  std::unique_ptr<char[]> message = input.restInOwnBlock(length);
  auto format = makeFlatFormat(shape);
  // Declared after the format, whose raw pointer it is given, so that it is destroyed first.
  std::unique_ptr<FieldMessage> parsed;
  if (shape.decomposition == FlatFormatAttributes::kUnordered) {
    parsed = std::make_unique<UnorderedFieldMessage>(format.get());
  } else {
    parsed = std::make_unique<OrderedFieldMessage>(format.get());
  }
  const char* position = message.get();
  // A parse that fails is an accepted outcome and ends the run; only a success has its position
  // checked and its fields placed in a tree.
  if (parsed->parse(message.get(), position, message.get() + length, 1)) {
    // The end itself is allowed: a 10-byte message read whole leaves position at offset 10.
    if (position < message.get() || position > message.get() + length) abort();
    FieldInstanceTree tree;
    FieldCursor cursor(&tree);
    parsed->addToTree(cursor);
  }
  return 0;
}
