// OutputTrace: what reformat shows the MAP and OUTPUT categories of the
// debug trace (see ParseDebugger): a header for every output format and
// component built, the input instance each output field is taken from
// (MAP), and each output field's mapped value before its controls
// (OUTPUT).
//
// Every call does nothing while its categories are off. A call that fails
// answers 0 only when the trace failed with kFmtBadStream (a bad stream), which
// fails what is being built.
#ifndef FORMATTER_SRC_OUTPUTTRACE_H_
#define FORMATTER_SRC_OUTPUTTRACE_H_

class FieldInstance;
class Format;
class FormatComponent;
class OutputFieldDef;

class OutputTrace {
 public:
  // The header of a top-level output message of the format; messageType as
  // OutputMessage::messageType.
  static int format(const Format* format, int messageType);
  // The header of one child built for the component; every such header is
  // closed by closeComponent after the child.
  static int component(const FormatComponent* record, int messageType);
  static void closeComponent();
  // MAP: the output field and the input instance it maps from.
  static int mapField(const OutputFieldDef* field, const FieldInstance* instance);
  // OUTPUT: the field's mapped value; closed by closeField after its
  // controls.
  static int outputField(const OutputFieldDef* field, const char* bytes, int length, int byteOffset);
  static void closeField();
};

#endif  // FORMATTER_SRC_OUTPUTTRACE_H_
