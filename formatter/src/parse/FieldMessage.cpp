/*
 * Keeps the field instances of one flat message and works out where that message lies in the
 * input. beginParse records the start and turns messageLength's answer into an Extent, which
 * bounds the field extraction and carries the terminator's length on to passTerminator.
 * finishParse then settles start_ and length_, so it has to come after beginParse. The parsing
 * steps return 1 for success and 0 for failure, with the reason in errorCode_ where the step
 * itself fails. Outside parsing, the fields can be looked up by position or id, filled in as
 * absent, or dumped.
 */
#include "formatter/src/parse/FieldMessage.h"

#include <algorithm>
#include <cstdio>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/base/FormatterErrorMessages.h"
#include "formatter/src/debug/ParseDebugger.h"
#include "formatter/src/model/FlatInputFormat.h"
#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/parse/FieldCursor.h"
#include "formatter/src/parse/FieldInstance.h"
#include "schema/ids/TerminatorIds.h"

FieldMessage::FieldMessage(FlatInputFormat* format, FieldInstance* room) : InputMessage(format) {
  // A negative count is raised to 0 first, since cast to size_t it would ask for an enormous
  // number of fields.
  const auto fields = static_cast<std::size_t>(std::max(definitionCount(), 0));
  if (room != nullptr) {
    fields_.useRoom(room, fields);
  } else {
    fields_.reserve(fields);
  }
}

void FieldMessage::clearForReuse() {
  InputMessage::clearForReuse();
  // The texts made for the last message go with it.
  for (FieldInstance& instance : fields_) instance.dropTexts();
  fields_.retireAll();
}

FieldInstance* FieldMessage::field(int i) const {
  if (i < 0 || i >= fieldCount()) return nullptr;
  return const_cast<FieldInstance*>(&fields_[static_cast<std::size_t>(i)]);
}

int FieldMessage::extractUnkept(const InputFieldDef* definition, const char* messageStart, const char*& position,
                                const Extent& extent, int& failedCode) {
  // The instance lives only for this call, so the field is read and position can move on without
  // fields_ gaining an entry.
  FieldInstance instance(definition);
  return extracted(instance, messageStart, position, extent, failedCode);
}

void FieldMessage::appendAbsent(const InputFieldDef* definition) {
  // Never adds past the capacity set up at construction; a field beyond it is silently left out.
  if (fields_.count() >= fields_.capacity()) return;
  fields_.add(definition).clearValue();
}

// ---- Where the message ends ----------------------------------------------

namespace {

// The distance from start to the first place at or after `from` where the
// terminator stands; 0 when it stands nowhere before the end.
int lengthToTerminator(const char* start, const char* from, const char* end, const FlatFormatAttributes& attributes,
                       SearchCount* searches, int& terminatorLength) {
  const int kind = attributes.termId;
  const int held = attributes.heldLiteralLength();
  // skipToTerminator moves p to the next candidate and matchTerminator confirms it. After a
  // candidate that fails, the search resumes one byte further on.
  for (const char* p = from; InputMessage::skipToTerminator(p, end, kind, attributes.literal); ++p) {
    int consumed = 0;
    if (InputMessage::matchTerminator(p, end, kind, attributes.literal, held, consumed)) {
      countSearch(searches, from, p);
      terminatorLength = consumed;
      // Measured from start even when the search began later: with a minimum of 10 and the
      // terminator at offset 14, the result is 14, not 4.
      return static_cast<int>(p - start);
    }
  }
  countSearch(searches, from, end);
  return 0;
}

}  // namespace

int FieldMessage::messageLength(const char* start, const char* end, int& terminatorLength) const {
  terminatorLength = 0;
  if (start == end) return 0;
  const FlatFormatAttributes& attributes = *flatFormat().flatAttributes();
  const int minimum = attributes.messageLength > 0 ? attributes.messageLength : 0;
  switch (attributes.termId) {
    case kTermNone:
      return static_cast<int>(end - start);
    case kTermFixedLength:
      // Returned without a look at how many bytes there are; beginParse makes that check.
      return attributes.messageLength;
    case kTermDelimiter:
    case kTermWhiteSpace:
      return lengthToTerminator(start, start, end, attributes, searches_, terminatorLength);
    case kTermMinLengthDelimiter:
    case kTermMinLengthWhiteSpace:
      // Keeps start + minimum inside the input. With a minimum of 10 and 10 bytes left, no byte
      // remains for a terminator, so the answer is 0.
      if (end - start <= minimum) return 0;
      return lengthToTerminator(start, start + minimum, end, attributes, searches_, terminatorLength);
    default:
      return 0;
  }
}

int FieldMessage::beginParse(const char* position, const char* end, Extent& extent) {
  start_ = position;
  const int length = messageLength(position, end, extent.terminatorLength);
  // A fixed message length may reach beyond the bytes there are; no field
  // may be looked for there.
  if (length < 0 || length > end - position) {
    // Reached, for example, when the fixed length is 80 and only 50 bytes remain. extent.end is
    // not set on this path, so the extent must not be used after a 0.
    FormatterErrorManager::clearCurrent();
    errorCode_ = -2;
    FormatterErrorManager::raise(kFmtMessageLengthTooLarge, length);
    return 0;
  }
  extent.end = position + length;
  extent.trace = parseDebugger().parsedFieldWriter();
  extent.searches = searches_;
  return 1;
}

int FieldMessage::passTerminator(const char*& position, const char* end, const Extent& extent) {
  const int t = extent.terminatorLength;
  // No terminator was measured, as with a fixed length or a message that runs to the end of the
  // input, so there is nothing to pass.
  if (t <= 0) return 1;
  const FlatFormatAttributes& attributes = *flatFormat().flatAttributes();
  int consumed = 0;
  const int kind = attributes.termId;
  // A white-space terminator is any run of white space as long as the one
  // that ended the message.
  if (InputMessage::matchTerminator(position, end, kind, attributes.literal, t, consumed) && consumed >= t) {
    // Moves by the length measured earlier, not by consumed, which may be larger.
    position += t;
    return 1;
  }
  FormatterErrorManager::clearCurrent();
  if (kind == 3 || kind == 5) {
    errorCode_ = -5;
    FormatterErrorManager::raise(kFmtWhiteSpaceNotFound, format_->name());
  } else {
    errorCode_ = -4;
    FormatterErrorManager::raise(kFmtDelimiterNotFound, ErrorBytes(attributes.literal, t), format_->name());
  }
  return 0;
}

int FieldMessage::checkProgress(const char* position) {
  const int code = format_->checkProgress(position);
  if (code == 0) return 1;
  errorCode_ = code;
  return 0;
}

int FieldMessage::finishParse(int parsed, const char* position) {
  if (parsed) {
    // Counts everything up to position, so the terminator is included if passTerminator has
    // already moved past it.
    length_ = static_cast<int>(position - start_);
  } else {
    // A failed parse leaves no start or length behind that could be taken for a message.
    start_ = nullptr;
    length_ = 0;
  }
  return parsed;
}

// ---- The message's share of the input-message interface ------------------

void FieldMessage::addToTree(FieldCursor& cursor) { cursor.addGroup(format_->name(), repeatInstance_, fields_.live()); }

const InputFieldDef* FieldMessage::firstFieldDefinition() const {
  return fields_.empty() ? nullptr : fields_[0].definition();
}

void FieldMessage::dump(int indent, int hasIndex, int index) {
  dumpIndent(indent);
  dumpTitle(title(), hasIndex, index);
  dumpIndent(indent);
  std::fprintf(stderr, "Name: %s\n", format_->name());
  for (int i = 0; i < fieldCount(); ++i) field(i)->dump(indent + 1, "Field", 1, i);
}

// Searches in field order, so when several fields share an id the first one is returned; null when
// none has it.
FieldInstance* FieldMessage::findField(int fieldId) const {
  for (int i = 0; i < fieldCount(); ++i) {
    const InputFieldDef* definition = field(i)->definition();
    if (definition != nullptr && definition->fieldId == fieldId) return field(i);
  }
  return nullptr;
}

int FieldMessage::buildAbsent() {
  // Appends in definition order behind any fields already there, and returns 1 even if
  // appendAbsent ran out of room.
  for (int i = 0; i < definitionCount(); ++i) appendAbsent(definition(i));
  return 1;
}

int FieldMessage::fieldValueAsInteger(int index) const {
  FieldInstance* instance = field(index);
  const char* text = instance != nullptr ? instance->getAsciiValue() : nullptr;
  // A missing field or one without text reads as 0, which the caller cannot tell from a real zero.
  return text != nullptr ? readDecimalInteger(text) : 0;
}
