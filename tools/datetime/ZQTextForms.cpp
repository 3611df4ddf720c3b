/*
 * Turns the stream forms into string forms: each function wraps a virtual print or read call in a
 * lambda, so the derived class's format is used, and ZQStreamText supplies the in-memory stream.
 */
#include "tools/datetime/ZQTextForms.h"

#include "tools/datetime/ZQStreamText.h"

bool ZQTextForms::asCompactString(ZQString& out) const {
  return ZQStreamText::printTo(out, [this](std::ostream& os) { return printCompact(os); });
}

bool ZQTextForms::asDisplayString(ZQString& out) const {
  return ZQStreamText::printTo(out, [this](std::ostream& os) { return printDisplay(os); });
}

bool ZQTextForms::fromCompactString(const ZQString& text) {
  return ZQStreamText::readFrom(text, [this](std::istream& is) { return readCompact(is); });
}

bool ZQTextForms::fromDisplayString(const ZQString& text) {
  return ZQStreamText::readFrom(text, [this](std::istream& is) { return readDisplay(is); });
}
