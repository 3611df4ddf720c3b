// Option sets from outside: the one-string text form stored in queue
// messages, the stream form, and pairs set one by one. A text form that is
// read is written back and read again to the same set; a pair that was set
// is found with its value; the set moves through a serialisation buffer
// unchanged.
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "fuzz/FuzzInput.h"
#include "tools/misc/OptionSet.h"
#include "tools/misc/ZQADR.h"

namespace {

std::string textOf(OptionSet& set) {
  const char* text = set.toText();
  return text != nullptr ? text : "";
}

std::string streamOf(const OptionSet& set) {
  std::ostringstream out;
  set.write(out);
  return out.str();
}

void check(bool condition) {
  if (!condition) abort();
}

// The set written to a buffer and read back into a new set is the same set.
void checkTransfer(OptionSet& set) {
  ZQADR adr;
  adr.setDirection(ZQADR::kWriting);
  check(set.transferBody(adr) == 1);
  adr.setDirection(ZQADR::kReading);
  adr.rewind();
  OptionSet back;
  check(back.transferBody(adr) == 1);
  check(textOf(back) == textOf(set));
}

// The text form read, written and read again gives the same pairs.
void checkText(const std::string& text) {
  OptionSet set;
  if (set.fromText(text.c_str()) != 1) return;
  const std::string written = textOf(set);
  OptionSet again;
  check(again.fromText(written.c_str()) == 1 || written.empty());
  check(again.count() == set.count());
  check(textOf(again) == written);
  checkTransfer(set);
}

// The stream form quotes a text only when it holds white space, so texts
// with separators in them do not read back as they were: reading and
// writing must only stay within their bytes.
void checkStream(const std::string& text) {
  OptionSet set;
  std::istringstream in(text);
  if (!set.read(in)) return;
  streamOf(set);
  checkTransfer(set);
}

// Pairs set from the input: each that is accepted is found with its value
// and survives the text form; refused ones change nothing.
void checkSetOpt(FuzzInput& input) {
  OptionSet set;
  while (!input.empty()) {
    // Tags and values arrive as C strings: they end at a NUL.
    const std::string tag = input.text(6).c_str();
    const std::string value = input.text(6).c_str();
    const int before = set.count();
    const int result = set.setOpt(tag.c_str(), value.c_str());
    if (result == 1) {
      const char* found = set.getOpt(tag.c_str());
      check(found != nullptr && value == found);
    } else {
      check(result == 0 && set.count() == before);
    }
    if (input.below(4) == 0) set.removeOpt(tag.c_str());
  }
  const std::string text = textOf(set);
  OptionSet back;
  check(text.empty() || back.fromText(text.c_str()) == 1);
  check(back.count() == set.count());
  checkTransfer(set);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const int how = input.below(3);
  if (how == 2) {
    checkSetOpt(input);
    return 0;
  }
  // Texts end at their first NUL, as the C strings they arrive as do.
  std::string text = input.rest();
  text.resize(std::strlen(text.c_str()));
  if (how == 0) {
    checkText(text);
  } else {
    checkStream(text);
  }
  return 0;
}
