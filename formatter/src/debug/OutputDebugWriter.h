// OutputDebugWriter: the OUTPUT category of the debug trace: each output
// field's mapped value, the control collections applied to it and the value
// as each control left it.
//
//   [   1 ] Output field='CUST_OUT', Data_Type=Ascii String, Data='AB', Data_Length=2', Byte Offset=0
//       -------
//       Collection='TRIMS'
//       -------
//       ZQFOutCtrlTrim='TRIM_ALL', Data_Type=Ascii_String, Data='AB', Data_Length=2',
//
// A control line is not ended: the next line starts right after it.
#ifndef ZQ_FORMATTER_SRC_DEBUG_OUTPUTDEBUGWRITER_H_
#define ZQ_FORMATTER_SRC_DEBUG_OUTPUTDEBUGWRITER_H_

#include <string>

#include "formatter/src/debug/DebugWriter.h"

class ControlOutputValue;
class OutputFieldDef;
class ZQFControlCollectionPart;

class OutputDebugWriter : public DebugWriter {
 public:
  OutputDebugWriter(int verboseLevel, std::ostream* stream) : DebugWriter(kOutput, verboseLevel, stream) {}
  OutputDebugWriter(int verboseLevel, DebugEventSink* sink) : DebugWriter(kOutput, verboseLevel, sink) {}

  // The control lines of a field are indented below it.
  int fieldLevels() const override { return 1; }

  // The output field and its mapped value; the bytes are not copied and
  // must stay until the field is written.
  void setField(const OutputFieldDef* field, const char* bytes, int length, int byteOffset);
  void setCollection(const char* name) { collectionName_ = name != nullptr ? name : ""; }
  // The control just applied and the value as it left it (not owned).
  void setControl(const ZQFControlCollectionPart* control, const ControlOutputValue* value) {
    control_ = control;
    value_ = value;
  }

  const OutputFieldDef* outputField() const { return field_; }
  const char* mappedValue() const { return bytes_; }
  int mappedLength() const { return length_; }
  int byteOffset() const { return byteOffset_; }
  const std::string& collectionName() const { return collectionName_; }
  const ZQFControlCollectionPart* control() const { return control_; }
  const ControlOutputValue* controlValue() const { return value_; }

 protected:
  void printField(std::ostream& out) override;
  void printCollection(std::ostream& out) override;
  void printControl(std::ostream& out) override;

 private:
  const OutputFieldDef* field_ = nullptr;
  const char* bytes_ = nullptr;
  int length_ = 0;
  int byteOffset_ = 0;
  std::string collectionName_;
  const ZQFControlCollectionPart* control_ = nullptr;
  const ControlOutputValue* value_ = nullptr;
};

#endif  // ZQ_FORMATTER_SRC_DEBUG_OUTPUTDEBUGWRITER_H_
