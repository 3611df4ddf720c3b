// MapDebugWriter: the MAP category of the debug trace: which input field
// instance each output field is taken from, and by which access mode.
//
//   [   1 ] Output field='CUST_OUT', Access_Mode=Normal_Access
//   Input field='CUST', Data_Type=Ascii String, Data='AB', Data_Length=2', Byte Offset=0
#ifndef ZQ_FORMATTER_SRC_DEBUG_MAPDEBUGWRITER_H_
#define ZQ_FORMATTER_SRC_DEBUG_MAPDEBUGWRITER_H_

#include "formatter/src/debug/DebugWriter.h"

class OutputFieldDef;

class MapDebugWriter : public DebugWriter {
 public:
  MapDebugWriter(int verboseLevel, std::ostream* stream) : DebugWriter(kMap, verboseLevel, stream) {}
  MapDebugWriter(int verboseLevel, DebugEventSink* sink) : DebugWriter(kMap, verboseLevel, sink) {}

  // Mapping has no collections or controls: nothing is written.
  int writeCollection() override { return 1; }
  int writeControl() override { return 1; }

  // The output field and the input instance it is taken from (not owned).
  void setField(const OutputFieldDef* output, const FieldInstance* input) {
    output_ = output;
    input_ = input;
  }
  const OutputFieldDef* outputField() const { return output_; }
  const FieldInstance* inputField() const { return input_; }

  // The name of an access mode (0-9); empty for other values.
  static const char* accessModeName(int accessMode);

 protected:
  void printField(std::ostream& out) override;

 private:
  const OutputFieldDef* output_ = nullptr;
  const FieldInstance* input_ = nullptr;
};

#endif  // ZQ_FORMATTER_SRC_DEBUG_MAPDEBUGWRITER_H_
