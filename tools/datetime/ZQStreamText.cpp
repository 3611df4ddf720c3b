/*
 * Small helpers shared by the stream forms of the date and time values.
 */
#include "tools/datetime/ZQStreamText.h"

#include <istream>
#include <ostream>

std::string ZQStreamText::textOf(const ZQString& text) {
  const char* data = text.data();
  return data == nullptr ? std::string() : std::string(data, text.length());
}

void ZQStreamText::printTwoDigits(std::ostream& os, int value) {
  if (value < 10) os << '0';
  os << value;
}

// End of file alone does not count as failure, since reading the last digits of a text may reach
// its end.
bool ZQStreamText::isSound(const std::ios& stream) { return !stream.fail(); }

bool ZQStreamText::skipSeparator(std::istream& is) {
  char separator;
  return static_cast<bool>(is >> separator);
}
