// The rule builder: date and time values checked before an argument is
// written, the expression text of a rule's arguments and nodes, and the
// option cursor.
#include "rules/rmgr/builder/ZQRMgrRuleBuilder.h"

#include <gtest/gtest.h>

#include <string>

#include "rules/rmgr/RMgrTestSupport.h"
#include "rules/rmgr/builder/ZQRMgrOptionCursor.h"

namespace {

using rmgrtest::keyOf;
using rmgrtest::RMgrStoreTest;
using rmgrtest::set;

class RMgrBuilderTest : public RMgrStoreTest {
 protected:
  // The expression text of a rule of CUST_ROUTING / FLAT_CUST, or the code.
  std::string expression(const char* rule) {
    // The builder writes into the fixture's error record, so a failed read can be turned into the
    // word "error" and its code, and one comparison covers both a text and a failure.
    ZQRMgrKey key = keyOf<ZQRMgrKey>("CUST_ROUTING", "FLAT_CUST", rule);
    ZQRMgrExpression text{};
    if (!ZQRMgrRuleBuilder(store_.get(), &error_).readExpression(&key, &text))
      return "error " + std::to_string(error_.code());
    return text.text;
  }

  // The argument is taken by value so that callers can pass a temporary and the builder still gets
  // a modifiable record. A failed ASSERT_EQ leaves only this helper, and the test that called it
  // goes on.
  void add(ZQRMgrKey& key, ZQRMgrArgument arg) {
    ASSERT_EQ(ZQRMgrRuleBuilder(store_.get(), &error_).addArgument(&key, &arg), 1) << error_.code();
  }
};

TEST_F(RMgrBuilderTest, ExpressionTextFollowsTheTree) {
  // Parentheses appear only round the OR group nested under the AND. EXIST takes no value and ends
  // in a blank of its own, hence the two blanks before the first "&".
  EXPECT_EQ(expression("ZENITH_OR_SMALL"), "\"CODE\" EXIST  & (\"CUST\" STRING= \"zenith\" | \"QTY\" FLOAT< 100.25)");
  EXPECT_EQ(expression("ACME_CODED"), "\"CUST\" STRING= \"acme\" & \"CODE\" EXIST ");
  EXPECT_EQ(expression("RETIRED"), "\"CUST\" F2FSTRING= \"CODE\"");

  struct Case {
    const char* field;
    int operatorId;
    const char* value;
    const char* text;
  };
  // Numbers stand bare and strings in double quotes. A field name that holds a double quote is
  // wrapped in single quotes instead, while an apostrophe inside a value leaves the double quotes
  // as they are.
  const Case cases[] = {
      {"F", 2, "5", "\"F\" INT= 5"},
      {"F", 8, "abc", "\"F\" STRING= \"abc\""},
      {"F", 1, "", "\"F\" EXIST "},
      {"A\"B", 8, "it's", "'A\"B' STRING= \"it's\""},
  };
  int rule = 0;
  for (const Case& c : cases) {
    // Each case needs a rule of its own (ONE1 to ONE4), because arguments added to one rule are
    // joined, as THREE shows below.
    std::string name = "ONE" + std::to_string(++rule);
    ZQRMgrKey key = newRule(name.c_str());
    add(key, argument(c.field, c.operatorId, c.value));
    EXPECT_EQ(expression(name.c_str()), c.text);
  }

  ZQRMgrKey key = newRule("THREE");
  for (const char* value : {"1", "2", "3"}) add(key, argument("QTY", 2, value));
  EXPECT_EQ(expression("THREE"), "\"QTY\" INT= 1 & \"QTY\" INT= 2 & \"QTY\" INT= 3");
}

TEST_F(RMgrBuilderTest, BrokenTreesAndMissingArgumentsFail) {
  newRule("EMPTY");
  EXPECT_EQ(expression("EMPTY"), "error " + std::to_string(kRMgrNoMoreArguments));
  ZQRMgrKey key = newRule("PAIR");
  add(key, argument("QTY", 2, "1"));
  add(key, argument("QTY", 2, "2"));
  // The rule id is fixed by the order of the newRule calls: EMPTY takes 6 and PAIR 7. Another new
  // rule ahead of PAIR would point these updates at the wrong rows.
  const std::string pair = " WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = 7";
  query("UPDATE ZQR_ARG SET BOOLEAN_SEQ_NUM = 0" + pair);
  EXPECT_EQ(expression("PAIR"), "error " + std::to_string(kRMgrUnbalancedTree));
  query("UPDATE ZQR_ARG SET BOOLEAN_SEQ_NUM = 9" + pair);  // no such node
  EXPECT_EQ(expression("PAIR"), "error " + std::to_string(kRMgrUnbalancedTree));
  // Puts both arguments back on node 1, so that the parent link changed next is the only oddity
  // left in the tree.
  query("UPDATE ZQR_ARG SET BOOLEAN_SEQ_NUM = 1" + pair);
  query("UPDATE ZQR_BOOLEAN SET PARNT_SEQ_NUM = 1" + pair);  // its own parent: read, never walked forever
  EXPECT_EQ(expression("PAIR"), "(\"QTY\" INT= 1 & \"QTY\" INT= 2)");

  // A text past the record's 1024 characters is refused, not cut, with the
  // code of a text that cannot be built.
  ZQRMgrKey wide = newRule("WIDE");
  // One term is 34 characters of quoted field, 9 of operator with its blanks and 62 of quoted
  // value, 105 in all. Ten terms and nine " & " make 1077, past 1024; nine terms would be 969 and
  // fit.
  std::string value(60, 'v');
  for (int i = 0; i < 10; ++i) add(wide, argument("A_FIELD_NAME_OF_THIRTY_TWO_CHARS", 8, value.c_str()));
  EXPECT_EQ(expression("WIDE"), "error " + std::to_string(kRMgrUnbalancedTree));
}

TEST_F(RMgrBuilderTest, DateAndTimeValuesAreCheckedBeforeTheyAreWritten) {
  struct Case {
    int operatorId;
    const char* value;
    int code;  // 0: valid
  };
  // Values are 14 digits, date then time. Operator 68 wants the time part zero, 80 the date part
  // zero, and 92 takes both parts. Operator 8 compares strings, so the 13 digits that fail under
  // 92 pass there.
  const Case cases[] = {
      {68, "20240131000000", 0},
      {68, "20240131120000", kRMgrBadDateTime},
      {68, "20241331000000", kRMgrBadMonth},
      {68, "20240132000000", kRMgrBadDay},
      {68, "2024013100000", kRMgrBadDateTime},
      {80, "00000000123000", 0},
      {80, "00000001123000", kRMgrBadDateTime},
      {80, "00000000250000", kRMgrBadHour},
      {80, "0000000012300", kRMgrBadDateTime},
      {92, "20240131123059", 0},
      {92, "20240131126000", kRMgrBadMinute},
      {92, "2024013112300", kRMgrBadDateTime},
      {8, "2024013112300", 0},
  };
  ZQRMgrRuleBuilder builder(store_.get(), &error_);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.operatorId) + " " + c.value);
    EXPECT_EQ(builder.validateArgumentValue(c.operatorId, c.value), c.code == 0 ? 1 : 0);
    if (c.code != 0) {
      EXPECT_EQ(error_.code(), c.code);
    }
  }
  ZQRMgrKey key = newRule("DATED");
  ZQRMgrArgument bad = argument("DAY", 68, "20241331000000");
  EXPECT_EQ(builder.addArgument(&key, &bad), 0);
  // DATED is the first rule this test creates and so has id 6. A count of 0 shows that month 13
  // was refused before a row was written.
  EXPECT_EQ(query("SELECT COUNT(*) FROM ZQR_ARG WHERE APP_ID = 100 AND RULE_ID = 6"), 0);
}

TEST_F(RMgrBuilderTest, OptionCursorHandsOutTheRowsOneByOne) {
  ZQRMgrOptionCursor cursor(store_.get(), &error_);
  ZQRMgrOption option = markedRecord<ZQRMgrOption>();
  EXPECT_EQ(cursor.readNextOption(&option), 0);
  EXPECT_EQ(error_.code(), kRMgrNoMoreOptions);
  ZQRMgrOptionKey key = keyOf<ZQRMgrOptionKey>("CUST_ROUTING", "FLAT_CUST", "");
  set(key.subsName, "BILLING");
  ASSERT_EQ(cursor.readFirstOption(&key, &option), 1) << error_.code();
  EXPECT_STREQ(option.optionName, "QLV_FORMAT");
  ASSERT_EQ(cursor.readNextOption(&option), 1);
  EXPECT_STREQ(option.optionName, "QLV_PERSIST");
  ASSERT_EQ(cursor.readNextOption(&option), 1);
  // The walk runs on into the subscription's second action without another first call.
  EXPECT_STREQ(option.actionName, "notify");
  EXPECT_EQ(option.actionSeq, 2);
  EXPECT_EQ(cursor.readNextOption(&option), 0);
  EXPECT_EQ(error_.code(), kRMgrNoMoreOptions);
  // The list is already used up here, so this code also shows that a null record is noticed before
  // the end of the list.
  EXPECT_EQ(cursor.readNextOption(nullptr), 0);
  EXPECT_EQ(error_.code(), kRMgrBadOption);
}

}  // namespace
