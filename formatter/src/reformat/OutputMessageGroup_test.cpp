#include "formatter/src/reformat/OutputMessageGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "formatter/src/base/SortedPointerList.h"
#include "formatter/src/model/FlatOutputFormat.h"
#include "formatter/src/reformat/FlatOutputMessage.h"
#include "formatter/src/reformat/KeyedMessageCollection.h"
#include "formatter/src/reformat/LiteralOutputMessage.h"

namespace {

TEST(OutputMessageGroupTest, PairsAreFoundByFieldNameAfterSorting) {
  OutputMessageGroup group("OUT");
  EXPECT_EQ(-1, group.findPair("B"));
  for (const char* name : {"C", "B", "A", "B"}) group.addPair(name, "CTL");
  group.sortPairs();
  EXPECT_EQ(1, group.findPair("B"));  // the first of the two
  EXPECT_EQ(0, group.findPair("A"));
  EXPECT_EQ(3, group.findPair("C"));
  EXPECT_EQ(-1, group.findPair("D"));
  EXPECT_EQ(-1, group.findPair(""));
  EXPECT_STREQ("CTL", group.pairValue(3));
  EXPECT_EQ(nullptr, group.pairValue(4));
  EXPECT_EQ(nullptr, group.pairName(-1));
}

TEST(OutputMessageGroupTest, BuffersByIndexAndMessagesThroughViews) {
  OutputMessageGroup group("OUT");
  char* bytes = new char[2]{'h', 'i'};
  group.addBuffer(new OutputBuffer(bytes, 2));
  group.addBuffer(nullptr);  // reported, not kept
  EXPECT_EQ(1, group.bufferCount());
  EXPECT_EQ(nullptr, group.bufferAt(-1));
  EXPECT_EQ(nullptr, group.bufferAt(1));
  EXPECT_EQ(2, group.bufferAt(0)->length());

  // The group owns the message from now on (ASan checks it is freed once).
  auto* literal = new LiteralOutputMessage(nullptr);
  literal->setLiteral(3, "abc");
  group.addMessage(literal);
  ASSERT_EQ(1, group.viewCount());
  EXPECT_EQ(MessageView::kCompound, group.viewAt(0)->kind());
  EXPECT_EQ(nullptr, group.viewAt(1));
}

// A reset keeps the group's last flat message, its view and its buffer in
// place, emptied and not counted, for the next message of its format; a
// message added otherwise takes the place of the kept one (ASan checks
// that every message and buffer is freed once).
TEST(OutputMessageGroupTest, RecyclingKeepsTheLastFlatMessageInPlaceForItsFormat) {
  FlatOutputFormat format("OUT", 1);
  FlatOutputFormat other("OTHER", 2);
  OutputMessageGroup group("OUT");
  group.addPair("A", "CTL");
  group.addBuffer(new OutputBuffer(new char[2]{'h', 'i'}, 2));
  group.addMessage(new FlatOutputMessage(&format, 0));
  group.recycle();
  EXPECT_EQ(0, group.bufferCount());
  EXPECT_EQ(0, group.viewCount());
  EXPECT_EQ(nullptr, group.viewAt(0));
  EXPECT_EQ(0, group.pairCount());
  EXPECT_EQ(nullptr, group.spareMessage(&other));
  OutputMessage* kept = group.spareMessage(&format);
  ASSERT_NE(nullptr, kept);
  EXPECT_EQ(0, group.spareBuffer().length());

  // Built again, the kept message and buffer are the group's own.
  group.useSpare();
  EXPECT_EQ(1, group.bufferCount());
  ASSERT_EQ(1, group.viewCount());
  EXPECT_EQ(kept, group.viewAt(0)->outputMessage());
  EXPECT_EQ(nullptr, group.spareMessage(&format));

  // A compound last message is not kept; nor is any after a message of
  // another shape took the kept one's place.
  group.recycle();
  auto* literal = new LiteralOutputMessage(nullptr);
  literal->setLiteral(3, "abc");
  group.addBuffer(new OutputBuffer(new char[1]{'x'}, 1));
  group.addMessage(literal);
  EXPECT_EQ(1, group.bufferCount());
  ASSERT_EQ(1, group.viewCount());
  EXPECT_EQ(literal, group.viewAt(0)->outputMessage());
  group.recycle();
  EXPECT_EQ(nullptr, group.spareMessage(nullptr));
  EXPECT_EQ(0, group.viewCount());
}

// Entries of a sorted list in the tests: a key and the order they came in.
struct Entry {
  int key;
  int serial;
  int compare(const Entry& other) const { return key < other.key ? -1 : (key > other.key ? 1 : 0); }
};

TEST(SortedPointerListTest, SortsAnyInputAndFindsTheFirstOfEqualKeys) {
  std::mt19937 random(7);
  for (int size : {0, 1, 2, 3, 4, 5, 17, 200, 1000}) {
    SortedPointerList<Entry> list(1);
    std::vector<int> keys;
    for (int i = 0; i < size; ++i) {
      keys.push_back(static_cast<int>(random() % (size / 3 + 1)));
      list.append(new Entry{keys.back(), i});
    }
    EXPECT_EQ(0, list.sorted());
    list.sort();
    EXPECT_EQ(1, list.sorted());
    std::sort(keys.begin(), keys.end());
    for (int i = 0; i < size; ++i) ASSERT_EQ(keys[i], list.at(i)->key) << "size " << size;
    for (int key = -1; key <= size / 3 + 1; ++key) {
      const auto first = std::lower_bound(keys.begin(), keys.end(), key);
      const int expected = first != keys.end() && *first == key ? static_cast<int>(first - keys.begin()) : -1;
      EXPECT_EQ(expected, list.find(Entry{key, 0})) << "size " << size << " key " << key;
    }
  }
}

// A message whose first input position is fixed.
class PositionedMessage : public LiteralOutputMessage {
 public:
  explicit PositionedMessage(int position) : LiteralOutputMessage(nullptr), position_(position) {}
  int firstInputPosition() const override { return position_; }

 private:
  int position_;
};

TEST(KeyedMessageCollectionTest, GivesMessagesBackInInputOrder) {
  PositionedMessage seven(7), three(3), five(5);
  KeyedMessageCollection keyed;
  for (OutputMessage* m : {&seven, &three, &five}) EXPECT_EQ(1, keyed.add(m));
  keyed.sort();
  EXPECT_EQ(&three, keyed.at(0));
  EXPECT_EQ(&five, keyed.at(1));
  EXPECT_EQ(&seven, keyed.at(2));
  EXPECT_EQ(nullptr, keyed.at(3));
}

}  // namespace
