/*
 * Holds a borrowed byte range, with length 0 for null data or a length below 1.
 */
#include "formatter/src/controls/ControlInputValue.h"

ControlInputValue::ControlInputValue(const char* data, int length)
    : data_(data), length_(data != nullptr && length > 0 ? length : 0) {}

ControlInputValue* ControlInputValue::asInput() { return this; }
const ControlInputValue* ControlInputValue::asInput() const { return this; }
