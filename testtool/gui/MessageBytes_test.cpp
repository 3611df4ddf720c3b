// The bytes a page tests are the bytes the user gave it, whatever their line
// ends, NUL bytes or characters above ASCII, in a field of short lines and
// in one that shows a long line in pieces: pasted, dropped on the field or
// dropped on the tab, then a key typed and erased.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include "gtest/gtest.h"
#include "testtool/core/TestDoubles.h"
#include "testtool/gui/FormMain.h"
#include "testtool/gui/GuiTestSupport.h"
#include "testtool/gui/MessageField.h"
#include "testtool/gui/TestFormatPage.h"
#include "testtool/gui/TestFormatWindow.h"
#include "testtool/gui/WidgetDriving.h"

namespace {

QString latin1(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A line longer than the field lays out in one row, with every kind of byte
// inside it.
std::string longLine() {
  std::string line(MessageField::kLongLine + 4000, 'x');
  for (size_t i = 0; i < line.size(); i += 1000) line[i] = "\0\xa0\xe9\t\x85"[i / 1000 % 5];
  return line;
}

struct Message {
  const char* name;
  std::string bytes;
};

const std::vector<Message>& messages() {
  static const std::vector<Message> all = {
      {"CR LF", "B=2;A=1;\r\n"},
      {"lone CRs", "one\rtwo\r\rthree"},
      {"LFs", "one\ntwo\n\n"},
      {"NUL bytes", std::string("a\0b\0\0c", 6)},
      {"bytes above ASCII", "caf\xe9 \xa0nbsp \xff\x85\xad"},
      {"every kind at once", std::string("\r\n\0\xa0\r\r\n\n\xe9\r", 10)},
      {"a long line", longLine()},
      {"a long line among CR LF, CR and LF lines", "head\r\n" + longLine() + "\r" + longLine() + "\nend\r\n"},
  };
  return all;
}

class MessageBytesTest : public ::testing::Test, protected TestFormatWindow {
 protected:
  MessageBytesTest()
      : TestFormatWindow([] {
          return std::vector{FakeParsed::Flat("T", {{"F", "v", "Ascii String"}})};
        }) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(showTestFormat());
    field = page->inputBlock()->messageField();
  }

  // Test Format with an empty typed message of type T, its field in front.
  void startEmpty() {
    TypeMessage(page->inputBlock(), page->input(), "", "T");
    window.tabs()->setCurrentIndex(1);
    field->setFocus();
  }
  void paste(const std::string& bytes) {
    QApplication::clipboard()->setText(latin1(bytes));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  }
  void dropOnField(const std::string& bytes) {
    QMimeData data;
    data.setText(latin1(bytes));
    QPoint at = field->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field->viewport(), &drop);
  }
  void dropOnTab(const std::string& bytes) {
    MessageDragData payload;
    payload.message = bytes;
    payload.msgType = "T";
    window.tabs()->setCurrentIndex(2);
    window.dropMessage(payload, window.tabs()->tabBar()->tabRect(1).center());
    field->setFocus();
  }
  // A key typed at the end of the text and erased; in a field that shows a
  // long line in pieces, the field says the key was not taken.
  void typeAndErase() {
    QTextCursor end = field->textCursor();
    end.movePosition(QTextCursor::End);
    field->setTextCursor(end);
    QToolTip::hideText();
    QTest::keyClick(field, Qt::Key_Z);
    if (field->inPieces()) {
      EXPECT_TRUE(QToolTip::isVisible());
      EXPECT_EQ(QToolTip::text().toStdString(), MessageField::kKeysRefused);
      QToolTip::hideText();
    }
    QTest::keyClick(field, Qt::Key_Backspace);
  }
  // The control of the Test Format page (the window makes the first one,
  // the Load Q page the second).
  FakeObjs& formatObjs() { return *made[2]; }

  MessageField* field = nullptr;
};

TEST_F(MessageBytesTest, TheFormatterAndHexGetTheBytesPastedOrDroppedAfterAKeyIsTypedAndErased) {
  const std::pair<const char*, std::function<void(const std::string&)>> ways[] = {
      {"pasted", [this](const std::string& bytes) { paste(bytes); }},
      {"dropped on the field", [this](const std::string& bytes) { dropOnField(bytes); }},
      {"dropped on the tab", [this](const std::string& bytes) { dropOnTab(bytes); }},
  };
  for (const Message& message : messages()) {
    for (const auto& [way, give] : ways) {
      SCOPED_TRACE(std::string(message.name) + ", " + way);
      startEmpty();
      give(message.bytes);
      EXPECT_EQ(field->text(), message.bytes);
      typeAndErase();
      EXPECT_EQ(field->text(), message.bytes);
      click(page, "cb_test");
      ASSERT_FALSE(formatObjs().inputs.empty());
      EXPECT_TRUE(formatObjs().inputs.back().second == message.bytes);
      formatObjs().inputs.clear();
      click(page, "optb_hex");
      EXPECT_TRUE(field->text() == RenderMessage(message.bytes, kDisplayHex));
      click(page, "optb_raw");
      EXPECT_TRUE(field->text() == message.bytes);
    }
  }
  EXPECT_TRUE(prompt.errors.empty()) << prompt.errors.front();
}

// Typing and editing keys in a field of short lines land at the caret and
// keep every line end around them; Undo takes an edit back.
TEST(MessageFieldKeys, EditsKeepTheLineEndsAroundThem) {
  struct Edit {
    const char* name;
    std::string shown;
    int caret;  // in the field's characters, a row end counting one
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
    std::string typed;
  };
  // clang-format off
  const Edit edits[] = {
      {.name = "a key before a CR LF", .shown = "ab\r\ncd", .caret = 2, .keys = {{Qt::Key_X, {}}}, .typed = "abx\r\ncd"},
      {.name = "a key at the start", .shown = "\rab\r", .caret = 0, .keys = {{Qt::Key_X, {}}}, .typed = "x\rab\r"},
      {.name = "Enter between lone CRs", .shown = "a\rb\rc", .caret = 3, .keys = {{Qt::Key_Return, {}}}, .typed = "a\rb\n\rc"},
      {.name = "Backspace joins a CR LF line", .shown = "a\r\nb\rc", .caret = 2, .keys = {{Qt::Key_Backspace, {}}}, .typed = "ab\rc"},
      {.name = "Delete joins a CR line", .shown = "a\r\nb\rc", .caret = 3, .keys = {{Qt::Key_Delete, {}}}, .typed = "a\r\nbc"},
      {.name = "a key over a selection of two line ends", .shown = "a\rb\r\nc\nd", .caret = 1,
       .keys = {{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_X, {}}}, .typed = "ax\nd"},
      {.name = "NUL and NBSP beside a typed key", .shown = std::string("\0\xa0\r\n", 4), .caret = 1,
       .keys = {{Qt::Key_X, {}}}, .typed = std::string("\0x\xa0\r\n", 5)},
      {.name = "a key taken back by Undo", .shown = "a\r\nb", .caret = 1,
       .keys = {{Qt::Key_Return, {}}, {Qt::Key_Z, Qt::ControlModifier}}, .typed = "a\r\nb"},
  };
  // clang-format on
  for (const Edit& edit : edits) {
    MessageField field(nullptr);
    field.resize(300, 200);
    field.show();
    field.showText(edit.shown);
    QTextCursor cursor = field.textCursor();
    cursor.setPosition(edit.caret);
    field.setTextCursor(cursor);
    for (const auto& [key, modifiers] : edit.keys) QTest::keyClick(&field, static_cast<Qt::Key>(key), modifiers);
    EXPECT_TRUE(field.text() == edit.typed)
        << edit.name << ": " << QByteArray::fromStdString(field.text()).toHex().data();
  }
}

}  // namespace
