#include "testtool/core/MessageBuffer.h"

#include <array>
#include <optional>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendHexEscape(std::string& out, unsigned char byte) {
  out += '\\';
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

// Plain characters of the ASCII rendering: printable ASCII only. Carriage
// return and line feed have names of their own; every other byte escapes.
std::optional<char> asciiPlain(unsigned char byte) {
  if (byte >= 0x20 && byte <= 0x7E) return static_cast<char>(byte);
  return std::nullopt;
}

const char* asciiEscapeName(unsigned char byte) {
  if (byte == 0x0A) return "\\LF";
  if (byte == 0x0D) return "\\CR";
  return nullptr;
}

// The EBCDIC bytes shown as plain characters: the code page 037 characters
// that exist in ISO 8859-1 and read unambiguously on a screen. Accented
// letters and the rest of the code page are escaped.
struct EbcdicRun {
  unsigned char first;
  const char* characters;  // ISO 8859-1, one per byte from `first` on
};

constexpr EbcdicRun kEbcdicRuns[] = {
    {0x40, " "},         {0x4A, "\xA2.<(+|&"}, {0x5A, "!$*);\xAC-/"}, {0x6A, "\xA6,%_>?"},  {0x79, "`:#@'=\""},
    {0x81, "abcdefghi"}, {0x91, "jklmnopqr"},  {0xA1, "~stuvwxyz"},   {0xC0, "{ABCDEFGHI"}, {0xD0, "}JKLMNOPQR"},
    {0xE0, "\\"},        {0xE2, "STUVWXYZ"},   {0xF0, "0123456789"},
};

const std::array<int, 256>& ebcdicTable() {
  static const std::array<int, 256> table = [] {
    std::array<int, 256> built;
    built.fill(-1);
    for (const EbcdicRun& run : kEbcdicRuns) {
      for (int i = 0; run.characters[i] != '\0'; ++i)
        built[run.first + i] = static_cast<unsigned char>(run.characters[i]);
    }
    return built;
  }();
  return table;
}

std::optional<char> ebcdicPlain(unsigned char byte) {
  int character = ebcdicTable()[byte];
  if (character < 0) return std::nullopt;
  return static_cast<char>(character);
}

// Escapes in brackets: a run of consecutive escaped bytes shares one pair,
// and a plain character closes it.
std::string renderEscaped(std::string_view bytes, std::optional<char> (*plain)(unsigned char),
                          const char* (*name)(unsigned char)) {
  std::string out;
  out.reserve(bytes.size() * 2);
  bool runOpen = false;
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    std::optional<char> character = plain(byte);
    if (character) {
      if (runOpen) out += ']';
      runOpen = false;
      out += *character;
      continue;
    }
    if (!runOpen) out += '[';
    runOpen = true;
    const char* escapeName = name != nullptr ? name(byte) : nullptr;
    if (escapeName != nullptr) {
      out += escapeName;
    } else {
      appendHexEscape(out, byte);
    }
  }
  if (runOpen) out += ']';
  return out;
}

}  // namespace

std::string RenderMessage(std::string_view bytes, int mode) {
  switch (mode) {
    case kDisplayRaw:
      return std::string(bytes);
    case kDisplayAscii:
      return renderEscaped(bytes, asciiPlain, asciiEscapeName);
    case kDisplayEbcdic:
      return renderEscaped(bytes, ebcdicPlain, nullptr);
    default: {
      // Three characters a byte, written in place: a message of a megabyte
      // renders without growing its text a character at a time.
      std::string out(bytes.size() * 3, '\\');
      char* next = out.data();
      for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        next[1] = kHexDigits[byte >> 4];
        next[2] = kHexDigits[byte & 0x0F];
        next += 3;
      }
      return out;
    }
  }
}

const std::string& MessageBuffer::displayText(int mode) {
  display_ = RenderMessage(data_, mode);
  return display_;
}
