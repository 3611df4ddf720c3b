// TestRulePage: the "Test Rule" tab: the input block, the tree of hit and
// missed rules with their subscriptions, actions and options, the
// expression of the selected rule, the evaluation's progress, and the Test
// and Recache buttons, over a RuleTest.
#ifndef ZQ_TESTTOOL_GUI_TESTRULEPAGE_H_
#define ZQ_TESTTOOL_GUI_TESTRULEPAGE_H_

#include <memory>

#include "testtool/core/MessageInput.h"
#include "testtool/core/RuleTest.h"
#include "testtool/core/ZQMgrs.h"
#include "testtool/gui/TabPage.h"
#include "testtool/gui/ToolContext.h"

class InputBlock;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;

class TestRulePage : public TabPage {
 public:
  TestRulePage(ToolContext& context, QWidget* parent);

  void test();
  InputBlock* inputBlock() const { return block_; }
  MessageInput& input() { return input_; }
  RuleTest& rules() { return rules_; }
  QTreeWidget* tree() const { return tree_; }
  QPlainTextEdit* expressionField() const { return expression_; }
  QLabel* progressText() const { return progress_; }

 protected:
  void takeOver(const MessageDragData& payload) override;

 private:
  void showTree();

  std::unique_ptr<ZQObjs> objs_;
  std::unique_ptr<ZQMgrs> mgrs_;
  MessageInput input_;
  RuleTest rules_;
  InputBlock* block_;
  QTreeWidget* tree_;
  QPlainTextEdit* expression_;
  QLabel* progress_;
};

#endif  // ZQ_TESTTOOL_GUI_TESTRULEPAGE_H_
