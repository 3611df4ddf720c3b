/*
 * Checks a stack of cursors that walk a field instance tree, where each level holds its own copies
 * of the cursors. A fixture builds the same six-node tree before each test, and the tests then
 * move, push, pop, copy and reset cursors and compare the node ids they stand on. Node -1 is a
 * cursor at the root, before any move.
 */
#include "formatter/src/parse/FieldCursorStack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formatter/src/model/FieldTestSupport.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/parse/FieldInstanceTree.h"

namespace {

// A tree of two messages, each holding fields 7 and 8, built through a
// cursor the way the input messages build it.
class CursorStackTest : public testing::Test {
 protected:
  void SetUp() override {
    seven_ = makeFieldDef({.fieldId = 7, .name = "SEVEN"});
    eight_ = makeFieldDef({.fieldId = 8, .name = "EIGHT"});
    FieldCursor builder(&tree_);
    // Ids follow creation order: the first pass makes nodes 1 to 3 and instances_[0] and [1], the
    // second nodes 4 to 6 and instances_[2] and [3].
    for (int m = 0; m < 2; ++m) {
      builder.openGroup("MSG", 0);
      builder.addField(instance(seven_.get()));
      builder.addField(instance(eight_.get()));
      builder.closeGroup();
    }
  }

  FieldInstance* instance(const InputFieldDef* def) {
    // The tree gets the raw pointer, which stays valid when the vector grows because only the
    // unique_ptr moves.
    instances_.push_back(std::make_unique<FieldInstance>(def));
    return instances_.back().get();
  }

  // Declaration order matters: destruction runs backwards, so the stack goes before the tree it
  // points to, and definitions outlive their instances.
  std::unique_ptr<InputFieldDef> seven_, eight_;
  std::vector<std::unique_ptr<FieldInstance>> instances_;
  FieldInstanceTree tree_;
  FieldCursorStack stack_{&tree_};
};

TEST_F(CursorStackTest, BuilderCursorLaysOutTheTree) {
  // MSG(1) SEVEN(2) EIGHT(3) MSG(4) SEVEN(5) EIGHT(6)
  EXPECT_EQ(tree_.highestId(), 6);
  EXPECT_EQ(tree_.findById(7, 1, 0), 5);
  EXPECT_EQ(tree_.node(6)->instance(), instances_[3].get());
  EXPECT_STREQ(stack_.fieldName(8), "EIGHT");

  // A fresh cursor has found nothing, so it adds no leaf.
  FieldCursor idle(&tree_);
  idle.addField(instance(seven_.get()));
  EXPECT_EQ(tree_.highestId(), 6);
}

TEST_F(CursorStackTest, PushedCopiesMoveIndependently) {
  ASSERT_EQ(stack_.addCursor(), 0);
  stack_.moveToField(0, 7, 0);
  stack_.push();
  EXPECT_EQ(stack_.currentLevel(), 1);
  EXPECT_EQ(stack_.cursor(0)->node(), 2);
  stack_.moveToNext(0, 7);
  EXPECT_EQ(stack_.cursor(0)->node(), 5);
  // The 0 reports success, not the level reached; -1 below means there was no level to return to.
  EXPECT_EQ(stack_.pop(), 0);
  EXPECT_EQ(stack_.cursor(0)->node(), 2);
  EXPECT_EQ(stack_.pop(), -1);
  EXPECT_EQ(stack_.currentLevel(), 0);
}

TEST_F(CursorStackTest, RingWrapsAfterFiftyLevels) {
  stack_.addCursor();
  // 49 pushes from level 0 reach level 49, the last slot; the next push reuses level 0.
  for (int i = 0; i < FieldCursorStack::kRingSize - 1; ++i) stack_.push();
  EXPECT_EQ(stack_.currentLevel(), 49);
  stack_.moveToField(0, 8, 1);
  stack_.push();
  EXPECT_EQ(stack_.currentLevel(), 0);
  EXPECT_EQ(stack_.levelCount(), 50);
  EXPECT_EQ(stack_.cursor(0)->node(), 6);
  // Once wrapped, popping level 0 goes to level 49.
  EXPECT_EQ(stack_.pop(), 0);
  EXPECT_EQ(stack_.currentLevel(), 49);
}

TEST_F(CursorStackTest, PushAddsCursorsMissingOnAReusedLevel) {
  stack_.addCursor();
  stack_.push();
  stack_.pop();
  // Level 1 already exists with one cursor, so the next push must create cursor 1 there before
  // copying its position.
  stack_.addCursor();
  stack_.moveToField(1, 8, 0);
  stack_.push();
  ASSERT_NE(stack_.cursor(1), nullptr);
  EXPECT_EQ(stack_.cursor(1)->node(), 3);
}

TEST_F(CursorStackTest, MovesRecordTheAnswerOrKeepThePosition) {
  stack_.addCursor();
  stack_.addCursor();
  stack_.moveToField(0, 7, 1);
  EXPECT_EQ(stack_.found(0), 1);
  EXPECT_EQ(stack_.instance(0), instances_[2].get());
  // Cursor 1 has not moved yet, but sees what cursor 0 took for field 7.
  EXPECT_EQ(stack_.wasTaken(1, 7), 1);
  stack_.moveToCurrent(1, 7);
  EXPECT_EQ(stack_.cursor(1)->node(), 5);

  stack_.moveToNext(0, 7);  // nothing after the last SEVEN
  EXPECT_EQ(stack_.found(0), 0);
  EXPECT_EQ(stack_.cursor(0)->node(), 5);
  EXPECT_EQ(stack_.instance(0), nullptr);

  // The source comes first: cursor 0 takes over cursor 1's successful find.
  stack_.copy(1, 0);
  EXPECT_EQ(stack_.found(0), 1);
  stack_.markGroupUsed(0);
  EXPECT_EQ(stack_.cursor(0)->node(), 5);
  stack_.moveToField(1, 7, 0);
  EXPECT_EQ(stack_.cursor(1)->node(), 2);
  // The second SEVEN, node 5, lies in the group marked used, so it no longer counts.
  stack_.moveToField(1, 7, 1);
  EXPECT_EQ(stack_.found(1), 0);
}

TEST_F(CursorStackTest, MissingCursorsAreIgnored) {
  stack_.addCursor();
  stack_.moveToField(3, 7, 0);
  stack_.copy(0, 3);
  stack_.moveInGroupOf(0, 7, 3);
  EXPECT_EQ(stack_.found(3), 0);
  EXPECT_EQ(stack_.instance(-1), nullptr);
  EXPECT_EQ(stack_.cursor(0)->node(), -1);

  FieldCursorStack treeless(nullptr);
  treeless.addCursor();
  treeless.moveToField(0, 7, 0);
  EXPECT_EQ(treeless.found(0), 0);
  EXPECT_EQ(treeless.fieldName(7), nullptr);
}

TEST_F(CursorStackTest, ResetAllReturnsEveryCursorToTheRoot) {
  stack_.addCursor();
  stack_.moveToField(0, 7, 0);
  stack_.push();
  stack_.moveToField(0, 8, 0);
  stack_.resetAll();
  // Checks level 1, then pops to check level 0; the last pop has no effect.
  for (int level = 0; level < 2; ++level) {
    EXPECT_EQ(stack_.cursor(0)->node(), -1);
    EXPECT_EQ(stack_.found(0), 0);
    stack_.pop();
  }
}

}  // namespace
