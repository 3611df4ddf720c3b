// Subscriptions, actions and options: how rows are filed and handed out.
#include "rules/include/subs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row stands for one addAction call. A null name or value makes the option unusable.
struct Row {
  long action;
  const char* actionName;
  long option;
  const char* name;
  const char* value;
};

// "action: seq name=value, ..." for every action of the subscription.
std::vector<std::string> describe(const Subscription& subscription) {
  // Null texts are written as "(none)", since building a string from a null pointer is undefined.
  // An unusable option can thus be compared like any other.
  std::vector<std::string> out;
  for (long i = 0; i < subscription.actions().count(); ++i) {
    const Action* action = subscription.actions().at(i);
    std::string text = std::string(action->name() ? action->name() : "(none)") + ":";
    for (long o = 0; o < action->options().count(); ++o) {
      const ActionOption* option = action->options().at(o);
      text += " " + std::to_string(option->number()) + " " + (option->name() ? option->name() : "(none)") + "=" +
              (option->value() ? option->value() : "(none)");
    }
    out.push_back(text);
  }
  return out;
}

std::vector<std::string> fileRows(const std::vector<Row>& rows) {
  Subscription subscription(1, "BILLING  ");
  // Each row must be accepted with 1, even one whose option is unusable: the option is still
  // appended, just without number and texts.
  for (const Row& r : rows) EXPECT_EQ(1, subscription.addAction(r.action, r.actionName, r.option, r.name, r.value));
  EXPECT_STREQ("BILLING", subscription.name());
  return describe(subscription);
}

TEST(SubscriptionTest, FilesOptionsUnderTheirActions) {
  struct Case {
    const char* what;
    std::vector<Row> rows;
    std::vector<std::string> filed;
  };
  // In "action 2 first", action 2 is appended into slot 0. The row for action 1 then finds slot 0
  // filled and overwrites option 1 there, which leaves "note: 1 A=1". In "unusable option", the
  // number 0 and the null value each give an option that stays at -1 with no texts.
  const Case cases[] = {
      {"in order",
       {{1, "put", 1, "A", "1"}, {1, "put", 2, "B", "2"}, {2, "note", 1, "C", "3"}, {2, "note", 2, "D", "4"}},
       {"put: 1 A=1 2 B=2", "note: 1 C=3 2 D=4"}},
      {"action 2 first", {{2, "note", 1, "C", "3"}, {1, "put", 1, "A", "1"}}, {"note: 1 A=1"}},
      {"repeated option",
       {{1, "put", 1, "A", "1"}, {1, "put", 2, "B", "2"}, {1, "put", 2, "LONG_NAME", "a longer value"}},
       {"put: 1 A=1 2 LONG_NAME=a longer value"}},
      {"trailing blanks", {{1, "put  ", 1, "A  ", "1  "}}, {"put: 1 A=1"}},
      {"unusable option",
       {{1, "put", 0, "A", "1"}, {1, "put", 1, "B", nullptr}},
       {"put: -1 (none)=(none) -1 (none)=(none)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.filed, fileRows(c.rows));
  }
}

TEST(SubscriptionTest, HandsOutEachActionOncePerKey) {
  Subscription subscription(4, "NOTIFY");
  subscription.addAction(1, "first", 1, "A", "1");
  subscription.addAction(2, "second", 1, "B", "2");
  // Key 2 restarts the walk that key 1 had used up, while asking again with the same key after the
  // end gives null.
  for (long key : {1L, 2L}) {
    SCOPED_TRACE(key);
    EXPECT_STREQ("first", subscription.nextAction(key)->name());
    EXPECT_STREQ("second", subscription.nextAction(key)->name());
    EXPECT_EQ(nullptr, subscription.nextAction(key));
  }
  Subscription copy(subscription);
  // Key 2 is already used up in the original, so getting "first" shows that the cursor and its key
  // are not copied.
  EXPECT_STREQ("first", copy.nextAction(2)->name());  // a copy starts a fresh pass
}

TEST(SubscriptionTest, UnusableSubscriptionRefusesActions) {
  Subscription zero(0, "ZERO");
  EXPECT_EQ(-1, zero.id());
  EXPECT_EQ(nullptr, zero.name());
  EXPECT_EQ(0, zero.addAction(1, "put", 1, "A", "1"));
  // The constructor returns before it stores the id when the name is null, so addAction refuses on
  // its check of the id, just as for id 0.
  Subscription unnamed(3, nullptr);
  EXPECT_EQ(0, unnamed.addAction(1, "put", 1, "A", "1"));
}

}  // namespace
