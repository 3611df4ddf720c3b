// LineBox: a one-line box whose text becomes bytes the tool sends (a queue,
// file, group or type name, a log-on field). It takes the characters it is
// given as the message field does (Latin1Entry): a typed or composed
// character outside ISO 8859-1 is not taken, and one that comes in any
// other way (a paste by key, by menu or by the middle button, a drop)
// becomes '?'; either way the box says so at its caret. Its text is
// therefore always the bytes it hands over. The '?' is put in by the box's
// validator, which every change passes, and a text the validator changes
// starts the box's Undo afresh.
//
// A box that holds a file's name (an input or output file, a server) takes
// it as the system names files instead: any character the locale's encoding
// has (UTF-8 here), handed over in that encoding, so that a folder named
// with letters outside ISO 8859-1 is reached. Only what no file's name can
// hold (a NUL, half of a surrogate pair) becomes '?', said at the caret.
#ifndef ZQ_TESTTOOL_GUI_LINEBOX_H_
#define ZQ_TESTTOOL_GUI_LINEBOX_H_

#include <QLineEdit>
#include <string>

#include "testtool/gui/Latin1Entry.h"

// What a box of a file's name says of `count` characters it put in as '?'.
std::string NotInFileName(int count);

class LineBox : public QLineEdit {
 public:
  explicit LineBox(QWidget* parent, const std::string& text = "");
  // The bytes the box holds: one per character, or a file's name in the
  // locale's encoding.
  std::string bytes() const;
  // Shows `bytes` as the box reads them, unless it shows them already.
  void showBytes(const std::string& bytes);
  // Whether the box holds a file's name; its text stays as it is.
  void setFileName(bool fileName);
  bool fileName() const;
  // Shows and takes letters in upper case; a letter whose upper case has no
  // byte (y with diaeresis, micro sign) stays as it is.
  void setUpperCase();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  class Validator;

  void say(const QString& text);

  Latin1Entry entry_;
  Validator* validator_;
};

#endif  // ZQ_TESTTOOL_GUI_LINEBOX_H_
