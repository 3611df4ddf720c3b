// FormOptions: the options dialog of a page's input block, exchanging
// FormOptionsFDXStruct with the page.
#ifndef ZQ_TESTTOOL_GUI_FORMOPTIONS_H_
#define ZQ_TESTTOOL_GUI_FORMOPTIONS_H_

#include <QDialog>

#include "testtool/core/MessageInput.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class Prompt;

class FormOptions : public QDialog {
 public:
  FormOptions(const FormOptionsFDXStruct& record, Prompt& prompt, QWidget* parent);
  FormOptionsFDXStruct record() const;
  void accept() override;

 private:
  // Enables just the box the mode uses, the delimiter or the record length, and puts 0A in an
  // empty delimiter box when that mode is chosen.
  void chooseRecordMode(int mode);

  // The constructor's copy, on which record() writes the boxes' values; it is not itself changed
  // by editing.
  FormOptionsFDXStruct record_;
  // Held by reference, so it must outlive the dialog.
  Prompt& prompt_;
  QCheckBox* recache_;
  QCheckBox* autoReadQueue_;
  QCheckBox* useGroupAndType_;
  QCheckBox* autoRollback_;
  QSpinBox* section_;
  QCheckBox* autoReadFile_;
  QSpinBox* bufferSize_;
  QRadioButton* openText_;
  QRadioButton* openBinary_;
  QRadioButton* newLine_;
  QRadioButton* special_;
  QLineEdit* specialDelimiter_;
  QCheckBox* appendDelimiter_;
  QRadioButton* fixed_;
  QSpinBox* recordLength_;
};

#endif  // ZQ_TESTTOOL_GUI_FORMOPTIONS_H_
