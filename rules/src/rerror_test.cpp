// Rules errors: templates by code, formatting of their arguments into the
// bounded text, severities.
#include "rules/include/rerror.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// One record serves every case in turn, so each raise has to replace the previous text completely.
// A null argument prints as nothing between its quotes, which gives AppGrp - ''. Codes without a
// template of their own, such as -9999 and -2050, get the fallback text, yet code() still returns
// the number that was raised.
TEST(RuleErrorTest, FormatsTemplatesWithTheirArguments) {
  RuleErrorRecord record(0, nullptr);
  EXPECT_EQ(0, record.code());
  EXPECT_STREQ("", record.text());
  struct Case {
    long code;
    std::initializer_list<RuleErrorArg> args;
    const char* text;
  };
  const Case cases[] = {
      {kRuleNoApplicationGroup,
       {"A", "B"},
       "Rules configuration missing Application Group -- AppGrp - 'A', MsgType - 'B'"},
      {kRuleBadMessageLength, {0L}, "Input message had an invalid length -- 0 (<=0)"},
      {kRuleParseFailed,
       {"FLAT_CUST", 12L},
       "Formatter failed to parse input message - check format -- Format -  'FLAT_CUST', msg length - 12"},
      {kRuleNoMessageType, {nullptr, "B"}, "Rules configuration missing Message Type -- AppGrp - '', MsgType - 'B'"},
      {kRuleBadMonthOrDay, {}, "Field value does not have valid Month and/or Day"},
      {kRuleDbSubscriptions, {}, "Major Database Error Retrieving Subscriptions"},
      {-9999, {}, "Unknown error code or no error"},
      {0, {}, "Unknown error code or no error"},
      {kRuleNoError, {}, "Unknown error code or no error"},
      {-2050, {}, "Unknown error code or no error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    record.raise(c.code, c.args);
    EXPECT_EQ(c.code, record.code());
    EXPECT_STREQ(c.text, record.text());
  }
  // Clearing differs from raising 0: raise(0) leaves the fallback text in the record, clear()
  // leaves an empty one.
  record.clear();
  EXPECT_EQ(0, record.code());
  EXPECT_STREQ("", record.text());
}

// An argument too long for the record is shortened with three dots, and its closing quote is still
// written. The text ends there, so the message type 'B' no longer appears.
TEST(RuleErrorTest, CutsALongNameInsideItsQuotes) {
  RuleErrorRecord record(0, nullptr);
  std::string group(2000, 'G');
  record.raise(kRuleNoApplicationGroup, {group.c_str(), "B"});
  std::string text = record.text();
  // Strictly less, so that a terminating zero still fits within kTextSize.
  EXPECT_LT(text.size(), static_cast<size_t>(RuleErrorRecord::kTextSize));
  EXPECT_EQ(0u, text.find("Rules configuration missing Application Group -- AppGrp - 'GGG"));
  EXPECT_EQ("G...'", text.substr(text.size() - 5));
  // The 4 characters past kTextLimit are the three dots and the quote.
  EXPECT_EQ(static_cast<size_t>(RuleErrorRecord::kTextLimit) + 4, text.size());
}

// Severity depends on the code alone. An unknown code such as -9999 ranks as information, like
// kRuleNoError, not as a warning.
TEST(RuleErrorTest, GivesSeveritiesAndTextsByCode) {
  struct Case {
    long code;
    int severity;
  };
  const Case cases[] = {{kRuleNoBooleanOperators, kRuleInfo},
                        {kRuleNoError, kRuleInfo},
                        {-9999, kRuleInfo},
                        {kRuleDeadSession, kRuleCritical},
                        {kRuleNullFormatter, kRuleCritical},
                        {kRuleNullEngine, kRuleCritical},
                        {kRuleThreadDataNotSet, kRuleCritical},
                        {kRuleNoApplicationGroup, kRuleWarning},
                        {kRuleBadMonthOrDay, kRuleWarning}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.severity, rulesErrorSeverityOf(c.code));
  }
  // Both lookups answer from the code alone, with no record raised first.
  EXPECT_STREQ("Rules configuration missing Rules", RulesErrorText(kRuleNoRules));
  EXPECT_STREQ("Internal Error - Error Loading Boolean Operators", rulesErrorTextOf(kRuleBooleanOperatorsNotLoaded));
}

}  // namespace
