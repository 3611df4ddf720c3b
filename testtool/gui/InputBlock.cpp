/*
 * Builds the widgets of a page's input block and carries values between them and the page's
 * MessageInput, which holds the state. Most handlers take the same path: collect() writes the
 * boxes to the model, the model acts, and refresh() writes the model back to the widgets. The
 * order matters, since a refresh() before collect() would overwrite what the user has just typed.
 * The block keeps references to the input and the prompt, so both must outlive it. The free
 * functions build or adjust widgets and are open to the pages as well.
 */
#include "testtool/gui/InputBlock.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDrag>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "testtool/gui/FormOptions.h"
#include "testtool/gui/Latin1.h"
#include "testtool/gui/LineBox.h"

namespace {

// Starts a drag once the pointer moved far enough with the button down.
class DragSourceFilter : public QObject {
 public:
  // The icon is the filter's parent, so Qt deletes the filter together with the icon it points to.
  DragSourceFilter(QWidget* icon, std::function<MessageDragData()> payload)
      : QObject(icon), icon_(icon), payload_(std::move(payload)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      // Keeps the press position in the icon's coordinates; later moves are measured from it.
      start_ = static_cast<QMouseEvent*>(event)->position().toPoint();
      return true;
    }
    if (event->type() != QEvent::MouseMove) return false;
    auto* move = static_cast<QMouseEvent*>(event);
    // The distance is the sum of both directions: where the start distance is 10, a move of 6
    // right and 5 down counts 11 and starts a drag, while 6 and 3 count 9 and do not.
    if (!(move->buttons() & Qt::LeftButton) ||
        (move->position().toPoint() - start_).manhattanLength() < QApplication::startDragDistance()) {
      return false;
    }
    auto* data = new QMimeData;
    // The payload is asked for only here, once a drag really starts, so it gives the message as it
    // is now and a plain click costs nothing.
    data->setData(kMessageDragType, QByteArray::fromStdString(payload_().encode()));
    auto* drag = new QDrag(icon_);
    // The drag owns the data from here on, and Qt deletes the drag itself when it is over.
    drag->setMimeData(data);
    drag->setPixmap(icon_->grab());
    // Returns only after the drop or its cancelling. Copy is the one action offered, so the source
    // keeps its message.
    drag->exec(Qt::CopyAction);
    return true;
  }

 private:
  QWidget* icon_;
  std::function<MessageDragData()> payload_;
  QPoint start_;
};

// The id is the model's own number for the choice, so idClicked hands it on without a table. The
// group makes the buttons exclusive; the parent owns them.
QRadioButton* radio(const char* name, const char* text, QButtonGroup* group, int id, QWidget* parent) {
  auto* button = new QRadioButton(text, parent);
  button->setObjectName(name);
  group->addButton(button, id);
  return button;
}

}  // namespace

// The parent owns both buttons, which come back through `test` and `recache`. The row has no
// parent yet: the caller has to add it to a layout.
QHBoxLayout* TestButtons(QWidget* parent, QPushButton** test, QPushButton** recache, const char* recacheText) {
  *test = new QPushButton("&Test", parent);
  *recache = new QPushButton(recacheText, parent);
  (*test)->setObjectName("cb_test");
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* button : {*test, *recache}) {
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    row->addWidget(button);
  }
  return row;
}

// Call it once the page has its layout and boxes, as it changes only those it finds, nested boxes
// included. The halves are whole numbers: a style margin of 9 gives 4 around the page, and inside
// each box 4 at the sides and 2 above and below.
void TightenPage(QWidget* page) {
  const int margin = page->style()->pixelMetric(QStyle::PM_LayoutTopMargin) / 2;
  if (QLayout* column = page->layout()) column->setContentsMargins(margin, margin, margin, margin);
  for (QGroupBox* box : page->findChildren<QGroupBox*>()) {
    if (QLayout* inside = box->layout()) inside->setContentsMargins(margin, margin / 2, margin, margin / 2);
  }
}

void ShowText(QLineEdit* field, const std::string& text) {
  QString shown = toQt(text);
  // setText() also moves the caret to the end and clears the undo history, so an equal text is
  // better left alone.
  if (field->text() != shown) field->setText(shown);
}

// The payload is kept as long as the icon lives, so whatever it captures must live as long.
void MakeMessageDragSource(QWidget* icon, std::function<MessageDragData()> payload) {
  icon->setToolTip("Drag this icon to another tab page to copy the current message to that page");
  icon->installEventFilter(new DragSourceFilter(icon, std::move(payload)));
}

InputBlock::InputBlock(MessageInput& input, Prompt& prompt, QWidget* parent)
    : QWidget(parent), input_(input), prompt_(prompt) {
  sources_ = new QButtonGroup(this);
  modes_ = new QButtonGroup(this);
  auto* source = new QGroupBox("Data Source", this);
  auto* sourceRow = new QHBoxLayout(source);
  sourceRow->addWidget(radio("optb_queue", "&Queue", sources_, kSourceQueue, source));
  // The menu bar has Alt+F (File) and Alt+H (Help): the block keeps clear of them.
  sourceRow->addWidget(radio("optb_file", "F&ile", sources_, kSourceFile, source));
  sourceRow->addWidget(radio("optb_screen", "&Screen", sources_, kSourceScreen, source));

  nameGroup_ = new QGroupBox("Input Queue", this);
  name_ = new LineBox(nameGroup_);
  browse_ = new QPushButton("&Browse...", nameGroup_);
  auto* nameRow = new QHBoxLayout(nameGroup_);
  nameRow->addWidget(name_);
  nameRow->addWidget(browse_);
  auto* groupBox = new QGroupBox("Application Group", this);
  appGroup_ = new LineBox(groupBox);
  (new QVBoxLayout(groupBox))->addWidget(appGroup_);
  auto* typeBox = new QGroupBox("Message Type", this);
  msgType_ = new LineBox(typeBox);
  (new QVBoxLayout(typeBox))->addWidget(msgType_);
  read_ = new QPushButton("Rea&d", this);
  options_ = new QPushButton("&Options...", this);
  name_->setObjectName("textb_queueName");
  appGroup_->setObjectName("textb_appGroup");
  msgType_->setObjectName("textb_msgType");
  read_->setObjectName("cb_getMsg");
  options_->setObjectName("cb_options");

  message_ = new MessageField(this);
  message_->setObjectName("textb_msg");
  // Lets eventFilter() see when the message field loses the focus.
  message_->installEventFilter(this);
  auto* display = new QGroupBox(this);
  auto* displayRow = new QHBoxLayout(display);
  // The position in these two arrays is the display mode's id, from 0 for raw to 3 for hex, so
  // both must stay in the model's order.
  const char* modeNames[] = {"optb_raw", "optb_ascii", "optb_ebcdic", "optb_hex"};
  const char* modeTexts[] = {"&Raw", "&Ascii", "&Ebcdic", "He&x"};
  for (int mode = 0; mode < 4; ++mode) {
    displayRow->addWidget(radio(modeNames[mode], modeTexts[mode], modes_, mode, display));
  }
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32));
  icon_ = icon;
  // Collecting first puts text into the drag that was typed but not yet taken by the model.
  MakeMessageDragSource(icon_, [this] {
    collect();
    return input_.dragData();
  });

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(source, 0, 0);
  grid->addWidget(nameGroup_, 0, 1, 1, 2);
  grid->addWidget(groupBox, 1, 0);
  grid->addWidget(typeBox, 1, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(read_);
  buttons->addWidget(options_);
  grid->addLayout(buttons, 1, 2);
  grid->addWidget(new QLabel("Message", this), 2, 0);
  grid->addWidget(display, 2, 1);
  grid->addWidget(icon_, 2, 2, Qt::AlignRight);
  grid->addWidget(message_, 3, 0, 1, 3);

  // idClicked comes from clicks and not from setChecked(), so the refresh() here cannot start the
  // handler again. The boxes are collected while the old source is still set. The page's callback
  // runs before refresh(), so what it changes in the input is shown too.
  connect(sources_, &QButtonGroup::idClicked, this, [this](int id) {
    collect();
    input_.setSource(id);
    if (onSourceChanged) onSourceChanged();
    refresh();
  });
  connect(modes_, &QButtonGroup::idClicked, this, [this](int id) {
    // Typed text has to reach the model under the mode it was typed in, so this comes before the
    // switch.
    collect();
    input_.setDisplayMode(id);
    refresh();
  });
  connect(name_, &QLineEdit::editingFinished, this, [this] {
    input_.nameField = name_->bytes();
    input_.nameFieldLeft();
  });
  connect(browse_, &QPushButton::clicked, this, [this] {
    collect();
    input_.browse();
    refresh();
  });
  connect(read_, &QPushButton::clicked, this, [this] { runOnInput([this] { input_.getMessage(); }); });
  connect(options_, &QPushButton::clicked, this, [this] { runOptions(); });
  refresh();
}

void InputBlock::collect() {
  input_.nameField = name_->bytes();
  input_.nameFieldLeft();
  input_.appGroupField = appGroup_->bytes();
  input_.msgTypeField = msgType_->bytes();
  // A button pressed by its mnemonic leaves the focus in the message field:
  // what was typed there is taken here, not only when the field is left.
  takeTypedMessage();
}

// No value means there is nothing to take, and the model keeps its message. An empty string is a
// value and is passed on.
void InputBlock::takeTypedMessage() {
  if (std::optional<std::string> typed = message_->takeTyped()) input_.messageFieldLeft(*typed, true);
}

void InputBlock::runOnInput(const std::function<void()>& action) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  collect();
  // Cleared first, so that a name found after the action was set by this action and not by an
  // earlier one.
  input_.fieldAtFault.clear();
  action();
  refresh();
  QApplication::restoreOverrideCursor();
  // After "You must supply..." the user types into the box at fault.
  if (input_.fieldAtFault.empty()) return;
  // The name at fault is a widget's object name. The search starts at the parent, so it also finds
  // boxes of the page outside this block; the block must therefore have a parent here.
  if (auto* box = parentWidget()->findChild<QWidget*>(QString::fromLatin1(input_.fieldAtFault.c_str()))) {
    box->setFocus(Qt::OtherFocusReason);
  }
}

void InputBlock::refresh() {
  // A source type without a button gives null, and the buttons then stay as they are.
  if (QAbstractButton* button = sources_->button(input_.sourceType())) button->setChecked(true);
  sources_->button(kSourceQueue)->setEnabled(input_.queueChoiceEnabled());
  modes_->button(input_.displayMode())->setChecked(true);
  SourceLook look = input_.look();
  browse_->setVisible(look.browseVisible);
  read_->setVisible(look.readVisible);
  message_->setEditable(look.messageEditable);
  name_->setEnabled(look.nameEnabled);
  // An empty title from the model keeps the one already shown.
  if (!look.nameGroup.empty()) nameGroup_->setTitle(toQt(look.nameGroup));
  // A file's name is the system's, in the locale's encoding; a queue's is
  // bytes of ISO 8859-1 as every name the tool sends.
  name_->setFileName(input_.sourceType() == kSourceFile);
  // Must follow setFileName(), which tells the box whether these bytes are a file's name or a
  // queue's.
  name_->showBytes(input_.nameField);
  ShowText(appGroup_, input_.appGroupField);
  ShowText(msgType_, input_.msgTypeField);
  message_->showText(input_.messageField);
}

// Collects before the dialog opens, so typed text is kept even on Cancel, which leaves the options
// alone. After OK the block is refreshed before onRecache runs, so the page's callback starts with
// the widgets up to date.
void InputBlock::runOptions() {
  collect();
  FormOptions dialog(input_.optionsRecord(), prompt_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  bool recache = input_.applyOptions(dialog.record());
  refresh();
  if (recache && onRecache) onRecache();
}

// Only watches: the event goes on to the base class, and the message field still handles its own
// loss of focus.
bool InputBlock::eventFilter(QObject* watched, QEvent* event) {
  if (watched == message_ && event->type() == QEvent::FocusOut) takeTypedMessage();
  return QWidget::eventFilter(watched, event);
}
