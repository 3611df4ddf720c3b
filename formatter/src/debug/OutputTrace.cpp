/*
 * Sends what the output build is doing to the MAP and OUTPUT writers of the process-wide debugger.
 * Format and component headers go to both writers, field entries to one. Each call first sets the
 * details on the writer, then lets ParseDebugger emit them and move the depth.
 */
#include "formatter/src/debug/OutputTrace.h"

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/model/CompoundOutputFormat.h"
#include "formatter/src/model/FormatComponent.h"

namespace {

// The trace's kind of a message: 1 flat, 2 compound, 3 literal.
int traceKind(int messageType) { return messageType == 1 ? 1 : (messageType == 2 ? 2 : 3); }

// The downcast is valid only after isCompound. A flat or null format gives 0, which the listing
// shows as "(N/A)".
int orderOf(const Format* format) {
  return format != nullptr && format->isCompound() ? static_cast<const CompoundOutputFormat*>(format)->compoundKind()
                                                   : 0;
}

// A failed write stops the build only for a bad stream.
int result(int written) { return written || FormatterErrorManager::currentNumber() != kFmtBadStream; }

// Runs the emit on both the MAP and the OUTPUT writer.
template <typename Emit>
int onBothWriters(Emit emit) {
  ParseDebugger& debugger = parseDebugger();
  // Both emits run before their results are combined, so a failed MAP write does not keep the
  // OUTPUT header from being tried. A category that is off counts as written.
  const int map = debugger.mapWriter() != nullptr ? emit(debugger.mapWriter()) : 1;
  const int output = debugger.outputWriter() != nullptr ? emit(debugger.outputWriter()) : 1;
  return result(map && output);
}

}  // namespace

int OutputTrace::writeFormat(const Format* format, int messageType) {
  return onBothWriters([&](DebugWriter* writer) {
    writer->setFormat(format != nullptr ? format->name() : "", traceKind(messageType), orderOf(format));
    return ParseDebugger::emitFormat(writer);
  });
}

// emitComponent goes one level deeper even when the write fails, so closeComponent is due in
// either case.
int OutputTrace::component(const FormatComponent* record, int messageType) {
  return onBothWriters([&](DebugWriter* writer) {
    writer->setComponent(record->formatName, traceKind(messageType), orderOf(record->componentFormat),
                         record->optionalInd, record->repeatInd);
    return ParseDebugger::emitComponent(writer);
  });
}

void OutputTrace::closeComponent() {
  ParseDebugger::closeEntry(parseDebugger().mapWriter());
  ParseDebugger::closeEntry(parseDebugger().outputWriter());
}

// The writer is used unchecked: mapField calls here only while MAP is on.
int OutputTrace::writeMapField(const OutputFieldDef* field, const FieldInstance* instance) {
  MapDebugWriter* writer = parseDebugger().mapWriter();
  writer->setField(field, instance);
  return result(ParseDebugger::emitField(writer));
}

int OutputTrace::writeOutputField(const OutputFieldDef* field, const char* bytes, int length, int byteOffset) {
  // Also reached only with a writer present. The bytes are held by pointer and emitted before this
  // call returns.
  OutputDebugWriter* writer = parseDebugger().outputWriter();
  writer->setField(field, bytes, length, byteOffset);
  return result(ParseDebugger::emitField(writer));
}
