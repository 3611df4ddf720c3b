// TestFormatPage: the "Test Format" tab: the input block, the tree of
// parsed messages, the field list of the selected flat message, and the
// Test and Recache buttons, over a FormatTest.
#ifndef ZQ_TESTTOOL_GUI_TESTFORMATPAGE_H_
#define ZQ_TESTTOOL_GUI_TESTFORMATPAGE_H_

#include <memory>

#include "testtool/core/FormatTest.h"
#include "testtool/core/MessageInput.h"
#include "testtool/gui/TabPage.h"
#include "testtool/gui/ToolContext.h"

class InputBlock;
class QTreeWidget;
class QTreeWidgetItem;

class TestFormatPage : public TabPage {
 public:
  TestFormatPage(ToolContext& context, QWidget* parent);
  ~TestFormatPage() override;

  void test();
  InputBlock* inputBlock() const { return block_; }
  MessageInput& input() { return input_; }
  QTreeWidget* tree() const { return tree_; }
  QTreeWidget* fieldList() const { return list_; }

 protected:
  void takeOver(const MessageDragData& payload) override;

 private:
  void showTree();
  void showList();

  ToolContext& context_;
  std::unique_ptr<ZQObjs> objs_;
  MessageInput input_;
  FormatTest format_;
  InputBlock* block_;
  QTreeWidget* tree_;
  QTreeWidget* list_;
};

#endif  // ZQ_TESTTOOL_GUI_TESTFORMATPAGE_H_
