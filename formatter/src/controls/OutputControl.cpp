/*
 * Gives a control its id, name and loaded flag, with default answers that a concrete control can
 * override. The name enters the fixed buffer from a loader or through setName, and markLoaded then
 * trims it and sets the flag. The dump helpers go through dumpLabel, which returns the stream so
 * that a setting's value can be chained after its label.
 */
#include "formatter/src/controls/OutputControl.h"

#include <cstdio>
#include <cstring>
#include <ostream>

#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/types/DataType.h"

ZQFControlCollectionPart::ZQFControlCollectionPart() : ZQFControlCollectionPart(0) {}

ZQFControlCollectionPart::ZQFControlCollectionPart(int controlId) : controlId_(controlId), name_(), loaded_(0) {}

ZQFControlCollectionPart::~ZQFControlCollectionPart() = default;

void ZQFControlCollectionPart::dumpBytes(std::ostream& stream, int indent, const char* valueLabel, const char* hexLabel,
                                         const char* bytes, int length) {
  dumpLabel(stream, indent, valueLabel).write(bytes, length) << "\n";
  dumpHexBytes(dumpLabel(stream, indent, hexLabel), bytes, length);
  stream << "\n";
}

void ZQFControlCollectionPart::dump(std::ostream& stream, int indent) const {
  dumpLabel(stream, indent, "> ") << className() << "->" << name_ << "\n";
  dumpLabel(stream, indent, "Control ID: ") << controlId_ << "\n";
}

std::ostream& ZQFControlCollectionPart::dumpLabel(std::ostream& stream, int indent, const char* label) {
  // A negative indent counts as 0, because cast to size_t it would ask for a huge string.
  return stream << std::string(indent > 0 ? static_cast<size_t>(indent) : 0, ' ') << label;
}

int ZQFControlCollectionPart::apply(ControlValue&, ControlValue&) { return 100; }

const char* ZQFControlCollectionPart::className() const { return "ZQFControlCollectionPart"; }

int ZQFControlCollectionPart::producesData() const { return 0; }

std::string ZQFControlCollectionPart::loadFailureText() const {
  char text[kNameSize + 64];
  std::snprintf(text, sizeof(text), "%s Behavior, DB ID: %d", className(), controlId_);
  return text;
}

void ZQFControlCollectionPart::markLoaded() {
  // The terminator has to be in place before strlen, since a loader may fill all 512 bytes. A name
  // of blanks only ends up empty.
  name_[kNameSize - 1] = '\0';
  size_t end = std::strlen(name_);
  while (end > 0 && name_[end - 1] == ' ') --end;
  name_[end] = '\0';
  loaded_ = 1;
}

void ZQFControlCollectionPart::setName(const char* name) {
  std::snprintf(name_, sizeof(name_), "%s", name != nullptr ? name : "");
}

ControlOutputValue* ZQFControlCollectionPart::takeOutput(ControlValue& output) const {
  ControlOutputValue* value = output.asOutput();
  // The mark is only ever set here, so one left by an earlier control survives a control that
  // produces nothing.
  if (value != nullptr && producesData()) value->setHasData();
  return value;
}
