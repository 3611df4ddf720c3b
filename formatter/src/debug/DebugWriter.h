// DebugWriter: writes one category of the formatter's debug trace (PARSE,
// MAP or OUTPUT) to a text stream, or hands each event to an application
// object (DebugEventSink).
//
// The reporting code sets what an event is about on the writer (the format,
// the component, the field...) and emits it through ParseDebugger, which
// keeps the indentation depth and the field counter. On a stream every
// write first checks the stream: one that is not good fails the write with
// kFmtBadStream. Each write ends with a flush. Lines are indented by four blanks per
// depth level.
#ifndef ZQ_FORMATTER_SRC_DEBUG_DEBUGWRITER_H_
#define ZQ_FORMATTER_SRC_DEBUG_DEBUGWRITER_H_

#include <iosfwd>
#include <string>

class DebugEventSink;
class FieldInstance;

class DebugWriter {
 public:
  enum Category { kParse = 1, kMap = 2, kOutput = 4 };
  enum Target { kStream = 1, kCallerObject = 2 };

  DebugWriter(int category, int verboseLevel, std::ostream* stream);
  DebugWriter(int category, int verboseLevel, DebugEventSink* sink);
  virtual ~DebugWriter();

  DebugWriter(const DebugWriter&) = delete;
  DebugWriter& operator=(const DebugWriter&) = delete;

  // 1 written, 0 failed (kFmtBadStream raised for a bad stream, or the sink's 0).
  virtual int writeFormat();
  virtual int writeComponent();
  virtual int writeField();
  virtual int writeCollection();
  virtual int writeControl();
  // The kind texts of the format and of the component ("Flat", ...).
  virtual const char* formatKind() const;
  virtual const char* componentKind() const;
  // The order texts ("Ordered", "Ordinal", "(N/A)", ...).
  const char* formatOrder() const { return orderText(formatKind_, formatOrder_); }
  const char* componentOrder() const { return orderText(componentKind_, componentOrder_); }

  // Kind 1 flat, 2 compound (3 literal on the output side); the order is
  // the decomposition of a flat input format or the compound kind.
  void setFormat(const char* name, int kind, int order);
  void setComponent(const char* name, int kind, int order, int optional, int repeating);

  int category() const { return category_; }
  int verboseLevel() const { return verboseLevel_; }
  int target() const { return target_; }
  int depth() const { return depth_; }
  // Never below 0.
  void setDepth(int depth) { depth_ = depth < 0 ? 0 : depth; }
  int fieldCounter() const { return fieldCounter_; }
  void setFieldCounter(int counter) { fieldCounter_ = counter; }
  // The level the emit of a field opens below it (the OUTPUT writer's
  // control lines are indented under their field).
  virtual int fieldLevels() const { return 0; }

  const std::string& formatName() const { return formatName_; }
  int formatKindId() const { return formatKind_; }
  int formatOrderId() const { return formatOrder_; }
  const std::string& componentName() const { return componentName_; }
  int componentKindId() const { return componentKind_; }
  int componentOrderId() const { return componentOrder_; }
  int componentOptional() const { return componentOptional_; }
  int componentRepeating() const { return componentRepeating_; }

 protected:
  // The data item of a field or value, printed as "Data_Type=...,
  // Data=..., Data_Length=..', " (see printData).
  struct DataItem {
    int typeId;
    const char* typeText;  // null: the type id is not valid
    int baseTypeId;        // the base type of a date/time type
    const char* bytes;
    int length;
    int hexLength;  // bytes shown in hexadecimal (at most length)
  };

  virtual void printField(std::ostream& out) = 0;
  virtual void printCollection(std::ostream& /*out*/) {}
  virtual void printControl(std::ostream& /*out*/) {}
  // The texts of the category's kinds and orders; empty for other values.
  virtual const char* kindText(int kind) const;
  virtual const char* orderText(int kind, int order) const;

  void indent(std::ostream& out) const;
  // The separator line at the depth, then the indent of the next line.
  void openEntry(std::ostream& out) const;
  // "[ ", the counter in three places, " ] ".
  void printCounter(std::ostream& out) const;
  static void printData(std::ostream& out, const DataItem& item);
  // The data part of a parsed field with its byte offset; hexLength caps
  // the hexadecimal form of date/time values (0 for the value's length).
  static void printInstanceData(std::ostream& out, const FieldInstance& field, int hexLength);

 private:
  enum Event { kFormatEvent, kComponentEvent, kFieldEvent, kCollectionEvent, kControlEvent };
  int deliver(Event event);
  int notify(Event event);
  void print(Event event, std::ostream& out);
  void printHeader(std::ostream& out) const;
  void printComponent(std::ostream& out) const;

  int category_;
  int verboseLevel_;
  int depth_ = 0;
  int fieldCounter_ = 0;
  int target_;
  std::ostream* stream_ = nullptr;  // not owned
  DebugEventSink* sink_ = nullptr;  // not owned
  std::string formatName_;
  int formatKind_ = 0;
  int formatOrder_ = 0;
  std::string componentName_;
  int componentKind_ = 0;
  int componentOrder_ = 0;
  int componentOptional_ = 0;
  int componentRepeating_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_DEBUG_DEBUGWRITER_H_
