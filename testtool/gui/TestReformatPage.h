// TestReformatPage: the "Test Reformat" tab: the input block, the output
// block (destination, name, output group and type, the output message with
// its own display mode and icon), and the Test and Recache buttons, over a
// ReformatTest.
#ifndef ZQ_TESTTOOL_GUI_TESTREFORMATPAGE_H_
#define ZQ_TESTTOOL_GUI_TESTREFORMATPAGE_H_

#include <memory>

#include "testtool/core/MessageInput.h"
#include "testtool/core/ReformatTest.h"
#include "testtool/gui/TabPage.h"
#include "testtool/gui/ToolContext.h"

class InputBlock;
class QButtonGroup;
class QGroupBox;
class LineBox;
class MessageField;
class QPushButton;

class TestReformatPage : public TabPage {
 public:
  TestReformatPage(ToolContext& context, QWidget* parent);
  ~TestReformatPage() override;

  void test();
  InputBlock* inputBlock() const { return block_; }
  MessageInput& input() { return input_; }
  ReformatTest& reformat() { return reformat_; }
  void refreshOutput();

 protected:
  void takeOver(const MessageDragData& payload) override;

 private:
  void collectOutput();

  ToolContext& context_;
  std::unique_ptr<ZQObjs> objs_;
  MessageInput input_;
  ReformatTest reformat_;
  InputBlock* block_;
  QButtonGroup* outputModes_;
  QButtonGroup* outputDisplay_;
  QGroupBox* outputNameGroup_;
  LineBox* outputName_;
  QPushButton* outputBrowse_;
  LineBox* outputAppGroup_;
  LineBox* outputMsgType_;
  MessageField* outputMessage_;
};

#endif  // ZQ_TESTTOOL_GUI_TESTREFORMATPAGE_H_
