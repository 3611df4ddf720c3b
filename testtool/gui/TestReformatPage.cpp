/*
 * Builds the reformat page and carries values between its boxes and reformat_, which holds the
 * output's state. Input goes through block_ and input_; for the output, collectOutput() copies the
 * typed fields into reformat_, an action changes or runs it, and refreshOutput() writes the result
 * back to the widgets. That order matters, because a refresh without a collect before it would
 * overwrite what the user has typed.
 */
#include "testtool/gui/TestReformatPage.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "testtool/core/FormatTest.h"
#include "testtool/gui/InputBlock.h"
#include "testtool/gui/Latin1.h"
#include "testtool/gui/LineBox.h"

namespace {

// Button ids count up from firstId in the order of the texts, and the click handlers pass the id
// on as the mode. With firstId 0, Raw is 0, Ascii 1, Ebcdic 2 and Hex 3, so reordering the texts
// changes what each button selects.
QGroupBox* radios(const char* title, std::initializer_list<const char*> texts, int firstId, QButtonGroup* group,
                  QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* row = new QHBoxLayout(box);
  int id = firstId;
  for (const char* text : texts) {
    auto* button = new QRadioButton(text, box);
    group->addButton(button, id++);
    row->addWidget(button);
  }
  return box;
}

// Returns the field and hands its group box back through `box`, so the caller can place the box in
// a layout and still reach the field.
LineBox* boxedField(const char* title, QWidget* parent, QGroupBox** box) {
  *box = new QGroupBox(title, parent);
  auto* field = new LineBox(*box);
  (new QVBoxLayout(*box))->addWidget(field);
  return field;
}

}  // namespace

// Members are built in the order the class declares them: objs_ must come before input_ and
// reformat_, which are given *objs_, and input_ before reformat_, which is given input_.
TestReformatPage::TestReformatPage(ToolContext& context, QWidget* parent)
    : TabPage(parent),
      context_(context),
      objs_(context.controls.createObjs(kObjsProgId)),
      input_(*objs_, context.handles, context.prompt, context.settings, PageSettingsKey("Test Reformat")),
      reformat_(*objs_, context.handles, context.prompt, input_) {
  setObjectName("TabFormTestReformat");
  input_.start();
  // The page opens on Screen, so the name field starts disabled and the output message editable,
  // once refreshOutput() has run at the end.
  reformat_.setOutputMode(kOutputScreen);
  block_ = new InputBlock(input_, context.prompt, this);
  block_->onRecache = [this] { RecacheFormatter(*objs_, context_.handles); };

  outputModes_ = new QButtonGroup(this);
  outputDisplay_ = new QButtonGroup(this);
  QGroupBox* destination =
      radios("Output Destination", {"Q&ueue", "Fi&le", "Scree&n"}, kOutputQueue, outputModes_, this);
  outputName_ = boxedField("Output Queue", this, &outputNameGroup_);
  outputBrowse_ = new QPushButton("Br&owse", outputNameGroup_);
  // The button joins the vertical layout boxedField() made, so it sits below the name and inside
  // its group.
  outputNameGroup_->layout()->addWidget(outputBrowse_);
  QGroupBox* groupBox = nullptr;
  QGroupBox* typeBox = nullptr;
  outputAppGroup_ = boxedField("Output Application Group", this, &groupBox);
  outputMsgType_ = boxedField("Output Message Type", this, &typeBox);
  // With the menu bar, the page has 22 captions and their words 20 letters:
  // the output's Ebcdic and Hex share their keys with the input's, and a
  // second press of the key moves on to the other.
  QGroupBox* display = radios("", {"Ra&w", "As&cii", "&Ebcdic", "He&x"}, 0, outputDisplay_, this);
  outputMessage_ = new MessageField(this);
  const char* modeNames[] = {"optb_outputQueue", "optb_outputFile", "optb_outputScreen"};
  // Relies on the output modes being consecutive numbers in the order queue, file, screen, as the
  // radio buttons and modeNames are.
  for (int mode = kOutputQueue; mode <= kOutputScreen; ++mode) {
    outputModes_->button(mode)->setObjectName(modeNames[mode - kOutputQueue]);
  }
  const char* displayNames[] = {"optb_newRaw", "optb_newAscii", "optb_newEbcdic", "optb_newHex"};
  for (int mode = 0; mode < 4; ++mode) outputDisplay_->button(mode)->setObjectName(displayNames[mode]);
  outputBrowse_->setObjectName("cb_outputBrowse");
  outputName_->setObjectName("textb_outputName");
  outputAppGroup_->setObjectName("textb_outputAppGroup");
  outputMsgType_->setObjectName("textb_outputMsgType");
  outputMessage_->setObjectName("textb_newMsg");
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32));
  MakeMessageDragSource(icon, [this] {
    // Collected first, so that the drag data is made from the fields as they are now typed.
    collectOutput();
    return reformat_.outputDragData();
  });

  auto* output = new QGridLayout;
  output->addWidget(destination, 0, 0);
  output->addWidget(outputNameGroup_, 0, 1, 1, 2);
  output->addWidget(groupBox, 1, 0);
  output->addWidget(typeBox, 1, 1);
  output->addWidget(new QLabel("Output Message", this), 2, 0);
  output->addWidget(display, 2, 1);
  output->addWidget(icon, 2, 2, Qt::AlignRight);
  output->addWidget(outputMessage_, 3, 0, 1, 3);

  QPushButton* testButton = nullptr;
  QPushButton* recacheButton = nullptr;
  // The page has two blocks of display modes and two Browse buttons: its
  // own mnemonics keep them apart but for the display modes above.
  QHBoxLayout* buttons = TestButtons(this, &testButton, &recacheButton, "Recache For&matter");
  block_->optionsButton()->setText("O&ptions...");
  auto* column = new QVBoxLayout(this);
  column->addWidget(block_);
  column->addLayout(output);
  column->addLayout(buttons);
  TightenPage(this);

  // idClicked comes from clicks only, not from setChecked(), so the refresh does not set off this
  // handler again.
  connect(outputModes_, &QButtonGroup::idClicked, this, [this](int mode) {
    collectOutput();
    reformat_.setOutputMode(mode);
    refreshOutput();
  });
  connect(outputDisplay_, &QButtonGroup::idClicked, this, [this](int mode) {
    collectOutput();
    reformat_.setOutputDisplayMode(mode);
    refreshOutput();
  });
  connect(outputBrowse_, &QPushButton::clicked, this, [this] {
    collectOutput();
    reformat_.browseOutput();
    refreshOutput();
  });
  connect(testButton, &QPushButton::clicked, this, [this] { test(); });
  connect(recacheButton, &QPushButton::clicked, this, [this] { RecacheFormatter(*objs_, context_.handles); });
  // Brings checked buttons, visibility and texts into line with reformat_ before the page is first
  // shown.
  refreshOutput();
}

TestReformatPage::~TestReformatPage() {
  // The destructor's body runs before the members are destroyed, so objs_ is still there for the
  // call.
  if (context_.handles.formatter != 0) objs_->formatterDisconnect(context_.handles.formatter);
}

// Takes the three fields as bytes; the output message is left out.
void TestReformatPage::collectOutput() {
  reformat_.outputNameField = outputName_->bytes();
  reformat_.outputAppGroupField = outputAppGroup_->bytes();
  reformat_.outputMsgTypeField = outputMsgType_->bytes();
}

// Text typed into the output message does not change the output buffer; it
// stays shown until another output or display mode is shown.
void TestReformatPage::refreshOutput() {
  // Queue enables the name and hides Browse, File enables both, and Screen disables the name but
  // lets the message be edited. Each mode needs a button with its id, as button() gives null for
  // an unknown one.
  int mode = reformat_.outputMode();
  outputModes_->button(mode)->setChecked(true);
  outputDisplay_->button(reformat_.outputDisplayMode())->setChecked(true);
  outputBrowse_->setVisible(mode == kOutputFile);
  outputMessage_->setEditable(mode == kOutputScreen);
  outputName_->setEnabled(mode != kOutputScreen);
  // An empty group name leaves the title as it was.
  if (!reformat_.outputNameGroup().empty()) outputNameGroup_->setTitle(toQt(reformat_.outputNameGroup()));
  outputName_->setFileName(mode == kOutputFile);
  outputName_->showBytes(reformat_.outputNameField);
  ShowText(outputAppGroup_, reformat_.outputAppGroupField);
  ShowText(outputMsgType_, reformat_.outputMsgTypeField);
  outputMessage_->showText(reformat_.outputMessageField);
}

void TestReformatPage::test() {
  block_->runOnInput([this] {
    collectOutput();
    // Text typed over the last output gives way to the new output, even to
    // an output like the last one.
    outputMessage_->takeTyped();
    // Runs after the collect, so it works on the fields as typed, and before the refresh, which
    // shows its result.
    reformat_.test();
    refreshOutput();
  });
}

// Only the input is replaced; the output fields keep their contents. The block is refreshed
// because input_ was changed directly, not through its widgets.
void TestReformatPage::takeOver(const MessageDragData& payload) {
  input_.takeOver(payload);
  block_->refresh();
}
