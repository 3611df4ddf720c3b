// OutputTrace: what reformat shows the MAP and OUTPUT categories of the
// debug trace (see ParseDebugger): a header for every output format and
// component built, the input instance each output field is taken from
// (MAP), and each output field's mapped value before its controls
// (OUTPUT).
//
// Every call does nothing while its categories are off. A call that fails
// answers 0 only when the trace failed with kFmtBadStream (a bad stream), which
// fails what is being built.
#ifndef ZQ_FORMATTER_SRC_DEBUG_OUTPUTTRACE_H_
#define ZQ_FORMATTER_SRC_DEBUG_OUTPUTTRACE_H_

#include "formatter/src/debug/ParseDebugger.h"

class FieldInstance;
class Format;
class FormatComponent;
class OutputFieldDef;

class OutputTrace {
 public:
  // The header of a top-level output message of the format; messageType as
  // OutputMessage::messageType. Asked inline like the field calls below: a
  // message is built for every reformat.
  static int format(const Format* format, int messageType) {
    const ParseDebugger& debugger = parseDebugger();
    if (debugger.mapWriter() == nullptr && debugger.outputWriter() == nullptr) return 1;
    return writeFormat(format, messageType);
  }
  // The header of one child built for the component; every such header is
  // closed by closeComponent after the child.
  static int component(const FormatComponent* record, int messageType);
  static void closeComponent();

  // The field calls come once or twice for every output field mapped, and
  // the trace is almost always off: whether a category is on is asked
  // inline, and only a trace that is on costs a call.

  // MAP: the output field and the input instance it maps from.
  static int mapField(const OutputFieldDef* field, const FieldInstance* instance) {
    return parseDebugger().mapWriter() == nullptr ? 1 : writeMapField(field, instance);
  }
  // OUTPUT: the field's mapped value; closed by closeField after its
  // controls.
  static int outputField(const OutputFieldDef* field, const char* bytes, int length, int byteOffset) {
    return parseDebugger().outputWriter() == nullptr ? 1 : writeOutputField(field, bytes, length, byteOffset);
  }
  static void closeField() {
    if (OutputDebugWriter* writer = parseDebugger().outputWriter()) ParseDebugger::closeEntry(writer);
  }

 private:
  static int writeFormat(const Format* format, int messageType);
  static int writeMapField(const OutputFieldDef* field, const FieldInstance* instance);
  static int writeOutputField(const OutputFieldDef* field, const char* bytes, int length, int byteOffset);
};

#endif  // ZQ_FORMATTER_SRC_DEBUG_OUTPUTTRACE_H_
