#ifndef ZQ_TOOLS_DATETIME_ZQSTREAMTEXT_H_
#define ZQ_TOOLS_DATETIME_ZQSTREAMTEXT_H_

#include <iosfwd>
#include <sstream>
#include <string>

#include "tools/misc/ZQString.h"

// The bridge between the stream forms of the date/time values and ZQString:
// every string form of a value is its stream form run over an in-memory
// stream.
class ZQStreamText {
 public:
  // Runs `print` (std::ostream& -> bool) on a fresh stream; when it succeeds
  // the stream's text is assigned to `out`, else `out` is untouched.
  template <typename Print>
  static bool printTo(ZQString& out, Print print) {
    std::ostringstream os;
    if (!print(os)) return false;
    out = os.str().c_str();
    return true;
  }

  // Runs `read` (std::istream& -> bool) on a stream over the text; characters
  // after those it consumes are ignored.
  template <typename Read>
  static bool readFrom(const ZQString& text, Read read) {
    std::istringstream is(textOf(text));
    return read(is);
  }

  // The text of `text`; empty for a string without buffer.
  static std::string textOf(const ZQString& text);
  // Writes `value` with a leading "0" when it is below 10.
  static void printTwoDigits(std::ostream& os, int value);
  // Neither failed nor bad.
  static bool isSound(const std::ios& stream);
  // Reads one separator character, skipping white space before it.
  static bool skipSeparator(std::istream& is);
};

#endif  // ZQ_TOOLS_DATETIME_ZQSTREAMTEXT_H_
