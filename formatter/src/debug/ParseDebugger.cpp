/*
 * Switches the trace categories on and off by making and deleting their writers, and emits events
 * on them. The emit functions adjust the writer's depth and field counter around each write, which
 * is what indents and numbers the listing.
 */
#include "formatter/src/debug/ParseDebugger.h"

#include <new>
#include <ostream>

#include "formatter/src/base/FormatterErrorManager.h"

namespace {

// Makes the slot's writer when the category is asked for and off: 1, or 0
// when it cannot be made.
template <typename Writer, typename Target>
int fillSlot(std::unique_ptr<Writer>& slot, int asked, int verboseLevel, Target target) {
  // A slot already filled counts as success and keeps its writer, verbose level and target.
  if (!asked || slot != nullptr) return 1;
  // The nothrow form turns failed memory into a null slot and a 0 answer instead of an exception.
  slot.reset(new (std::nothrow) Writer(verboseLevel, target));
  return slot != nullptr;
}

}  // namespace

constinit ParseDebugger processParseDebugger;

ParseDebugger::~ParseDebugger() = default;

int ParseDebugger::debugOn(int categories, int verboseLevel, std::ostream& stream) {
  // Checked before any slot is touched, so a bad stream leaves the categories as they were.
  if (!stream.good()) {
    FormatterErrorManager::raise(kFmtBadStream);
    return 0;
  }
  return makeWriters(categories, verboseLevel, &stream);
}

int ParseDebugger::debugOn(int categories, int verboseLevel, DebugEventSink* sink) {
  return makeWriters(categories, verboseLevel, sink);
}

template <typename Target>
int ParseDebugger::makeWriters(int categories, int verboseLevel, Target target) {
  // Categories 5, for example, fills parse_ and output_ and passes over map_, whose masked bit is
  // 0.
  if (fillSlot(parse_, categories & DebugWriter::kParse, verboseLevel, target) &&
      fillSlot(map_, categories & DebugWriter::kMap, verboseLevel, target) &&
      fillSlot(output_, categories & DebugWriter::kOutput, verboseLevel, target)) {
    return 1;
  }
  FormatterErrorManager::raise(kFmtDebugWriterNotStored);
  return 0;
}

// Writer pointers obtained earlier dangle after this.
void ParseDebugger::debugOff() {
  parse_.reset();
  map_.reset();
  output_.reset();
}

int ParseDebugger::emitFormat(DebugWriter* writer) {
  if (writer == nullptr) return 1;
  writer->setDepth(0);
  writer->setFieldCounter(0);
  const int result = writer->writeFormat();
  writer->setDepth(1);
  return result;
}

int ParseDebugger::emitComponent(DebugWriter* writer) {
  if (writer == nullptr) return 1;
  // Only a component of kind 1 (flat) numbers its fields from 1 again; other kinds leave the
  // counter running.
  if (writer->componentKindId() == 1) writer->setFieldCounter(0);
  const int result = writer->writeComponent();
  writer->setDepth(writer->depth() + 1);
  return result;
}

int ParseDebugger::emitField(DebugWriter* writer) {
  if (writer == nullptr) return 1;
  writer->setFieldCounter(writer->fieldCounter() + 1);
  const int result = writer->writeField();
  // The level opens even after a failed write, so one closeEntry per opened level keeps the depth
  // balanced.
  writer->setDepth(writer->depth() + writer->fieldLevels());
  return result;
}

int ParseDebugger::emitCollection(DebugWriter* writer) {
  if (writer == nullptr) return 1;
  const int result = writer->writeCollection();
  writer->setDepth(writer->depth() + 1);
  return result;
}

int ParseDebugger::emitControl(DebugWriter* writer) { return writer != nullptr ? writer->writeControl() : 1; }

void ParseDebugger::closeEntry(DebugWriter* writer) {
  if (writer != nullptr) writer->setDepth(writer->depth() - 1);
}

int ParseDebugger::writeParsedField(const FieldInstance& field) {
  if (parse_ == nullptr) return 1;
  parse_->setField(&field);
  const int result = emitField(parse_.get());
  // The field belongs to the caller, so the writer must not keep pointing at it after the call.
  parse_->setField(nullptr);
  return result;
}
