// What a hit rule leads to: subscriptions, each with an ordered list of
// actions, each action with an ordered list of options (name and value).
//
// Rows arrive one option at a time, in ascending action and option sequence
// counting from 1; a row files its option under the action at index
// sequence - 1, so a row that repeats an option sequence replaces that
// option. Records that cannot be used (a number below 1, a missing text)
// stay in their lists numbered -1 rather than being refused, except that an
// unusable subscription refuses every action.
#ifndef ZQ_RULES_INCLUDE_SUBS_H_
#define ZQ_RULES_INCLUDE_SUBS_H_

#include <string>

#include "rules/include/EvaluationStamp.h"
#include "rules/include/PointerArray.h"

class ActionOption {
 public:
  ActionOption(long number, const char* name, const char* value);
  ActionOption(const ActionOption& other) = default;

  // n below 1 makes the number -1 and gives 0; otherwise n.
  long setNumber(long n);
  // 0 for a missing text or an unusable option; else non-zero. Trailing
  // white space is not kept.
  int setName(const char* text);
  int setValue(const char* text);

  long number() const { return number_; }
  // Null for an unusable option.
  const char* name() const { return hasTexts_ ? name_.c_str() : nullptr; }
  const char* value() const { return hasTexts_ ? value_.c_str() : nullptr; }

 private:
  long number_ = -1;
  bool hasTexts_ = false;
  std::string name_;
  std::string value_;
};

class Action {
 public:
  Action(long sequence, const char* name);
  Action(const Action& other);

  // Files an option: 1, or 0 when updating an existing option fails.
  int addOption(long sequence, const char* name, const char* value);

  long sequence() const { return sequence_; }
  const char* name() const { return sequence_ > 0 ? name_.c_str() : nullptr; }
  const PointerArray<ActionOption>& options() const { return options_; }

 private:
  long sequence_ = -1;
  long highestOptionSequence_ = 0;
  std::string name_;
  PointerArray<ActionOption> options_;
};

class Subscription {
 public:
  Subscription(long id, const char* name);
  // A deep copy with a fresh action cursor.
  Subscription(const Subscription& other);

  // Files one action row: 1, or 0 for an unusable subscription or a failed
  // option update.
  int addAction(long actionSequence, const char* actionName, long optionSequence, const char* optionName,
                const char* optionValue);
  // The next action of evaluation n's pass: each action is handed out once
  // per evaluation, in list order; null at the end.
  const Action* nextAction(EvaluationNumber n);

  long id() const { return id_; }
  const char* name() const { return id_ > 0 ? name_.c_str() : nullptr; }
  const PointerArray<Action>& actions() const { return actions_; }

 private:
  long id_ = -1;
  long highestActionSequence_ = 0;
  EvaluationStamp cursorPass_;  // the evaluation whose pass the cursor is in
  long cursorIndex_ = 0;
  long cursorLimit_ = 0;
  std::string name_;
  PointerArray<Action> actions_;
};

#endif  // ZQ_RULES_INCLUDE_SUBS_H_
