#include "formatter/src/parse/MessageChildren.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "formatter/src/model/FormatTestSupport.h"
#include "formatter/src/parse/OrderedFieldMessage.h"
#include "schema/ids/TerminatorIds.h"

namespace {

// The first child is held in place and the second moves it into an array,
// which then doubles: each count reads back every child in order, through
// the move and the doublings, and nothing past the last.
TEST(MessageChildrenTest, ChildrenReadBackInOrderWhereverTheyAreHeld) {
  auto format = makeFlatFormat(FlatShape{.fields = {{.dataTerm = kTermDelimiter, .dataDelim = ",", .name = "F"}}}, "F");
  std::vector<std::unique_ptr<OrderedFieldMessage>> messages;
  for (int i = 0; i < 9; ++i) messages.push_back(std::make_unique<OrderedFieldMessage>(format.get()));
  for (int count : {0, 1, 2, 3, 5, 9}) {
    SCOPED_TRACE(count);
    MessageChildren children;
    for (int i = 0; i < count; ++i) ASSERT_EQ(children.append(messages[i].get()), 1);
    EXPECT_EQ(children.append(nullptr), 0);
    ASSERT_EQ(children.count(), count);
    for (int i = 0; i < count; ++i) EXPECT_EQ(children.at(i), messages[i].get()) << i;
    EXPECT_EQ(children.at(-1), nullptr);
    EXPECT_EQ(children.at(count), nullptr);
    // Emptied, the list takes a first child in place again.
    children.clear();
    EXPECT_EQ(children.count(), 0);
    EXPECT_EQ(children.at(0), nullptr);
    ASSERT_EQ(children.append(messages[8].get()), 1);
    EXPECT_EQ(children.at(0), messages[8].get());
  }
}

}  // namespace
