/*
 * Files rows of subscription, action and option data into a tree and hands the actions out again.
 * Subscription::addAction finds or makes the action for a sequence number and passes the option on
 * to it. Both levels look in the slot at sequence minus one, so rows should come in ascending
 * order from 1. The highest sequence seen so far decides whether a slot is looked at or a new
 * element is appended.
 */
#include "rules/include/subs.h"

#include <cstring>

#include "tools/misc/strfuncs.h"

namespace {

// A copy of a text without its trailing white space.
std::string trimmed(const char* text) {
  std::string copy(text);
  // strTrimRight works on the copy's own buffer and returns the length left, which resize then
  // makes the string's length.
  copy.resize(strTrimRight(copy.data(), static_cast<int>(copy.size())));
  return copy;
}

// Each element is copied with new, so the two arrays share no objects; a null element is passed on
// as null.
template <typename T>
void copyElements(const PointerArray<T>& from, PointerArray<T>& to) {
  for (long i = 0; i < from.count(); ++i) {
    const T* element = from.at(i);
    to.append(element != nullptr ? new T(*element) : nullptr);
  }
}

}  // namespace

ActionOption::ActionOption(long number, const char* name, const char* value) {
  if (number < 1 || name == nullptr || value == nullptr) return;
  number_ = number;
  hasTexts_ = true;
  name_ = trimmed(name);
  value_ = trimmed(value);
}

long ActionOption::setNumber(long n) {
  // A number below 1 is stored as -1 but reported as 0, so the result can be tested as a success
  // flag.
  number_ = n < 1 ? -1 : n;
  return n < 1 ? 0 : n;
}

int ActionOption::setName(const char* text) {
  // A number must be set first: without one, both text setters refuse.
  if (text == nullptr || number_ < 1) return 0;
  name_ = trimmed(text);
  if (!hasTexts_) value_.clear();
  hasTexts_ = true;
  return 1;
}

int ActionOption::setValue(const char* text) {
  if (text == nullptr || number_ < 1) return 0;
  value_ = trimmed(text);
  hasTexts_ = true;
  return 1;
}

Action::Action(long sequence, const char* name) {
  if (sequence < 1 || name == nullptr) return;
  sequence_ = sequence;
  name_ = trimmed(name);
}

Action::Action(const Action& other)
    : sequence_(other.sequence_), highestOptionSequence_(other.highestOptionSequence_), name_(other.name_) {
  copyElements(other.options_, options_);
}

int Action::addOption(long sequence, const char* name, const char* value) {
  // When option 2 comes a second time, 2 is no longer above the highest sequence, so slot 1 is
  // read and its option overwritten below.
  ActionOption* existing = sequence > highestOptionSequence_ ? nullptr : options_.at(sequence - 1);
  if (sequence > highestOptionSequence_) highestOptionSequence_ = sequence;
  if (existing == nullptr) return options_.append(new ActionOption(sequence, name, value));
  return existing->setNumber(sequence) != 0 && existing->setName(name) != 0 && existing->setValue(value) != 0 ? 1 : 0;
}

Subscription::Subscription(long id, const char* name) {
  if (id < 1 || name == nullptr) return;
  id_ = id;
  name_ = trimmed(name);
}

Subscription::Subscription(const Subscription& other)
    : id_(other.id_), highestActionSequence_(other.highestActionSequence_), name_(other.name_) {
  copyElements(other.actions_, actions_);
}

int Subscription::addAction(long actionSequence, const char* actionName, long optionSequence, const char* optionName,
                            const char* optionValue) {
  if (id_ < 1) return 0;
  Action* action = actionSequence > highestActionSequence_ ? nullptr : actions_.at(actionSequence - 1);
  if (actionSequence > highestActionSequence_) highestActionSequence_ = actionSequence;
  if (action == nullptr) {
    action = new Action(actionSequence, actionName);
    if (!actions_.append(action)) {
      // The array didn't take the action, so it is still owned here.
      delete action;
      return 0;
    }
  }
  return action->addOption(optionSequence, optionName, optionValue);
}

const Action* Subscription::nextAction(EvaluationNumber n) {
  // A new evaluation number restarts the walk; the same number carries on from the cursor and
  // gives null once the slots are used up. The limit is the capacity and not the count, hence the
  // test for null slots.
  if (!cursorPass_.in(n)) {
    cursorPass_.mark(n);
    cursorIndex_ = 0;
    cursorLimit_ = actions_.capacity();
  }
  while (cursorIndex_ < cursorLimit_) {
    const Action* action = actions_.at(cursorIndex_++);
    if (action != nullptr) return action;
  }
  return nullptr;
}
