#include "testtool/gui/LineBox.h"

#include <QFile>
#include <QKeyEvent>
#include <QToolTip>
#include <QValidator>

namespace {

// Marks in `input` what no file's name can hold: a NUL, and half of a
// surrogate pair, which no encoding has. Returns how many became '?'.
int markUnnamed(QString& input) {
  int marked = 0;
  for (qsizetype i = 0; i < input.size(); ++i) {
    QChar character = input[i];
    if (character.isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate()) {
      ++i;
    } else if (character.unicode() == 0 || character.isSurrogate()) {
      input[i] = u'?';
      ++marked;
    }
  }
  return marked;
}

}  // namespace

std::string NotInFileName(int count) {
  return std::to_string(count) + (count == 1 ? " character" : " characters") + " that no file's name can hold " +
         (count == 1 ? "was" : "were") + " put in as '?'.";
}

// Every change to the box's text passes here, whichever way it came: a
// character outside ISO 8859-1 becomes '?', said by the box's entry (in a
// box of a file's name, a character no file's name can hold).
class LineBox::Validator : public QValidator {
 public:
  Validator(LineBox& box, QObject* parent) : QValidator(parent), box_(box) {}

  State validate(QString& input, int& position) const override {
    if (fileName) {
      if (int marked = markUnnamed(input); marked > 0) box_.say(QString::fromStdString(NotInFileName(marked)));
      return Acceptable;
    }
    if (upperCase) {
      for (QChar& character : input) {
        if (QChar upper = character.toUpper(); upper.unicode() < 0x100) character = upper;
      }
    }
    std::string bytes;
    int outside = AppendLatin1(bytes, input);
    if (outside == 0) return Acceptable;
    std::string before;
    AppendLatin1(before, QStringView(input).first(position));
    position = static_cast<int>(before.size());
    input = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    box_.entry_.tell(outside, false);
    return Acceptable;
  }

  bool upperCase = false;
  bool fileName = false;

 private:
  LineBox& box_;
};

LineBox::LineBox(QWidget* parent, const std::string& text)
    : QLineEdit(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), parent),
      entry_([this](const QString& said) { say(said); }) {
  validator_ = new Validator(*this, this);
  setValidator(validator_);
}

void LineBox::say(const QString& text) { QToolTip::showText(mapToGlobal(cursorRect().bottomRight()), text, this); }

std::string LineBox::bytes() const {
  QByteArray held = fileName() ? QFile::encodeName(text()) : text().toLatin1();
  return {held.constData(), static_cast<size_t>(held.size())};
}

void LineBox::showBytes(const std::string& bytes) {
  QByteArray held(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QString shown = fileName() ? QFile::decodeName(held) : QString::fromLatin1(held);
  if (text() != shown) setText(shown);
}

void LineBox::setFileName(bool fileName) { validator_->fileName = fileName; }

bool LineBox::fileName() const { return validator_->fileName; }

void LineBox::setUpperCase() {
  validator_->upperCase = true;
}

void LineBox::keyPressEvent(QKeyEvent* event) {
  if (!fileName() && entry_.refuses(event)) return event->accept();
  QLineEdit::keyPressEvent(event);
}

void LineBox::inputMethodEvent(QInputMethodEvent* event) {
  if (fileName()) return QLineEdit::inputMethodEvent(event);
  entry_.compose(event, [this](QInputMethodEvent* taken) { QLineEdit::inputMethodEvent(taken); });
}
