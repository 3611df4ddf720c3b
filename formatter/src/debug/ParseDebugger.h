// ParseDebugger: the process-wide switchboard of the formatter's debug
// trace, one writer per category (PARSE 1, MAP 2, OUTPUT 4).
//
// A category is on while it has a writer. The parse, map and output code
// set what they are doing on the category's writer and emit it here; every
// emit with no writer does nothing and answers 1. The debugger keeps the
// writer's indentation: a format starts at depth 0 and opens depth 1, a
// component or collection opens one level more, an OUTPUT field one level
// for its control lines; the reporting code closes each level it opened
// (closeEntry).
//
//   ParseDebugWriter* writer = parseDebugger().parseWriter();
//   if (writer != nullptr) writer->setFormat(name, 1, 1);
//   if (!ParseDebugger::emitFormat(writer)) ...;   // kFmtBadStream raised
//
// The debugger also receives every field the flat parse extracts while the
// PARSE category is on (parsedFieldWriter).
#ifndef ZQ_FORMATTER_SRC_DEBUG_PARSEDEBUGGER_H_
#define ZQ_FORMATTER_SRC_DEBUG_PARSEDEBUGGER_H_

#include <iosfwd>
#include <memory>

#include "formatter/src/debug/MapDebugWriter.h"
#include "formatter/src/debug/OutputDebugWriter.h"
#include "formatter/src/debug/ParseDebugWriter.h"
#include "formatter/src/parse/FieldInstance.h"

class DebugEventSink;

class ParseDebugger : public ParsedFieldWriter {
 public:
  constexpr ParseDebugger() = default;
  ~ParseDebugger() override;

  ParseDebugger(const ParseDebugger&) = delete;
  ParseDebugger& operator=(const ParseDebugger&) = delete;

  // Switches on every category of the bits that is off, writing to the
  // stream; a category already on keeps its writer and target. 1, or 0
  // with kFmtBadStream for a stream that is not good or kFmtDebugWriterNotStored when a writer cannot be
  // made.
  int debugOn(int categories, int verboseLevel, std::ostream& stream);
  // The same with the application's object as the target.
  int debugOn(int categories, int verboseLevel, DebugEventSink* sink);
  // Deletes every writer: all categories are off.
  void debugOff();

  ParseDebugWriter* parseWriter() const { return parse_.get(); }
  MapDebugWriter* mapWriter() const { return map_.get(); }
  OutputDebugWriter* outputWriter() const { return output_.get(); }

  // Each answers 1 without a writer, else the write's result.
  // Depth and field counter to 0, the header, then depth 1.
  static int emitFormat(DebugWriter* writer);
  // A flat component restarts the field counter; one level deeper after.
  static int emitComponent(DebugWriter* writer);
  // Counts the field, writes it and opens the writer's field levels.
  static int emitField(DebugWriter* writer);
  // The collection header, then one level deeper.
  static int emitCollection(DebugWriter* writer);
  static int emitControl(DebugWriter* writer);
  // Closes one level opened by a component, an OUTPUT field or a collection.
  static void closeEntry(DebugWriter* writer);

  // What the field extraction shows its fields to: this debugger while
  // PARSE is on, else null.
  ParsedFieldWriter* parsedFieldWriter() { return parse_ != nullptr ? this : nullptr; }
  // Writes the field on the PARSE writer: 1, or 0 after kFmtBadStream.
  int writeParsedField(const FieldInstance& field) override;

 private:
  // Makes the missing writers of the categories with the target.
  template <typename Target>
  int makeWriters(int categories, int verboseLevel, Target target);

  std::unique_ptr<ParseDebugWriter> parse_;
  std::unique_ptr<MapDebugWriter> map_;
  std::unique_ptr<OutputDebugWriter> output_;
};

// The one debugger of the process. Made before any code runs, with no
// writer: parsing and the output mapping ask it for every field whether a
// category is on, and a function's own static would check on every call
// that it was made.
extern constinit ParseDebugger processParseDebugger;

inline ParseDebugger& parseDebugger() { return processParseDebugger; }

#endif  // ZQ_FORMATTER_SRC_DEBUG_PARSEDEBUGGER_H_
