// The records that ZQRule hands out after an evaluation: a rule reached by
// the hit or no-hit cursor, a subscription reached by the result cursor, and
// an option of the action reached. The texts belong to the engine and stay
// valid until its next evaluation. The rules engine fills these very
// records, so they are declared once, here.
#ifndef ZQ_INTERFACE_ZQRULERECORDS_H_
#define ZQ_INTERFACE_ZQRULERECORDS_H_

struct RULE {
  long ruleId;
  const char* ruleName;
};

struct SUBSCRIPTION {
  long subscriptionId;
  const char* actionName;
  const char* subscriptionName;
};

struct OPTIONPAIR {
  long optionSequence;
  const char* optionName;
  const char* optionValue;
};

#endif  // ZQ_INTERFACE_ZQRULERECORDS_H_
