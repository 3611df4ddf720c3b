#include "formatter/src/parse/CompoundInputMessage.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "formatter/src/base/AllocationProbeTestSupport.h"
#include "formatter/src/base/LiteralKey.h"
#include "formatter/src/model/CompoundInputFormat.h"
#include "formatter/src/model/FormatTestSupport.h"
#include "formatter/src/parse/FieldCursor.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/parse/FieldInstanceTree.h"
#include "formatter/src/parse/FieldMessage.h"
#include "formatter/src/parse/FieldTreeTestSupport.h"
#include "formatter/src/parse/ParseAllowance.h"
#include "formatter/src/parse/TagIndex.h"
#include "formatter/src/parse/TagPositionIndex.h"
#include "formatter/src/parse/TagPositions.h"
#include "schema/ids/FieldTypeIds.h"
#include "schema/ids/TerminatorIds.h"

namespace {

// Flat formats of one field, each with its own field id.
std::unique_ptr<FlatInputFormat> flat(const char* name, int fieldId, FieldShape field) {
  field.name = name;
  auto format = makeFlatFormat({.fields = {field}}, name);
  format->fields().at(0)->fieldId = fieldId;
  return format;
}

FieldShape endedBy(const char* delimiter) { return {.dataTerm = kTermDelimiter, .dataDelim = delimiter}; }

// A flat format whose messages start with a literal, then take the rest.
std::unique_ptr<FlatInputFormat> taggedFlat(const char* name, const char* tag) {
  FieldShape literal{.fieldType = kInputLiteral, .literal = tag, .name = std::string(name) + "_TAG"};
  FieldShape rest{.name = std::string(name) + "_DATA"};
  return makeFlatFormat({.fields = {literal, rest}}, name);
}

struct Part {
  Format* format;
  int optional = 0;
  int repeat = 0;
  int termId = kTermNone;
  int count = 0;
  std::string literal = "";
  int repeatFieldId = 0;
  int compoundInd = -1;  // -1: as the format says
};

// Gives the format its components; a part may name the format itself.
void setParts(CompoundInputFormat& format, const std::vector<Part>& parts) {
  format.components().allocate(static_cast<int>(parts.size()));
  format.componentFormats().assign(parts.size(), nullptr);
  for (size_t i = 0; i < parts.size(); ++i) {
    const Part& p = parts[i];
    int compoundInd = p.compoundInd;
    if (compoundInd < 0) {
      compoundInd = p.format->isCompound() ? static_cast<CompoundInputFormat*>(p.format)->compoundKind() : 0;
    }
    format.components().set(static_cast<int>(i), p.format->id(), compoundInd, p.optional, p.repeat, p.termId, p.count,
                            static_cast<int>(p.literal.size()), p.literal.data(), p.format->name(), p.repeatFieldId);
    format.componentFormats()[i] = p.format;
  }
  format.setLoaded(1);
}

std::unique_ptr<CompoundInputFormat> compound(int kind, const std::vector<Part>& parts, const char* name = "CMP") {
  auto format = std::make_unique<CompoundInputFormat>(name, 900, kind);
  setParts(*format, parts);
  return format;
}

// The message tree as text: a flat message's values joined by '|' ("-" for
// none), a compound message's children in brackets.
std::string render(const InputMessage& message) {
  std::string out;
  if (message.kind() == InputMessage::kFlat) {
    const auto& fields = static_cast<const FieldMessage&>(message);
    for (int i = 0; i < fields.fieldCount(); ++i) {
      const FieldInstance* field = fields.field(i);
      if (i > 0) out += "|";
      out += field->value() == nullptr ? std::string("-") : std::string(field->value(), field->valueLength());
    }
    return out;
  }
  const auto& parent = static_cast<const CompoundInputMessage&>(message);
  out = "[";
  for (int i = 0; i < parent.childCount(); ++i) out += (i > 0 ? " " : "") + render(*parent.child(i));
  return out + "]";
}

class CompoundInputMessageTest : public ::testing::Test {
 protected:
  struct Result {
    int parsed;
    int consumed;
    std::string tree;
  };

  Result parse(CompoundInputFormat* format, const std::string& bytes) {
    message_ = CompoundInputMessage::create(format->compoundKind(), format, 0);
    EXPECT_NE(nullptr, message_);
    const char* position = bytes.data();
    const int parsed = message_->parse(bytes.data(), position, bytes.data() + bytes.size(), 1);
    EXPECT_EQ(parsed ? position - bytes.data() : 0, message_->length());
    return {parsed, static_cast<int>(position - bytes.data()), render(*message_)};
  }

  CurrentErrorScope error_;
  std::unique_ptr<FlatInputFormat> head_ = flat("HEAD", 10, endedBy(";"));
  std::unique_ptr<FlatInputFormat> item_ = flat("ITEM", 20, endedBy(","));
  std::unique_ptr<FlatInputFormat> count_ =
      flat("COUNT", 30,
           {.fieldType = kInputRepeatCount, .dataType = kAsciiNumeric, .dataTerm = kTermDelimiter, .dataDelim = ";"});
  std::unique_ptr<FlatInputFormat> option_ =
      flat("OPTION", 40, {.fieldType = kInputTagData, .dataTerm = kTermDelimiter, .dataDelim = ";", .literal = "O="});
  std::unique_ptr<FlatInputFormat> empty_ = flat("EMPTY", 50, {.dataLength = 0, .dataTerm = kTermFixedLength});
  std::unique_ptr<InputMessage> message_;
};

TEST_F(CompoundInputMessageTest, OrdinalComponentsRepeatAndMayBeAbsent) {
  struct Case {
    const char* what;
    std::vector<Part> parts;
    std::string bytes;
    Result expected;
  };
  const Case cases[] = {
      {"optional component absent",
       {{.format = head_.get()}, {.format = option_.get(), .optional = 1}, {.format = head_.get()}},
       "h;t;",
       {1, 4, "[h - t]"}},
      {"optional component present",
       {{.format = head_.get()}, {.format = option_.get(), .optional = 1}, {.format = head_.get()}},
       "h;O=o;t;",
       {1, 8, "[h o t]"}},
      {"fixed repeat count",
       {{.format = head_.get()}, {.format = item_.get(), .repeat = 1, .count = 3}},
       "h;a,b,c,d,",
       {1, 8, "[h a b c]"}},
      {"repeat count from an earlier field",
       {{.format = count_.get()}, {.format = item_.get(), .repeat = 1, .repeatFieldId = 30}},
       "2;a,b,c,",
       {1, 6, "[2 a b]"}},
      {"counted repeats then another component",
       {{.format = count_.get()}, {.format = item_.get(), .repeat = 1, .repeatFieldId = 30}, {.format = head_.get()}},
       "2;a,b,t;",
       {1, 8, "[2 a b t]"}},
      {"repeats until the terminator, which is consumed",
       {{.format = head_.get()}, {.format = item_.get(), .repeat = 1, .termId = kTermDelimiter, .literal = "."}},
       "h;a,b,.x",
       {1, 7, "[h a b]"}},
      {"repeats until an instance fails",
       {{.format = head_.get()}, {.format = item_.get(), .repeat = 1}},
       "h;a,b,xyz",
       {1, 6, "[h a b]"}},
      {"count field of 0 ends the components",
       {{.format = count_.get()}, {.format = item_.get()}},
       "0;a,",
       {1, 2, "[0]"}},
      {"count field of 3 does not bound an uncounted repeat",
       {{.format = count_.get()}, {.format = item_.get(), .repeat = 1}},
       "3;a,b,xyz",
       {1, 6, "[3 a b]"}},
      {"optional repeating component absent",
       {{.format = head_.get()},
        {.format = item_.get(), .optional = 1, .repeat = 1, .termId = kTermDelimiter, .literal = "."},
        {.format = head_.get()}},
       "h;.t;",
       {1, 5, "[h - t]"}},
      {"mandatory component missing", {{.format = head_.get()}, {.format = item_.get()}}, "h;xyz", {0, 0, "[h]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto format = compound(CompoundParts::kOrdinal, c.parts);
    const Result r = parse(format.get(), c.bytes);
    EXPECT_EQ(c.expected.parsed, r.parsed);
    EXPECT_EQ(c.expected.consumed, r.consumed);
    EXPECT_EQ(c.expected.tree, r.tree);
    EXPECT_EQ(c.expected.parsed ? message_->start() != nullptr : true, true);
  }
}

TEST_F(CompoundInputMessageTest, ErrorsStopTheParse) {
  struct Case {
    const char* what;
    std::vector<Part> parts;
    std::string bytes;
    int error;
    const char* text;
  };
  const Case cases[] = {
      {"repeat count field not parsed before",
       {{.format = head_.get()}, {.format = item_.get(), .repeat = 1, .repeatFieldId = 99}},
       "h;a,b,",
       kFmtRepeatCountMissing,
       "Repeat count field not found prior to repeating component"},
      {"no room for the repeat terminator",
       {{.format = head_.get()}, {.format = item_.get(), .repeat = 1, .termId = kTermDelimiter, .literal = "END"}},
       "h;a,",
       kFmtRepeatTerminatorMissing,
       nullptr},
      {"component indicator out of range",
       {{.format = head_.get()}, {.format = item_.get(), .compoundInd = 7}},
       "h;a,",
       kFmtCorruptDefinition,
       nullptr},
      {"flat format named as compound",
       {{.format = head_.get()}, {.format = item_.get(), .compoundInd = 1}},
       "h;a,",
       kFmtCorruptDefinition,
       nullptr},
      {"repeats that consume nothing",
       {{.format = empty_.get(), .repeat = 1}},
       "abc",
       kFmtParseLoop,
       "Infinite loop detected while parsing format: 'EMPTY'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    error_.clear();
    empty_->resetProgress();
    auto format = compound(CompoundParts::kOrdinal, c.parts);
    EXPECT_EQ(0, parse(format.get(), c.bytes).parsed);
    EXPECT_EQ(c.error, message_->errorCode());
    EXPECT_EQ(c.error, error_.number());
    if (c.text != nullptr) {
      EXPECT_STREQ(c.text, error_.text());
    }
  }
}

TEST_F(CompoundInputMessageTest, AlternativeTakesTheFirstComponentThatParses) {
  auto format = compound(CompoundParts::kAlternative, {{.format = item_.get()}, {.format = head_.get(), .repeat = 1}});
  Result r = parse(format.get(), "h;g;");
  EXPECT_EQ(1, r.parsed);
  EXPECT_EQ(4, r.consumed);
  EXPECT_EQ("[h g]", r.tree);

  r = parse(format.get(), "a,h;");
  EXPECT_EQ(1, r.parsed);
  EXPECT_EQ("[a]", r.tree);

  r = parse(format.get(), "zz");
  EXPECT_EQ(0, r.parsed);
  EXPECT_EQ(0, message_->length());
  EXPECT_EQ(nullptr, message_->start());
}

TEST_F(CompoundInputMessageTest, TaggedComponentsEndWhereTheNextTagStands) {
  auto a = taggedFlat("PART_A", "A1");
  auto b = taggedFlat("PART_B", "B2");
  auto format = compound(CompoundParts::kTagged, {{.format = a.get()}, {.format = b.get()}});
  Result r = parse(format.get(), "A1xxB2yy");
  EXPECT_EQ(1, r.parsed);
  EXPECT_EQ(8, r.consumed);
  EXPECT_EQ("[A1|xx B2|yy]", r.tree);

  // An optional tagged component that is not there gets an absent child.
  auto withOptional = compound(CompoundParts::kTagged, {{.format = a.get(), .optional = 1}, {.format = b.get()}});
  r = parse(withOptional.get(), "B2yy");
  EXPECT_EQ(1, r.parsed);
  EXPECT_EQ("[-|- B2|yy]", r.tree);

  // Nested: an ordinal component inside the tagged message shares its tags.
  auto inner = compound(CompoundParts::kOrdinal, {{.format = a.get()}, {.format = b.get()}}, "INNER");
  auto outer = compound(CompoundParts::kTagged, {{.format = inner.get()}, {.format = a.get()}}, "OUTER");
  r = parse(outer.get(), "A1xB2yA1z");
  EXPECT_EQ(1, r.parsed);
  EXPECT_EQ("[[A1|x B2|y] A1|z]", r.tree);
}

// A tagged message that fails says why: the error of the component that
// failed, or the definition's fault when a component's message cannot be
// made, at any depth.
TEST_F(CompoundInputMessageTest, TaggedFailuresRaiseTheirError) {
  auto a = taggedFlat("PART_A", "A1");
  auto b = taggedFlat("PART_B", "B2");
  auto badInner =
      compound(CompoundParts::kOrdinal, {{.format = a.get()}, {.format = b.get(), .compoundInd = 7}}, "INNER");
  struct Case {
    const char* what;
    std::vector<Part> parts;
    std::string bytes;
    int error;
  } cases[] = {
      {"mandatory component missing", {{.format = a.get()}, {.format = b.get()}}, "B2yy", kFmtMandatoryInputMissing},
      {"component indicator out of range",
       {{.format = a.get()}, {.format = b.get(), .compoundInd = 7}},
       "A1xxB2yy",
       kFmtCorruptDefinition},
      {"optional component of no kind",
       {{.format = a.get()}, {.format = b.get(), .optional = 1, .compoundInd = 1}},
       "A1xx",
       kFmtCorruptDefinition},
      {"nested component of no kind", {{.format = badInner.get()}}, "A1xxB2yy", kFmtCorruptDefinition},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    error_.clear();
    auto format = compound(CompoundParts::kTagged, c.parts);
    EXPECT_EQ(0, parse(format.get(), c.bytes).parsed);
    EXPECT_EQ(c.error, error_.number());
    ASSERT_NE(nullptr, error_.text());
    EXPECT_STRNE("", error_.text());
  }
}

TEST_F(CompoundInputMessageTest, LeadingLiteralsAreCollectedOnceEach) {
  auto a = taggedFlat("PART_A", "A1");
  auto again = taggedFlat("PART_A2", "A1");
  auto b = taggedFlat("PART_B", "B2");
  auto inner = compound(CompoundParts::kOrdinal, {{.format = b.get()}, {.format = head_.get()}}, "INNER");
  auto format =
      compound(CompoundParts::kTagged, {{.format = a.get()}, {.format = again.get()}, {.format = inner.get()}});
  LiteralKeyList keys;
  EXPECT_EQ(2, format->collectLeadingLiterals(keys));
  EXPECT_TRUE(keys.at(0)->equals("A1", 2));
  EXPECT_TRUE(keys.at(1)->equals("B2", 2));
  EXPECT_FALSE(keys.at(0)->equals("A1", 1));

  LiteralKeyList none;
  EXPECT_EQ(1, head_->collectLeadingLiterals(none));  // not a literal field: nothing added
  EXPECT_EQ(0, none.count());

  // A literal inside data splits it there; the walk goes on after each
  // literal, and a literal cut off by the end does not count.
  const std::string data = "A1xxA1B2yB";
  const TagIndex tags(keys);
  TagPositionIndex index(tags, data.data() + data.size());
  TagPositions positions(index, data.data(), nullptr);
  std::vector<long> offsets;
  for (int i = 0; positions.has(i); ++i) offsets.push_back(positions[i] - data.data());
  EXPECT_EQ((std::vector<long>{0, 4, 6, 10}), offsets);
}

TEST_F(CompoundInputMessageTest, AFormatThatHoldsItselfStopsAtTheNestingLimit) {
  auto format = std::make_unique<CompoundInputFormat>("SELF", 901, CompoundParts::kOrdinal);
  format->components().allocate(1);
  format->components().set(0, 901, CompoundParts::kOrdinal, 1, 0, 0, 0, 0, "", "SELF", 0);
  format->componentFormats().assign(1, format.get());
  LiteralKeyList keys;
  EXPECT_EQ(0, format->collectLeadingLiterals(keys));
  EXPECT_EQ(0, parse(format.get(), "x").parsed);
  EXPECT_EQ(kFmtParseLoop, error_.number());
}

TEST_F(CompoundInputMessageTest, AddsOneGroupPerMessageToTheTree) {
  auto format = compound(CompoundParts::kOrdinal, {{.format = head_.get()}, {.format = item_.get(), .repeat = 1}});
  ASSERT_EQ(1, parse(format.get(), "h;a,b,").parsed);
  FieldInstanceTree tree;
  FieldCursor cursor(&tree);
  message_->addToTree(cursor);
  // The items are found by id, in order, and sit in repeat groups.
  const int first = tree.findById(20, 0, 0);
  const int second = tree.findById(20, 1, 0);
  ASSERT_NE(-1, first);
  ASSERT_NE(-1, second);
  EXPECT_EQ(-1, tree.findById(20, 2, 0));
  EXPECT_EQ(-1, tree.findInEnclosingGroups(20, first));
  EXPECT_EQ(10, message_->firstFieldDefinition()->fieldId);
  EXPECT_NE(nullptr, message_->findField(20));
  EXPECT_EQ(nullptr, message_->findField(99));
}

// One message object parses message after message of its format, emptied
// in between, and the field tree is built again on the nodes it kept:
// repeats and optional components of the last message are gone from the
// next, in the message and in the tree, also after a parse that failed part
// way, and the tree is the one a new tree would be.
TEST_F(CompoundInputMessageTest, AnEmptiedMessageParsesTheNextWithNothingOfTheLast) {
  auto format = compound(CompoundParts::kOrdinal,
                         {{.format = head_.get()},
                          {.format = option_.get(), .optional = 1},
                          {.format = item_.get(), .repeat = 1, .termId = kTermDelimiter, .literal = "."}});
  struct Step {
    std::string bytes;
    Result expected;
    std::vector<std::string> items;  // the value of every ITEM leaf in the tree
    const char* option;              // the OPTION leaf's value; null for none
  };
  const Step steps[] = {
      {"h;O=o;a,b,c,.", {1, 13, "[h o a b c]"}, {"a", "b", "c"}, "o"},
      {"h;x,.", {1, 5, "[h - x]"}, {"x"}, nullptr},
      {"h;O=p;", {0, 0, "[h p]"}, {}, "p"},
      {"h;y,z,.", {1, 7, "[h - y z]"}, {"y", "z"}, nullptr},
      {"h;u,v,.", {1, 7, "[h - u v]"}, {"u", "v"}, nullptr},
      {"h;u,v,w,.", {1, 9, "[h - u v w]"}, {"u", "v", "w"}, nullptr},
      {"h;O=q;d,.", {1, 9, "[h q d]"}, {"d"}, "q"},
  };
  message_ = CompoundInputMessage::create(format->compoundKind(), format.get(), 0);
  FieldInstanceTree tree;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.bytes);
    tree.clearKeepingNodes();
    message_->clearForReuse();
    const char* position = step.bytes.data();
    const int parsed = message_->parse(step.bytes.data(), position, step.bytes.data() + step.bytes.size(), 1);
    EXPECT_EQ(step.expected.parsed, parsed);
    EXPECT_EQ(step.expected.consumed, parsed ? position - step.bytes.data() : 0);
    EXPECT_EQ(step.expected.consumed, message_->length());
    EXPECT_EQ(step.expected.tree, render(*message_));
    // The error code is the one a new message would have.
    std::unique_ptr<InputMessage> fresh = CompoundInputMessage::create(format->compoundKind(), format.get(), 0);
    position = step.bytes.data();
    fresh->parse(step.bytes.data(), position, step.bytes.data() + step.bytes.size(), 1);
    EXPECT_EQ(fresh->errorCode(), message_->errorCode());

    FieldCursor cursor(&tree);
    message_->addToTree(cursor);
    tree.finishBuild();
    const std::string built = treeShape(tree, {10, 20, 40});
    FieldInstanceTree newTree;
    FieldCursor newCursor(&newTree);
    message_->addToTree(newCursor);
    EXPECT_EQ(treeShape(newTree, {10, 20, 40}), built);
    std::vector<std::string> items;
    for (int id = tree.findById(20, 0, 0); id != -1; id = tree.findNext(20, id))
      items.push_back(tree.getFieldAscii(20, static_cast<int>(items.size())));
    EXPECT_EQ(step.items, items);
    const int option = tree.findById(40, 0, 0);
    ASSERT_NE(-1, option);
    const FieldInstance* instance = tree.takeInstance(option);
    EXPECT_EQ(step.option != nullptr ? std::string(step.option) : "(none)",
              instance->value() != nullptr ? std::string(instance->value(), instance->valueLength()) : "(none)");
    // A group flagged used is found again after the next build.
    if (!items.empty()) tree.markGroupUsed(tree.findById(20, 0, 0));
  }
}

// Definitions that would make a parse run for ever or without bound each
// stop it with kFmtParseLoop; without the bounds these parses never end.
TEST_F(CompoundInputMessageTest, EveryParseEnds) {
  // A group whose only part is optional and absent consumes nothing.
  auto emptyGroup = compound(CompoundParts::kOrdinal, {{.format = option_.get(), .optional = 1}}, "GROUP");
  // An alternative holding itself twice.
  auto twice = std::make_unique<CompoundInputFormat>("TWICE", 901, CompoundParts::kAlternative);
  setParts(*twice, {{.format = twice.get()}, {.format = twice.get()}});
  // Two alternatives that each take a byte and recurse before failing:
  // tried in full, 2 to the power of the bytes.
  auto byte = flat("BYTE", 70, {.dataLength = 1, .dataTerm = kTermFixedLength});
  auto never = flat("NEVER", 71, {.fieldType = kInputLiteral, .literal = "#"});
  auto branch = std::make_unique<CompoundInputFormat>("BRANCH", 902, CompoundParts::kAlternative);
  auto left =
      compound(CompoundParts::kOrdinal, {{.format = byte.get()}, {.format = branch.get()}, {.format = never.get()}});
  auto right =
      compound(CompoundParts::kOrdinal, {{.format = byte.get()}, {.format = branch.get()}, {.format = never.get()}});
  setParts(*branch, {{.format = left.get()}, {.format = right.get()}});
  // An optional part that fails, whose absent content holds a format that
  // holds itself twice: 2 to the power of the nesting limit.
  auto doubled = std::make_unique<CompoundInputFormat>("DOUBLED", 903, CompoundParts::kOrdinal);
  setParts(*doubled, {{.format = doubled.get()}, {.format = doubled.get()}});
  auto failing = compound(CompoundParts::kOrdinal, {{.format = never.get()}, {.format = doubled.get()}}, "FAILING");

  struct Case {
    const char* what;
    std::vector<Part> parts;
    std::string bytes;
    const char* text;
  };
  const Case cases[] = {
      {"repeating group that consumes nothing",
       {{.format = emptyGroup.get(), .repeat = 1}},
       "abc",
       "Infinite loop detected while parsing format: 'GROUP'"},
      {"the same until a terminator that is not there",
       {{.format = emptyGroup.get(), .repeat = 1, .termId = kTermDelimiter, .literal = "."}},
       "abc",
       "Infinite loop detected while parsing format: 'GROUP'"},
      {"alternative holding itself twice", {{.format = twice.get()}}, "abc", nullptr},
      {"alternatives that multiply", {{.format = branch.get()}}, std::string(200, 'a'), nullptr},
      {"absent content that multiplies", {{.format = failing.get(), .optional = 1}}, "abc", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    error_.clear();
    auto format = compound(CompoundParts::kOrdinal, c.parts, "TOP");
    EXPECT_EQ(0, parse(format.get(), c.bytes).parsed);
    EXPECT_EQ(kFmtParseLoop, message_->errorCode());
    EXPECT_EQ(kFmtParseLoop, error_.number());
    if (c.text != nullptr) {
      EXPECT_STREQ(c.text, error_.text());
    }
  }

  // A counted run keeps its one empty instance and ends: the count is not
  // a number of copies to make.
  auto counted = compound(CompoundParts::kOrdinal, {{.format = emptyGroup.get(), .repeat = 1, .count = 1000000000}});
  const Result r = parse(counted.get(), "abc");
  EXPECT_EQ(1, r.parsed);
  EXPECT_EQ(0, r.consumed);
  EXPECT_EQ("[[-]]", r.tree);
}

// A long run of small repeats costs memory in proportion to its bytes: at
// most 128 bytes for each byte of the message, at the peak of parsing it
// and adding it to the field tree.
TEST_F(CompoundInputMessageTest, MemoryGrowsWithTheBytesOnly) {
  auto pair = flat("PAIR", 60, {.dataLength = 2, .dataTerm = kTermFixedLength});
  auto format = compound(CompoundParts::kOrdinal, {{.format = pair.get(), .repeat = 1}});
  const std::string bytes(20000, 'x');
  FieldInstanceTree tree;
  allocation_probe::Scope probe;
  ASSERT_EQ(1, parse(format.get(), bytes).parsed);
  FieldCursor cursor(&tree);
  message_->addToTree(cursor);
  EXPECT_LE(probe.peak(), 128 * static_cast<long long>(bytes.size()));
}

// The tag positions a parse finds serve every message of it: their memory
// is pinned in the kept allowance as the searches that found them are
// taken, once, and a dropped child gives back its own memory, not theirs,
// so that walks given up on cannot grow the positions past the credit.
TEST_F(CompoundInputMessageTest, TagPositionsArePinnedOnceAtTheirSize) {
  auto k = taggedFlat("PART_K", "K");
  auto format = compound(CompoundParts::kTagged, {{.format = k.get(), .repeat = 1}});
  const std::string bytes(1000, 'K');
  const char* end = bytes.data() + bytes.size();
  ParseAllowance allowance;
  allowance.start(bytes.data(), end);
  const ParseAllowance::Mark before = allowance.mark();
  ASSERT_TRUE(allowance.take(ParseAllowance::kKept, 500));  // a child's own memory
  TagPositions walk(allowance.tagScans().of(*format, end), bytes.data(), allowance.searches());
  ASSERT_TRUE(walk.has(999));
  ASSERT_TRUE(allowance.takeScans());
  ASSERT_TRUE(allowance.takeScans());
  ASSERT_TRUE(allowance.dropBackTo(before, format.get()));
  const long long positions = 1000 * static_cast<long long>(sizeof(TagPositionIndex::Tag));
  EXPECT_EQ(positions, allowance.used(ParseAllowance::kKept));
  EXPECT_EQ(ParseAllowance::kRates[ParseAllowance::kKept].base - positions, allowance.left(ParseAllowance::kKept));
}

// The credits of tries and of kept memory across the widest message a
// caller can hand in (its length is an int): each byte reached adds its
// rate up to the base and no further, whatever the bytes; a dropped child
// takes back the credit its bytes added, and its tries that the bytes it
// covered do not repay stay spent: when those came to more than the
// credit before it, the tries are spent.
TEST_F(CompoundInputMessageTest, CreditsOfTriesAndKeptMemoryHoldAcrossTheWidestMessage) {
  const std::string bytes(16, 'x');
  const long long widest = std::numeric_limits<int>::max();
  // Only addresses are computed from it; no byte past the string is read.
  const char* from = bytes.data();
  const char* end = from + widest;
  const ParseAllowance::Rate tries = ParseAllowance::kRates[ParseAllowance::kTries];
  const ParseAllowance::Rate kept = ParseAllowance::kRates[ParseAllowance::kKept];
  ParseAllowance allowance;
  allowance.start(from, end);
  EXPECT_EQ(tries.base, allowance.left(ParseAllowance::kTries));
  EXPECT_EQ(kept.base, allowance.left(ParseAllowance::kKept));
  EXPECT_EQ(ParseAllowance::kRates[ParseAllowance::kSearched].base +
                ParseAllowance::kRates[ParseAllowance::kSearched].perByte * widest,
            allowance.allowed(ParseAllowance::kSearched));

  // Spent down to one try, then credited by ten bytes reached.
  ASSERT_TRUE(allowance.take(ParseAllowance::kTries, tries.base - 1));
  allowance.reach(from + 10);
  EXPECT_EQ(1 + 10 * tries.perByte, allowance.left(ParseAllowance::kTries));
  // The whole width reached adds no more than the base.
  const ParseAllowance::Mark before = allowance.mark();
  allowance.reach(end);
  EXPECT_EQ(widest, allowance.reached());
  EXPECT_EQ(tries.base, allowance.left(ParseAllowance::kTries));
  EXPECT_EQ(kept.base, allowance.left(ParseAllowance::kKept));
  EXPECT_EQ(tries.base - 1 + tries.base, allowance.allowed(ParseAllowance::kTries));

  // A child that covered the rest of the width and made 100 tries is
  // dropped: its bytes repay them, and the credit is the mark's.
  const int component = 0;
  ASSERT_TRUE(allowance.take(ParseAllowance::kTries, 100));
  ASSERT_TRUE(allowance.take(ParseAllowance::kKept, 1000));
  ASSERT_TRUE(allowance.dropBackTo(before, &component));
  EXPECT_EQ(10, allowance.reached());
  EXPECT_EQ(before.triesCredit, allowance.left(ParseAllowance::kTries));
  EXPECT_EQ(before.kept, allowance.used(ParseAllowance::kKept));
  EXPECT_EQ(before.keptCredit, allowance.left(ParseAllowance::kKept));
  EXPECT_EQ(ParseAllowance::kKinds, allowance.spent());

  // The same component over the same bytes again, with more tries than
  // the mark's credit: those bytes have repaid it once, and the tries are
  // spent.
  const ParseAllowance::Mark again = allowance.mark();
  allowance.reach(end);
  ASSERT_TRUE(allowance.take(ParseAllowance::kTries, again.triesCredit + 1));
  EXPECT_FALSE(allowance.dropBackTo(again, &component));
  EXPECT_EQ(ParseAllowance::kTries, allowance.spent());
  EXPECT_EQ(-1, allowance.left(ParseAllowance::kTries));
  EXPECT_FALSE(allowance.take(ParseAllowance::kTries, 1));
}

// What a dropped child's bytes repay, step by step on one parse: a table of
// children, each made at the kept content's reach, covering some bytes
// with some tries (and dropping a child of its own first when told), and
// the credit of tries after it is dropped.
TEST_F(CompoundInputMessageTest, ADroppedChildsTriesAreRepaidByTheBytesItCoveredOnceForEachComponent) {
  const long long perByte = ParseAllowance::kRates[ParseAllowance::kTries].perByte;
  const long long base = ParseAllowance::kRates[ParseAllowance::kTries].base;
  const std::string bytes(1000, 'x');
  const int components[4] = {};
  struct Step {
    const char* what;
    int component;
    long long covered;  // bytes beyond the kept reach its content reached
    long long tries;
    int innerComponent = -1;  // a child of its own dropped first, covering the same bytes
    long long credit;         // of tries, after the drop
  };
  // The parse has reached 10 bytes and spent nothing: the credit is the base.
  // clang-format off
  const Step steps[] = {
      {.what = "a child that covered nothing", .component = 0, .covered = 0, .tries = 5, .credit = base - 5},
      {.what = "one that read 100 bytes", .component = 0, .covered = 100, .tries = 50, .credit = base - 5},
      {.what = "the same component over the same bytes", .component = 0, .covered = 100, .tries = 50, .credit = base - 55},
      {.what = "the same component, 20 bytes further", .component = 0, .covered = 120, .tries = 25 * perByte, .credit = base - 55 - 5 * perByte},
      {.what = "another component over them", .component = 1, .covered = 120, .tries = 50, .credit = base - 55 - 5 * perByte},
      {.what = "more tries than its one byte repays", .component = 2, .covered = 1, .tries = perByte + 7, .credit = base - 62 - 5 * perByte},
      {.what = "a child that dropped a repaid child of its own", .component = 3, .covered = 0, .tries = 3, .innerComponent = 3, .credit = base - 63 - 5 * perByte},
  };
  // clang-format on
  ParseAllowance allowance;
  allowance.start(bytes.data(), bytes.data() + bytes.size());
  allowance.reach(bytes.data() + 10);
  ASSERT_EQ(base, allowance.left(ParseAllowance::kTries));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const ParseAllowance::Mark before = allowance.mark();
    ASSERT_TRUE(allowance.take(ParseAllowance::kTries, 1));
    if (step.innerComponent >= 0) {
      // Its child reads 200 bytes with the rest of the tries, is repaid by them and dropped.
      const ParseAllowance::Mark inner = allowance.mark();
      ASSERT_TRUE(allowance.take(ParseAllowance::kTries, step.tries - 1));
      allowance.reach(bytes.data() + 10 + 200);
      ASSERT_TRUE(allowance.dropBackTo(inner, &components[step.innerComponent]));
    } else {
      ASSERT_TRUE(allowance.take(ParseAllowance::kTries, step.tries - 1));
    }
    allowance.reach(bytes.data() + 10 + step.covered);
    EXPECT_TRUE(allowance.dropBackTo(before, &components[step.component]));
    EXPECT_EQ(10, allowance.reached());
    EXPECT_EQ(step.credit, allowance.left(ParseAllowance::kTries));
  }
}

// What the parse repays in all is at most the rate again for each byte any
// content has covered: many components, each reading the same byte and
// dropped, are repaid until the byte's share is spent, and the rest of
// their tries are spent.
TEST_F(CompoundInputMessageTest, WhatDroppedChildrenRepayStaysWithinTheRateForEachByteCovered) {
  const long long perByte = ParseAllowance::kRates[ParseAllowance::kTries].perByte;
  const long long base = ParseAllowance::kRates[ParseAllowance::kTries].base;
  const std::string bytes(10, 'x');
  std::vector<int> components(static_cast<size_t>(perByte));
  ParseAllowance allowance;
  allowance.start(bytes.data(), bytes.data() + bytes.size());
  // Each child covers the first byte and makes two tries: the first half
  // of them are repaid in full, the last half not at all.
  for (size_t i = 0; i < components.size(); ++i) {
    const ParseAllowance::Mark before = allowance.mark();
    ASSERT_TRUE(allowance.take(ParseAllowance::kTries, 2));
    allowance.reach(bytes.data() + 1);
    ASSERT_TRUE(allowance.dropBackTo(before, &components[i]));
  }
  EXPECT_EQ(base - perByte, allowance.left(ParseAllowance::kTries));
}

}  // namespace
