// The operator ids 0 to 129 of the rules: each id's value type, what a
// field is compared with, whether field texts are trimmed, and its name. The
// rules engine evaluates by this table and the rule manager prints names and
// checks values by it, so both read the one table.
#ifndef ZQ_RULES_INCLUDE_OPERTYPE_H_
#define ZQ_RULES_INCLUDE_OPERTYPE_H_

// What a field is compared with.
enum OperatorKind { kOperatorUnusable, kOperatorExistence, kOperatorList, kOperatorField };

// The table entry of an operator id.
struct OperatorInfo {
  unsigned char valueType;  // 0 makes an operation unusable
  OperatorKind kind;
  int trim;
  int evaluated;  // 0 for ids that have a value type but no evaluator
  int position;   // in a comparing family: 0 "=" .. 5 "<>"; for existence 0 NOT_EXIST, 1 EXIST
};

constexpr int kOperatorCount = 130;
OperatorInfo operatorInfo(long operatorId);
// The operator's name; empty for ids without an operator.
const char* operatorName(long operatorId);

enum ExistencePosition { kNotExist, kExist };

#endif  // ZQ_RULES_INCLUDE_OPERTYPE_H_
