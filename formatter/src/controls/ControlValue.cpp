/*
 * Answers null to all four kind queries, leaving a derived class to override the pair for its own
 * kind, and creates the trail's stream on first use.
 */
#include "formatter/src/controls/ControlValue.h"

ControlValue::~ControlValue() = default;

std::ostream& ControlValue::trail() {
  if (trail_ == nullptr) trail_ = std::make_unique<std::ostringstream>();
  return *trail_;
}

ControlInputValue* ControlValue::asInput() { return nullptr; }
const ControlInputValue* ControlValue::asInput() const { return nullptr; }
ControlOutputValue* ControlValue::asOutput() { return nullptr; }
const ControlOutputValue* ControlValue::asOutput() const { return nullptr; }
