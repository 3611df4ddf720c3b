/*
 * Turns result rows into calls on a RuleSet: each function reads its text columns into local
 * buffers and passes them on together with the numbers. A text that cannot be read makes the
 * function return 0 before the set is touched; otherwise the set's own result is returned.
 */
#include "rules/include/RuleRows.h"

#include "rules/include/args.h"
#include "rules/include/rules.h"

namespace rule_rows {

int addRuleRow(RuleSet& rules, const RuleRowReader& row) {
  char name[kTextSize];
  if (!row.text(kRuleName, name, kTextSize)) return 0;
  return rules.addRule(row.integer(kRuleId), row.integer(kRuleArgumentCount), name);
}

int addOperationRow(RuleSet& rules, const RuleRowReader& row) {
  char field[kTextSize];
  char second[kTextSize];
  if (!row.text(kOperationField, field, kTextSize) || !row.text(kOperationSecondField, second, kTextSize)) return 0;
  return rules.addOperation(row.integer(kOperationId), field, row.integer(kOperationOperatorId), second);
}

int addBooleanRow(RuleSet& rules, const RuleRowReader& row) {
  char oper[kTextSize];
  // keptText gives a length, negative on failure, where text gives a truth value; an empty
  // operator with length 0 is therefore accepted.
  if (row.keptText(kBooleanOperator, oper, kTextSize) < 0) return 0;
  return rules.addBoolean(row.integer(kBooleanRuleId), row.integer(kBooleanSeq), oper,
                          row.integer(kBooleanArgumentCount), row.integer(kBooleanParentSeq));
}

int addArgumentRow(RuleSet& rules, const RuleRowReader& row) {
  char value[kLongTextSize];
  char fraction[kTextSize] = "";
  int length = row.keptText(kArgumentValue, value, kLongTextSize);
  if (length < 0) return 0;
  // The later columns are optional, and columns() must exceed a column's index for it to be
  // present. Absent ones leave the value as read, the fraction empty and booleanSeq 0.
  if (row.columns() > kArgumentStoredLength) {
    restoreArgumentText(value, length, row.integer(kArgumentStoredLength));
  }
  if (row.columns() > kArgumentDecimalPart && !row.text(kArgumentDecimalPart, fraction, kTextSize)) return 0;
  long booleanSeq = row.columns() > kArgumentBooleanSeq ? row.integer(kArgumentBooleanSeq) : 0;
  return rules.addArgument(row.integer(kArgumentRuleId), row.integer(kArgumentOperationId), value,
                           row.integer(kArgumentWholePart), fraction, booleanSeq);
}

int addSubscriptionRow(RuleSet& rules, const RuleRowReader& row) {
  char name[kLongTextSize];
  if (!row.text(kSubscriptionName, name, kLongTextSize)) return 0;
  return rules.addSubscription(row.integer(kSubscriptionRuleId), row.integer(kSubscriptionId), name);
}

// One row carries one option, so an action with three options takes three rows, told apart by the
// option's own number.
int addSubscriptionActionRow(RuleSet& rules, const RuleRowReader& row) {
  char action[kTextSize];
  char name[kTextSize];
  char value[kTextSize];
  if (!row.text(kActionName, action, kTextSize) || !row.text(kActionOptionName, name, kTextSize) ||
      !row.text(kActionOptionValue, value, kTextSize)) {
    return 0;
  }
  return rules.addSubscriptionAction(row.integer(kActionSubscriptionId), row.integer(kActionSeq), action,
                                     row.integer(kActionOptionSeq), name, value);
}

}  // namespace rule_rows
