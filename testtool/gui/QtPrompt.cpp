/*
 * Asks through Qt's static message boxes and file dialogs, which block until answered, over
 * parent_. Texts go in through toQt(), and a chosen file name comes back as bytes through
 * FileNameBytes().
 */
#include "testtool/gui/QtPrompt.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "testtool/gui/Latin1.h"

void QtPrompt::error(const std::string& text) { QMessageBox::critical(parent_, "Error", toQt(text)); }

bool QtPrompt::question(const std::string& title, const std::string& text) {
  // Only a press of Yes gives true; closing the box counts as No.
  return QMessageBox::question(parent_, toQt(title), toQt(text), QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

bool QtPrompt::warning(const std::string& text) {
  return QMessageBox::warning(parent_, "Warning", toQt(text), QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtPrompt::information(const std::string& title, const std::string& text) {
  QMessageBox::information(parent_, toQt(title), toQt(text));
}

std::string QtPrompt::openFileName(const std::string& title, const std::string& initialFolder,
                                   const std::string& preset) {
  // A preset that is not empty replaces initialFolder: with "/in" and "/tmp/a.msg" the dialog
  // starts at "/tmp/a.msg". Both are file names, so decodeName() reads them, not toQt().
  QString start = QFile::decodeName(QByteArray::fromStdString(preset.empty() ? initialFolder : preset));
  QString chosen = QFileDialog::getOpenFileName(parent_, toQt(title), start);
  return FileNameBytes(chosen);
}

std::string QtPrompt::saveFileName(const std::string& title) {
  // The name of an existing file comes back without a question, so asking before an overwrite is
  // left to the caller.
  return FileNameBytes(QFileDialog::getSaveFileName(parent_, toQt(title), QString(), QString(), nullptr,
                                                    QFileDialog::DontConfirmOverwrite));
}
