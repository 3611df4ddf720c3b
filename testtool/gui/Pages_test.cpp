// The pages in the main window, on a scripted control: a run of Test
// Format and of Test Reformat, the field list's header, and messages dropped
// on the tabs.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

#include "gtest/gtest.h"
#include "testtool/core/TestDoubles.h"
#include "testtool/gui/FormMain.h"
#include "testtool/gui/GuiTestSupport.h"
#include "testtool/gui/InputBlock.h"
#include "testtool/gui/LoadQPage.h"
#include "testtool/gui/TestFormatPage.h"
#include "testtool/gui/TestReformatPage.h"

namespace {

constexpr auto flat = &FakeParsed::Flat;

class PagesTest : public ::testing::Test, protected ScriptedWindow {
 protected:
  PagesTest()
      : ScriptedWindow([] {
          auto objs = std::make_unique<FakeObjs>();
          script(*objs);
          return objs;
        }) {}

  void SetUp() override {
    login.type = [](FormLoginFDXStruct&) {};
    ASSERT_TRUE(window.create());
    window.show();
  }

  // Every control instance of the window shares these answers.
  static void script(FakeObjs& objs) {
    FakeParsed order;
    order.name = "CP_ORDER";
    order.kind = 2;
    order.components = {
        flat("CP_HEAD", {{"ORDER_NO", "A17", "Ascii String"}}),
        flat("CP_ITEM",
             {{"ITEM", "bolt", "Ascii String"}, {"QTY", "00042", "Ascii Numeric"}, {"UNIT", "PC", "Ascii String"}})};
    objs.parsed = {order};
    objs.outputs["REFORMAT_CUST"] = {"0042-ACME", "0043-ACME", "0044-ACME"};
  }

  TestFormatPage* formatPage() { return static_cast<TestFormatPage*>(window.page(1)); }
  TestReformatPage* reformatPage() { return static_cast<TestReformatPage*>(window.page(2)); }
  QPoint tabCentre(int tab) { return window.tabs()->tabBar()->tabRect(tab).center(); }
};

TEST_F(PagesTest, TestFormatShowsTheParsedTreeAndItsFields) {
  window.tabs()->setCurrentIndex(1);
  TestFormatPage* page = formatPage();
  TypeMessage(page->inputBlock(), page->input(), "A17bolt00042PC", "CP_ORDER");
  page->test();
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  QTreeWidget* tree = page->tree();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "CP_ORDER");
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
  // The first flat component is selected and listed.
  EXPECT_EQ(tree->currentItem()->text(0), "CP_HEAD");
  tree->setCurrentItem(tree->topLevelItem(0)->child(1));
  QTreeWidget* list = page->fieldList();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(2)->text(1), "9");
  EXPECT_TRUE(SaveSnapshot(window, "TestFormat"));
  for (int click = 0; click < 3; ++click) list->header()->sectionClicked(3);
  EXPECT_EQ(list->headerItem()->text(3), "Hex Value...");
  EXPECT_EQ(list->topLevelItem(2)->text(3), "\\50\\43");
  list->header()->sectionClicked(3);
  EXPECT_EQ(list->headerItem()->text(3), "Raw Value...");
}

TEST_F(PagesTest, TestReformatShowsTheLastOutputAndItsIconFeedsTheInput) {
  window.tabs()->setCurrentIndex(2);
  TestReformatPage* page = reformatPage();
  TypeMessage(page->inputBlock(), page->input(), "acme|0042|X1", "FLAT_CUST");
  page->reformat().outputMsgTypeField = "REFORMAT_CUST";
  page->reformat().outputAppGroupField = "OUTGRP";
  page->refreshOutput();
  page->test();
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  EXPECT_EQ(page->reformat().output().bytes(), "0044-ACME");
  EXPECT_TRUE(SaveSnapshot(window, "TestReformat"));

  // The output icon dropped on its own tab: the output becomes the input.
  window.dropMessage(page->reformat().outputDragData(), tabCentre(2));
  EXPECT_EQ(page->input().message().bytes(), "0044-ACME");
  EXPECT_EQ(page->input().appGroupField, "OUTGRP");
  EXPECT_EQ(page->input().msgTypeField, "REFORMAT_CUST");
}

TEST_F(PagesTest, DropsOnTheTabsSwitchPagesToScreenInput) {
  window.tabs()->setCurrentIndex(1);
  TestFormatPage* format = formatPage();
  TestReformatPage* reformat = reformatPage();
  EXPECT_EQ(reformat->input().sourceType(), kSourceQueue);

  // An empty message changes nothing.
  window.dropMessage(format->input().dragData(), tabCentre(2));
  EXPECT_EQ(window.tabs()->currentIndex(), 1);
  EXPECT_FALSE(reformat->hasPendingDrop());

  TypeMessage(format->inputBlock(), format->input(), "ab", "T");
  format->input().appGroupField = "G";
  format->input().setDisplayMode(kDisplayHex);
  MessageDragData payload = format->input().dragData();
  window.dropMessage(payload, tabCentre(2));
  EXPECT_EQ(window.tabs()->currentIndex(), 2);
  EXPECT_EQ(reformat->input().sourceType(), kSourceScreen);
  EXPECT_EQ(reformat->input().message().bytes(), "ab");
  EXPECT_EQ(reformat->input().displayMode(), kDisplayHex);
  EXPECT_EQ(reformat->inputBlock()->messageField()->toPlainText(), "\\61\\62");

  // A page's own icon on its own tab: its input goes to Screen.
  reformat->input().setSource(kSourceFile);
  window.dropMessage(reformat->input().dragData(), tabCentre(2));
  EXPECT_EQ(reformat->input().sourceType(), kSourceScreen);
  EXPECT_EQ(reformat->input().message().bytes(), "ab");
  // Released beside the tabs: nothing.
  window.dropMessage(payload, QPoint(-5, -5));
  EXPECT_FALSE(format->hasPendingDrop());

  // On the Load Q tab the message becomes typed input, loaded a fixed
  // count of times.
  window.dropMessage(payload, tabCentre(0));
  auto* load = static_cast<LoadQPage*>(window.page(0));
  EXPECT_EQ(load->input().sourceType(), kSourceScreen);
  EXPECT_EQ(load->input().message().bytes(), "ab");
  EXPECT_FALSE(load->queueLoad().loadEntire);
  EXPECT_FALSE(load->findChild<QRadioButton*>("optb_entire")->isEnabled());
  EXPECT_TRUE(load->findChild<QRadioButton*>("optb_partial")->isChecked());
}

// Every visible widget of the window that is smaller than its layout's
// minimum for it, by name or class.
std::vector<std::string> squeezed(QWidget& window) {
  std::vector<std::string> found;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    // What a scroll area holds scrolls, and a spin box's own field is its.
    if (!widget->isVisible() || widget->isWindow() || widget->objectName().startsWith("qt_")) continue;
    bool scrolled = false;
    for (QWidget* up = widget->parentWidget(); up != nullptr && !scrolled; up = up->parentWidget())
      scrolled = qobject_cast<QAbstractScrollArea*>(up) != nullptr;
    if (scrolled) continue;
    QSize least = widget->minimumSizeHint().expandedTo(widget->minimumSize());
    QSizePolicy policy = widget->sizePolicy();
    bool narrow = policy.horizontalPolicy() != QSizePolicy::Ignored && widget->width() < least.width();
    bool low = policy.verticalPolicy() != QSizePolicy::Ignored && widget->height() < least.height();
    if (narrow || low) {
      found.push_back(
          (widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName().toStdString()));
    }
  }
  return found;
}

// Whether the whole of column `column` of the list is in view, its title
// and its longest text uncut.
bool columnWhole(QTreeWidget* list, int column) {
  QHeaderView* header = list->header();
  int right = header->sectionViewportPosition(column) + header->sectionSize(column);
  QFontMetrics metrics(list->font());
  int widest = header->fontMetrics().horizontalAdvance(list->headerItem()->text(column));
  for (int row = 0; row < list->topLevelItemCount(); ++row)
    widest = std::max(widest, metrics.horizontalAdvance(list->topLevelItem(row)->text(column)));
  EXPECT_LE(right, list->viewport()->width()) << "column " << column;
  EXPECT_GT(header->sectionSize(column), widest) << "column " << column;
  return right <= list->viewport()->width() && header->sectionSize(column) > widest;
}

TEST_F(PagesTest, TheWindowFits800x600AndEveryPageShowsWhole) {
  EXPECT_LE(window.minimumSizeHint().height(), 560);
  EXPECT_LE(window.minimumSizeHint().width(), 800);
  EXPECT_EQ(window.size(), QSize(760, 560));
  // Showing each page for the first time leaves the window as it is.
  for (int tab : {3, 2, 1, 0}) {
    window.tabs()->setCurrentIndex(tab);
    QApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(760, 560)) << "tab " << tab;
  }
  window.tabs()->setCurrentIndex(1);
  TestFormatPage* page = formatPage();
  TypeMessage(page->inputBlock(), page->input(), "A17bolt00042PC", "CP_ORDER");
  page->test();
  page->tree()->setCurrentItem(page->tree()->topLevelItem(0)->child(1));
  QTreeWidget* list = page->fieldList();
  for (QSize size : {QSize(760, 560), QSize(800, 600), QSize(640, 560)}) {
    window.resize(size);
    const char* names[] = {"LoadQ", "TestFormat", "TestReformat", "TestRule"};
    for (int tab = 0; tab < 4; ++tab) {
      window.tabs()->setCurrentIndex(tab);
      QApplication::processEvents();
      std::string where =
          std::string(names[tab]) + " at " + std::to_string(size.width()) + "x" + std::to_string(size.height());
      EXPECT_EQ(squeezed(window), std::vector<std::string>()) << where;
      if (size.width() != 640) SaveSnapshot(window, QString::fromStdString(where).replace(" at ", "_"));
    }
    window.tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    for (int column : {0, 1, 2, 4})
      EXPECT_TRUE(columnWhole(list, column)) << "column " << column << " at " << size.width();
  }
}

}  // namespace
