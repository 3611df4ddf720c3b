#include "tools/misc/ZQTagValue.h"

#include <cctype>
#include <iostream>

#include "tools/misc/ZQADR.h"

ZQTagValue::ZQTagValue() : tag(""), value("") {}

ZQTagValue::ZQTagValue(const char* tag, const char* value) : tag(tag), value(value) {}

ZQTagValue::ZQTagValue(const ZQString& tag, const ZQString& value) : tag(tag), value(value) {}

ZQTagValue::~ZQTagValue() = default;

int ZQTagValue::write(std::ostream& out) const {
  out << '[';
  tag.write(out);
  out << ',';
  value.write(out);
  out << ']';
  return 1;
}

// Reads one text of the stream form. A quoted text reads as a ZQString
// does; a bare one ends at white space or at the ',' or ']' that follows
// it, so that the form write() gives for bare texts reads back.
static bool readText(std::istream& in, ZQString& text) {
  in >> std::ws;
  if (in.peek() == '"') return text.read(in) == 1;
  text.clear();
  for (int c = in.peek(); c != EOF && c != ',' && c != ']' && !std::isspace(c); c = in.peek()) {
    if (text.length() >= ZQString::maxReadLength()) break;
    text += static_cast<char>(in.get());
  }
  if (text.length() == 0) in.setstate(std::ios::failbit);
  return !in.fail();
}

int ZQTagValue::read(std::istream& in) {
  bool ok = zqExpectChar(in, '[') && readText(in, tag) && zqExpectChar(in, ',') && readText(in, value) &&
            zqExpectChar(in, ']');
  return ok ? 1 : 0;
}

void ZQTagValue::print() const {
  write(std::cout);
  std::cout << std::endl;
}

int ZQTagValue::compareTag(const char* text) const { return tag.compare(text); }

int ZQTagValue::compareValue(const char* text) const { return value.compare(text); }

int ZQTagValue::transfer(ZQADR& adr) {
  int tagDone = tag.transfer(adr);
  int valueDone = value.transfer(adr);
  return tagDone && valueDone;
}
