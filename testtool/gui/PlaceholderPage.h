// PlaceholderPage: the tab of a page this version of the tool does not
// offer yet ("Load Q", "Test Rule"). It keeps its tab so the pages keep
// their places, says so, and ignores messages dropped on it.
#ifndef ZQ_TESTTOOL_GUI_PLACEHOLDERPAGE_H_
#define ZQ_TESTTOOL_GUI_PLACEHOLDERPAGE_H_

#include <QLabel>
#include <QVBoxLayout>

#include "testtool/gui/TabPage.h"

class PlaceholderPage : public TabPage {
 public:
  explicit PlaceholderPage(QWidget* parent) : TabPage(parent) {
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel("This page is not available in this version of Vantivo.", this), 0,
                      Qt::AlignCenter);
  }

 protected:
  void takeOver(const MessageDragData&) override {}
};

#endif  // ZQ_TESTTOOL_GUI_PLACEHOLDERPAGE_H_
