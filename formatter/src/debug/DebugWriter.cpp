/*
 * Turns the state set on a debug writer into trace output. Each write call passes its event to
 * deliver, which either calls the matching method of the application's sink or checks the stream,
 * prints the event and flushes. The format and component must be set before their event is
 * written, since printing and sink calls both read them from the writer. The base class prints
 * headers and components itself and leaves fields, collections and controls to virtual methods,
 * for which it offers helpers such as printData.
 */
#include "formatter/src/debug/DebugWriter.h"

#include <iomanip>
#include <ostream>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/debug/DebugEventSink.h"
#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/types/DataType.h"

namespace {

const char* titleOf(int category) {
  switch (category) {
    case DebugWriter::kParse:
      return "PARSE DEBUG";
    case DebugWriter::kMap:
      return "MAP DEBUG";
    default:
      return "OUTPUT DEBUG";
  }
}

const char* yesNo(int flag) { return flag ? "Yes" : "No"; }

// A count of 0 or less prints "0x0", so an empty value still shows as a number.
void printHex(std::ostream& out, const char* bytes, int count) {
  out << "0x";
  if (count <= 0) {
    out << '0';
    return;
  }
  dumpHexBytes(out, bytes, count);
}

// Writes by count, as the value may hold zero bytes or lack a terminator.
void printText(std::ostream& out, const char* bytes, int count) {
  if (bytes != nullptr && count > 0) out.write(bytes, count);
}

}  // namespace

// The constructor fixes the target for the writer's life, and the pointer of the other target
// stays null. deliver therefore tests target_ and not the pointers.
DebugWriter::DebugWriter(int category, int verboseLevel, std::ostream* stream)
    : category_(category), verboseLevel_(verboseLevel), target_(kStream), stream_(stream) {}

DebugWriter::DebugWriter(int category, int verboseLevel, DebugEventSink* sink)
    : category_(category), verboseLevel_(verboseLevel), target_(kCallerObject), sink_(sink) {}

DebugWriter::~DebugWriter() = default;

int DebugWriter::writeFormat() { return deliver(kFormatEvent); }
int DebugWriter::writeComponent() { return deliver(kComponentEvent); }
int DebugWriter::writeField() { return deliver(kFieldEvent); }
int DebugWriter::writeCollection() { return deliver(kCollectionEvent); }
int DebugWriter::writeControl() { return deliver(kControlEvent); }

// Goes through the virtual kindText, so a derived writer that overrides it changes the header and
// component lines as well.
const char* DebugWriter::formatKind() const { return kindText(formatKind_); }
const char* DebugWriter::componentKind() const { return kindText(componentKind_); }

void DebugWriter::setFormat(const char* name, int kind, int order) {
  // Assigning a null pointer to a std::string is undefined, so a missing name becomes empty. The
  // name is copied, and the caller's buffer may go away afterwards.
  formatName_ = name != nullptr ? name : "";
  formatKind_ = kind;
  formatOrder_ = order;
}

void DebugWriter::setComponent(const char* name, int kind, int order, int optional, int repeating) {
  componentName_ = name != nullptr ? name : "";
  componentKind_ = kind;
  componentOrder_ = order;
  componentOptional_ = optional;
  componentRepeating_ = repeating;
}

// Output formats: flat and literal formats have no order.
const char* DebugWriter::kindText(int kind) const {
  switch (kind) {
    case 1:
      return "Flat";
    case 2:
      return "Compound";
    case 3:
      return "Literal";
    default:
      return "";
  }
}

// The kind decides first: kinds 1 and 3 give "(N/A)" whatever the order is. Kind 2 with order 3
// gives "Alternative", and with an order other than 1 or 3 an empty text.
const char* DebugWriter::orderText(int kind, int order) const {
  if (kind == 1 || kind == 3) return "(N/A)";
  if (kind != 2) return "";
  switch (order) {
    case 1:
      return "Ordinal";
    case 3:
      return "Alternative";
    default:
      return "";
  }
}

// A sink's answer is returned unchanged and no stream is involved. For a stream the state is
// tested before anything is printed, so a bad one gets no partial entry; a null stream counts as
// bad.
int DebugWriter::deliver(Event event) {
  if (target_ == kCallerObject) return notify(event);
  if (stream_ == nullptr || !stream_->good()) {
    FormatterErrorManager::raise(kFmtBadStream);
    return 0;
  }
  print(event, *stream_);
  stream_->flush();
  return 1;
}

// The sink gets the writer itself and reads the event's details through its accessors, so they
// must be set before the write call.
int DebugWriter::notify(Event event) {
  switch (event) {
    case kFormatEvent:
      return sink_->onFormat(*this);
    case kComponentEvent:
      return sink_->onComponent(*this);
    case kFieldEvent:
      return sink_->onField(*this);
    case kCollectionEvent:
      return sink_->onCollection(*this);
    case kControlEvent:
      return sink_->onControl(*this);
  }
  return 0;
}

void DebugWriter::print(Event event, std::ostream& out) {
  switch (event) {
    case kFormatEvent:
      return printHeader(out);
    case kComponentEvent:
      return printComponent(out);
    case kFieldEvent:
      return printField(out);
    case kCollectionEvent:
      return printCollection(out);
    case kControlEvent:
      return printControl(out);
  }
}

void DebugWriter::printHeader(std::ostream& out) const {
  // The fill character stays on a stream until it is changed; blank is also what the padded field
  // counter needs.
  out.fill(' ');
  out << "---------------\n" << titleOf(category_) << "\n---------------\n";
  out << "Format Name='" << formatName_ << "'\n";
  out << "Properties: Type=" << formatKind() << ", Order=" << formatOrder() << '\n';
}

void DebugWriter::printComponent(std::ostream& out) const {
  out << '\n';
  indent(out);
  out << "Component Format Name='" << componentName_ << "'\n";
  indent(out);
  out << "Properties: Type=" << componentKind() << ", Order=" << componentOrder()
      << ", Optional=" << yesNo(componentOptional_) << ", Repeating=" << yesNo(componentRepeating_) << '\n';
}

// A depth of 2 gives eight blanks.
void DebugWriter::indent(std::ostream& out) const {
  for (int i = 0; i < depth_; ++i) out << "    ";
}

void DebugWriter::openEntry(std::ostream& out) const {
  indent(out);
  out << "-------\n";
  indent(out);
}

// Three places are a minimum: 7 prints as "[   7 ] " when the fill is blank, and 1000 prints in
// full.
void DebugWriter::printCounter(std::ostream& out) const { out << "[ " << std::setw(3) << fieldCounter_ << " ] "; }

void DebugWriter::printData(std::ostream& out, const DataItem& item) {
  out << "Data_Type=";
  if (item.typeText != nullptr) out << item.typeText << ", ";
  int shownAs = item.typeId;
  // A date/time type says nothing about how its bytes are stored, so the base type decides: an
  // ASCII base prints as text, any other base as hexadecimal followed by the text.
  if (item.typeId >= kDefaultDateTime && item.typeId <= kCustomDateTime) {
    shownAs = (item.baseTypeId == kAsciiString || item.baseTypeId == kAsciiNumeric) ? kAsciiString : kNotApplicable;
  }
  out << "Data='";
  switch (shownAs) {
    // Here the bytes may or may not be readable, so both forms are shown. The hexadecimal part
    // stops at hexLength, while the text part runs over the full length.
    case kNotApplicable:
      printHex(out, item.bytes, item.hexLength);
      out << "' ( '";
      printText(out, item.bytes, item.length);
      out << "' ), ";
      break;
    case kAsciiString:
    case kAsciiNumeric:
    case kDecimalInternational:
    case kDecimalUS:
      printText(out, item.bytes, item.length);
      out << "', ";
      break;
    default:
      printHex(out, item.bytes, item.hexLength);
      out << "', ";
      break;
  }
  // Gives the full length of the value, even when fewer bytes were shown in hexadecimal.
  out << "Data_Length=" << item.length << "', ";
}

// Collects a parsed field's data for printData and adds its offset. For a value of 10 bytes, a
// hexLength of 4 shows 4 bytes in hexadecimal, while 0 or 20 shows all 10. A field without a
// definition gets type id -1 and base type 0.
void DebugWriter::printInstanceData(std::ostream& out, const FieldInstance& field, int hexLength) {
  const InputFieldDef* definition = field.definition();
  const int typeId = definition != nullptr ? definition->dataTypeId : -1;
  const int length = field.valueLength();
  // The hexadecimal form never reaches past the value, whatever length the
  // caller asks for.
  const int shown = hexLength > 0 && hexLength < length ? hexLength : length;
  // The initialisers follow the member order of DataItem; length and hexLength are both int, so
  // swapping them would still compile. A null type text makes printData leave the type name out.
  DataItem item = {typeId,
                   isValidDataTypeId(typeId) ? dataTypeDisplayName(typeId) : nullptr,
                   definition != nullptr ? definition->baseDataId : 0,
                   field.value(),
                   length,
                   shown};
  printData(out, item);
  out << "Byte Offset=" << field.valueOffset();
}
