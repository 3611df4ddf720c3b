/*
 * Gives every unit its shared text forms: the string methods go through the stream methods by way
 * of ZQStreamText, so overriding print or readFixed changes the string form too.
 */
#include "tools/datetime/ZQTimeUnit.h"

#include <istream>
#include <ostream>

#include "tools/datetime/ZQStreamText.h"
#include "tools/datetime/ZQTimeCvtrAbs.h"
#include "tools/misc/ZQADR.h"
#include "tools/misc/ZQString.h"

bool ZQTimeUnit::asString(ZQString& out) const {
  return ZQStreamText::printTo(out, [this](std::ostream& os) { return print(os); });
}

bool ZQTimeUnit::fromString(const ZQString& text) {
  return ZQStreamText::readFrom(text, [this](std::istream& is) { return readFixed(is); });
}

bool ZQTimeUnit::fromFreeString(const ZQString& text) {
  return ZQStreamText::readFrom(text, [this](std::istream& is) { return readFree(is); });
}

bool ZQTimeUnit::print(std::ostream& os) const {
  os << myValue;
  return ZQStreamText::isSound(os);
}

bool ZQTimeUnit::readFree(std::istream& is) { return ZQTimeCvtrAbs::getInt(is, myValue); }

bool ZQTimeUnit::transfer(ZQADR& adr) { return adr.transferInt(&myValue) == 1; }

bool ZQTimeUnit::readDigits(std::istream& is, int digits, int low, int high) {
  // Cleared first, so a short text or a non-digit leaves 0 rather than the old value. A number
  // outside [low, high] is stored all the same, though the result is false.
  myValue = 0;
  int value = 0;
  for (int k = 0; k < digits; ++k) {
    char c;
    if (!is.get(c)) return false;
    if (c < '0' || c > '9') {
      is.setstate(std::ios::failbit);  // the character stays consumed
      return false;
    }
    value = value * 10 + (c - '0');
  }
  myValue = value;
  return value >= low && value <= high;
}

int ZQTimeUnit::difference(const ZQTimeUnit& other) const {
  // Widened before subtracting, since 2147483647 - (-1) does not fit an int.
  return ZQTimeCvtrAbs::clampToInt(static_cast<long long>(myValue) - other.myValue);
}
