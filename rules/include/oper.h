// Operation: one comparison that rules share: a message field, an operator
// and either a list of argument values or a second field of the message.
//
// The operator id (0 to 129) fixes the value type of the comparison, what
// the field is compared with (the argument list, a second field, or only
// its presence), whether field texts are cut of trailing white space, and
// which evaluator runs. Comparing families have six ids in the order
// = > < >= <= <>. Each operation is evaluated once per message; the
// arguments that match pass the hit on to their rules and boolean nodes.
#ifndef ZQ_RULES_INCLUDE_OPER_H_
#define ZQ_RULES_INCLUDE_OPER_H_

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "rules/include/PointerArray.h"
#include "rules/include/args.h"
#include "rules/include/opertype.h"

class FieldFetcher;
class HitCollector;
class Rule;
class StringValue;

class Operation {
 public:
  Operation(long operationId, const char* fieldName, long operatorId, const char* secondFieldName);
  // The definition and copies of the arguments, unlinked; no field values.
  Operation(const Operation& other);
  ~Operation() = default;

  // Merges one argument row into the list and attaches the argument used to
  // the row's rule or boolean node; 1, or 0 when the operation cannot take
  // arguments (errorCode kRuleLoadFailure2) or the row cannot be merged.
  int addArgument(long ruleId, const char* text, long whole, const char* fraction, PointerArray<Rule>& rules,
                  long booleanSequence);
  // Orders the arguments for the binary search of the list evaluators.
  int sortArguments();
  // Reads the field values and runs the evaluator: 1, or -1 on failure.
  int evaluate(HitCollector& collector, FieldFetcher& fields, EvaluationNumber evaluation);
  // Copying a rule set: gives the source's arguments their places and
  // links this copy's arguments as the source's were.
  void relinkArguments(Operation& source, PointerArray<Rule>& rules);

  int ok() const { return ok_; }
  long operationId() const { return operationId_; }
  long operatorId() const { return operatorId_; }
  int errorCode() const { return errorCode_; }
  int valueType() const { return valueType_; }
  const char* fieldName() const { return fieldName_.c_str(); }
  long argumentCount() const { return arguments_.count(); }
  Argument* argument(long i) const { return arguments_.at(i); }

 private:
  int evaluateExistence(HitCollector& collector);
  int evaluateFields(HitCollector& collector);
  int evaluateList(HitCollector& collector);
  // Hits the first argument; -1 when there is none.
  int hitFirst(HitCollector& collector);
  // Hits argument i, which lies among the arguments.
  void hitOne(HitCollector& collector, long i);
  // Hits arguments from..to (either direction, inclusive).
  void hitRange(HitCollector& collector, long from, long to);
  // A fresh argument of the operation's value type from a row.
  Argument* makeArgument(const char* text, long whole, const char* fraction) const;
  // Whether rows of equal value share one argument, kept in value order.
  bool mergesByValue() const { return info_.kind == kOperatorList && valueType_ != kValueNone; }
  // The argument that holds the row's value, added to the list when no
  // argument holds it yet; null when the row cannot be made an argument.
  Argument* mergeByValue(const char* text, long whole, const char* fraction);
  // Takes the fetcher's slots of the field and the second field: once per
  // fetcher, at its first evaluation of the operation.
  void takeSlots(FieldFetcher& fields);
  // Whether the keys hold the arguments' values and are of the value type
  // (made on first need after the list last changed); asked at every
  // evaluation.
  bool keysReadyFor(int valueType) {
    if (!keysMade_) makeKeys();
    return keysType_ == valueType && keysType_ != kValueInvalid;
  }
  void makeKeys();

  int32_t operationId_ = 0;
  int32_t operatorId_ = 0;
  int ok_ = 1;
  int32_t errorCode_ = 0;
  EvaluationNumber evaluation_ = 0;  // the one running
  unsigned char valueType_ = 0;
  OperatorInfo info_{};
  std::string fieldName_;
  std::string secondFieldName_;
  bool hasSecondField_ = false;
  const RuleValue* firstValue_ = nullptr;
  const RuleValue* secondValue_ = nullptr;
  // The slots of the fields in the fetcher with fetcherId_ (0: none yet).
  uint64_t fetcherId_ = 0;
  int firstSlot_ = -1;
  int secondSlot_ = -1;
  PointerArray<Argument> arguments_;
  // Whether the merged arguments arrived in strictly ascending order, so
  // that their list is already in value order.
  bool ascending_ = true;
  // Once they did not: the arguments in value order, so that merging a row
  // into a long list is a search rather than a walk; rebuilt when it no
  // longer holds every argument (after a copy of the operation).
  struct ArgumentOrder {
    bool operator()(const Argument* a, const Argument* b) const { return a->compare(*b) < 0; }
  };
  std::set<Argument*, ArgumentOrder> argumentsByValue_;
  // The arguments' values in list order when all are of one type, integer
  // or string (keysType_; kValueInvalid when they are not).
  bool keysMade_ = false;
  unsigned char keysType_ = kValueInvalid;
  std::vector<int32_t> integerKeys_;
  std::vector<const StringValue*> stringKeys_;
  // The order prefix of each string key, which decides most comparisons of
  // the search without reading the key's text.
  std::vector<uint64_t> stringPrefixes_;
  int trim_ = 0;
};

#endif  // ZQ_RULES_INCLUDE_OPER_H_
