/*
 * Checks how components store their rows and how they come under the control of a field cursor.
 * The array test covers bounds and truncation. The fixture tests link three components by hand and
 * follow control down to a borrowing component and up to enclosing ones. The last test builds a
 * small instance tree and walks a cursor over it, first across the whole message and then inside
 * one repeat group.
 */
#include "formatter/src/model/FormatComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formatter/src/model/FieldTestSupport.h"
#include "formatter/src/model/FormatComponentArray.h"
#include "formatter/src/parse/FieldCursorStack.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/parse/FieldInstanceTree.h"
#include "schema/ids/TerminatorIds.h"

namespace {

TEST(FormatComponentArray, SetsComponentsWithinBounds) {
  FormatComponentArray array;
  EXPECT_EQ(array.allocate(0), 0);
  EXPECT_EQ(array.at(0), nullptr);
  ASSERT_EQ(array.allocate(2), 2);
  EXPECT_EQ(array.at(1)->controllingIterator, -1);
  EXPECT_EQ(array.at(1)->controllingFieldId, -1);

  // Both inputs exceed their buffers: 200 bytes against 127, and 40 characters against 32.
  std::string literal(200, 'L');
  std::string name(40, 'N');
  // The claimed length of 500 is cut to 127 before copying, so the 200-byte source is not
  // overread.
  EXPECT_EQ(array.set(1, 11, 2, 1, 1, kTermDelimiter, 0, 500, literal.data(), name.c_str(), 77), 0);
  const FormatComponent* c = array.at(1);
  EXPECT_EQ(c->componentFormatId, 11);
  EXPECT_EQ(c->compoundInd, 2);
  EXPECT_EQ(c->repeatFieldId, 77);
  EXPECT_EQ(c->literalLength, FormatComponent::kLiteralSize);
  EXPECT_EQ(std::string(c->formatName), std::string(32, 'N'));

  // With two components the valid indexes are 0 and 1, so 2 and -1 are the nearest misses on
  // either side.
  EXPECT_EQ(array.set(2, 0, 0, 0, 0, 0, 0, 0, nullptr, "X", 0), -1);
  EXPECT_EQ(array.set(-1, 0, 0, 0, 0, 0, 0, 0, nullptr, "X", 0), -1);
}

// outer (repeating) > middle > inner (repeating)
class ControllingFieldTest : public testing::Test {
 protected:
  void SetUp() override {
    array_.allocate(3);
    outer_ = array_.at(0);
    middle_ = array_.at(1);
    inner_ = array_.at(2);
    outer_->repeatInd = 1;
    inner_->repeatInd = 1;
    middle_->parentComponent = outer_;
    inner_->parentComponent = middle_;
  }

  FormatComponentArray array_;
  FormatComponent *outer_, *middle_, *inner_;
  FieldInstanceTree tree_;
  // Declared after tree_, because members are constructed in declaration order and the stack is
  // given the tree's address.
  FieldCursorStack stack_{&tree_};
};

TEST_F(ControllingFieldTest, NonRepeatingComponentsInheritFromEnclosingOnes) {
  EXPECT_EQ(middle_->getControllingIterator(), -1);
  // Passing -1 asks for a new cursor; the first one of an empty stack has number 0.
  EXPECT_EQ(outer_->setControllingField(stack_, 7, -1), 0);
  EXPECT_EQ(outer_->controllingIterator, 0);
  EXPECT_EQ(middle_->getControllingIterator(), 0);
  EXPECT_EQ(middle_->controllingFieldId, 7);
  // Clears only the cache of the middle component; the outer one stays controlled by cursor 0.
  middle_->resetControllingField();
  EXPECT_EQ(middle_->controllingIterator, -1);
  EXPECT_EQ(middle_->controllingFieldId, -1);
  EXPECT_EQ(inner_->getControllingIterator(), -1);  // a repeating component never inherits
}

// The fixture's inner component repeats, which would end the climb at once, so the flag is cleared
// here. The outer one still repeats: it receives the cursor itself and would pass it no further.
TEST_F(ControllingFieldTest, SettingReachesEnclosingComponentsUntilARepeat) {
  middle_->repeatInd = 0;
  inner_->repeatInd = 0;
  inner_->setControllingField(stack_, 9, -1);
  EXPECT_EQ(inner_->controllingIterator, 0);
  EXPECT_EQ(middle_->controllingIterator, 0);
  EXPECT_EQ(outer_->controllingIterator, 0);
  EXPECT_EQ(outer_->controllingFieldId, 9);

  // Already controlled: nothing changes.
  inner_->setControllingField(stack_, 5, -1);
  EXPECT_EQ(inner_->controllingFieldId, 9);
  // The next cursor is number 1, which shows that the refused call with field 5 added none.
  EXPECT_EQ(stack_.addCursor(), 1);
}

TEST_F(ControllingFieldTest, RepeatingAndAlternativeComponentsStopThePropagation) {
  // Cursor 4 was never added to the stack; setting control only records the number and does not
  // move the cursor.
  inner_->setControllingField(stack_, 9, 4);
  EXPECT_EQ(inner_->controllingIterator, 4);
  EXPECT_EQ(middle_->controllingIterator, -1);

  // The middle component is still uncontrolled here, so the refusal comes from its alternative
  // kind alone.
  middle_->compoundInd = FormatComponent::kAlternative;
  middle_->setControllingField(stack_, 9, 4);
  EXPECT_EQ(middle_->controllingIterator, -1);
}

TEST(FormatComponent, PositioningWalksTheControllingInstances) {
  CurrentErrorScope error;
  auto seven = makeFieldDef({.fieldId = 7, .name = "SEVEN"});
  FieldInstanceTree tree;
  // Held by pointer, so growth of the vector does not move an instance already given to the
  // builder.
  std::vector<std::unique_ptr<FieldInstance>> instances;
  FieldCursor builder(&tree);
  builder.openGroup("MSG", 0);
  for (int group = 0; group < 2; ++group) {
    builder.openGroup("R", 1);
    for (int i = 0; i < 2; ++i) {
      instances.push_back(std::make_unique<FieldInstance>(seven.get()));
      builder.addField(instances.back().get());
    }
    builder.closeGroup();
  }
  // MSG(1) R(2) 7(3) 7(4) R(5) 7(6) 7(7)
  FieldCursorStack stack(&tree);
  FormatComponent component;
  component.setControllingField(stack, 7, -1);
  // Becomes cursor 1, as setControllingField above took cursor 0.
  int outer = stack.addCursor();

  std::vector<int> seen;
  while (component.positionOnControllingField(stack, -1, 0) == 0) seen.push_back(stack.cursor(0)->node());
  // Nodes 2 and 5 are the groups, so the walk passes from 4 to 6 across the group boundary.
  EXPECT_EQ(seen, (std::vector<int>{3, 4, 6, 7}));

  // Within the repeat group of a reference cursor standing on node 6.
  stack.moveToField(outer, 7, 2);
  // The first walk ran cursor 0 past its last match, so it has to start over.
  stack.cursor(0)->reset();
  seen.clear();
  while (component.positionOnControllingField(stack, outer, 0) == 0) seen.push_back(stack.cursor(0)->node());
  // Nodes 3 and 4 carry the same field but lie in the other group.
  EXPECT_EQ(seen, (std::vector<int>{6, 7}));

  // Without a cursor to move, the result is -1 before the stack is touched.
  EXPECT_EQ(component.positionOnControllingField(stack, -1, -1), -1);
}

}  // namespace
