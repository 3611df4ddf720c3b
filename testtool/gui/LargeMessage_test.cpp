// The pages with a message of a megabyte whose field is as long: no step a
// user takes lays out more than 64 KB of text in one cell of the field list
// or one row of a message field, and the bytes tested stay the bytes given.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMimeData>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>
#include <algorithm>

#include "gtest/gtest.h"
#include "testtool/core/TestDoubles.h"
#include "testtool/gui/FormMain.h"
#include "testtool/gui/GuiTestSupport.h"
#include "testtool/gui/MessageField.h"
#include "testtool/gui/TestFormatPage.h"
#include "testtool/gui/TestFormatWindow.h"
#include "testtool/gui/WidgetDriving.h"

namespace {

constexpr int kLaidOutLimit = 64 << 10;

// The longest text a view handed its style to paint or measure in a cell.
class CellTextMeter : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    note(option);
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    note(option);
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }
  mutable qsizetype longest = 0;

 private:
  void note(const QStyleOption* option) const {
    if (auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option))
      longest = std::max(longest, item->text.size());
  }
};

// The longest row of a text field: a row is laid out whole when in view.
int longestRow(const QPlainTextEdit* field) {
  int longest = 0;
  for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next())
    longest = std::max(longest, block.length());
  return longest;
}

// A megabyte on one line with a byte outside ASCII now and then, which the
// ascii and ebcdic modes escape.
std::string largeMessage(char first) {
  std::string text(1 << 20, ' ');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i % 61 == 60 ? '\x85' : first + i % 23);
  return text;
}

class LargeMessageTest : public ::testing::Test, protected TestFormatWindow {
 protected:
  LargeMessageTest()
      : TestFormatWindow([this] {
          return std::vector{FakeParsed::Flat("BIG", {{"HEAD", "h", "Ascii String"}, {"BODY", value, "Ascii String"}})};
        }) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(showTestFormat());
    meter = new CellTextMeter(window.style()->name());
    meter->setParent(&window);
    page->fieldList()->setStyle(meter);
  }

  // Each step ends painted, as the user sees it.
  void settle() {
    QApplication::processEvents();
    window.grab();
  }
  void expectBounded(const char* step) {
    settle();
    EXPECT_LE(meter->longest, kLaidOutLimit) << step;
    for (auto* field : window.findChildren<MessageField*>())
      EXPECT_LE(longestRow(field), kLaidOutLimit) << step << ": " << field->objectName().toStdString();
    meter->longest = 0;
  }

  std::string value = largeMessage('a');
  CellTextMeter* meter = nullptr;
};

TEST_F(LargeMessageTest, NoStepLaysOutMoreThan64KBInOneCellOrRow) {
  click(page, "optb_screen");
  MessageField* field = page->inputBlock()->messageField();
  std::string pasted = largeMessage('A');
  QApplication::clipboard()->setText(QString::fromLatin1(pasted.data(), static_cast<qsizetype>(pasted.size())));
  field->setFocus();
  field->selectAll();
  field->paste();
  expectBounded("paste");
  type(page, "textb_msgType", "BIG");
  click(page, "cb_test");
  expectBounded("Test");
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  // The bytes tested are the bytes pasted, whatever the field shows (the
  // window makes the first control, the Load Q page the second).
  ASSERT_EQ(made.size(), 5u);
  ASSERT_FALSE(made[2]->inputs.empty());
  EXPECT_EQ(made[2]->inputs.back().second, pasted);
  QTreeWidget* list = page->fieldList();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  // The cell keeps the whole value; a copy of it gives it whole.
  EXPECT_EQ(list->topLevelItem(1)->text(FormatTest::kValueColumn).size(), static_cast<qsizetype>(value.size()));

  for (const char* mode : {"optb_ascii", "optb_ebcdic", "optb_hex", "optb_raw"}) {
    click(page, mode);
    expectBounded(mode);
    EXPECT_EQ(field->text(), RenderMessage(pasted, page->input().displayMode())) << mode;
  }
  for (int click = 0; click < 4; ++click) {
    list->header()->sectionClicked(FormatTest::kValueColumn);
    expectBounded("the value column's header");
  }
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
  expectBounded("scrolling the field list");
  window.tabs()->setCurrentIndex(2);
  expectBounded("another tab");
  window.tabs()->setCurrentIndex(1);
  expectBounded("back to the tab");
}

// A field in pieces stands for its whole text: what is copied, pasted over
// a selection or taken as typed is the text, line ends included, never the
// rows it is shown in.
TEST(MessageFieldInPieces, CopiesPastesAndHandsBackTheWholeText) {
  std::string line(MessageField::kLongLine + 10, 'x');
  for (size_t i = 0; i < line.size(); i += 997) line[i] = 'y';
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"one long line", line},
      {"a long line after a short one, ended by CR LF", "head\r\n" + line + "\r\n"},
      {"long lines ended by CR and by LF", line + "\r" + line + "\nend"},
  };
  for (const Case& c : cases) {
    MessageField field(nullptr);
    field.resize(400, 200);
    field.showText(c.text);
    ASSERT_TRUE(field.inPieces()) << c.name;
    EXPECT_EQ(field.text(), c.text) << c.name;
    EXPECT_LE(longestRow(&field), MessageField::kPiece + 1) << c.name;
    EXPECT_FALSE(field.takeTyped().has_value()) << c.name;

    // A selection from inside the first row to the end.
    QTextCursor cursor = field.textCursor();
    cursor.setPosition(2);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    field.setTextCursor(cursor);
    field.copy();
    EXPECT_TRUE(QApplication::clipboard()->text().toLatin1().toStdString() == c.text.substr(2)) << c.name;
    QApplication::clipboard()->setText("--");
    field.paste();
    EXPECT_EQ(field.takeTyped(), c.text.substr(0, 2) + "--") << c.name;
    EXPECT_FALSE(field.inPieces()) << c.name;
  }
}

}  // namespace
