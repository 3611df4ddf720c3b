/*
 * Checks look-up by name and removal in a list where two formats share the name A. The tests look
 * up through idFound, which turns a missing format into 0, an id that none of the test formats
 * has. Each test starts from a fresh list made by the fixture.
 */
#include "formatter/src/model/FormatList.h"

#include <gtest/gtest.h>

#include <string>

#include "formatter/src/model/FlatInputFormat.h"

namespace {

// Formats named A, B, A (ids 1 to 3), owned by the list.
class FormatListTest : public ::testing::Test {
 protected:
  FormatListTest() {
    for (const auto& [name, id] : {std::pair{"A", 1}, {"B", 2}, {"A", 3}})
      formats_.append(new FlatInputFormat(name, id));
  }
  int idFound(const char* name) const {
    const Format* format = formats_.find(name);
    return format != nullptr ? format->id() : 0;
  }
  FormatList formats_;
};

TEST_F(FormatListTest, FindsTheFirstOfTheNameWhicheverWasFoundBefore) {
  const struct {
    const char* name;
    int id;
  } lookups[] = {{"A", 1}, {"B", 2}, {"A", 1}, {"A", 1}, {"C", 0}, {"B", 2}, {"AB", 0}, {"", 0}, {nullptr, 0}};
  for (const auto& lookup : lookups) EXPECT_EQ(lookup.id, idFound(lookup.name)) << (lookup.name ? lookup.name : "null");
}

TEST_F(FormatListTest, RemovingTheFormatFoundLastFindsTheNextOfItsName) {
  // This look-up makes the first A the format found last, the state in which its removal is to be
  // tried.
  ASSERT_EQ(1, idFound("A"));
  Format* first = formats_.find("A");
  ASSERT_EQ(1, formats_.remove(first));
  // A removed format no longer belongs to the list, so the test deletes it.
  delete first;
  EXPECT_EQ(3, idFound("A"));
  Format* other = formats_.find("A");
  ASSERT_EQ(1, formats_.remove(other));
  delete other;
  EXPECT_EQ(0, idFound("A"));
  EXPECT_EQ(2, idFound("B"));
}

TEST_F(FormatListTest, NamesMatchAsFarAsAFormatKeepsThem) {
  const std::string kept(32, 'N');
  formats_.append(new FlatInputFormat((kept + "X").c_str(), 4));
  // The two names differ only in character 33, past the 32 that a format keeps, so they match; the
  // 31 characters looked up below do not.
  EXPECT_EQ(4, idFound((kept + "Y").c_str()));
  EXPECT_EQ(4, idFound(kept.c_str()));
  EXPECT_EQ(0, idFound(kept.substr(1).c_str()));
}

}  // namespace
