#include "tools/misc/Utf8Cut.h"

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The bytes of the letter a lead byte begins: 1 for any byte that begins
// no letter of several bytes.
size_t letterLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

}  // namespace

size_t Utf8CutLength(std::string_view text, size_t most) {
  if (text.size() <= most) return text.size();
  auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
  // A letter is at most four bytes: its lead lies at most three before the
  // first byte left out.
  size_t lead = most;
  while (lead > 0 && most - lead < 3 && isContinuation(byte(lead))) --lead;
  return lead < most && lead + letterLength(byte(lead)) > most ? lead : most;
}
