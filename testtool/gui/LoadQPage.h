// LoadQPage: the "Load Q" tab: the input block, the destination queue, the
// load options (commit interval, the entire input or a fixed count, the
// destination's section) and the Load button, over a QueueLoad.
#ifndef ZQ_TESTTOOL_GUI_LOADQPAGE_H_
#define ZQ_TESTTOOL_GUI_LOADQPAGE_H_

#include <memory>

#include "testtool/core/MessageInput.h"
#include "testtool/core/QueueLoad.h"
#include "testtool/gui/TabPage.h"
#include "testtool/gui/ToolContext.h"

class InputBlock;
class LineBox;
class QRadioButton;
class QSpinBox;

class LoadQPage : public TabPage {
 public:
  LoadQPage(ToolContext& context, QWidget* parent);

  // The Load button.
  void load();
  InputBlock* inputBlock() const { return block_; }
  MessageInput& input() { return input_; }
  QueueLoad& queueLoad() { return load_; }
  // Shows the load options as the model has them.
  void refreshLoadOptions();
  // How long a load runs before its progress shows.
  int progressDelayMs = 500;

 protected:
  void takeOver(const MessageDragData& payload) override;

 private:
  void collectLoadOptions();

  std::unique_ptr<ZQObjs> objs_;
  MessageInput input_;
  QueueLoad load_;
  InputBlock* block_;
  LineBox* loadQueue_;
  QSpinBox* commitInterval_;
  QRadioButton* entire_;
  QRadioButton* partial_;
  QSpinBox* count_;
  QSpinBox* section_;
};

#endif  // ZQ_TESTTOOL_GUI_LOADQPAGE_H_
