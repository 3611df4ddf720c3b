// ZQTagValue: one option of an OptionSet, a tag and its value.
#ifndef ZQ_TOOLS_MISC_ZQTAGVALUE_H_
#define ZQ_TOOLS_MISC_ZQTAGVALUE_H_

#include <iosfwd>

#include "tools/misc/ZQString.h"

class ZQADR;

class ZQTagValue {
 public:
  // Empty tag and value.
  ZQTagValue();
  ZQTagValue(const char* tag, const char* value);
  ZQTagValue(const ZQString& tag, const ZQString& value);
  virtual ~ZQTagValue();

  // Stream form: "[" tag "," value "]", each text in its ZQString stream
  // form. Returns 1.
  virtual int write(std::ostream& out) const;
  // Reads the stream form; 1, or 0 with the stream's fail state set.
  virtual int read(std::istream& in);
  // write() to standard output and a line end.
  virtual void print() const;
  // The tag's / value's compare with text: 0 when equal.
  virtual int compareTag(const char* text) const;
  virtual int compareValue(const char* text) const;
  // Moves the tag, then the value, through the buffer; 1 when both do.
  virtual int transfer(ZQADR& adr);

  // Read and assigned directly by the option set and its users.
  ZQString tag;
  ZQString value;
};

#endif  // ZQ_TOOLS_MISC_ZQTAGVALUE_H_
