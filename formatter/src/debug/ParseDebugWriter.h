// ParseDebugWriter: the PARSE category of the debug trace: how input
// messages split into components and fields.
//
//   [   1 ] Field='CUST', Data_Type=Ascii String, Data='AB', Data_Length=2', Byte Offset=0
#ifndef ZQ_FORMATTER_SRC_DEBUG_PARSEDEBUGWRITER_H_
#define ZQ_FORMATTER_SRC_DEBUG_PARSEDEBUGWRITER_H_

#include "formatter/src/debug/DebugWriter.h"

class ParseDebugWriter : public DebugWriter {
 public:
  ParseDebugWriter(int verboseLevel, std::ostream* stream) : DebugWriter(kParse, verboseLevel, stream) {}
  ParseDebugWriter(int verboseLevel, DebugEventSink* sink) : DebugWriter(kParse, verboseLevel, sink) {}

  // Parsing has no collections or controls: nothing is written.
  int writeCollection() override { return 1; }
  int writeControl() override { return 1; }

  // The field the next field event is about (not owned).
  void setField(const FieldInstance* field) { field_ = field; }
  const FieldInstance* field() const { return field_; }

 protected:
  void printField(std::ostream& out) override;
  const char* kindText(int kind) const override;
  const char* orderText(int kind, int order) const override;

 private:
  const FieldInstance* field_ = nullptr;
};

#endif  // ZQ_FORMATTER_SRC_DEBUG_PARSEDEBUGWRITER_H_
