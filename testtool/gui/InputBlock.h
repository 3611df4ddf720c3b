// InputBlock: the widgets of a page's input block over its MessageInput:
// data source, queue or file name with Browse, application group, message
// type, Read and Options, the message field with its display modes, and
// the message icon that drags the message to another page's tab.
#ifndef ZQ_TESTTOOL_GUI_INPUTBLOCK_H_
#define ZQ_TESTTOOL_GUI_INPUTBLOCK_H_

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "testtool/core/MessageInput.h"
#include "testtool/gui/MessageField.h"

class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class LineBox;
class QPushButton;
class Prompt;

class InputBlock : public QWidget {
 public:
  InputBlock(MessageInput& input, Prompt& prompt, QWidget* parent);

  // Shows the model's state in the widgets.
  void refresh();
  // Takes what the user typed into the boxes (before a Test reads them).
  void collect();
  // Runs a page's action on its input under the wait cursor: what the user
  // typed is collected before it, and the block shows the model after it.
  void runOnInput(const std::function<void()>& action);
  // Called after the options dialog's OK asked for a recache.
  std::function<void()> onRecache;
  // Called after the user chose another data source.
  std::function<void()> onSourceChanged;

  QPushButton* readButton() const { return read_; }
  QPushButton* optionsButton() const { return options_; }
  MessageField* messageField() const { return message_; }
  QWidget* messageIcon() const { return icon_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void runOptions();
  void takeTypedMessage();

  MessageInput& input_;
  Prompt& prompt_;
  QButtonGroup* sources_;
  QButtonGroup* modes_;
  QGroupBox* nameGroup_;
  LineBox* name_;
  QPushButton* browse_;
  QPushButton* read_;
  QPushButton* options_;
  LineBox* appGroup_;
  LineBox* msgType_;
  MessageField* message_;
  QWidget* icon_;
};

// The "&Test" and recache buttons of the test pages ("Re&cache Formatter"
// unless told), in bold at the right of a row.
QHBoxLayout* TestButtons(QWidget* parent, QPushButton** test, QPushButton** recache,
                         const char* recacheText = "Re&cache Formatter");

// Lays a page out tightly: its boxes keep small margins around what they
// hold, so that every page with its results fits a window of 800x600.
void TightenPage(QWidget* page);

// Shows `text` in a field unless the field shows it already, so that a
// field is laid out again only when its text changes.
void ShowText(QLineEdit* field, const std::string& text);

// Makes `icon` a drag source of messages: a press and move starts a drag of
// what `payload` gives at that moment.
void MakeMessageDragSource(QWidget* icon, std::function<MessageDragData()> payload);

#endif  // ZQ_TESTTOOL_GUI_INPUTBLOCK_H_
