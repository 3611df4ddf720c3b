#include "rules/include/oper.h"

#include <cstring>
#include <memory>
#include <vector>

#include "rules/include/IntValue.h"
#include "rules/include/StringValue.h"
#include "rules/include/field.h"
#include "rules/include/rerror.h"
#include "rules/include/score.h"
#include "tools/misc/strfuncs.h"

namespace {

enum Position { kEqual, kGreater, kLess, kGreaterEqual, kLessEqual, kNotEqual };

bool conditionMet(int position, int c) {
  switch (position) {
    case kEqual:
      return c == 0;
    case kGreater:
      return c > 0;
    case kLess:
      return c < 0;
    case kGreaterEqual:
      return c >= 0;
    case kLessEqual:
      return c <= 0;
    default:
      return c != 0;
  }
}

bool missingOrEmpty(const RuleValue* value) { return value == nullptr || value->empty(); }

// A copy of a text with its trailing white space cut.
std::vector<char> trimmedCopy(const char* text) {
  if (text == nullptr) text = "";
  std::vector<char> copy(text, text + std::strlen(text) + 1);
  strTrimRight(copy.data(), static_cast<int>(copy.size() - 1));
  return copy;
}

}  // namespace

Operation::Operation(long operationId, const char* fieldName, long operatorId, const char* secondFieldName) {
  if (fieldName == nullptr || operationId <= 0 || operatorId < 0) {
    ok_ = 0;
    return;
  }
  operationId_ = static_cast<int32_t>(operationId);
  operatorId_ = static_cast<int32_t>(operatorId);
  fieldName_ = trimmedCopy(fieldName).data();
  if (secondFieldName != nullptr) {
    secondFieldName_ = trimmedCopy(secondFieldName).data();
    hasSecondField_ = true;
  }
  info_ = operatorInfo(operatorId);
  valueType_ = info_.valueType;
  trim_ = info_.trim;
  if (valueType_ == kValueInvalid) ok_ = 0;
}

Operation::Operation(const Operation& other)
    : operationId_(other.operationId_),
      operatorId_(other.operatorId_),
      ok_(other.ok_),
      errorCode_(other.errorCode_),
      valueType_(other.valueType_),
      info_(other.info_),
      fieldName_(other.fieldName_),
      secondFieldName_(other.secondFieldName_),
      hasSecondField_(other.hasSecondField_),
      ascending_(other.ascending_),
      trim_(other.trim_) {
  for (long i = 0; i < other.arguments_.count(); ++i) arguments_.append(new Argument(*other.arguments_.at(i)));
}

Argument* Operation::makeArgument(const char* text, long whole, const char* fraction) const {
  switch (valueType_) {
    case kValueInt:
      return new Argument(static_cast<int32_t>(whole));
    case kValueDecimal:
      return new Argument(static_cast<int32_t>(whole), fraction);
    case kValueString:
      return new Argument(text, 1, trim_);
    case kValueNone:
      return new Argument();
    case kValueCaseString:
      return new Argument(text, 0, trim_);
    case kValueDate:
    case kValueTime:
    case kValueDateTime:
      return new Argument(trimmedCopy(text).data(), valueType_);
    default:
      return nullptr;
  }
}

Argument* Operation::mergeByValue(const char* text, long whole, const char* fraction) {
  // The row's value as an argument of this operation, so that it compares
  // exactly as the stored arguments do (trim and letter case included). A
  // new value keeps this argument, so the row is converted and searched once.
  std::unique_ptr<Argument> row(makeArgument(text, whole, fraction));
  if (row == nullptr) return nullptr;
  if (ascending_) {
    // The database sends numbers in ascending order: while every row is at
    // least the last argument, only the last can hold its value.
    Argument* last = arguments_.at(arguments_.count() - 1);
    int order = last != nullptr ? row->compare(*last) : 1;
    if (order == 0) return last;
    if (order > 0) return arguments_.append(row.get()) ? row.release() : nullptr;
    ascending_ = false;  // from here on through the index, built below from every argument
  }
  if (argumentsByValue_.size() != static_cast<size_t>(arguments_.count())) {
    argumentsByValue_.clear();
    for (long i = 0; i < arguments_.count(); ++i) argumentsByValue_.insert(arguments_.at(i));
  }
  auto [place, added] = argumentsByValue_.insert(row.get());
  if (!added) return *place;
  if (!arguments_.append(row.get())) {
    argumentsByValue_.erase(place);
    return nullptr;
  }
  return row.release();
}

int Operation::addArgument(long ruleId, const char* text, long whole, const char* fraction, PointerArray<Rule>& rules,
                           long booleanSequence) {
  if (!ok_) {
    errorCode_ = kRuleLoadFailure2;
    return 0;
  }
  Argument* used = nullptr;
  if (mergesByValue()) {
    used = mergeByValue(text, whole, fraction);
  } else if (arguments_.count() > 0) {
    // Every row of an operation without a value list shares one argument.
    used = arguments_.at(arguments_.count() - 1);
  } else {
    used = makeArgument(text, whole, fraction);
    if (used != nullptr && !arguments_.append(used)) {
      delete used;
      used = nullptr;
    }
  }
  keysMade_ = false;
  if (used == nullptr) return 0;
  used->attach(ruleId, rules, booleanSequence);
  return 1;
}

int Operation::sortArguments() {
  keysMade_ = false;
  if (arguments_.count() == 0 || valueType_ == kValueNone || valueType_ == kValueInvalid) return 1;
  // Merged arguments differ in value, and either arrived in ascending order
  // or are held in value order by their index: the order a sort by the same
  // comparison would give.
  if (mergesByValue() && ascending_) return 1;
  if (mergesByValue() && argumentsByValue_.size() == static_cast<size_t>(arguments_.count())) {
    arguments_.arrange(argumentsByValue_.begin());
  } else {
    arguments_.sort([](const Argument* a, const Argument* b) { return a->compare(*b); });
  }
  return 1;
}

void Operation::takeSlots(FieldFetcher& fields) {
  fetcherId_ = fields.id();
  firstSlot_ = fields.slotFor(fieldName_, valueType_, trim_);
  secondSlot_ = hasSecondField_ ? fields.slotFor(secondFieldName_, valueType_, trim_) : -1;
}

int Operation::evaluate(HitCollector& collector, FieldFetcher& fields, EvaluationNumber evaluation) {
  if (!ok_ || !info_.evaluated) return -1;
  evaluation_ = evaluation;
  if (fetcherId_ != fields.id()) takeSlots(fields);
  firstValue_ = fields.fetch(firstSlot_);
  secondValue_ = nullptr;
  if (firstValue_ != nullptr && !firstValue_->isValid()) {
    errorCode_ = kRuleBadMonthOrDay;
    return -1;
  }
  int result;
  if (info_.kind == kOperatorField) {
    secondValue_ = secondSlot_ >= 0 ? fields.fetch(secondSlot_) : nullptr;
    if (secondValue_ != nullptr && !secondValue_->isValid()) {
      errorCode_ = kRuleBadMonthOrDay;
      return -1;
    }
    result = evaluateFields(collector);
  } else if (info_.kind == kOperatorExistence) {
    result = evaluateExistence(collector);
  } else {
    result = evaluateList(collector);
  }
  return result >= 0 ? 1 : -1;
}

int Operation::hitFirst(HitCollector& collector) {
  if (arguments_.at(0) == nullptr) return -1;
  hitOne(collector, 0);
  return 1;
}

void Operation::hitOne(HitCollector& collector, long i) {
  Argument* argument = arguments_.slots()[i];
  if (Rule* rule = argument->hitAlone(evaluation_)) {
    collector.addHitRule(rule);
  } else {
    argument->hit(collector, evaluation_);
  }
}

void Operation::hitRange(HitCollector& collector, long from, long to) {
  // from and to lie among the arguments, which every evaluator checks first.
  const EvaluationNumber evaluation = evaluation_;
  const long step = from <= to ? 1 : -1;
  const long span = (to - from) * step + 1;
  Argument* const* argument = arguments_.slots() + from;
  Argument* const* const last = arguments_.slots() + to;
  // Most arguments are the whole condition of one rule: the room for a rule
  // per argument is made once, and their rules go straight into it. Any
  // other argument adds its rules and nodes through the collector, after
  // the rules queued before it; the room made again after it is the whole
  // range's again, more than the arguments left need, so that it needs no
  // count of them.
  Rule** room = collector.roomForHitRules(span);
  long queued = 0;
  for (;; argument += step) {
    if (Rule* rule = (*argument)->hitAlone(evaluation)) {
      room[queued++] = rule;
    } else {
      collector.hitRulesAdded(queued);
      (*argument)->hit(collector, evaluation);
      room = collector.roomForHitRules(span);
      queued = 0;
    }
    if (argument == last) break;
  }
  collector.hitRulesAdded(queued);
}

int Operation::evaluateExistence(HitCollector& collector) {
  bool absent = missingOrEmpty(firstValue_);
  if (info_.position == kExist ? absent : !absent) return 0;
  return hitFirst(collector);
}

int Operation::evaluateFields(HitCollector& collector) {
  if (missingOrEmpty(firstValue_) || missingOrEmpty(secondValue_)) return 0;
  if (!conditionMet(info_.position, firstValue_->compare(*secondValue_))) return 1;
  return hitFirst(collector);
}

namespace {

// The place of a value among count arguments ordered by value: the index
// of one argument equal to it (the binary search's first), else -1 with the
// last index below it in *below and the first above it in *above; and the
// run of arguments equal to it, from *firstEqual to *lastEqual. compareAt(i)
// compares argument i with the value. Among distinct arguments the one
// found is the whole run.
template <typename CompareAt>
long locate(long count, CompareAt compareAt, bool distinct, long* below, long* above, long* firstEqual,
            long* lastEqual) {
  long low = 0;
  long high = count - 1;
  long found = -1;
  while (low <= high) {
    long mid = (low + high) / 2;
    int c = compareAt(mid);
    if (c == 0) {
      found = mid;
      break;
    }
    if (c < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  *below = high;
  *above = low;
  *firstEqual = found;
  *lastEqual = found;
  if (found >= 0 && !distinct) {
    while (*firstEqual > 0 && compareAt(*firstEqual - 1) == 0) --*firstEqual;
    while (*lastEqual + 1 < count && compareAt(*lastEqual + 1) == 0) ++*lastEqual;
  }
  return found;
}

}  // namespace

void Operation::makeKeys() {
  // The arguments' values in list order, when every argument holds one of
  // the same type: the search then compares them without going through
  // the general comparison of values of any two types.
  keysMade_ = true;
  keysType_ = kValueInvalid;
  integerKeys_.clear();
  stringKeys_.clear();
  stringPrefixes_.clear();
  const Argument* first = arguments_.at(0);
  const int type = first != nullptr ? first->type() : kValueInvalid;
  if (type != kValueInt && type != kValueString && type != kValueCaseString) return;
  for (long i = 0; i < arguments_.count(); ++i) {
    const Argument* argument = arguments_.at(i);
    if (argument == nullptr || argument->type() != type || argument->impl() == nullptr) return;
    if (type == kValueInt) {
      integerKeys_.push_back(static_cast<const IntValue*>(argument->impl())->value());
    } else {
      stringKeys_.push_back(static_cast<const StringValue*>(argument->impl()));
      stringPrefixes_.push_back(stringKeys_.back()->orderPrefix());
    }
  }
  keysType_ = static_cast<unsigned char>(type);
}

int Operation::evaluateList(HitCollector& collector) {
  long count = arguments_.count();
  if (missingOrEmpty(firstValue_) || count == 0) return 0;
  const RuleValue& value = *firstValue_;
  long high, low, firstEqual, lastEqual, found;
  // As RuleValue compares two values of one type: their implementations.
  // Keys of one type compare as an equivalence, and merged arguments differ
  // in value: at most one of them equals the field's value.
  if (value.impl() == nullptr || !keysReadyFor(value.type())) {
    auto compareAt = [this, &value](long i) { return arguments_.at(i)->compare(value); };
    found = locate(count, compareAt, false, &high, &low, &firstEqual, &lastEqual);
  } else if (keysType_ == kValueInt) {
    const int32_t number = static_cast<const IntValue*>(value.impl())->value();
    const int32_t* keys = integerKeys_.data();
    auto compareAt = [keys, number](long i) { return keys[i] < number ? -1 : (keys[i] > number ? 1 : 0); };
    found = locate(count, compareAt, mergesByValue(), &high, &low, &firstEqual, &lastEqual);
  } else {
    const StringValue& text = *static_cast<const StringValue*>(value.impl());
    const StringValue* const* keys = stringKeys_.data();
    const uint64_t* prefixes = stringPrefixes_.data();
    const uint64_t prefix = text.orderPrefix();
    const bool longText = text.orderText().size() >= sizeof prefix;
    auto compareAt = [keys, prefixes, prefix, longText, &text](long i) {
      if (prefixes[i] != prefix) return prefixes[i] < prefix ? -1 : 1;
      return longText ? keys[i]->compare(text) : 0;
    };
    found = locate(count, compareAt, mergesByValue(), &high, &low, &firstEqual, &lastEqual);
  }
  // Tests rather than a jump table: the operations of a rule set take
  // turns, each with its own position, which tests predict better.
  const int position = info_.position;
  if (position == kEqual) {
    if (found < 0) return 0;
    hitOne(collector, firstEqual);
    return 1;
  }
  if (position == kGreater || position == kGreaterEqual) {
    const long boundary = found < 0 ? high : (position == kGreater ? firstEqual - 1 : lastEqual);
    if (boundary < 0) return 0;
    hitRange(collector, boundary, 0);
    return 1;
  }
  if (position == kLess || position == kLessEqual) {
    const long boundary = found < 0 ? low : (position == kLess ? lastEqual + 1 : firstEqual);
    if (boundary >= count) return 0;
    hitRange(collector, boundary, count - 1);
    return 1;
  }
  // Every argument that differs from the value: those below it from the
  // nearest down, then those above it.
  if (found < 0) {
    hitRange(collector, 0, count - 1);
    return 1;
  }
  if (firstEqual > 0) hitRange(collector, firstEqual - 1, 0);
  if (lastEqual + 1 < count) hitRange(collector, lastEqual + 1, count - 1);
  return 1;
}

void Operation::relinkArguments(Operation& source, PointerArray<Rule>& rules) {
  for (long i = 0; i < arguments_.count(); ++i) {
    Argument* original = source.arguments_.at(i);
    if (original == nullptr) continue;
    original->setPlace(operationId_, i);
    arguments_.at(i)->relink(*original, rules);
  }
}
