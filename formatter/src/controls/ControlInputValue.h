// ControlInputValue: a field's mapped value (already converted to the
// output field's data type) as the output controls see it. The bytes are
// borrowed and never changed, so a control can look at the value the field
// had before any earlier control rewrote it.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_CONTROLINPUTVALUE_H_
#define ZQ_FORMATTER_SRC_CONTROLS_CONTROLINPUTVALUE_H_

#include "formatter/src/controls/ControlValue.h"

class ControlInputValue : public ControlValue {
 public:
  // Borrows the bytes; they must outlive the value.
  ControlInputValue(const char* data, int length);

  ControlInputValue* asInput() override;
  const ControlInputValue* asInput() const override;

  const char* data() const { return data_; }
  int length() const { return length_; }

 private:
  const char* data_;
  int length_;
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_CONTROLINPUTVALUE_H_
