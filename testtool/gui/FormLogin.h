// FormLogin: the login dialog. Its look follows the object library's build
// (LoginLayout); OK hands the typed texts back in the record.
#ifndef ZQ_TESTTOOL_GUI_FORMLOGIN_H_
#define ZQ_TESTTOOL_GUI_FORMLOGIN_H_

#include <QDialog>

#include "testtool/core/SessionLogin.h"

class QLabel;
class LineBox;
class QRadioButton;

class FormLogin : public QDialog {
 public:
  FormLogin(const LoginCapabilities& capabilities, const FormLoginFDXStruct& record, QWidget* parent);

  // The record with the fields' texts, as OK takes them.
  FormLoginFDXStruct record() const;

 private:
  void choosePlatform(bool mvs);

  FormLoginFDXStruct record_;
  LineBox* userId_;
  LineBox* password_;
  LineBox* server_;
  LineBox* database_;
  LineBox* sessionName_;
  QLabel* databaseLabel_;
  QRadioButton* unix_;
  QRadioButton* mvs_;
};

// Runs FormLogin modally over the main window.
class QtLoginRunner : public LoginDialogRunner {
 public:
  explicit QtLoginRunner(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  bool run(const LoginCapabilities& capabilities, FormLoginFDXStruct& record) override;

 private:
  QWidget* parent_;
};

#endif  // ZQ_TESTTOOL_GUI_FORMLOGIN_H_
