/*
 * Exercises the list together with its iterators, the owning iterator handle and a table searched
 * by name. Items are single characters, so a list or the remainder of a walk can be compared as a
 * short string. Much of it covers what happens to live iterators when the list is changed,
 * emptied, assigned or destroyed under them.
 */
#include "tools/templates/ZQLinkList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/templates/ZQIter.h"
#include "tools/templates/ZQListForIter.h"
#include "tools/templates/ZQListRevIter.h"
#include "tools/templates/ZQLpScTblAbs.h"
#include "tools/templates/ZQNamedItem.h"

namespace {

// A list of five items a..e, with the items kept in the fixture.
class ZQLinkListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loop variable is a reference so that the list receives the addresses of the fixture's
    // characters, not that of a temporary copy.
    for (char& c : items_) list_.append(&c);
  }

  // Valid for 'a' to 'e' only, as the letter is turned into an index into items_.
  void* item(char c) { return &items_[c - 'a']; }

  // The items in list order as text.
  static std::string textOf(const ZQLinkList& list) {
    std::string text;
    for (ZQLinkNode* node = list.head(); node != nullptr; node = node->next) text += *static_cast<char*>(node->item);
    return text;
  }

  // The items an iterator yields from here on.
  static std::string rest(ZQIterator& it) {
    // Uses up the iterator: it runs until advance() gives null, so a second call does not repeat
    // the text.
    std::string text;
    while (void* item = it.advance()) text += *static_cast<char*>(item);
    return text;
  }

  char items_[5] = {'a', 'b', 'c', 'd', 'e'};
  ZQLinkList list_;
};

TEST_F(ZQLinkListTest, InsertionAndAccess) {
  EXPECT_EQ(textOf(list_), "abcde");
  EXPECT_EQ(list_.entries(), 5u);
  EXPECT_EQ(list_.first(), item('a'));
  EXPECT_EQ(list_.last(), item('e'));
  EXPECT_EQ(list_.at(2), item('c'));
  EXPECT_EQ(list_.at(5), nullptr);
  EXPECT_FALSE(list_.isValidIndex(5));

  // The list grows from abcde to xabcde, xabcdey, xzabcdey and finally wxzabcdey.
  char x = 'x', y = 'y', z = 'z', w = 'w';
  list_.prepend(&x);
  list_.insertAfter(list_.tail(), &y);         // becomes the tail
  list_.insertBefore(list_.head()->next, &z);  // between x and a
  list_.insertBefore(nullptr, &w);             // prepends
  EXPECT_EQ(textOf(list_), "wxzabcdey");
  EXPECT_EQ(list_.last(), &y);
  // The links are consistent backwards as well.
  std::string backwards;
  // Following previous from the tail checks the links that textOf() does not use.
  for (ZQLinkNode* node = list_.tail(); node != nullptr; node = node->previous)
    backwards += *static_cast<char*>(node->item);
  EXPECT_EQ(backwards, "yedcbazxw");
}

TEST(ZQLinkListBasics, EmptyListAndInsertAfterAbsentNode) {
  ZQLinkList list;
  EXPECT_TRUE(list.isEmpty());
  EXPECT_FALSE(list.isNotEmpty());
  EXPECT_TRUE(list.isFull());
  EXPECT_EQ(list.removeFirst(), nullptr);
  EXPECT_EQ(list.first(), nullptr);
  // Index 0 is already out of range here, since a valid index must be below the count.
  EXPECT_EQ(list.at(0), nullptr);

  int a = 1, b = 2, c = 3;
  list.append(&a);
  list.append(&b);
  EXPECT_EQ(list.insertAfter(nullptr, &c), 1);
  EXPECT_EQ(list.entries(), 3u);
  EXPECT_EQ(list.last(), &c);
  EXPECT_TRUE(list.isFull());  // a list is always "full"
}

TEST_F(ZQLinkListTest, Removal) {
  // The removals cover the head, a middle node, an item no longer present and the tail, which
  // exercises each way the ends are relinked.
  EXPECT_EQ(list_.removeFirst(), item('a'));
  EXPECT_EQ(list_.remove(item('c')), item('c'));
  EXPECT_EQ(list_.remove(item('c')), nullptr);
  EXPECT_EQ(list_.remove(item('e')), item('e'));
  EXPECT_EQ(textOf(list_), "bd");
  EXPECT_EQ(list_.last(), item('d'));
  EXPECT_EQ(list_.entries(), 2u);
  list_.removeAll();
  EXPECT_TRUE(list_.isEmpty());
  EXPECT_EQ(list_.head(), nullptr);
  EXPECT_EQ(list_.tail(), nullptr);
}

// Removing the node an iterator stands on moves it so that it continues
// with the item after the removed one, in its own direction.
TEST_F(ZQLinkListTest, IteratorsSurviveRemovalOfTheirNode) {
  // In the first case three steps reach c; removing it puts the iterator back on b, whose next
  // node is now d, so "de" remains. The reverse iterator on c has to move the other way, to d, to
  // continue with b.
  struct Case {
    bool forward;
    int steps;  // advances before the removal
    char removed;
    const char* rest;  // what the iterator yields afterwards
  } cases[] = {
      {true, 3, 'c', "de"},  {true, 1, 'a', "bcde"},  {true, 5, 'e', ""},
      {true, 2, 'd', "ce"},  // another node: the iterator is not moved
      {false, 3, 'c', "ba"}, {false, 1, 'e', "dcba"}, {false, 5, 'a', ""},
  };
  for (const Case& c : cases) {
    // A new list for each case, because the removal changes it.
    ZQLinkList list;
    for (char& ch : items_) list.append(&ch);
    // The cast gives both branches of the conditional one common pointer type.
    std::unique_ptr<ZQListIter> it(c.forward ? static_cast<ZQListIter*>(list.forwardIterator())
                                             : list.reverseIterator());
    for (int i = 0; i < c.steps; ++i) it->advance();
    list.remove(&items_[c.removed - 'a']);
    EXPECT_EQ(rest(*it), c.rest) << c.forward << c.removed;
  }
}

TEST_F(ZQLinkListTest, RemoveCurrentWhileWalking) {
  // Remove every second item while walking forwards with two iterators.
  std::unique_ptr<ZQListForIter> it(list_.forwardIterator());
  // This one stands still on b while the first iterator removes that very node.
  std::unique_ptr<ZQListForIter> other(list_.forwardIterator());
  other->advance();
  other->advance();  // on b
  int i = 0;
  while (it->advance() != nullptr) {
    // Visits are counted, not positions: b is visit 1 and d is visit 3. After each removal the
    // iterator is back on the previous node, so the next advance() neither skips nor repeats an
    // item.
    if (i++ % 2 == 1) {
      EXPECT_NE(it->removeCurrent(), nullptr);
    }
  }
  EXPECT_EQ(textOf(list_), "ace");
  // Removing b moved this iterator back to a, so it goes on with c.
  EXPECT_EQ(rest(*other), "ce");
  EXPECT_EQ(it->removeCurrent(), nullptr);  // past the end: nothing to remove
}

TEST_F(ZQLinkListTest, IteratorInsertions) {
  std::unique_ptr<ZQListForIter> it(list_.forwardIterator());
  char x = 'x', y = 'y', z = 'z', w = 'w';
  // The list is now xabcde, so the two steps that follow reach x and then a.
  EXPECT_EQ(it->insertAfter(&x), 1);  // before the first node: prepends
  it->advance();
  it->advance();  // on a
  EXPECT_EQ(it->insertAfter(&y), 1);
  EXPECT_EQ(it->insertBefore(&z), 1);
  // Inserting on either side leaves the iterator on its node; the list is xzaybcde at this point.
  EXPECT_EQ(it->current(), item('a'));
  while (it->advance() != nullptr) {
  }
  EXPECT_EQ(it->insertBefore(&w), 1);  // past the last node: appends
  EXPECT_EQ(textOf(list_), "xzaybcdew");
  // An invalid iterator has no position to insert at, so both insertions report 0, unlike the
  // positions before and past the nodes.
  it->invalidate();
  EXPECT_EQ(it->insertAfter(&w), 0);
  EXPECT_EQ(it->insertBefore(&w), 0);
}

TEST_F(ZQLinkListTest, PrevAndNextMirrorEachOther) {
  // A reverse iterator starts past the last node, so prev() is its walking direction and next()
  // leads back to the end.
  std::unique_ptr<ZQListRevIter> it(list_.reverseIterator());
  EXPECT_EQ(it->next(), nullptr);  // past the end already
  EXPECT_EQ(it->prev(), item('e'));
  EXPECT_EQ(it->prev(), item('d'));
  EXPECT_EQ(it->next(), item('e'));
  EXPECT_EQ(it->next(), nullptr);
  EXPECT_EQ(it->state(), ZQListIter::kPastLast);
  it->reset();
  EXPECT_EQ(rest(*it), "edcba");
  // Running off the front leaves the reverse iterator before the first node, the position where a
  // forward one starts.
  EXPECT_EQ(it->state(), ZQListIter::kBeforeFirst);

  ZQLinkList empty;
  std::unique_ptr<ZQListForIter> forward(empty.forwardIterator());
  EXPECT_EQ(forward->next(), nullptr);
  // On an empty list next() finds no node and the iterator keeps its starting position.
  EXPECT_EQ(forward->state(), ZQListIter::kBeforeFirst);
}

TEST_F(ZQLinkListTest, RemoveAllInvalidatesUntilReset) {
  std::unique_ptr<ZQListForIter> forward(list_.forwardIterator());
  std::unique_ptr<ZQListRevIter> reverse(list_.reverseIterator());
  forward->advance();
  list_.removeAll();
  char x = 'x';
  // A new item does not revive the iterators: they yield null until they are reset.
  list_.append(&x);
  EXPECT_EQ(forward->state(), ZQListIter::kInvalid);
  EXPECT_EQ(forward->advance(), nullptr);
  EXPECT_EQ(reverse->advance(), nullptr);
  list_.resetIterators();
  // After the reset each iterator walks from its own starting end, and with one item both give the
  // same text.
  EXPECT_EQ(rest(*forward), "x");
  EXPECT_EQ(rest(*reverse), "x");
}

TEST(ZQLinkListBasics, DestroyedListDetachesItsIterators) {
  auto list = std::make_unique<ZQLinkList>();
  int a = 1;
  list->append(&a);
  std::unique_ptr<ZQListForIter> it(list->forwardIterator());
  std::unique_ptr<ZQListRevIter> rev(list->reverseIterator());
  it->advance();
  // Destroys the list while both iterators still exist, so they must let go of it.
  list.reset();
  EXPECT_EQ(it->state(), ZQListIter::kInvalid);
  EXPECT_EQ(it->collection(), nullptr);
  // A reset normally ends the invalid state, but without a list there is nothing to walk.
  it->reset();  // stays detached
  EXPECT_EQ(it->advance(), nullptr);
  EXPECT_EQ(it->insertAfter(&a), 0);
  EXPECT_EQ(rev->prev(), nullptr);
  // Deleting the iterators afterwards is safe (checked under the sanitizers).
}

TEST_F(ZQLinkListTest, AssignmentSharesItemsAndResetsIterators) {
  ZQLinkList other;
  char x = 'x';
  other.append(&x);
  std::unique_ptr<ZQListForIter> it(other.forwardIterator());
  // Standing on x, whose node the assignment frees.
  it->advance();
  other = list_;
  EXPECT_EQ(textOf(other), "abcde");
  EXPECT_EQ(other.first(), list_.first());  // the same items, not copies
  EXPECT_EQ(rest(*it), "abcde");
  // Self-assignment must return early; otherwise the nodes would be removed before they could be
  // copied.
  other = other;
  EXPECT_EQ(textOf(other), "abcde");

  ZQLinkList copy(list_);
  EXPECT_EQ(textOf(copy), "abcde");
  // The count of 5 is taken before the first insertion, so the walk does not go on into the items
  // it adds.
  copy.appendAll(copy);
  EXPECT_EQ(textOf(copy), "abcdeabcde");
}

TEST_F(ZQLinkListTest, IterHandleWalksAndDeletesItsIterator) {
  std::string seen;
  {
    ZQIter it(list_);
    while (void* item = it()) seen += *static_cast<char*>(item);
    // The finished walk does not unregister the iterator; only the end of the handle's scope does.
    EXPECT_NE(list_.iterators(), nullptr);
    it.reset();
    EXPECT_EQ(it(), item('a'));
    it.invalidate();
    EXPECT_EQ(it(), nullptr);
  }
  EXPECT_EQ(seen, "abcde");
  EXPECT_EQ(list_.iterators(), nullptr);  // unregistered with the handle
  // The cast selects the pointer constructor and passes it a null collection.
  ZQIter none(static_cast<ZQCollection*>(nullptr));
  EXPECT_EQ(none(), nullptr);
}

class Named : public ZQNamedItem {
 public:
  explicit Named(const char* name) : name_(name) {}
  const char* itemName() const override { return name_; }

 private:
  const char* name_;
};

TEST(ZQLpScTblAbsTest, FindsTheFirstEntryByExactName) {
  // The unnamed entry comes first, so the search has to get past a null name, and the repeated
  // name shows that the earlier entry wins.
  Named info("InfoSkel"), warn("WarnSkel"), again("InfoSkel"), unnamed(nullptr);
  ZQLpScTblAbs table;
  // Entries are appended as ZQNamedItem pointers because the list stores void*, which must be cast
  // back to the type it was made from.
  for (ZQNamedItem* entry : {static_cast<ZQNamedItem*>(&unnamed), static_cast<ZQNamedItem*>(&info),
                             static_cast<ZQNamedItem*>(&warn), static_cast<ZQNamedItem*>(&again)})
    table.append(entry);
  EXPECT_EQ(table.find("InfoSkel"), static_cast<ZQNamedItem*>(&info));
  EXPECT_EQ(table.find("WarnSkel"), static_cast<ZQNamedItem*>(&warn));
  EXPECT_EQ(table.find("infoskel"), nullptr);
  EXPECT_EQ(table.find(nullptr), nullptr);
}

}  // namespace
