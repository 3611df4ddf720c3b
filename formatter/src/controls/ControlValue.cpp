#include "formatter/src/controls/ControlValue.h"

ControlValue::~ControlValue() = default;

ControlInputValue* ControlValue::asInput() { return nullptr; }
const ControlInputValue* ControlValue::asInput() const { return nullptr; }
ControlOutputValue* ControlValue::asOutput() { return nullptr; }
const ControlOutputValue* ControlValue::asOutput() const { return nullptr; }
