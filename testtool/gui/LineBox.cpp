#include "testtool/gui/LineBox.h"

#include <QKeyEvent>
#include <QToolTip>
#include <QValidator>

// Every change to the box's text passes here, whichever way it came: a
// character outside ISO 8859-1 becomes '?', said by the box's entry.
class LineBox::Validator : public QValidator {
 public:
  Validator(const Latin1Entry& entry, QObject* parent) : QValidator(parent), entry_(entry) {}

  State validate(QString& input, int& position) const override {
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
    entry_.tell(outside, false);
    return Acceptable;
  }

  bool upperCase = false;

 private:
  const Latin1Entry& entry_;
};

LineBox::LineBox(QWidget* parent, const std::string& text)
    : QLineEdit(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), parent),
      entry_([this](const QString& said) { QToolTip::showText(mapToGlobal(cursorRect().bottomRight()), said, this); }) {
  validator_ = new Validator(entry_, this);
  setValidator(validator_);
}

std::string LineBox::bytes() const {
  QByteArray latin1 = text().toLatin1();
  return {latin1.constData(), static_cast<size_t>(latin1.size())};
}

void LineBox::setUpperCase() {
  validator_->upperCase = true;
}

void LineBox::keyPressEvent(QKeyEvent* event) {
  if (entry_.refuses(event)) return event->accept();
  QLineEdit::keyPressEvent(event);
}

void LineBox::inputMethodEvent(QInputMethodEvent* event) {
  entry_.compose(event, [this](QInputMethodEvent* taken) { QLineEdit::inputMethodEvent(taken); });
}
