#include "testtool/core/ErrorReport.h"

namespace {

// The letter of the UTF-8 sequence at `at` and its length; length 0 when
// the bytes there are no well-formed letter.
std::pair<char32_t, size_t> utf8Letter(const std::string& text, size_t at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
  if (length == 0 || at + length > text.size()) return {0, 0};
  char32_t letter = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
    letter = letter << 6 | (byte(at + i) & 0x3F);
  }
  // The shortest form only, and never half of a surrogate pair.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (letter < kLeast[length] || letter > 0x10FFFF || (letter >= 0xD800 && letter <= 0xDFFF)) return {0, 0};
  return {letter, length};
}

}  // namespace

std::string ShownFileName(const std::string& name) {
  std::string shown;
  shown.reserve(name.size());
  for (size_t at = 0; at < name.size();) {
    auto [letter, length] =
        static_cast<unsigned char>(name[at]) < 0x80 ? std::pair<char32_t, size_t>{0, 0} : utf8Letter(name, at);
    if (length == 0) {
      shown += name[at++];
      continue;
    }
    shown += letter < 0x100 ? static_cast<char>(letter) : '?';
    at += length;
  }
  return shown;
}
