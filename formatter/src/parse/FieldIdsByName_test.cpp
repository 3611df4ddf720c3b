#include "formatter/src/parse/FieldIdsByName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "formatter/src/parse/FieldNameIndex.h"

namespace {

// The table answers every read as the name index does, whatever order the
// names are read in: names recorded under several ids (the latest wins),
// names that are prefixes of others, far more names than the first table
// holds, and names never recorded.
TEST(FieldIdsByName, AnswersAsTheNameIndexDoes) {
  std::mt19937 random(7);
  std::vector<std::string> names;
  for (int i = 1; i <= 300; ++i) names.push_back("F" + std::to_string(i));
  names.push_back("");
  FieldNameIndex index;
  FieldIdsByName table;
  // Ids are recorded as the field tree records them: only when the index
  // makes a new entry for the id.
  auto record = [&](const std::string& name, int id) {
    if (index.nameOf(id) == nullptr && index.add(name.c_str(), id)) table.record(name.c_str(), id);
  };
  for (int id = 0; id < 400; ++id) record(names[random() % names.size()], id);
  record("F1", -1);
  record("F2", 5);  // id 5 keeps its first name
  names.push_back("NEVER");
  names.push_back("F");

  auto expectSameAnswers = [&](const std::vector<std::string>& order) {
    for (const std::string& name : order) EXPECT_EQ(table.idOf(name.c_str()), index.idOf(name.c_str())) << name;
  };
  expectSameAnswers(names);
  expectSameAnswers({names.rbegin(), names.rend()});
  std::vector<std::string> shuffled = names;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  expectSameAnswers(shuffled);
  expectSameAnswers({"F7", "F7", "F8", "F7"});
  EXPECT_EQ(table.idOf(nullptr), -1);
  EXPECT_TRUE(table.complete());
}

TEST(FieldIdsByName, EmptyTableKnowsNoName) {
  FieldIdsByName table;
  EXPECT_EQ(table.idOf("A"), -1);
  EXPECT_EQ(table.idOf(nullptr), -1);
  table.record(nullptr, 3);
  EXPECT_EQ(table.idOf("A"), -1);
}

}  // namespace
