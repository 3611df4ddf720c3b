/*
 * Runs short byte strings through ordered and unordered messages built from small format
 * descriptions, and checks the values, the bytes consumed, the position and the current error. A
 * table drives the single parses, one case for each way a message can end or fail. Separate tests
 * cover a failed parse, the tree built from a message, and a message built without any input. The
 * last two tests keep one message alive over several inputs and compare it, or its tree, with a
 * newly made one, so that anything left from an earlier input shows as a difference.
 */
#include "formatter/src/parse/FieldMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formatter/src/model/FormatTestSupport.h"
#include "formatter/src/parse/FieldCursor.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/parse/FieldInstanceTree.h"
#include "formatter/src/parse/FieldTreeNode.h"
#include "formatter/src/parse/FieldTreeTestSupport.h"
#include "formatter/src/parse/OrderedFieldMessage.h"
#include "formatter/src/parse/UnorderedFieldMessage.h"
#include "schema/ids/FieldTypeIds.h"
#include "schema/ids/TerminatorIds.h"

namespace {

// The delimiter counts in the bytes passed over but not in the value: "A," moves the position by 2
// and gives "A". A missing field fails the parse when optional is 0, and otherwise gets an
// instance without a value.
FieldShape comma(const char* name, int optional = 0) {
  return {.optional = optional, .dataTerm = kTermDelimiter, .dataDelim = ",", .name = name};
}

// The literal is what tells fields apart when they come in any order: "B=2;" fits the field tagged
// "B=" and not the one tagged "A=", and its value is "2", without the tag.
FieldShape tagged(const char* tag, const char* name, int optional = 0) {
  return {.fieldType = kInputTagData,
          .optional = optional,
          .dataTerm = kTermDelimiter,
          .dataDelim = ";",
          .literal = tag,
          .name = name};
}

const FlatShape kThreeCommas{.fields = {comma("F1"), comma("F2"), comma("F3")}};
const FlatShape kThirdOptional{.fields = {comma("F1"), comma("F2"), comma("F3", 1)}};
constexpr int kUnordered = FlatFormatAttributes::kUnordered;

// Made as a compound parse makes its messages, with the room for the field
// instances in the message's block; the tests of messages on the stack
// below make their own room.
std::unique_ptr<FieldMessage> makeMessage(FlatInputFormat* format) {
  // The kind has to be chosen here, by the format's decomposition, since make() needs it as a
  // template argument to size the block.
  if (format->attributes().decompositionId == kUnordered) {
    return FieldMessage::make<UnorderedFieldMessage>(format);
  }
  return FieldMessage::make<OrderedFieldMessage>(format);
}

// The values in message order, "|" between them and "-" for no value.
std::string values(const FieldMessage& message) {
  std::string out;
  for (int i = 0; i < message.fieldCount(); ++i) {
    FieldInstance* field = message.field(i);
    if (i > 0) out += "|";
    // An instance with a value of length 0 adds nothing between the bars, so it stays distinct
    // from one without a value, shown as "-".
    out += field->value() == nullptr ? std::string("-") : std::string(field->value(), field->valueLength());
  }
  return out;
}

// One input and its expected outcome. The error number is checked after a success as well as after
// a failure, because a parse can succeed and still leave an error set; consumed includes the
// message's terminator.
struct ParseCase {
  const char* what;
  FlatShape format;
  std::string message;
  int mandatory;
  int parsed;
  std::string values;  // when parsed
  int consumed;        // when parsed
  int error;           // current error number afterwards
  const char* text;    // its text, when given
};

// The end is settled before any field is cut. With a minimum length of 5, "12;45;78;" ends at the
// ";" at offset 5, not the one at 2: F2, which has no delimiter, takes "45", and 5 bytes plus the
// terminator make 6. When "\r\n" is nowhere in the bytes, no end is found, and so F1 is reported
// missing although "A," is there. In "AB#" the fixed field takes "A", and the parse fails because
// "B" stands where "#" must follow.
const ParseCase kCases[] = {
    {"ordered fields", kThreeCommas, "A,B,C,", 1, 1, "A|B|C", 6, 0, nullptr},
    {"mandatory field missing", kThreeCommas, "A,B,", 1, 0, "", 0, kFmtMandatoryInputMissing,
     "Mandatory input field 'F3' not found"},
    {"optional field missing", kThirdOptional, "A,B,", 1, 1, "A|B|-", 4, 0, nullptr},
    {"invalid mandatory data keeps its own error",
     {.fields = {comma("F1"),
                 {.dataType = kAsciiNumeric, .dataTerm = kTermDelimiter, .dataDelim = ",", .name = "QTY"}}},
     "A,4x,",
     1,
     0,
     "",
     0,
     kFmtMandatoryInputInvalid,
     nullptr},
    {"delimiter terminator",
     {.termId = kTermDelimiter, .terminator = "\r\n", .fields = kThreeCommas.fields},
     "A,B,C,\r\nXY",
     1,
     1,
     "A|B|C",
     8,
     0,
     nullptr},
    {"delimiter terminator absent",
     {.termId = kTermDelimiter, .terminator = "\r\n", .fields = kThreeCommas.fields},
     "A,B,C,",
     1,
     0,
     "",
     0,
     kFmtMandatoryInputMissing,
     "Mandatory input field 'F1' not found"},
    {"terminator not after the fields",
     {.termId = kTermDelimiter,
      .terminator = "#",
      .fields = {{.dataLength = 1, .dataTerm = kTermFixedLength, .name = "F1"}}},
     "AB#",
     1,
     0,
     "",
     0,
     -4,
     "Delimiter '#' (HEX: 0x23) not found for input field 'FLAT'"},
    {"minimum length then delimiter",
     {.termId = kTermMinLengthDelimiter,
      .messageLength = 5,
      .terminator = ";",
      .fields = {{.dataTerm = kTermDelimiter, .dataDelim = ";", .name = "F1"}, {.name = "F2"}}},
     "12;45;78;",
     1,
     1,
     "12|45",
     6,
     0,
     nullptr},
    {"fixed length",
     {.termId = kTermFixedLength, .messageLength = 4, .fields = {{.name = "F1"}}},
     "ABCDEF",
     1,
     1,
     "ABCD",
     4,
     0,
     nullptr},
    {"fixed length beyond the bytes",
     {.termId = kTermFixedLength, .messageLength = 10, .fields = {{.name = "F1"}}},
     "ABC",
     1,
     0,
     "",
     0,
     -2,
     "Message length 10 is too large"},
    {"white space terminator",
     {.termId = kTermWhiteSpace, .fields = {{.name = "F1"}}},
     "AB \tCD",
     1,
     1,
     "AB",
     4,
     0,
     nullptr},
    {"format without fields", {}, "X", 1, 0, "", 0, kFmtFieldMissing, "Not all fields found.  Missing field: 'FLAT'"},
    {"unordered in any order",
     {.decomposition = kUnordered, .fields = {tagged("A=", "FA"), tagged("B=", "FB")}},
     "B=2;A=1;",
     1,
     1,
     "2|1",
     8,
     -6,
     nullptr},  // the trial that did not fit stays pending
    {"unordered field never found",
     {.decomposition = kUnordered, .fields = {tagged("A=", "FA"), tagged("B=", "FB")}},
     "A=1;",
     1,
     0,
     "",
     0,
     kFmtFieldMissing,
     "Not all fields found.  Missing field: 'FB'"},
    {"unordered optionals of a mandatory empty message",
     {.decomposition = kUnordered, .fields = {tagged("A=", "FA", 1), tagged("B=", "FB", 1)}},
     "",
     1,
     1,
     "-|-",
     0,
     0,
     nullptr},
    {"unordered optional message absent",
     {.decomposition = kUnordered, .fields = {tagged("A=", "FA", 1), tagged("B=", "FB", 1)}},
     "",
     0,
     0,
     "",
     0,
     kFmtFieldMissing,
     "Not all fields found.  Missing field: 'FA'"},
};

TEST(FieldMessageTest, ParsesByTheFormat) {
  for (const ParseCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // The scope belongs to one case: cases that expect error 0 come after cases that leave an
    // error.
    CurrentErrorScope error;
    auto format = makeFlatFormat(c.format);
    auto message = makeMessage(format.get());
    const char* start = c.message.data();
    const char* position = start;
    const int parsed = message->parse(start, position, start + c.message.size(), c.mandatory);
    EXPECT_EQ(c.parsed, parsed);
    if (parsed) {
      EXPECT_EQ(c.values, values(*message));
      EXPECT_EQ(c.consumed, position - start);
      EXPECT_EQ(c.consumed, message->length());
    } else {
      // A failed parse must not report an extent, even if some of its fields were found.
      EXPECT_EQ(0, message->length());
      EXPECT_EQ(nullptr, message->start());
    }
    EXPECT_EQ(c.error, error.number());
    if (c.text != nullptr) {
      EXPECT_STREQ(c.text, error.text());
    }
  }
}

// "A," and "B," fill instances 0 and 1, then the search for F3 fails at index 2. The slot tried
// for F3 is dropped again, so the count stays 2, and the caller's position is back at the first
// byte although two fields were passed.
TEST(FieldMessageTest, FailedOrderedParseLeavesThePositionAndNamesTheField) {
  CurrentErrorScope error;
  auto format = makeFlatFormat(kThreeCommas);
  OrderedFieldMessage message(format.get());
  const std::string bytes = "A,B,";
  const char* position = bytes.data();
  ASSERT_EQ(0, message.parse(bytes.data(), position, bytes.data() + bytes.size(), 1));
  EXPECT_EQ(bytes.data(), position);
  EXPECT_EQ(2, message.failedFieldIndex());
  EXPECT_EQ(2, message.fieldCount());  // what was found stays
}

TEST(FieldMessageTest, AddsItsFieldsToTheTreeInOneGroup) {
  CurrentErrorScope error;
  FlatShape shape = kThirdOptional;
  // The change is made in a copy, so the shared shape keeps its plain F2. The repeat count type is
  // what countFieldIndex() finds at index 1 below.
  shape.fields[1].fieldType = kInputRepeatCount;
  auto format = makeFlatFormat(shape, "ORDER");
  OrderedFieldMessage message(format.get());
  const std::string bytes = " 12x,+7,";
  const char* position = bytes.data();
  ASSERT_EQ(1, message.parse(bytes.data(), position, bytes.data() + bytes.size(), 1));

  FieldInstanceTree tree;
  FieldCursor cursor(&tree);
  message.addToTree(cursor);
  ASSERT_NE(nullptr, tree.node(1));
  EXPECT_STREQ("ORDER", tree.node(1)->name());
  EXPECT_STREQ("+7", tree.getFieldAscii("F2", 0));
  // The root is node 0, the group node 1 and the leaves nodes 2 to 4, so the optional F3 takes a
  // leaf although the input ends before it.
  EXPECT_EQ(4, tree.highestId());  // the group and three leaves

  EXPECT_EQ(1, message.countFieldIndex());
  EXPECT_EQ(7, message.fieldValueAsInteger(1));
  // Index 3 is one past the last instance, and gives 0 instead of reading outside the room.
  EXPECT_EQ(0, message.fieldValueAsInteger(3));
  // Field ids start at 1 and instance indexes at 0, so id 2 is instance 1.
  EXPECT_EQ(message.field(1), message.findField(2));
  EXPECT_EQ(nullptr, message.findField(9));
  EXPECT_EQ(format->fields().at(0), message.firstFieldDefinition());
}

TEST(FieldMessageTest, AbsentMessageHasEveryFieldWithoutValue) {
  auto format = makeFlatFormat(kThreeCommas);
  UnorderedFieldMessage message(format.get());
  EXPECT_EQ(1, message.buildAbsent());
  EXPECT_EQ("-|-|-", values(message));
  // No definition here has the repeat count type, hence -1.
  EXPECT_EQ(-1, message.countFieldIndex());
}

// One message object parses message after message of its format, emptied
// in between: each parse shows its own fields only, an optional field
// present before is absent now, and a parse that failed part way leaves
// nothing for the next.
TEST(FieldMessageTest, AnEmptiedMessageParsesTheNextWithNothingOfTheLast) {
  struct Step {
    std::string bytes;
    int parsed;
    std::string values;  // what the message holds afterwards
    int failedField;
  };
  struct Case {
    const char* what;
    FlatShape format;
    std::vector<Step> steps;
  };
  const FlatShape unorderedOptionals{.decomposition = kUnordered,
                                     .fields = {tagged("A=", "FA", 1), tagged("B=", "FB", 1)}};
  // The order of the steps matters. "F," fails with one instance kept, so "G,H," after it shows
  // whether that instance was ended, and "D,E," after "A,B,C," shows whether the old "C" comes
  // back. For the unordered format, "B=4;" gives "4|-": the field found comes first, and the
  // absent A is appended after it, whatever the definition order.
  const Case cases[] = {
      {"ordered",
       kThirdOptional,
       {{"A,B,C,", 1, "A|B|C", -1},
        {"D,E,", 1, "D|E|-", -1},
        {"F,", 0, "F", 1},
        {"G,H,", 1, "G|H|-", -1},
        {"I,J,K,", 1, "I|J|K", -1}}},
      {"unordered",
       unorderedOptionals,
       {{"B=2;A=1;", 1, "2|1", -1}, {"A=3;", 1, "3|-", -1}, {"B=4;", 1, "4|-", -1}, {"A=5;B=6;", 1, "5|6", -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentErrorScope error;
    auto format = makeFlatFormat(c.format);
    // Made once per case, outside the loop over the steps, so that every step but the first works
    // on used instances.
    auto message = makeMessage(format.get());
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.bytes);
      message->clearForReuse();
      const char* end = step.bytes.data() + step.bytes.size();
      const char* position = step.bytes.data();
      EXPECT_EQ(step.parsed, message->parse(step.bytes.data(), position, end, 1));
      EXPECT_EQ(step.values, values(*message));
      EXPECT_EQ(step.failedField, message->failedFieldIndex());
      EXPECT_EQ(step.parsed ? static_cast<int>(step.bytes.size()) : 0, message->length());
      // The error code is the one a new message would have.
      auto fresh = makeMessage(format.get());
      // The first parse may have moved the position, so it goes back to the start for the new
      // message.
      position = step.bytes.data();
      fresh->parse(step.bytes.data(), position, end, 1);
      EXPECT_EQ(fresh->errorCode(), message->errorCode());
      // The value text is made for this message's instance.
      const std::string first = step.values.substr(0, step.values.find('|'));
      // Instance 0 exists after every step, the failed one included, as each input holds at least
      // one complete field. For "F" there is no bar to find, and substr() takes the whole text.
      EXPECT_STREQ(first.c_str(), message->field(0)->getAsciiValue());
    }
  }
}

// A formatter builds the field tree of each message again on the nodes it
// kept from the last, in the same message object: the tree is the one a
// new tree would be, whether the next message has the same fields, an
// optional one absent, fewer (a parse that failed) or more, and what the
// reads of the last message flagged is forgotten.
TEST(FieldMessageTest, TheTreeBuiltAgainOnItsKeptNodesIsANewTree) {
  CurrentErrorScope error;
  auto format = makeFlatFormat(kThirdOptional, "ORDER");
  OrderedFieldMessage message(format.get());
  FieldInstanceTree tree;
  for (const std::string bytes : {"A,B,C,", "D,E,F,", "G,H,", "I,", "J,K,L,", "M,N,O,"}) {
    SCOPED_TRACE(bytes);
    // The tree lets go of its nodes before the message ends the instances that the leaves point
    // to.
    tree.clearKeepingNodes();
    message.clearForReuse();
    const char* position = bytes.data();
    // The result is left unchecked on purpose: "I," fails after F1, and the tree is then built
    // from that one instance, while the slots behind its leaf still hold leaves of the build
    // before.
    message.parse(bytes.data(), position, bytes.data() + bytes.size(), 1);
    FieldCursor cursor(&tree);
    message.addToTree(cursor);
    tree.finishBuild();
    const std::string built = treeShape(tree, {1, 2, 3});
    FieldInstanceTree newTree;
    FieldCursor newCursor(&newTree);
    message.addToTree(newCursor);
    EXPECT_EQ(treeShape(newTree, {1, 2, 3}), built);
    // Flagged only after the comparison, so the next round starts from a tree with used flags that
    // clearKeepingNodes() has to clear; the new tree it is compared with never had any.
    tree.markGroupUsed(tree.findById(1, 0, 0));
  }
}

}  // namespace
