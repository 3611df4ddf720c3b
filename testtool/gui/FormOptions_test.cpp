/*
 * Drives the options dialog through its widgets and Qt events, then checks the texts left in its
 * boxes, the record it gives back and the messages it shows. Each test fills a record, builds a
 * dialog on it with a ScriptedPrompt and finds the widgets by object name or caption. Message
 * boxes are read from prompt.errors, and what the delimiter box says at its caret is read from
 * QToolTip. The tooltip belongs to the whole application and the prompt to a whole test, so the
 * table of entry cases clears both before each case.
 */
#include "testtool/gui/FormOptions.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "gtest/gtest.h"
#include "testtool/core/TestDoubles.h"
#include "testtool/gui/GuiTestSupport.h"

namespace {

// Sends one key press for each QChar straight to the field. The key code is 0, so the event's text
// alone carries the character. A character outside the basic plane would arrive here as two
// presses, one for each half.
void type(QWidget* field, const QString& keys) {
  for (QChar key : keys) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
    QApplication::sendEvent(field, &press);
  }
}

TEST(FormOptions, TheSpecialDelimiterTakesTwoHexDigitsInUpperCase) {
  ScriptedPrompt prompt;
  FormOptionsFDXStruct record;
  record.bufferSize = "2048";
  record.recordLength = "100";
  record.inputSection = "0";
  record.recordMode = FormOptionsFDXStruct::kSpecialDelimiter;
  FormOptions dialog(record, prompt, nullptr);
  EXPECT_TRUE(SaveSnapshot(dialog, "FormOptions"));
  auto* field = dialog.findChild<QLineEdit*>("textb_specialDelimiter");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "0A");  // chosen with an empty field
  // Drops the "0A" the dialog put there; with two digits already in the box there would be no room
  // for the typed ones.
  field->clear();
  // The g is refused with one message and leaves the box empty; then 7 and c are taken, and c is
  // shown in upper case.
  type(field, "g7c");
  EXPECT_EQ(field->text(), "7C");
  EXPECT_EQ(prompt.errors,
            (std::vector<std::string>{
                "Only hexadecimal characters may be entered.\nValid characters are [0123456789ABCDEF]."}));
  FormOptionsFDXStruct chosen = dialog.record();
  EXPECT_EQ(chosen.specialDelimiter, "7C");
  EXPECT_EQ(chosen.recordMode, FormOptionsFDXStruct::kSpecialDelimiter);
  EXPECT_EQ(chosen.bufferSize, "2048");
}

constexpr const char* kOnlyHex =
    "Only hexadecimal characters may be entered.\nValid characters are [0123456789ABCDEF].";

// The other fields hold the same values for each caller, so that only the delimiter varies.
FormOptionsFDXStruct specialDelimiterRecord(const std::string& delimiter) {
  FormOptionsFDXStruct record;
  record.bufferSize = "2048";
  record.recordLength = "100";
  record.inputSection = "0";
  record.recordMode = FormOptionsFDXStruct::kSpecialDelimiter;
  record.specialDelimiter = delimiter;
  return record;
}

// Pastes as a user does with the mouse. The caller owns the menu that createStandardContextMenu()
// makes, hence the unique_ptr. The caption is compared by its start because Qt may put the
// shortcut after it. Without a Paste entry the failure is recorded and the calling test goes on.
void pasteByMenu(QLineEdit* field) {
  std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
  for (QAction* action : menu->actions()) {
    if (action->objectName() == "edit-paste" || action->text().startsWith("&Paste")) return action->trigger();
  }
  ADD_FAILURE() << "no Paste in the context menu";
}

// The box holds one byte in hexadecimal however its text comes: a typed or
// composed character that is no hexadecimal digit is refused with the
// dialog's message; a paste or a drop that would leave anything else is not
// taken, and the box says why at its caret; never more than two digits.
TEST(FormOptions, TheSpecialDelimiterTakesOnlyTwoHexDigitsByEveryWayOfEntry) {
  ScriptedPrompt prompt;
  FormOptions dialog(specialDelimiterRecord("0A"), prompt, nullptr);
  dialog.show();
  auto* field = dialog.findChild<QLineEdit*>("textb_specialDelimiter");
  ASSERT_NE(field, nullptr);
  // The field fetches the text from the clipboard itself, as for a user. Each call sets the
  // clipboard first, so no case pastes what an earlier one left.
  auto paste = [field](const QString& text, QKeyCombination keys) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(field, keys.key(), keys.keyboardModifiers());
  };
  // A drag enters a widget before it is dropped there, so both events are sent in that order.
  // sendEvent() returns only when the event is handled, so the data on the stack outlives its use.
  auto drop = [field](const QString& text) {
    QMimeData data;
    data.setText(text);
    QPoint at = field->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &dropped);
  };
  // An input method delivers its text in one commit string and not as key presses, so this reaches
  // the field by another way than type().
  auto compose = [field](const QString& text) {
    QInputMethodEvent composed;
    composed.setCommitString(text);
    QApplication::sendEvent(field, &composed);
  };
  // One way of entry: `before` is put in the box, `give` acts on it, and `leaves` is the text
  // expected afterwards. The two messages are apart because refused characters open a message box,
  // while refused pastes and drops speak at the caret.
  struct Case {
    const char* name;
    QString before;
    std::function<void()> give;
    QString leaves;
    const char* error;  // the message box; null: none
    const char* said;   // at the caret; null: nothing
  };
  // One character, but two QChars in a QString.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  // clang-format off
  const Case cases[] = {
      {"a letter past F typed", "", [&] { type(field, "g"); }, "", kOnlyHex, nullptr},
      {"an emoji typed", "", [&] {
         // Both halves go in one event, unlike with type(), and the case expects exactly one
         // message for them.
         QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, emoji);
         QApplication::sendEvent(field, &press); }, "", kOnlyHex, nullptr},
      {"a digit typed past two", "7C", [&] { type(field, "1"); }, "7C", nullptr,
       "The special delimiter is one byte: two hexadecimal digits at most."},
      {"a euro sign composed", "", [&] { compose(QString::fromUtf8("\xE2\x82\xAC")); }, "", kOnlyHex, nullptr},
      {"lower-case digits composed", "", [&] { compose("7c"); }, "7C", nullptr, nullptr},
      {"G? pasted by Shift+Insert", "", [&] { paste("G?", Qt::ShiftModifier | Qt::Key_Insert); }, "", nullptr, kOnlyHex},
      {"an emoji pasted by Ctrl+V", "1", [&] { paste(emoji, Qt::ControlModifier | Qt::Key_V); }, "1", nullptr, kOnlyHex},
      {"1G pasted by the context menu", "", [&] { QApplication::clipboard()->setText("1G"); pasteByMenu(field); }, "",
       nullptr, kOnlyHex},
      {"three digits pasted", "", [&] { paste("123", Qt::ControlModifier | Qt::Key_V); }, "", nullptr,
       "The special delimiter is one byte: two hexadecimal digits at most."},
      {"7x dropped", "", [&] { drop("7x"); }, "", nullptr, kOnlyHex},
      {"lower-case digits pasted and dropped", "", [&] { paste("a", Qt::ControlModifier | Qt::Key_V); drop("b"); },
       "AB", nullptr, nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field->setText(c.before);
    // Puts the caret after the text with nothing selected, so that a paste adds to `before` and
    // does not replace it.
    field->end(false);
    field->setFocus();
    prompt.errors.clear();
    QToolTip::hideText();
    // A tooltip may stay for a moment after hideText(). Without the wait, the next case could read
    // the words of the one before.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    c.give();
    EXPECT_EQ(field->text(), c.leaves);
    EXPECT_EQ(prompt.errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
    // Only a visible tooltip counts, and an empty string stands for none on both sides. With "7C"
    // in the box, a typed 1 must leave "7C" and show the text about two digits at most.
    EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text().toStdString() : "", c.said ? c.said : "");
  }
}

// A delimiter that is no byte in hexadecimal (one the page handed over) is
// refused by name, and the dialog stays open until it is one.
TEST(FormOptions, OkRefusesADelimiterThatIsNoHexByteByName) {
  ScriptedPrompt prompt;
  FormOptions dialog(specialDelimiterRecord("G?"), prompt, nullptr);
  dialog.show();
  QPushButton* ok = nullptr;
  for (auto* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == "&Ok") ok = button;
  }
  // The pointer stays null when no button has this caption; the test then ends before it is used.
  ASSERT_NE(ok, nullptr);
  ok->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(prompt.errors, (std::vector<std::string>{"The Special Delimiter \"G?\" is not a byte in hexadecimal: give "
                                                     "one or two of the digits 0123456789ABCDEF."}));
  // The new-line delimiter does not read the box.
  dialog.findChild<QRadioButton*>("optb_newLine")->click();
  // The box still holds "G?", yet this OK closes the dialog because the record mode has changed.
  ok->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Still the one message of the first OK: the second added none.
  EXPECT_EQ(prompt.errors.size(), 1u);
}

TEST(FormOptions, TheOpenModeAndTheRecordModeAreChosenApart) {
  ScriptedPrompt prompt;
  FormOptionsFDXStruct record;
  record.openMode = 0;
  record.recordMode = FormOptionsFDXStruct::kFixedLength;
  FormOptions dialog(record, prompt, nullptr);
  auto checked = [&](const char* name) { return dialog.findChild<QRadioButton*>(name)->isChecked(); };
  EXPECT_TRUE(checked("optb_binary"));
  EXPECT_TRUE(checked("optb_fixed"));
  // Radio buttons in one exclusive group would uncheck each other. The fixed-length choice must
  // survive this click, and the text choice the next one on the record mode.
  dialog.findChild<QRadioButton*>("optb_text")->click();
  EXPECT_TRUE(checked("optb_fixed"));
  dialog.findChild<QRadioButton*>("optb_newLine")->click();
  EXPECT_TRUE(checked("optb_text"));
  FormOptionsFDXStruct chosen = dialog.record();
  // Mode 0 showed as binary above; the text button gives 1.
  EXPECT_EQ(chosen.openMode, 1);
  EXPECT_EQ(chosen.recordMode, FormOptionsFDXStruct::kNewLine);
}

}  // namespace
