// ZQRMgrRuleBuilder: made for one operation of the rule-management handle
// around its store and error record. It checks date and time comparison
// values before an argument is written, adds actions and options, and
// turns a rule's arguments and boolean nodes back into one line of
// expression text with parentheses.
#ifndef ZQ_RULES_RMGR_BUILDER_ZQRMGRRULEBUILDER_H_
#define ZQ_RULES_RMGR_BUILDER_ZQRMGRRULEBUILDER_H_

#include "rules/rmgr/store/ZQRMgrDbAbs.h"

class ZQRMgrRuleBuilder {
 public:
  ZQRMgrRuleBuilder(ZQRMgrDbAbs* store, ZQRMgrError* error) : store_(store), error_(error) {}

  // The value checked, then the store's insertArgument.
  int addArgument(ZQRMgrKey* key, ZQRMgrArgument* argument);
  // Date (68-73), time (80-85) and date-time (92-97) operators need a value
  // of 14 digits YYYYMMDDHHMMSS; the other operators take any value.
  int validateArgumentValue(int operatorId, const char* value);
  int validateDateTimeValue(int operatorId, const char* value);
  // The rule's expression, for example `"CODE" EXIST  & ("CUST" STRING=
  // "zenith" | "QTY" FLOAT< 100.25)`, into the record's text.
  int readExpression(ZQRMgrKey* key, ZQRMgrExpression* expression);
  int addAction(ZQRMgrActionKey* key, ZQRMgrValue* value, int* actionSeq);
  int addOption(ZQRMgrOptionKey* key, ZQRMgrValue* value);
  static int addOptionOnce(ZQRMgrDbAbs* store, ZQRMgrError* error, ZQRMgrOptionKey* key, ZQRMgrValue* value);

 private:
  ZQRMgrDbAbs* store_;  // borrowed
  ZQRMgrError* error_;  // borrowed
};

#endif  // ZQ_RULES_RMGR_BUILDER_ZQRMGRRULEBUILDER_H_
