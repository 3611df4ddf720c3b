// The rows of a rule set's lists (ZQR_GET_RULES, _OPERNS, _BOOLEAN, _ARG,
// _SUBS, _SUBACT) as both back-ends read them: each row's columns in the
// procedure's order, and the one mapping of a row into the rule set. Each
// loader reads its rows its own way (the database calls by bind into column
// buffers, the second back-end by position) and hands each row to the
// list's add function through a RuleRowReader.
#ifndef ZQ_RULES_INCLUDE_RULEROWS_H_
#define ZQ_RULES_INCLUDE_RULEROWS_H_

#include "rules/include/args.h"

class RuleSet;

namespace rule_rows {

// The text buffers of a row: names, operators, actions and options hold 32
// characters; argument values and subscription names 64.
constexpr int kTextSize = 33;
constexpr int kLongTextSize = kArgumentTextSize;

// ZQR_GET_RULES: a rule and the number of its arguments.
enum RuleColumn : int { kRuleId, kRuleArgumentCount, kRuleName, kRuleColumnCount };

// ZQR_GET_OPERNS: an operation, its field and, for a field-to-field
// operator, the second field.
enum OperationColumn : int {
  kOperationId,
  kOperationField,
  kOperationOperatorId,
  kOperationSecondField,
  kOperationColumnCount
};

// ZQR_GET_BOOLEAN: a boolean node of a rule.
enum BooleanColumn : int {
  kBooleanRuleId,
  kBooleanSeq,
  kBooleanOperator,
  kBooleanArgumentCount,
  kBooleanParentSeq,
  kBooleanColumnCount
};

// ZQR_GET_ARG: an argument. Older rows end after the whole-number part (no
// decimal part, node 0); only rows with the stored length restore the
// value's trailing blanks.
enum ArgumentColumn : int {
  kArgumentRuleId,
  kArgumentOperationId,
  kArgumentValue,
  kArgumentWholePart,
  kArgumentDecimalPart,
  kArgumentBooleanSeq,
  kArgumentStoredLength,
  kArgumentColumnCount,
  kArgumentMinColumnCount = kArgumentDecimalPart
};

// ZQR_GET_SUBS: a subscription of a rule.
enum SubscriptionColumn : int { kSubscriptionRuleId, kSubscriptionId, kSubscriptionName, kSubscriptionColumnCount };

// ZQR_GET_SUBACT: one option of a subscription's action.
enum ActionColumn : int {
  kActionSubscriptionId,
  kActionSeq,
  kActionName,
  kActionOptionSeq,
  kActionOptionName,
  kActionOptionValue,
  kActionColumnCount
};

// One fetched row, read by column position.
class RuleRowReader {
 public:
  virtual ~RuleRowReader() = default;
  // The number of columns the row has.
  virtual int columns() const = 0;
  // An integer column.
  virtual long integer(int column) const = 0;
  // A text column into out (size bytes, terminated), its trailing white
  // space gone; false when the back-end cannot hand it over.
  virtual bool text(int column, char* out, int size) const = 0;
  // A text column into out (size bytes, terminated) with the trailing
  // blanks the back-end returned; its length, or -1 when the back-end
  // cannot hand it over.
  virtual int keptText(int column, char* out, int size) const = 0;
};

// Each hands one row to the rule set: non-zero when the rule set took it,
// 0 when a text could not be read or the rule set refused the row.
int addRuleRow(RuleSet& rules, const RuleRowReader& row);
int addOperationRow(RuleSet& rules, const RuleRowReader& row);
// The operator keeps its trailing blanks.
int addBooleanRow(RuleSet& rules, const RuleRowReader& row);
// The value, when the row has its stored length, has the blanks that the
// fetch cut put back (restoreArgumentText).
int addArgumentRow(RuleSet& rules, const RuleRowReader& row);
int addSubscriptionRow(RuleSet& rules, const RuleRowReader& row);
int addSubscriptionActionRow(RuleSet& rules, const RuleRowReader& row);

}  // namespace rule_rows

#endif  // ZQ_RULES_INCLUDE_RULEROWS_H_
