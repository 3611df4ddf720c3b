#include "testtool/gui/FormOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

#include "testtool/core/Prompt.h"
#include "testtool/gui/Latin1.h"

namespace {

QSpinBox* spin(int low, int high, int step, const std::string& value, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(low, high);
  box->setSingleStep(step);
  box->setValue(std::atoi(value.c_str()));
  return box;
}

bool isHexDigit(QChar c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool allHexDigits(const QString& text) { return std::all_of(text.begin(), text.end(), isHexDigit); }

constexpr const char* kOnlyHex =
    "Only hexadecimal characters may be entered.\nValid characters are [0123456789ABCDEF].";
constexpr const char* kTwoDigitsAtMost = "The special delimiter is one byte: two hexadecimal digits at most.";

// A key or an input method's text that would put characters in (not an
// editing key, a shortcut or a control character).
bool putsIn(const QString& text, Qt::KeyboardModifiers modifiers = {}) {
  if (text.isEmpty() || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
  return text.size() > 1 || text.front().category() != QChar::Other_Control;
}

// The special delimiter's box holds one byte in hexadecimal: at most two
// digits of 0 to 9 and A to F, taken in upper case, whichever way they come.
// A typed or composed character that is no such digit is refused with the
// dialog's message; a paste (by key, by the context menu or by the middle
// button) or a drop that would leave anything else in the box is not taken,
// and the box says why at its caret.
class DelimiterBox : public QLineEdit {
 public:
  DelimiterBox(const QString& text, Prompt& prompt, QWidget* parent) : QLineEdit(text, parent), prompt_(prompt) {
    setValidator(new Validator(*this));
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    QString typed = event->text().toUpper();
    if (!putsIn(typed, event->modifiers())) return QLineEdit::keyPressEvent(event);
    event->accept();
    if (!allHexDigits(typed)) return prompt_.error(kOnlyHex);
    insert(typed);
  }

  void inputMethodEvent(QInputMethodEvent* event) override {
    QString committed = event->commitString().toUpper();
    if (!putsIn(committed)) return QLineEdit::inputMethodEvent(event);
    QInputMethodEvent taken(event->preeditString(), event->attributes());
    if (allHexDigits(committed))
      taken.setCommitString(committed, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&taken);
    if (!allHexDigits(committed)) prompt_.error(kOnlyHex);
  }

 private:
  // Every change passes here, whichever way it came.
  class Validator : public QValidator {
   public:
    explicit Validator(DelimiterBox& box) : QValidator(&box), box_(box) {}
    State validate(QString& input, int&) const override {
      input = input.toUpper();
      const char* refusal = !allHexDigits(input) ? kOnlyHex : input.size() > 2 ? kTwoDigitsAtMost : nullptr;
      if (refusal == nullptr) return Acceptable;
      if (box_.isVisible()) QToolTip::showText(box_.mapToGlobal(box_.cursorRect().bottomRight()), refusal, &box_);
      return Invalid;
    }

   private:
    DelimiterBox& box_;
  };

  Prompt& prompt_;
};

}  // namespace

FormOptions::FormOptions(const FormOptionsFDXStruct& record, Prompt& prompt, QWidget* parent)
    : QDialog(parent), record_(record), prompt_(prompt) {
  setWindowTitle("Options");
  setObjectName("FormOptions");
  recache_ = new QCheckBox("&Recache Rules/Formatter", this);
  autoReadQueue_ = new QCheckBox("&Auto Read Queue", this);
  useGroupAndType_ = new QCheckBox("&Use App Group/Message Type from Message", this);
  autoRollback_ = new QCheckBox("A&uto Rollback", this);
  section_ = spin(0, 100, 1, record.inputSection, this);
  autoReadFile_ = new QCheckBox("Auto Read &File", this);
  bufferSize_ = spin(1, 32767, 512, record.bufferSize, this);
  openText_ = new QRadioButton("&Text", this);
  openBinary_ = new QRadioButton("&Binary", this);
  newLine_ = new QRadioButton("Record Delimiter is &New-line (\\x0A)", this);
  special_ = new QRadioButton("S&pecial Delimiter:  \\x", this);
  specialDelimiter_ = new DelimiterBox(toQt(record.specialDelimiter), prompt_, this);
  specialDelimiter_->setObjectName("textb_specialDelimiter");
  appendDelimiter_ = new QCheckBox("App&end Delimiter to Message", this);
  fixed_ = new QRadioButton("Fixed Length", this);
  // The open mode and the record mode are two choices of their own: the
  // radio buttons share a parent, so each choice needs its own group.
  auto* openModes = new QButtonGroup(this);
  openModes->addButton(openText_, 1);
  openModes->addButton(openBinary_, 0);
  auto* recordModes = new QButtonGroup(this);
  recordModes->addButton(newLine_, FormOptionsFDXStruct::kNewLine);
  recordModes->addButton(special_, FormOptionsFDXStruct::kSpecialDelimiter);
  recordModes->addButton(fixed_, FormOptionsFDXStruct::kFixedLength);
  openText_->setObjectName("optb_text");
  openBinary_->setObjectName("optb_binary");
  newLine_->setObjectName("optb_newLine");
  special_->setObjectName("optb_special");
  fixed_->setObjectName("optb_fixed");
  recordLength_ = spin(0, 32767, 10, record.recordLength, this);

  recache_->setChecked(record.recache);
  autoReadQueue_->setChecked(record.autoReadQueue);
  useGroupAndType_->setChecked(record.groupAndTypeFromMessage);
  autoRollback_->setChecked(record.autoRollback);
  autoReadFile_->setChecked(record.autoReadFile);
  (record.openMode == 1 ? openText_ : openBinary_)->setChecked(true);
  appendDelimiter_->setChecked(record.appendDelimiter);
  int recordMode = std::clamp(record.recordMode, 0, 2);
  recordModes->button(recordMode)->setChecked(true);
  chooseRecordMode(recordMode);
  connect(recordModes, &QButtonGroup::idClicked, this, [this](int mode) { chooseRecordMode(mode); });

  auto* general = new QGroupBox("General Options", this);
  (new QVBoxLayout(general))->addWidget(recache_);
  auto* queue = new QGroupBox("Queue Options", this);
  auto* queueForm = new QFormLayout(queue);
  queueForm->addRow(autoReadQueue_);
  queueForm->addRow(useGroupAndType_);
  queueForm->addRow(autoRollback_);
  queueForm->addRow("Input Section:", section_);
  auto* file = new QGroupBox("File Options", this);
  auto* fileForm = new QFormLayout(file);
  fileForm->addRow(autoReadFile_);
  fileForm->addRow("Buffer Size:", bufferSize_);
  auto* openMode = new QHBoxLayout;
  openMode->addWidget(openText_);
  openMode->addWidget(openBinary_);
  fileForm->addRow("Open Mode:", openMode);
  fileForm->addRow(newLine_);
  fileForm->addRow(special_, specialDelimiter_);
  fileForm->addRow(appendDelimiter_);
  fileForm->addRow(fixed_, recordLength_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton("&Ok", QDialogButtonBox::AcceptRole);
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &FormOptions::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* column = new QVBoxLayout(this);
  column->addWidget(general);
  column->addWidget(queue);
  column->addWidget(file);
  column->addWidget(buttons);
}

void FormOptions::chooseRecordMode(int mode) {
  specialDelimiter_->setEnabled(mode == FormOptionsFDXStruct::kSpecialDelimiter);
  recordLength_->setEnabled(mode == FormOptionsFDXStruct::kFixedLength);
  if (mode == FormOptionsFDXStruct::kSpecialDelimiter && specialDelimiter_->text().isEmpty())
    specialDelimiter_->setText("0A");
}

// A special delimiter that is no byte in hexadecimal (an emptied box, or a
// text the box was given, not typed) is refused by name, and the dialog
// stays open. One digit is the byte it names, as after "\x": A is 0A.
void FormOptions::accept() {
  QString delimiter = specialDelimiter_->text();
  if (special_->isChecked() && (delimiter.isEmpty() || delimiter.size() > 2 || !allHexDigits(delimiter))) {
    constexpr const char* kGive = "give one or two of the digits 0123456789ABCDEF.";
    prompt_.error(delimiter.isEmpty()
                      ? std::string("The Special Delimiter is empty: ") + kGive
                      : "The Special Delimiter \"" + fromQt(delimiter) + "\" is not a byte in hexadecimal: " + kGive);
    specialDelimiter_->setFocus(Qt::OtherFocusReason);
    specialDelimiter_->selectAll();
    return;
  }
  QDialog::accept();
}

FormOptionsFDXStruct FormOptions::record() const {
  FormOptionsFDXStruct record = record_;
  record.recache = recache_->isChecked();
  record.autoReadQueue = autoReadQueue_->isChecked();
  record.groupAndTypeFromMessage = useGroupAndType_->isChecked();
  record.autoRollback = autoRollback_->isChecked();
  record.inputSection = std::to_string(section_->value());
  record.autoReadFile = autoReadFile_->isChecked();
  record.bufferSize = std::to_string(bufferSize_->value());
  record.openMode = openText_->isChecked() ? 1 : 0;
  record.recordMode = special_->isChecked() ? FormOptionsFDXStruct::kSpecialDelimiter
                      : fixed_->isChecked() ? FormOptionsFDXStruct::kFixedLength
                                            : FormOptionsFDXStruct::kNewLine;
  record.specialDelimiter = fromQt(specialDelimiter_->text());
  record.appendDelimiter = appendDelimiter_->isChecked();
  record.recordLength = std::to_string(recordLength_->value());
  return record;
}
