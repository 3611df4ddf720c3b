// How the tool's text fields take the characters a user gives them. What a
// field holds becomes bytes the tool sends (a message, a queue, group or
// type name, a log-on field), one byte per character of ISO 8859-1, and a
// character outside it has no byte. Pasted or dropped, each such character
// goes in as '?'; typed or composed by an input method, it is not taken.
// Either way the field says so where its caret is, with how many and why,
// so that the bytes never change unseen. The message field and the
// one-line boxes take their text through this alike.
#ifndef ZQ_TESTTOOL_GUI_LATIN1ENTRY_H_
#define ZQ_TESTTOOL_GUI_LATIN1ENTRY_H_

#include <QString>
#include <QStringView>
#include <functional>
#include <string>

class QInputMethodEvent;
class QKeyEvent;

// What a field says of `count` characters outside ISO 8859-1: typed, they
// were not taken; pasted or dropped, each was put in as '?'.
std::string NotLatin1(int count, bool typed);

// Appends the bytes the characters of `shown` stand for, one each, where
// `nulShown`, unless 0, stands for a NUL byte. A character outside ISO
// 8859-1 (a pair of surrogates is one) becomes '?'; returns how many did.
int AppendLatin1(std::string& bytes, QStringView shown, char16_t nulShown = 0);

class Latin1Entry {
 public:
  // `say` shows a text where the field's caret is.
  explicit Latin1Entry(std::function<void(const QString&)> say) : say_(std::move(say)) {}

  // Says, when `count` is not 0, that so many characters were not taken
  // (typed) or put in as '?' (pasted or dropped).
  void tell(int count, bool typed) const;
  // Whether a key is refused for typing characters outside ISO 8859-1;
  // a refused key is said.
  bool refuses(const QKeyEvent* event) const;
  // Hands an input method's event to `take` without the characters of its
  // committed text that have no byte, and says how many it left out.
  void compose(QInputMethodEvent* event, const std::function<void(QInputMethodEvent*)>& take) const;

 private:
  std::function<void(const QString&)> say_;
};

#endif  // ZQ_TESTTOOL_GUI_LATIN1ENTRY_H_
