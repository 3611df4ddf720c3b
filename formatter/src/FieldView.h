// FieldView: a read-only view of one field of a parsed input message (a
// field instance) or of a built output message (an output field item).
#ifndef ZQ_FORMATTER_SRC_FIELDVIEW_H_
#define ZQ_FORMATTER_SRC_FIELDVIEW_H_

class FieldInstance;
class OutputFieldItem;

class FieldView {
 public:
  explicit FieldView(FieldInstance* instance) : instance_(instance), inputFlag_(1) {}
  explicit FieldView(const OutputFieldItem* item) : item_(item), inputFlag_(0) {}

  // The input field's or the output field's name.
  const char* name() const;
  // Input: the value as text. Output: the value before its conversion to
  // the output data type.
  const char* asciiValue(int& length) const;
  // Input: the value bytes and the input field's data type. Output: the
  // converted bytes (the unconverted ones when nothing was converted) and
  // the output field's data type.
  const char* rawValue(int& dataTypeId, int& length) const;
  // Input: the bytes the field consumed in its message. Output: the value
  // length.
  int length() const;
  // Writes length() bytes: the consumed bytes, or the output value.
  void copyRaw(char* buffer) const;
  // The value's offset in its input message; -1 for an output field without
  // an input instance.
  int offset() const;

 private:
  FieldInstance* instance_ = nullptr;      // not owned
  const OutputFieldItem* item_ = nullptr;  // not owned
  int inputFlag_;
};

#endif  // ZQ_FORMATTER_SRC_FIELDVIEW_H_
