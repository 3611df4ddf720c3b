// Serialisation buffers from outside: the text form read into a buffer,
// then its items read back by every typed transfer into small targets.
// Reading never runs past an item or a target, and a buffer written back to
// text and read again holds the same items. The text form puts every item
// in double quotes as it is, a quoted text ends at a backslash, and texts
// are read up to a length: a buffer with an item that could not be read
// back is not written at all.
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzInput.h"
#include "tools/misc/ZQADR.h"
#include "tools/misc/ZQString.h"

namespace {

void check(bool condition) {
  if (!condition) abort();
}

std::string textOf(const ZQADR& adr) {
  ZQString text;
  if (!adr.toText(text)) return "";
  return text.data() != nullptr ? text.data() : "";
}

// Reads every item by the transfers the input chooses; at the end every
// transfer fails.
void readItems(ZQADR& adr, FuzzInput& choices) {
  adr.setDirection(ZQADR::kReading);
  adr.rewind();
  for (unsigned int i = 0; i < adr.count(); ++i) {
    int asInt = 0;
    unsigned int asUnsigned = 0;
    unsigned long asLong = 0;
    double asDouble = 0;
    char text[8];
    switch (choices.below(5)) {
      case 0:
        adr.transferInt(&asInt);
        break;
      case 1:
        adr.transferUnsigned(&asUnsigned);
        break;
      case 2:
        adr.transferUnsignedLong(&asLong);
        break;
      case 3:
        adr.transferDouble(&asDouble);
        break;
      default:
        adr.transferString(text, 1 + choices.below(sizeof text));
        break;
    }
  }
  int past = 0;
  check(adr.transferInt(&past) == 0);
  check(adr.index() <= adr.count());
}

bool readsBackAsWritten(const ZQADR& adr) {
  const char* item = adr.data() + ZQADR::kHeaderSize;
  for (unsigned int i = 0; i < adr.count(); ++i, item = adr.nextItem(item)) {
    if (std::strpbrk(item, "\"\\") != nullptr || std::strlen(item) >= ZQString::maxReadLength()) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const std::string choices = input.text(16);
  const std::string text = input.rest();
  ZQADR adr(static_cast<unsigned int>(input.below(64)));
  if (!adr.fromText(ZQString(text.c_str()))) return 0;
  const std::string written = textOf(adr);
  ZQADR again;
  check(written.empty() == (adr.count() == 0 || !readsBackAsWritten(adr)));
  if (!written.empty()) {
    check(again.fromText(ZQString(written.c_str())) == 1);
    check(again.count() == adr.count() && again.used() == adr.used());
    check(textOf(again) == written);
  }
  ZQADR copy(adr);
  check(copy.byteLength() == adr.byteLength());
  FuzzInput reads(reinterpret_cast<const uint8_t*>(choices.data()), choices.size());
  readItems(copy, reads);
  return 0;
}
