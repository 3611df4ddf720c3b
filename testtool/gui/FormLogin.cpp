/*
 * Shows a login record as an editable dialog and reads the edited record back. The constructor
 * asks LoginLayout which fields the given capabilities call for, fills the boxes from the record
 * and connects the buttons; after that, choosePlatform() switches the database box as the platform
 * changes. QtLoginRunner::run() drives the whole: it builds the dialog, waits for it to close and
 * copies record() out only after OK, so a cancelled login leaves the caller's record as it was.
 */
#include "testtool/gui/FormLogin.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "testtool/gui/Latin1.h"
#include "testtool/gui/LineBox.h"

namespace {

LineBox* field(const std::string& text, QWidget* parent) {
  auto* edit = new LineBox(parent, text);
  edit->setMinimumWidth(180);
  return edit;
}

// The focus policy follows the enabled state, so a box that is turned off also leaves the Tab
// order.
void enable(QWidget* widget, bool on) {
  widget->setEnabled(on);
  widget->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

}  // namespace

FormLogin::FormLogin(const LoginCapabilities& capabilities, const FormLoginFDXStruct& record, QWidget* parent)
    : QDialog(parent), record_(record) {
  setWindowTitle("Vantivo");
  setObjectName("FormLogin");
  LoginLayout layout = LoginLayout::For(capabilities, record);

  auto* title = new QLabel("Vantivo", this);
  title->setFont(QFont("Arial Narrow", 24));
  userId_ = field(record.userId, this);
  password_ = field(record.password, this);
  password_->setEchoMode(QLineEdit::Password);
  // The server's name is the name of its file, or a path to it.
  server_ = field("", this);
  server_->setFileName(true);
  // Filled only after setFileName(), so the box is already marked as holding a file name when the
  // bytes arrive; this is why field() was given an empty text above.
  server_->showBytes(record.server);
  database_ = field(record.database, this);
  sessionName_ = field(record.sessionName, this);
  userId_->setObjectName("userId");
  password_->setObjectName("password");
  server_->setObjectName("server");
  database_->setObjectName("database");
  sessionName_->setObjectName("textb_sessionName");
  // The qualifier is shown and taken in upper case.
  if (layout.databaseUpperCase) database_->setUpperCase();
  databaseLabel_ = new QLabel(toQt(layout.databaseLabel), this);
  auto* sessionLabel = new QLabel("Queue Session Name", this);
  unix_ = new QRadioButton("UNIX", this);
  mvs_ = new QRadioButton("MVS", this);

  auto* form = new QFormLayout;
  form->addRow(kUserIdLabel, userId_);
  form->addRow(kPasswordLabel, password_);
  form->addRow(toQt(layout.serverLabel), server_);
  form->addRow(databaseLabel_, database_);
  form->addRow(sessionLabel, sessionName_);
  auto* platform = new QHBoxLayout;
  platform->addWidget(unix_);
  platform->addWidget(mvs_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  auto* column = new QVBoxLayout(this);
  column->addWidget(title);
  column->addLayout(form);
  column->addLayout(platform);
  column->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  sessionLabel->setVisible(layout.sessionNameVisible);
  sessionName_->setVisible(layout.sessionNameVisible);
  enable(sessionName_, layout.sessionNameVisible);
  unix_->setVisible(layout.platformChoiceVisible);
  mvs_->setVisible(layout.platformChoiceVisible);
  // UNIX starts checked whatever unixValue and mvsValue the record holds. setChecked() emits no
  // clicked(), so the database box keeps the state the layout gives it until the user clicks a
  // platform.
  unix_->setChecked(true);
  databaseLabel_->setEnabled(layout.databaseEnabled);
  enable(database_, layout.databaseEnabled);
  connect(unix_, &QRadioButton::clicked, this, [this] { choosePlatform(false); });
  connect(mvs_, &QRadioButton::clicked, this, [this] { choosePlatform(true); });
  (layout.focusPassword ? password_ : userId_)->setFocus();
}

void FormLogin::choosePlatform(bool mvs) {
  bool on = LoginLayout::DatabaseEnabledFor(mvs);
  databaseLabel_->setEnabled(on);
  enable(database_, on);
}

FormLoginFDXStruct FormLogin::record() const {
  // Starting from the constructor's copy keeps the value of any member that has no box here.
  // Hidden and disabled boxes are read like the others.
  FormLoginFDXStruct record = record_;
  record.userId = userId_->bytes();
  record.password = password_->bytes();
  record.server = server_->bytes();
  record.database = database_->bytes();
  record.sessionName = sessionName_->bytes();
  // The platform not chosen is written as 0: with MVS checked, unixValue becomes 0 and mvsValue
  // kMvsChosen.
  record.unixValue = unix_->isChecked() ? FormLoginFDXStruct::kUnixChosen : 0;
  record.mvsValue = mvs_->isChecked() ? FormLoginFDXStruct::kMvsChosen : 0;
  return record;
}

bool QtLoginRunner::run(const LoginCapabilities& capabilities, FormLoginFDXStruct& record) {
  FormLogin dialog(capabilities, record, parent_);
  if (dialog.exec() != QDialog::Accepted) return false;
  // exec() has only hidden the dialog; the object lives to the end of this function, so its boxes
  // can still be read.
  record = dialog.record();
  return true;
}
