#include "formatter/src/parse/FieldInstanceTree.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "formatter/src/base/AllocationCountTestSupport.h"
#include "formatter/src/model/FieldTestSupport.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/parse/FieldTreeNode.h"
#include "formatter/src/parse/FieldTreeTestSupport.h"
#include "schema/ids/FieldTypeIds.h"
#include "schema/ids/TerminatorIds.h"

namespace {

// Builds trees from small field definitions; every instance holds its
// whole message text as value.
class TreeTest : public testing::Test {
 protected:
  const InputFieldDef* def(int fieldId, const char* name, const char* tag = "") {
    FieldShape shape{.fieldType = *tag ? kInputTagData : kInputData,
                     .dataTerm = kTermNone,
                     .literal = tag,
                     .fieldId = fieldId,
                     .name = name};
    defs_.push_back(makeFieldDef(shape));
    return defs_.back().get();
  }

  // A leaf under the parent for an instance parsed from the text.
  int leaf(const InputFieldDef* definition, int parent, const char* text) {
    texts_.push_back(std::make_unique<std::string>(text));
    const std::string& message = *texts_.back();
    auto instance = std::make_unique<FieldInstance>(definition);
    const char* position = message.data();
    EXPECT_EQ(instance->extract(message.data(), position, message.data() + message.size()), 1);
    instances_.push_back(std::move(instance));
    return tree_.addField(instances_.back().get(), parent);
  }

  // Instances of the fields in turn, each parsed from its text, for groups
  // that all list them.
  std::vector<FieldInstance> run(std::initializer_list<std::pair<const InputFieldDef*, const char*>> fields) {
    std::vector<FieldInstance> instances;
    for (const auto& [definition, text] : fields) {
      texts_.push_back(std::make_unique<std::string>(text));
      const std::string& message = *texts_.back();
      const char* position = message.data();
      EXPECT_EQ(instances.emplace_back(definition).extract(message.data(), position, message.data() + message.size()),
                1);
    }
    return instances;
  }

  CurrentErrorScope error_;
  std::vector<std::unique_ptr<InputFieldDef>> defs_;
  std::vector<std::unique_ptr<std::string>> texts_;
  std::vector<std::unique_ptr<FieldInstance>> instances_;
  FieldInstanceTree tree_;
};

TEST_F(TreeTest, FindsTheNthInstanceOfAField) {
  const InputFieldDef* seven = def(7, "SEVEN");
  int first = tree_.openGroup("MSG", -1, 0);
  int a = leaf(seven, first, "A");
  int second = tree_.openGroup("MSG", -1, 0);
  int b = leaf(seven, second, "B");

  EXPECT_EQ(first, 1);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(tree_.node(a)->instance(), instances_[0].get());
  EXPECT_EQ(tree_.findById(7, 0, 0), a);
  EXPECT_EQ(tree_.findById(7, 1, 0), b);
  EXPECT_EQ(tree_.findById(7, 2, 0), -1);
  EXPECT_EQ(tree_.findById(7, -3, 0), a);
  EXPECT_EQ(tree_.findNext(7, a), b);
  EXPECT_EQ(tree_.findNext(7, -1), a);

  EXPECT_EQ(tree_.markGroupUsed(a), FieldTreeNode::kUsed);
  EXPECT_EQ(tree_.findById(7, 0, 0), b);
  EXPECT_EQ(tree_.markGroupUsed(-1), -1);
  EXPECT_EQ(tree_.markGroupUsed(99), -1);
}

TEST_F(TreeTest, LooksFieldsUpByNameIdAndTag) {
  int group = tree_.openGroup("MSG", -1, 0);
  leaf(def(1, "SHORT", "AB"), group, "ABx");
  leaf(def(2, "LONG", "ABCD"), group, "ABCDy");
  leaf(def(3, "PLAIN"), group, "z");

  EXPECT_STREQ(tree_.getFieldAscii("PLAIN", 0), "z");
  EXPECT_STREQ(tree_.getFieldAscii(2, 0), "y");
  EXPECT_EQ(tree_.getFieldAscii("NOSUCH", 0), nullptr);
  EXPECT_EQ(tree_.getFieldAscii(nullptr, 0), nullptr);
  EXPECT_EQ(tree_.getFieldAscii(9, 0), nullptr);

  // The given tag may run on past a leaf's tag, not the other way round.
  EXPECT_STREQ(tree_.getFieldAsciiByTag("ABC", 0), "x");
  EXPECT_EQ(tree_.getFieldAsciiByTag("ABC", 1), nullptr);
  EXPECT_STREQ(tree_.getFieldAsciiByTag("ABCDE", 1), "y");
  // A leaf without a tag is no match, not even for an empty tag.
  EXPECT_EQ(tree_.findByTag("", 0, 0), -1);
  EXPECT_EQ(tree_.findByTag(nullptr, 0, 0), -1);

  EXPECT_EQ(tree_.fieldIdByName("LONG"), 2);
  EXPECT_STREQ(tree_.fieldNameById(1), "SHORT");
}

TEST_F(TreeTest, RemembersTheLastTakenInstance) {
  const InputFieldDef* seven = def(7, "SEVEN");
  int group = tree_.openGroup("MSG", -1, 0);
  int a = leaf(seven, group, "A");
  int b = leaf(seven, group, "B");

  EXPECT_EQ(tree_.takeInstance(group), nullptr);
  EXPECT_EQ(tree_.wasTaken(7), 0);
  EXPECT_EQ(tree_.takenOrFirst(7), a);
  EXPECT_EQ(tree_.takeInstance(b), instances_[1].get());
  EXPECT_EQ(tree_.wasTaken(7), 1);
  EXPECT_EQ(tree_.takenOrFirst(7), b);
  // A read by name or id takes the instance it finds.
  EXPECT_STREQ(tree_.getFieldAscii("SEVEN", 0), "A");
  EXPECT_EQ(tree_.takenOrFirst(7), a);
  EXPECT_STREQ(tree_.getFieldAscii(7, 1), "B");
  EXPECT_EQ(tree_.takenOrFirst(7), b);
  // Ids outside the table answer "not taken".
  EXPECT_EQ(tree_.wasTaken(-1), 0);
  EXPECT_EQ(tree_.wasTaken(1 << 30), 0);
  EXPECT_EQ(tree_.takeInstance(-1), nullptr);
  EXPECT_EQ(tree_.takeInstance(1000), nullptr);
}

// Emptying the tree forgets every field taken, the lowest and highest ids
// as those between, so that the next message's reads start afresh.
TEST_F(TreeTest, ClearingForgetsEveryFieldTaken) {
  const InputFieldDef* low = def(3, "LOW");
  const InputFieldDef* middle = def(20, "MIDDLE");
  const InputFieldDef* high = def(40, "HIGH");
  int group = tree_.openGroup("MSG", -1, 0);
  tree_.takeInstance(leaf(high, group, "H"));
  tree_.takeInstance(leaf(middle, group, "M"));
  tree_.takeInstance(leaf(low, group, "L"));
  EXPECT_EQ(tree_.wasTaken(3) + tree_.wasTaken(20) + tree_.wasTaken(40), 3);
  tree_.clear();
  for (int fieldId : {3, 20, 40}) EXPECT_EQ(tree_.wasTaken(fieldId), 0) << fieldId;

  group = tree_.openGroup("MSG", -1, 0);
  tree_.takeInstance(leaf(middle, group, "M"));
  EXPECT_EQ(tree_.wasTaken(20), 1);
  EXPECT_EQ(tree_.wasTaken(3) + tree_.wasTaken(40), 0);
  tree_.clear();
  EXPECT_EQ(tree_.wasTaken(20), 0);
}

// The rounds of reads wrap round after 2^32 messages: a field taken in an
// early round, and one taken in the last round before the wrap, are not
// taken in the rounds after it, though the counter meets their stamps again.
TEST_F(TreeTest, TheRoundsOfReadsWrapWithoutAnOldStampMatching) {
  const InputFieldDef* early = def(3, "EARLY");
  const InputFieldDef* late = def(20, "LATE");
  int group = tree_.openGroup("MSG", -1, 0);
  tree_.takeInstance(leaf(early, group, "E"));  // stamped with round 1
  ASSERT_EQ(tree_.wasTaken(3), 1);
  tree_.setReadRound(std::numeric_limits<unsigned>::max() - 1);
  tree_.clear();  // the last round before the wrap
  EXPECT_EQ(tree_.wasTaken(3), 0);
  group = tree_.openGroup("MSG", -1, 0);
  tree_.takeInstance(leaf(late, group, "L"));
  EXPECT_EQ(tree_.wasTaken(20), 1);
  tree_.clear();  // wraps: round 1 again
  EXPECT_EQ(tree_.wasTaken(3), 0);
  EXPECT_EQ(tree_.wasTaken(20), 0);
  group = tree_.openGroup("MSG", -1, 0);
  tree_.takeInstance(leaf(late, group, "L"));
  EXPECT_EQ(tree_.wasTaken(20), 1);
  EXPECT_EQ(tree_.wasTaken(3), 0);
  tree_.clear();
  EXPECT_EQ(tree_.wasTaken(20), 0);
}

// Searches by field skip the other fields' leaves, start where asked, and
// after a clear see only the new message's leaves.
TEST_F(TreeTest, FieldSearchesAmongInterleavedFieldsAndAfterClear) {
  const InputFieldDef* seven = def(7, "SEVEN");
  const InputFieldDef* eight = def(8, "EIGHT");
  int group = tree_.openGroup("MSG", -1, 0);
  int a1 = leaf(seven, group, "A1");
  int b1 = leaf(eight, group, "B1");
  int a2 = leaf(seven, group, "A2");
  int a3 = leaf(seven, group, "A3");
  int b2 = leaf(eight, group, "B2");

  EXPECT_EQ(tree_.findById(7, 0, b1), a2);
  EXPECT_EQ(tree_.findById(7, 1, b1), a3);
  EXPECT_EQ(tree_.findById(7, 0, a3), a3);
  EXPECT_EQ(tree_.findById(8, 1, 0), b2);
  EXPECT_EQ(tree_.findById(8, 0, b2 + 1), -1);
  EXPECT_EQ(tree_.findById(9, 0, 0), -1);
  EXPECT_EQ(tree_.findNext(7, a1), a2);
  EXPECT_STREQ(tree_.getFieldAscii("SEVEN", 2), "A3");

  tree_.clear();
  group = tree_.openGroup("MSG", -1, 0);
  int b3 = leaf(eight, group, "B3");
  int a4 = leaf(seven, group, "A4");
  EXPECT_EQ(tree_.findById(7, 0, 0), a4);
  EXPECT_EQ(tree_.findById(7, 1, 0), -1);
  EXPECT_EQ(tree_.findById(8, 0, 0), b3);
  EXPECT_STREQ(tree_.getFieldAscii("EIGHT", 0), "B3");
}

// A read's text belongs to the leaf it found: the same text on every read
// of it, unchanged by other reads, and gone with clear(), after which the
// same node ids read the new message's values.
TEST_F(TreeTest, EachLeafKeepsItsOwnTextUntilClear) {
  const InputFieldDef* text = def(1, "TEXT");
  const InputFieldDef* tagged = def(2, "TAGGED", "T=");
  defs_.push_back(makeFieldDef({.dataType = kBigEndian2, .fieldId = 3, .name = "NUMBER"}));
  const InputFieldDef* number = defs_.back().get();
  const std::string longValue(300, 'L');

  struct Read {
    const char* name;
    int n;
    std::string value;
  };
  auto buildAndRead = [&](const std::vector<Read>& reads, const std::string& suffix) {
    int group = tree_.openGroup("MSG", -1, 0);
    leaf(text, group, ("first" + suffix).c_str());
    leaf(text, group, ("second" + suffix).c_str());
    leaf(text, group, "");
    leaf(text, group, (longValue + suffix).c_str());
    leaf(tagged, group, ("T=tag" + suffix).c_str());
    leaf(number, group, "\x01\x02");
    std::vector<const char*> seen;
    for (const Read& r : reads) {
      SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.n) + suffix);
      seen.push_back(tree_.getFieldAscii(r.name, r.n));
      ASSERT_NE(seen.back(), nullptr);
      EXPECT_EQ(seen.back(), r.value);
      EXPECT_EQ(tree_.getFieldAscii(r.name, r.n), seen.back());  // kept, not made again
    }
    for (std::size_t i = 0; i < reads.size(); ++i) EXPECT_EQ(seen[i], reads[i].value) << "changed by later reads";
  };
  auto readsOf = [&](const std::string& suffix) {
    return std::vector<Read>{{"TEXT", 0, "first" + suffix},   {"TEXT", 1, "second" + suffix}, {"TEXT", 2, ""},
                             {"TEXT", 3, longValue + suffix}, {"TAGGED", 0, "tag" + suffix},  {"NUMBER", 0, "258"}};
  };
  buildAndRead(readsOf("A"), "A");
  EXPECT_STREQ(tree_.getFieldAscii(1, 1), "secondA");
  EXPECT_STREQ(tree_.getFieldAsciiByTag("T=", 0), "tagA");

  tree_.clear();
  buildAndRead(readsOf("B"), "B");
}

TEST_F(TreeTest, NegativeFieldIdIsNeverRecordedAsTaken) {
  int group = tree_.openGroup("MSG", -1, 0);
  int a = leaf(def(-5, "NEG"), group, "A");
  EXPECT_NE(tree_.takeInstance(a), nullptr);
  EXPECT_EQ(tree_.wasTaken(-5), 0);
}

TEST_F(TreeTest, ClearKeepsNamesOnly) {
  const InputFieldDef* seven = def(7, "SEVEN");
  int a = leaf(seven, tree_.openGroup("MSG", -1, 0), "A");
  tree_.takeInstance(a);
  tree_.clear();
  EXPECT_EQ(tree_.wasTaken(7), 0);
  EXPECT_EQ(tree_.findById(7, 0, 0), -1);
  EXPECT_EQ(tree_.highestId(), 0);
  EXPECT_EQ(tree_.openGroup("MSG", -1, 0), 1);
  EXPECT_EQ(tree_.fieldIdByName("SEVEN"), 7);
}

TEST_F(TreeTest, BuildingUnderLeavesAndClosing) {
  int outer = tree_.openGroup("OUTER", -1, 0);
  int a = leaf(def(1, "A"), outer, "A");
  // A group opened "under" a leaf goes into the leaf's group.
  int inner = tree_.openGroup("INNER", a, 1);
  int b = leaf(def(2, "B"), inner, "B");
  EXPECT_EQ(tree_.node(inner)->parentId(), outer);
  EXPECT_EQ(tree_.closeGroup(b), outer);
  EXPECT_EQ(tree_.closeGroup(inner), outer);
  EXPECT_EQ(tree_.closeGroup(outer), 0);
  EXPECT_EQ(tree_.closeGroup(-1), -1);
  EXPECT_EQ(tree_.openGroup("BAD", 42, 0), -1);
  EXPECT_EQ(tree_.addField(instances_[0].get(), 42), -1);
  EXPECT_EQ(tree_.node(b)->repeatGroupId(), inner);
  EXPECT_EQ(tree_.node(a)->repeatGroupId(), 0);
}

// A message's instances go in with one call, where one call for each would
// put them, and the run stops at an empty slot.
TEST_F(TreeTest, AddsARunOfInstancesInTurn) {
  int group = tree_.openGroup("MSG", -1, 0);
  int first = leaf(def(1, "A"), group, "A");
  FieldInstance run[] = {FieldInstance(def(2, "B")), FieldInstance(def(3, "C")), FieldInstance(nullptr),
                         FieldInstance(def(4, "D"))};

  EXPECT_EQ(tree_.addFields(std::span(run, 2), first), 4);
  EXPECT_EQ(tree_.node(3)->instance(), &run[0]);
  EXPECT_EQ(tree_.findById(3, 0, 0), 4);
  EXPECT_EQ(tree_.node(4)->parentId(), group);
  EXPECT_EQ(tree_.fieldIdByName("C"), 3);

  EXPECT_EQ(tree_.addFields(std::span(run).subspan(2), group), -1);
  EXPECT_EQ(tree_.highestId(), 4);
  EXPECT_EQ(tree_.addFields(std::span(run), 42), -1);
  EXPECT_EQ(tree_.addFields({}, group), -1);

  // The run continues the group's chain of children.
  tree_.markGroupUsed(first);
  EXPECT_EQ(tree_.findById(3, 0, 0), -1);
}

// Children added to a group after others were added elsewhere still belong
// to it, after its earlier children, for the searches and for "used".
TEST_F(TreeTest, ChildrenAddedOutOfOrderStayInTheirGroup) {
  int outer = tree_.openGroup("OUTER", -1, 0);
  int inner = tree_.openGroup("INNER", outer, 1);
  int b = leaf(def(2, "B"), inner, "B");
  int c = leaf(def(3, "C"), outer, "C");
  tree_.openGroup("OTHER", -1, 0);
  int d = leaf(def(4, "D"), inner, "D");
  int e = leaf(def(5, "E"), outer, "E");
  EXPECT_EQ(tree_.findInRepeatGroup(4, b), d);
  EXPECT_EQ(tree_.findInEnclosingGroups(5, d), e);
  EXPECT_EQ(tree_.findInEnclosingGroups(3, b), c);
  EXPECT_EQ(tree_.markGroupUsed(b), FieldTreeNode::kRepeatGroup | FieldTreeNode::kUsed);
  EXPECT_EQ(tree_.findById(4, 0, 0), -1);
  EXPECT_EQ(tree_.findById(5, 0, 0), e);
}

// A tree built again on the nodes it kept, for other instances of the same
// fields (the last build's are gone by then), is the tree a new one would
// be for them: its leaves read the new values. It keeps its nodes for the
// next build only when it took them all again, or made more; one that
// differs drops the rest, and then the tree starts afresh.
TEST_F(TreeTest, ABuildOnKeptNodesStandsForItsOwnInstances) {
  using State = FieldTreeReplay::State;
  // Each entry opens a group under the root when it has a name, else adds
  // a leaf to the last group.
  struct Add {
    const char* group;
    const InputFieldDef* definition;
    const char* text;
  };
  const InputFieldDef* seven = def(7, "SEVEN");
  const InputFieldDef* eight = def(8, "EIGHT");
  const InputFieldDef* nine = def(9, "NINE");
  const Add msg{"MSG", nullptr, ""};
  auto field = [](const InputFieldDef* definition, const char* text) { return Add{nullptr, definition, text}; };
  const std::vector<Add> first = {msg, field(seven, "A"), field(eight, "B"), msg, field(seven, "C")};
  struct Case {
    const char* what;
    std::vector<Add> second;
    bool finished;
    State after;     // the state the second build leaves
    bool keptAgain;  // whether the next clearKeepingNodes() keeps its nodes
  };
  // clang-format off
  const Case cases[] = {
      {"the same fields", {msg, field(seven, "a"), field(eight, "b"), msg, field(seven, "c")}, true, State::kFinished, true},
      {"more fields", {msg, field(seven, "a"), field(eight, "b"), msg, field(seven, "c"), field(eight, "d")}, true, State::kFinished, true},
      {"another field", {msg, field(seven, "a"), field(nine, "b"), msg, field(seven, "c")}, true, State::kSpoilt, false},
      {"another group", {msg, field(seven, "a"), {"OTHER", nullptr, ""}, field(seven, "c")}, true, State::kSpoilt, false},
      {"fewer fields", {msg, field(seven, "a")}, true, State::kSpoilt, false},
      {"not finished", {msg, field(seven, "a"), field(eight, "b"), msg, field(seven, "c")}, false, State::kReplaying, false},
  };
  // clang-format on
  auto build = [&](FieldInstanceTree& tree, const std::vector<Add>& adds) {
    int group = -1;
    for (const Add& add : adds) {
      if (add.group != nullptr) {
        group = tree.openGroup(add.group, -1, 0);
        continue;
      }
      texts_.push_back(std::make_unique<std::string>(add.text));
      const std::string& text = *texts_.back();
      instances_.push_back(std::make_unique<FieldInstance>(add.definition));
      const char* position = text.data();
      ASSERT_EQ(instances_.back()->extract(text.data(), position, text.data() + text.size()), 1);
      tree.addField(instances_.back().get(), group);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree_.clear();
    build(tree_, first);
    tree_.finishBuild();
    tree_.markGroupUsed(tree_.findById(8, 0, 0));
    const FieldTreeNode* firstGroup = tree_.node(1);
    tree_.clearKeepingNodes();
    EXPECT_EQ(tree_.buildState(), State::kReplaying);
    instances_.clear();

    build(tree_, c.second);
    if (c.finished) tree_.finishBuild();
    EXPECT_EQ(tree_.buildState(), c.after);
    EXPECT_EQ(tree_.node(1), firstGroup) << "the first group taken again";
    FieldInstanceTree fresh;
    for (std::size_t i = 0, leaf = 0; i < c.second.size(); ++i) {
      if (c.second[i].group == nullptr)
        fresh.addField(instances_[leaf++].get(), fresh.highestId());
      else
        fresh.openGroup(c.second[i].group, -1, 0);
    }
    EXPECT_EQ(treeShape(tree_, {7, 8, 9}), treeShape(fresh, {7, 8, 9}));

    tree_.clearKeepingNodes();
    EXPECT_EQ(tree_.buildState(), c.keptAgain ? State::kReplaying : State::kBuilding);
    EXPECT_EQ(tree_.highestId(), 0);
    instances_.clear();
  }
}

// A tree as large as the tree keeps (groups of three leaves up to the most
// nodes kept) fills more than one block of the store's slots, its nodes
// linked across blocks; built again on its kept nodes it reads as a fresh
// build, and cleared it starts again in the blocks it keeps.
TEST_F(TreeTest, ATreeOfManyBlocksIsTakenAgainWhole) {
  const InputFieldDef* seven = def(7, "SEVEN");
  const InputFieldDef* eight = def(8, "EIGHT");
  auto build = [&](FieldInstanceTree& tree, const char* value) {
    while (tree.highestId() + 4 <= FieldTreeReplay::kMaxKeptNodes) {
      const int group = tree.openGroup("MSG", -1, 0);
      for (const InputFieldDef* definition : {seven, eight, seven}) {
        texts_.push_back(std::make_unique<std::string>(value + std::to_string(tree.highestId())));
        const std::string& text = *texts_.back();
        instances_.push_back(std::make_unique<FieldInstance>(definition));
        const char* position = text.data();
        ASSERT_EQ(instances_.back()->extract(text.data(), position, text.data() + text.size()), 1);
        tree.addField(instances_.back().get(), group);
      }
    }
    tree.finishBuild();
  };
  FieldInstanceTree fresh;
  for (const char* value : {"a", "b"}) {
    SCOPED_TRACE(value);
    fresh.clear();
    build(fresh, value);
    build(tree_, value);
    ASSERT_GT(tree_.highestId(), 1000);
    EXPECT_EQ(treeShape(tree_, {7, 8}), treeShape(fresh, {7, 8}));
    tree_.clearKeepingNodes();
    EXPECT_EQ(tree_.buildState(), FieldTreeReplay::State::kReplaying);
  }
  EXPECT_EQ(tree_.node(tree_.highestId() + 1), nullptr);
  tree_.clear();
  build(tree_, "c");
  fresh.clear();
  build(fresh, "c");
  EXPECT_EQ(treeShape(tree_, {7, 8}), treeShape(fresh, {7, 8}));
}

// A tree built in the blocks an earlier build of another shape and size
// left, with its nodes still in them, answers as a tree built in fresh
// blocks: builds of a few nodes to some twenty thousand, the smaller with
// a group flagged used (which makes every search from the root walk the
// leaves), each ended as a formatter ends a message.
TEST_F(TreeTest, ABuildInKeptBlocksAnswersAsOneInFreshBlocks) {
  const InputFieldDef* seven = def(7, "SEVEN");
  const InputFieldDef* eight = def(8, "EIGHT");
  const InputFieldDef* nine = def(9, "NINE");
  std::vector<FieldInstance> wide = run({{seven, "a"}, {eight, "b"}, {seven, "c"}, {nine, "d"}});
  std::vector<FieldInstance> narrow = run({{nine, "e"}, {seven, "f"}});
  struct Build {
    int groups;
    std::vector<FieldInstance>* fields;
    const char* name;
    int repeat;
    bool used;
  };
  // clang-format off
  const Build builds[] = {
      {3, &wide, "MSG", 0, true}, {600, &wide, "MSG", 1, true}, {200, &narrow, "OTHER", 0, true},
      {6000, &narrow, "MSG", 0, false}, {2, &narrow, "MSG", 0, true}, {4000, &wide, "REC", 1, false},
      {3000, &wide, "MSG", 0, false}, {1, &wide, "MSG", 0, true}, {1, &wide, "MSG", 0, false},
  };
  // clang-format on
  auto build = [](FieldInstanceTree& tree, const Build& b) {
    for (int g = 0; g < b.groups; ++g) tree.addFields(*b.fields, tree.openGroup(b.name, -1, b.repeat));
    tree.finishBuild();
    if (b.used) tree.markGroupUsed(tree.findById(9, b.groups / 2, 0));
  };
  for (const Build& b : builds) {
    SCOPED_TRACE(std::to_string(b.groups) + " groups of " + b.name);
    FieldInstanceTree fresh;
    build(fresh, b);
    build(tree_, b);
    ASSERT_EQ(treeShape(tree_, {7, 8, 9}), treeShape(fresh, {7, 8, 9}));
    tree_.clearKeepingNodes();
  }
}

// The blocks of a build's nodes stay for the next build: one as large
// allocates none. What stays is what the last build took, up to what the
// tree keeps: a build of far more nodes leaves that much, with its leaf
// lists and value texts, a small build after it little, and the tree's
// end frees it all.
TEST_F(TreeTest, KeepsWhatItsLastBuildTookUpToTheMostItKeeps) {
  const InputFieldDef* seven = def(7, "SEVEN");
  const InputFieldDef* eight = def(8, "EIGHT");
  std::vector<FieldInstance> fields = run({{seven, "a"}, {eight, "b"}, {seven, "c"}});
  allocation_probe::Scope probe;
  auto tree = std::make_unique<FieldInstanceTree>();
  // Groups of the three fields, each field read back, then the end of the
  // message as a formatter ends it.
  auto build = [&](int groups) {
    for (int g = 0; g < groups; ++g) tree->addFields(fields, tree->openGroup("MSG", -1, 0));
    tree->finishBuild();
    for (int n = 0; n < 2 * groups; ++n) ASSERT_STREQ(tree->getFieldAscii(7, n), n % 2 == 0 ? "a" : "c");
    tree->clearKeepingNodes();
  };
  constexpr long long kNodeBytes = FieldNodeStore::kNodeBytes;
  build(25000);
  ASSERT_GT(probe.live(), 100000 * kNodeBytes) << "the blocks of 100,001 nodes stay";
  {
    allocation_probe::Scope again;
    build(25000);
    EXPECT_LT(again.peak(), static_cast<long long>(FieldNodeSlots::kBlockBytes));
  }
  // The entries of value texts, read for more nodes than the tree keeps,
  // go; the rest stays up to its most, with a megabyte for the tables.
  build(200000);
  constexpr long long kMostKept = FieldNodeStore::kMostKeptBytes + FieldLeafIndex::kMostKeptChunkBytes +
                                  BlockArena::kMostKeptBlocks * BlockArena::kBlockSize + (1 << 20);
  EXPECT_LE(probe.live(), kMostKept) << "800,001 nodes took " << 800001 * kNodeBytes;
  build(3);
  EXPECT_LE(probe.live(), 128 * 1024);
  tree.reset();
  EXPECT_EQ(probe.live(), 0);
}

// Groups of many names, more than the tree keeps at hand and in orders
// that keep replacing them there, each read back their own name: built
// fresh, built again on kept nodes, and built in another order once a
// clear has forgotten the names.
TEST_F(TreeTest, EveryGroupReadsBackItsOwnName) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("G" + std::to_string(i));
  auto build = [&](int stride) {
    std::vector<std::pair<int, const char*>> groups;
    for (int round = 0; round < 3; ++round) {
      for (std::size_t i = 0; i < names.size(); ++i) {
        const char* name = names[(i * stride + round) % names.size()].c_str();
        groups.emplace_back(tree_.openGroup(name, -1, 0), name);
      }
    }
    tree_.finishBuild();
    return groups;
  };
  auto expectOwnNames = [&](const std::vector<std::pair<int, const char*>>& groups) {
    EXPECT_STREQ(tree_.node(0)->name(), "ROOT");
    for (const auto& [id, name] : groups) ASSERT_EQ(tree_.node(id)->name(), name) << id;
  };
  expectOwnNames(build(7));
  tree_.clearKeepingNodes();
  expectOwnNames(build(7));
  EXPECT_EQ(tree_.buildState(), FieldTreeReplay::State::kFinished);
  tree_.clear();
  expectOwnNames(build(299));
}

// A tree whose ids have run out adds nothing more, as if memory had run
// out, and keeps what it holds; cleared, it builds again.
TEST_F(TreeTest, ATreeWhoseIdsRanOutAddsNothingMore) {
  const InputFieldDef* seven = def(7, "SEVEN");
  tree_.setMostNodes(4);
  const int group = tree_.openGroup("MSG", -1, 0);
  const int first = leaf(seven, group, "a");
  leaf(seven, group, "b");
  EXPECT_EQ(tree_.highestId(), 3);
  EXPECT_THROW(tree_.openGroup("MSG", -1, 0), std::bad_alloc);
  EXPECT_THROW(leaf(seven, group, "c"), std::bad_alloc);
  EXPECT_EQ(tree_.highestId(), 3);
  EXPECT_EQ(tree_.findById(7, 1, 0), 3);
  EXPECT_EQ(tree_.findById(7, 2, 0), -1);
  EXPECT_EQ(tree_.findNext(7, first), 3);
  tree_.clear();
  EXPECT_EQ(tree_.openGroup("MSG", -1, 0), 1);
}

// A leaf further from its group, or a group name further into the tree's
// table, than a node holds is refused: the leaf is not added, the group is
// refused as if memory had run out, and what the tree holds stays. A name
// the tree knows keeps its place.
TEST_F(TreeTest, ALeafOrANameBeyondWhatANodeHoldsIsRefused) {
  const InputFieldDef* seven = def(7, "SEVEN");
  tree_.setMostNodeValue(2);
  const int group = tree_.openGroup("MSG", -1, 0);
  leaf(seven, group, "a");
  EXPECT_EQ(leaf(seven, group, "b"), 3);
  EXPECT_EQ(leaf(seven, group, "c"), -1);
  EXPECT_EQ(tree_.highestId(), 3);
  EXPECT_EQ(tree_.openGroup("TWO", -1, 0), 4);
  EXPECT_THROW(tree_.openGroup("THREE", -1, 0), std::bad_alloc);
  EXPECT_EQ(tree_.highestId(), 4);
  EXPECT_EQ(tree_.openGroup("MSG", -1, 0), 5);
  EXPECT_STREQ(tree_.node(5)->name(), "MSG");
  EXPECT_EQ(tree_.findById(7, 1, 0), 3);
  EXPECT_EQ(tree_.findById(7, 2, 0), -1);
}

// MSG { HEAD(9), R1* { ITEM(7), ITEM(7) }, R2* { ITEM(7), SUB* { ITEM(7) } } }
class RepeatTreeTest : public TreeTest {
 protected:
  void SetUp() override {
    const InputFieldDef* item = def(7, "ITEM");
    msg = tree_.openGroup("MSG", -1, 0);
    head = leaf(def(9, "HEAD"), msg, "H");
    r1 = tree_.openGroup("R", msg, 1);
    r1a = leaf(item, r1, "1a");
    r1b = leaf(item, r1, "1b");
    r2 = tree_.openGroup("R", msg, 1);
    r2a = leaf(item, r2, "2a");
    sub = tree_.openGroup("SUB", r2, 1);
    subA = leaf(item, sub, "sa");
  }
  int msg, head, r1, r1a, r1b, r2, r2a, sub, subA;
};

TEST_F(RepeatTreeTest, NextInGroupOfStaysInTheAnchorsRepeatGroup) {
  EXPECT_EQ(tree_.findNextInGroupOf(7, r1a, r1a), r1b);
  EXPECT_EQ(tree_.findNextInGroupOf(7, r1b, r2a), r2a);
  EXPECT_EQ(tree_.findNextInGroupOf(7, r2a, r2a), subA);
  EXPECT_EQ(tree_.findNextInGroupOf(7, r1b, r1a), -1);
  EXPECT_EQ(tree_.findNextInGroupOf(7, -1, r2a), r2a);
  // Without an anchor it is the plain next instance.
  EXPECT_EQ(tree_.findNextInGroupOf(7, r1b, -1), r2a);
  // An anchor in no repeat group never matches.
  EXPECT_EQ(tree_.findNextInGroupOf(7, 0, head), -1);
}

TEST_F(RepeatTreeTest, RepeatGroupSearchSkipsNestedRepeats) {
  EXPECT_EQ(tree_.findInRepeatGroup(7, r2a), r2a);
  EXPECT_EQ(tree_.findInRepeatGroup(7, subA), subA);
  EXPECT_EQ(tree_.findInRepeatGroup(9, r1b), -1);
  // From the root level every repeat group is skipped.
  EXPECT_EQ(tree_.findInRepeatGroup(7, head), -1);
  EXPECT_EQ(tree_.findInRepeatGroup(9, head), head);
  EXPECT_EQ(tree_.findInRepeatGroup(7, -1), -1);
}

TEST_F(RepeatTreeTest, EnclosingGroupsAreSearchedOutwards) {
  EXPECT_EQ(tree_.findInEnclosingGroups(9, r1a), head);
  EXPECT_EQ(tree_.findInEnclosingGroups(7, subA), r2a);
  EXPECT_EQ(tree_.findInEnclosingGroups(9, head), -1);
  EXPECT_EQ(tree_.findInEnclosingGroups(9, -1), -1);
}

TEST_F(RepeatTreeTest, UsedGroupsAreInvisible) {
  EXPECT_EQ(tree_.markGroupUsed(r1a), FieldTreeNode::kRepeatGroup | FieldTreeNode::kUsed);
  EXPECT_EQ(tree_.findById(7, 0, 0), r2a);
  EXPECT_EQ(tree_.findNextInGroupOf(7, -1, r1a), -1);
  // Tag searches still see used leaves.
  EXPECT_TRUE(tree_.node(r1b)->isUsed());
}

}  // namespace
