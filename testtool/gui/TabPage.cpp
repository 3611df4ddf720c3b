/*
 * Delivers a pending drop once, emptying pending_ before takeOver() so that one set meanwhile
 * survives.
 */
#include "testtool/gui/TabPage.h"

void TabPage::takePendingDrop() {
  if (!pending_) return;
  MessageDragData payload = std::move(*pending_);
  pending_.reset();
  takeOver(payload);
}

void TabPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  takePendingDrop();
}
