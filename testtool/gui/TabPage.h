// TabPage: what every page under the main window's tabs has in common: a
// message dropped on its tab waits as the page's pending drop, and the page
// takes it over as soon as it is shown.
#ifndef ZQ_TESTTOOL_GUI_TABPAGE_H_
#define ZQ_TESTTOOL_GUI_TABPAGE_H_

#include <QWidget>
#include <optional>

#include "testtool/core/MessageDragData.h"

class TabPage : public QWidget {
 public:
  using QWidget::QWidget;

  // Replaces an earlier pending drop.
  void setPendingDrop(MessageDragData payload) { pending_ = std::move(payload); }
  bool hasPendingDrop() const { return pending_.has_value(); }
  // Takes a pending drop over now (the page is shown already).
  void takePendingDrop();

 protected:
  virtual void takeOver(const MessageDragData& payload) = 0;
  void showEvent(QShowEvent* event) override;

 private:
  std::optional<MessageDragData> pending_;
};

#endif  // ZQ_TESTTOOL_GUI_TABPAGE_H_
