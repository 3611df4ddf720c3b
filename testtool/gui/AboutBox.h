// AboutBox: the program's name, the maker's notice and its version.
#ifndef ZQ_TESTTOOL_GUI_ABOUTBOX_H_
#define ZQ_TESTTOOL_GUI_ABOUTBOX_H_

#include <QDialog>

class AboutBox : public QDialog {
 public:
  explicit AboutBox(QWidget* parent);
};

#endif  // ZQ_TESTTOOL_GUI_ABOUTBOX_H_
