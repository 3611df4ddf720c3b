#ifndef ZQ_TOOLS_DATETIME_ZQTEXTFORMS_H_
#define ZQ_TOOLS_DATETIME_ZQTEXTFORMS_H_

#include <iosfwd>

class ZQString;

// The two text forms of the date, the time and the date-time: a compact one
// for storage and a display one for people. A value supplies the stream
// forms; the string forms run them over in-memory streams.
class ZQTextForms {
 public:
  virtual ~ZQTextForms() = default;

  // The form into `out`; false, `out` untouched, when printing failed.
  virtual bool asCompactString(ZQString& out) const;
  virtual bool asDisplayString(ZQString& out) const;
  // The form read from the start of `text`; the rest of it is ignored.
  virtual bool fromCompactString(const ZQString& text);
  virtual bool fromDisplayString(const ZQString& text);
  // True when the stream is neither failed nor bad afterwards.
  virtual bool printCompact(std::ostream& os) const = 0;
  virtual bool printDisplay(std::ostream& os) const = 0;
  virtual bool readCompact(std::istream& is) = 0;
  virtual bool readDisplay(std::istream& is) = 0;

 protected:
  ZQTextForms() = default;
  ZQTextForms(const ZQTextForms&) = default;
  ZQTextForms& operator=(const ZQTextForms&) = default;
};

#endif  // ZQ_TOOLS_DATETIME_ZQTEXTFORMS_H_
