// StringValue: a text value compared either ignoring letter case or byte by
// byte; also the key of the name lists.
//
// A value that ignores case also keeps its text with every letter folded to
// upper case, made once when the text is set, so that comparing two such
// values (an argument with a field value, many times per message) compares
// bytes instead of folding each differing pair again.
#ifndef ZQ_RULES_INCLUDE_STRINGVALUE_H_
#define ZQ_RULES_INCLUDE_STRINGVALUE_H_

#include <cstdint>
#include <string>

#include "rules/include/ValueBase.h"

class StringValue : public ValueBase {
 public:
  StringValue() = default;
  StringValue(const char* text, int ignoreCase, int trim) { set(text, ignoreCase, trim); }
  StringValue(const StringValue& other) = default;

  // Stores a copy of the text (null stores the empty text), with its
  // trailing white space cut when trim is set. Returns 1.
  int set(const char* text, int ignoreCase, int trim);

  const char* text() const { return text_.c_str(); }
  int ignoreCase() const { return ignoreCase_; }
  // What two values that both ignore case, or both do not, compare byte by
  // byte: the text folded to upper case while ignoring case, else the text.
  const std::string& orderText() const { return ignoreCase_ ? folded_ : text_; }
  // The first eight bytes of orderText, the first the most significant and
  // zeros past its end: two texts whose prefixes differ order as their
  // prefixes do; equal prefixes of a text shorter than eight bytes mean
  // equal texts.
  uint64_t orderPrefix() const { return orderPrefix_; }

  const char* asText() const override { return text_.c_str(); }
  int asInt() const override;
  double asDouble() const override;

  // -1 for a null text; otherwise ignoring case when this value does, else
  // byte by byte; this value's text first.
  int compare(const char* other) const;
  int compare(const StringValue& other) const {
    if (ignoreCase_ && other.ignoreCase_) return compareFolded(folded_, other.folded_);
    return compare(other.text());
  }

 private:
  // strCompareNoCase on two texts already folded to upper case: the same
  // answer, as the first pair of bytes that differs once folded decides both.
  static int compareFolded(const std::string& a, const std::string& b) {
    if (b.empty()) return a.empty() ? 0 : 1;
    if (a.empty()) return -1;
    const auto* p = reinterpret_cast<const unsigned char*>(a.c_str());
    const auto* q = reinterpret_cast<const unsigned char*>(b.c_str());
    while (*p == *q && *p != '\0') {
      ++p;
      ++q;
    }
    if (*p == '\0' && *q != '\0') return -1;
    return *p - *q;
  }

  std::string text_;
  std::string folded_;  // the text in upper case, kept only while ignoring case
  uint64_t orderPrefix_ = 0;
  int ignoreCase_ = 1;
};

#endif  // ZQ_RULES_INCLUDE_STRINGVALUE_H_
