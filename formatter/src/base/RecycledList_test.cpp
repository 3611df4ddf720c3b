#include "formatter/src/base/RecycledList.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

// An entry that holds memory and remembers how it was made, so that a spare
// filled again can be told from a new entry if the two ever differ.
struct Entry {
  Entry() = default;
  explicit Entry(std::string text) : text(std::move(text)) {}
  std::string text;
  std::vector<int> numbers;
  bool touched = false;
};

std::vector<std::string> texts(const RecycledList<Entry>& list) {
  std::vector<std::string> out;
  for (const Entry& entry : list) out.push_back(entry.text);
  return out;
}

// Whatever ran before, each way of making an entry live gives the same
// entry: a spare that held other contents equals a new one.
TEST(RecycledList, ASpareMadeLiveEqualsANewEntry) {
  RecycledList<Entry> used;
  for (const char* text : {"alpha", "beta", "gamma"}) {
    Entry& entry = used.add(text);
    entry.numbers.assign(100, 7);
    entry.touched = true;
  }
  used.retireAll();
  ASSERT_EQ(used.count(), 0u);
  ASSERT_EQ(used.spareCount(), 3u);
  RecycledList<Entry> fresh;

  for (RecycledList<Entry>* list : {&used, &fresh}) {
    SCOPED_TRACE(list == &used ? "spares" : "new");
    const Entry& added = list->add("one");
    EXPECT_EQ(added.text, "one");
    EXPECT_TRUE(added.numbers.empty());
    EXPECT_FALSE(added.touched);
    const Entry& reused = list->reuse(
        [](Entry& entry, const char* text) {
          entry.text = text;
          entry.numbers.clear();  // keeps its room
          entry.touched = false;
        },
        "two");
    EXPECT_EQ(reused.text, "two");
    EXPECT_TRUE(reused.numbers.empty());
    EXPECT_FALSE(reused.touched);
    Entry& next = list->next();
    next = Entry("three");
    EXPECT_EQ(texts(*list), (std::vector<std::string>{"one", "two", "three"}));
  }
  EXPECT_EQ(used.spareCount(), 0u);
}

// The live prefix and the spare tail through the operations that move the
// boundary between them.
TEST(RecycledList, TheBoundaryMovesOnlyAsAsked) {
  RecycledList<Entry> list;
  for (const char* text : {"a", "b", "c", "d"}) list.add(text);
  list.dropLast();
  EXPECT_EQ(texts(list), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(list.spare(0).text, "d");

  list.retireAll();
  // Spare 2 ("c") comes forward; the spare it changes places with stays a spare.
  EXPECT_EQ(list.reviveSpare(2).text, "c");
  EXPECT_EQ(texts(list), (std::vector<std::string>{"c"}));
  EXPECT_EQ(list.spareCount(), 3u);
  EXPECT_EQ(list.spare(1).text, "a");

  // A new entry goes before the spares, all of which stay.
  EXPECT_EQ(list.addKeepingSpares("e").text, "e");
  EXPECT_EQ(texts(list), (std::vector<std::string>{"c", "e"}));
  EXPECT_EQ(list.spareCount(), 3u);
  list.dropLast();

  list.truncate(2);
  EXPECT_EQ(list.count(), 1u);
  EXPECT_EQ(list.spareCount(), 1u);
  list.dropSpares();
  EXPECT_EQ(list.spareCount(), 0u);
  EXPECT_GT(list.capacity(), 0u);  // a live entry keeps the room
  list.retireAll();
  list.dropSpares();
  EXPECT_EQ(list.capacity(), 0u);  // none left: the room is freed
  list.add("f");
  EXPECT_EQ(texts(list), (std::vector<std::string>{"f"}));
  list.retireAll();
  list.truncate(0);
  EXPECT_EQ(list.count() + list.spareCount(), 0u);
}

// A run of entries written through room() and counted in with commit()
// keeps the entries before it, over growth far past the first room.
TEST(RecycledList, RoomForARunKeepsWhatWasThere) {
  RecycledList<int> list;
  int written = 0;
  for (int run : {1, 5, 300, 2}) {
    int* room = list.room(static_cast<std::size_t>(run));
    for (int i = 0; i < run; ++i) room[i] = written + i;
    list.commit(static_cast<std::size_t>(run));
    written += run;
  }
  ASSERT_EQ(list.count(), static_cast<std::size_t>(written));
  for (int i = 0; i < written; ++i) ASSERT_EQ(list[static_cast<std::size_t>(i)], i);
  list.retireAll();
  EXPECT_EQ(list.count(), 0u);
  EXPECT_GE(list.spareCount(), static_cast<std::size_t>(written));
}

// Room the caller gives holds the first entries and is never freed by the
// list (a list that freed it would free memory it never allocated): not as
// its spares go, nor as it grows past the room, which moves the entries
// into room of its own, nor as it goes.
TEST(RecycledList, RoomGivenStaysTheGivers) {
  alignas(Entry) std::byte given[2 * sizeof(Entry)];
  auto* room = reinterpret_cast<Entry*>(given);
  RecycledList<Entry> list;
  list.useRoom(room, 2);
  EXPECT_EQ(&list.add("a"), room);
  EXPECT_EQ(&list.add("b"), room + 1);
  list.retireAll();
  list.dropSpares();
  EXPECT_EQ(list.capacity(), 2u);
  for (const char* text : {"c", "d", "e"}) list.add(text);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"c", "d", "e"}));
  EXPECT_NE(list.begin(), room);
  list.retireAll();
  list.dropSpares();
  EXPECT_EQ(list.capacity(), 0u);  // its own room, freed
}

}  // namespace
