// ControlOutputValue: the value of one output field while its output
// controls rewrite it, with everything the controls need to know about the
// field and the message being built.
//
// The bytes are owned, in a string: a value of a few bytes, as most field
// values are, lives inside the object, so making a value for each field
// that has controls allocates nothing, and a new value reuses the room of
// the old. The bytes are always followed by a NUL.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_CONTROLOUTPUTVALUE_H_
#define ZQ_FORMATTER_SRC_CONTROLS_CONTROLOUTPUTVALUE_H_

#include <string>

#include "formatter/src/controls/ControlValue.h"

class DataType;
class DbmsSession;
class FieldInstance;
class FieldInstanceTree;
class OutputFieldItem;
class UserExitRegistry;

// Where the field is being built: handed to math expressions and user exits.
struct ControlContext {
  DbmsSession* session = nullptr;
  UserExitRegistry* exitRegistry = nullptr;  // the formatter's exits
  OutputFieldItem* outputItem = nullptr;     // the field being built
  FieldInstance* inputField = nullptr;       // its input instance, or null
  FieldInstanceTree* fieldTree = nullptr;    // the parsed input
  int occurrence = 0;                        // of the output message
};

class ControlOutputValue : public ControlValue {
 public:
  // Alignment chosen by a Justify control for later padding.
  enum Justify { kTypeDefault = 0, kLeft = 1, kRight = 2, kCentre = 3 };

  // Copies the bytes. The base type id is the data type's base id, or the
  // data type id when there is no type object. inputFieldData is the input
  // instance's data, null when the mapped value is empty or the field had
  // no input.
  ControlOutputValue(const char* data, int length, const DataType* dataType, int dataTypeId, int dataAttrId,
                     const char* inputFieldData, const ControlContext& context);

  ControlOutputValue* asOutput() override;
  const ControlOutputValue* asOutput() const override;

  const char* data() const { return data_.c_str(); }
  // For controls that rewrite the bytes in place.
  char* mutableData() { return data_.data(); }
  int length() const { return static_cast<int>(data_.size()); }
  // Replaces the bytes by a copy of `length` bytes (none for null or a
  // negative length).
  void setData(const char* bytes, int length);
  // Takes over a buffer made with new[] that holds `length` bytes and a NUL.
  void adoptData(char* buffer, int length);
  // Shortens the value to `length` bytes (0 <= length <= length()).
  void truncate(int length);
  // Exchanges the bytes with the string's: the field takes the controls'
  // result without a copy, and its old value's room serves the next one.
  void swapData(std::string& bytes) { data_.swap(bytes); }

  int fixBytes() const { return fixBytes_; }
  void addFixBytes(int count) { fixBytes_ += count; }

  const DataType* dataType() const { return dataType_; }
  int dataTypeId() const { return dataTypeId_; }
  int baseTypeId() const { return baseTypeId_; }
  int dataAttrId() const { return dataAttrId_; }

  // Set once a control made a value of its own; never cleared.
  int hasData() const { return hasData_; }
  void setHasData() { hasData_ = 1; }
  const char* inputFieldData() const { return inputFieldData_; }

  int width() const { return width_; }
  void setWidth(int width) { width_ = width; }
  unsigned char padChar() const { return padChar_; }
  void setPadChar(unsigned char padChar) { padChar_ = padChar; }
  int justify() const { return justify_; }
  void setJustify(int justify) { justify_ = justify; }

  const ControlContext& context() const { return context_; }

 private:
  std::string data_;
  int fixBytes_ = 0;
  const DataType* dataType_;
  int dataTypeId_;
  int baseTypeId_;
  int dataAttrId_;
  int hasData_ = 0;
  const char* inputFieldData_;
  int width_ = 0;
  unsigned char padChar_ = ' ';
  ControlContext context_;
  int justify_ = kTypeDefault;
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_CONTROLOUTPUTVALUE_H_
