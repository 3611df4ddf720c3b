// The rule-management error record and its code texts.
#include "rules/rmgr/records/ZQRMgrError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes one record through both kinds, so that each write can be checked for leaving the other
// slot alone.
TEST(ZQRMgrErrorTest, KeepsOneCodePerKind) {
  ZQRMgrError error;
  EXPECT_EQ(error.kind, kRMgrApplicationError);
  EXPECT_EQ(error.source, kRMgrFromRuleManager);
  EXPECT_EQ(error.code(), -2500);
  error.setApplication(-2608);
  error.setDatabase(-2509);
  EXPECT_EQ(error.code(), -2509);
  EXPECT_EQ(error.applicationCode, -2608);  // untouched by the database code
  // A permission code shares the application slot; the source is what tells it from a code of this
  // library, and it replaces -2608 here.
  error.set(kRMgrApplicationError, -5021, kRMgrFromPermissions);
  EXPECT_EQ(error.code(), -5021);
  EXPECT_EQ(error.databaseCode, -2509);
  error.setText("own words");
  EXPECT_STREQ(error.text, "own words");
}

// The ends of both ranges pin the index arithmetic; the entries between them pin the table order
// and the trailing blanks.
TEST(ZQRMgrErrorTest, CodeTextsCoverBothRangesExactly) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {-2501, "DB error"},
      {-2564, "DB error boolean operator update failed"},
      {-2600, "Invalid application group parameters"},
      {-2674, "Unbalanced quotes in expression after "},
      {-2678, "Unbalanced parentheses in expression in "},
      {-2693, "Cannot compare against empty strings - use existence operator "},
      {-2698, "Invalid option value for reformat option"},
  };
  for (const Case& c : cases) EXPECT_STREQ(rmgrCodeText(c.code), c.text) << c.code;
  // The direct neighbours of each bound, where an off-by-one would read outside a table.
  for (int code : {-2500, -2565, -2599, -2699, 0}) EXPECT_EQ(rmgrCodeText(code), nullptr) << code;
}

}  // namespace
