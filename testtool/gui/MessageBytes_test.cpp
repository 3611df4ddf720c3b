// The bytes a page tests are the bytes the user gave it, whatever their line
// ends, NUL bytes or characters above ASCII, in a field of short lines and
// in one that shows a long line in pieces: pasted, dropped on the field or
// dropped on the tab, then a key typed and erased; through every edit, its
// Undo and its Redo. A character that has no byte is said, never hidden.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>
#include <optional>
#include <span>
#include <tuple>

#include "gtest/gtest.h"
#include "testtool/core/TestDoubles.h"
#include "testtool/gui/FormLogin.h"
#include "testtool/gui/FormMain.h"
#include "testtool/gui/GuiTestSupport.h"
#include "testtool/gui/InputBlock.h"
#include "testtool/gui/LineBox.h"
#include "testtool/gui/LoadQPage.h"
#include "testtool/gui/MessageField.h"
#include "testtool/gui/TestFormatPage.h"
#include "testtool/gui/TestFormatWindow.h"
#include "testtool/gui/TestReformatPage.h"
#include "testtool/gui/TestRulePage.h"
#include "testtool/gui/WidgetDriving.h"

using namespace Qt::StringLiterals;

namespace {

QString latin1(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The ways a user gives a text field characters: from the clipboard with
// Ctrl+V, dropped from another program at `at`, typed on a key, and
// committed by an input method.
void pasteInto(QWidget* field, const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}
void dropInto(QWidget* target, const QString& text, QPoint at) {
  QMimeData data;
  data.setText(text);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}
void typeInto(QWidget* field, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, static_cast<int>(text.front().unicode()), Qt::NoModifier, text);
  QApplication::sendEvent(field, &press);
}
void composeInto(QWidget* field, const QString& text) {
  QInputMethodEvent composed;
  composed.setCommitString(text);
  QApplication::sendEvent(field, &composed);
}

// What a field says at its caret; empty when it says nothing.
std::string said() { return QToolTip::isVisible() ? QToolTip::text().toStdString() : ""; }
void sayNothing() {
  QToolTip::hideText();
  // Far beyond what hiding takes on a busy machine; it ends once hidden.
  ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 60000));
}

// A line longer than the field lays out in one row, with every kind of byte
// inside it.
std::string longLine() {
  std::string line(MessageField::kLongLine + 4000, 'x');
  for (size_t i = 0; i < line.size(); i += 1000) line[i] = "\0\xa0\xe9\t\x85"[i / 1000 % 5];
  return line;
}

// A megabyte of lines of 16 bytes, each ended by CR LF.
std::string megabyteOfCrLfLines() {
  std::string text;
  text.reserve(1 << 20);
  for (int line = 0; line < (1 << 16); ++line) {
    std::string number = std::to_string(1000000000 + line);
    text += "l" + number + "\xe9t\xe9\r\n";
  }
  return text;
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
      {"a megabyte of CR LF lines", megabyteOfCrLfLines()},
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
  void paste(const std::string& bytes) { pasteText(latin1(bytes)); }
  void pasteText(const QString& text) { pasteInto(field, text); }
  // Test Format with `bytes` shown as its typed message, its field in
  // front with nothing to undo.
  void startWith(const std::string& bytes) {
    page->inputBlock()->collect();
    TypeMessage(page->inputBlock(), page->input(), bytes, "T");
    window.tabs()->setCurrentIndex(1);
    field->document()->clearUndoRedoStacks();
    field->setFocus();
  }
  void dropOnField(const std::string& bytes, std::optional<QPoint> where = std::nullopt) {
    dropText(latin1(bytes), where);
  }
  void dropText(const QString& text, std::optional<QPoint> where = std::nullopt) {
    dropInto(field->viewport(), text, where.value_or(field->viewport()->rect().center()));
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
  // What Test gives the formatter and what the Hex view shows are
  // `expected`, and the field shows it again in Raw.
  void expectTested(const std::string& expected) {
    click(page, "cb_test");
    ASSERT_FALSE(formatObjs().inputs.empty());
    EXPECT_TRUE(formatObjs().inputs.back().second == expected);
    formatObjs().inputs.clear();
    click(page, "optb_hex");
    EXPECT_TRUE(field->text() == RenderMessage(expected, kDisplayHex));
    click(page, "optb_raw");
    EXPECT_TRUE(field->text() == expected);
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
      expectTested(message.bytes);
    }
  }
  EXPECT_TRUE(prompt.errors.empty()) << prompt.errors.front();
}

// How many bytes the field's first and last characters stand for: a CR LF
// pair is one row end.
size_t firstUnit(const std::string& bytes) { return bytes.rfind("\r\n", 0) == 0 ? 2 : 1; }
size_t lastUnit(const std::string& bytes) {
  return bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0 ? 2 : 1;
}

// One edit a user makes, and the bytes it leaves of a message; in pieces a
// key that types is refused and leaves them as they were.
struct Edit {
  const char* name;
  std::function<void()> make;
  std::function<std::string(const std::string&, bool inPieces)> leaves;
};

TEST_F(MessageBytesTest, EveryEditItsUndoAndItsRedoGiveTheFormatterAndHexTheBytesTheyShould) {
  auto selectFromSecondToEnd = [](MessageField* field) {
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(1);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
  };
  auto caretAt = [](MessageField* field, QTextCursor::MoveOperation where) {
    QTextCursor cursor = field->textCursor();
    cursor.movePosition(where);
    field->setTextCursor(cursor);
  };
  // clang-format off
  const Edit edits[] = {
      {"typing", [&] { caretAt(field, QTextCursor::End); QTest::keyClicks(field, "xy"); },
       [](const std::string& m, bool inPieces) { return inPieces ? m : m + "xy"; }},
      {"Enter", [&] { caretAt(field, QTextCursor::End); QTest::keyClick(field, Qt::Key_Return); },
       [](const std::string& m, bool inPieces) { return inPieces ? m : m + "\n"; }},
      {"Delete", [&] { caretAt(field, QTextCursor::Start); QTest::keyClick(field, Qt::Key_Delete); },
       [](const std::string& m, bool inPieces) { return inPieces ? m : m.substr(firstUnit(m)); }},
      {"Backspace", [&] { caretAt(field, QTextCursor::End); QTest::keyClick(field, Qt::Key_Backspace); },
       [](const std::string& m, bool inPieces) { return inPieces ? m : m.substr(0, m.size() - lastUnit(m)); }},
      {"cut", [&] { selectFromSecondToEnd(field); QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier); },
       [](const std::string& m, bool) { return m.substr(0, firstUnit(m)); }},
      {"paste over a selection", [&] { selectFromSecondToEnd(field); paste("P\r\nQ\r"); },
       [](const std::string& m, bool) { return m.substr(0, firstUnit(m)) + "P\r\nQ\r"; }},
      {"paste over everything", [&] { QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier); paste("P\rQ\r\n"); },
       [](const std::string&, bool) { return std::string("P\rQ\r\n"); }},
      {"drop at the start", [&] { caretAt(field, QTextCursor::Start); dropOnField("D\rE\n", QPoint(1, 1)); },
       [](const std::string& m, bool) { return "D\rE\n" + m; }},
      {"select all and delete", [&] {
         QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier); QTest::keyClick(field, Qt::Key_Delete); },
       [](const std::string&, bool) { return std::string(); }},
  };
  // clang-format on
  for (const Message& message : messages()) {
    for (const Edit& edit : edits) {
      // After the edit, after Undo, and after Undo then Redo.
      for (int stage = 0; stage < 3; ++stage) {
        SCOPED_TRACE(std::string(message.name) + ", " + edit.name + (stage == 0 ? "" : stage == 1 ? ", Undo" : ", Redo"));
        startWith(message.bytes);
        std::string edited = edit.leaves(message.bytes, field->inPieces());
        edit.make();
        if (stage > 0) QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        if (stage > 1) QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        const std::string& expected = stage == 1 ? message.bytes : edited;
        EXPECT_TRUE(field->text() == expected) << QByteArray::fromStdString(field->text().substr(0, 64)).toHex().data();
        // The field keeps the whole text's bytes while they are known; a
        // copy of everything reads them from the rows.
        QTextCursor kept = field->textCursor();
        QApplication::clipboard()->clear();  // a copy of nothing leaves it as it is
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        field->setTextCursor(kept);
        EXPECT_TRUE(QApplication::clipboard()->text() == latin1(expected));
        expectTested(expected);
      }
    }
  }
}

// A paste, a typed run, a drop and a cut are each one step of Undo and of
// Redo on every page, whatever the paste or the drop ends with, and each step gives back its line ends; the first
// key after a paste, a drop or an Enter, Backspace and Delete among them, begins a step of its own, which the
// erasing keys after an erasing one join; the page takes the bytes Undo gave back.
TEST_F(MessageBytesTest, APasteATypedRunADropAndACutAreEachOneStepOfUndoOnEveryPage) {
  for (int tab = 0; tab < 4; ++tab) {
    QWidget* shown = window.page(tab);
    window.tabs()->setCurrentIndex(tab);
    click(shown, "optb_screen");
    field = static_cast<MessageField*>(child<QPlainTextEdit>(shown, "textb_msg"));
    field->setFocus();
    SCOPED_TRACE(shown->objectName().toStdString());
    auto press = [&](Qt::Key key, int times) {
      for (int i = 0; i < times; ++i) QTest::keyClick(field, key);
    };
    const std::pair<std::function<void()>, std::string> steps[] = {
        {[&] { paste("acme\r\n0042\r"); }, "acme\r\n0042\r"},
        {[&] { QTest::keyClicks(field, "kl"); }, "acme\r\n0042\rkl"},
        {[&] { dropOnField("\r\nD\r", field->cursorRect().center()); }, "acme\r\n0042\rkl\r\nD\r"},
        // Ended without a line end, a paste or a drop is still a step of
        // its own, apart from the keys typed right after it, an erasing key
        // among them; so is a typed Enter. The erasing keys right after
        // that first one join its step, as the keys of a typed run do.
        {[&] { paste("P9xy"); }, "acme\r\n0042\rkl\r\nD\rP9xy"},
        {[&] { press(Qt::Key_Backspace, 3); }, "acme\r\n0042\rkl\r\nD\rP"},
        {[&] { QTest::keyClicks(field, "mn"); }, "acme\r\n0042\rkl\r\nD\rPmn"},
        {[&] { dropOnField("Q12", field->cursorRect().center()); }, "acme\r\n0042\rkl\r\nD\rPmnQ12"},
        {[&] { press(Qt::Key_Backspace, 3); }, "acme\r\n0042\rkl\r\nD\rPmn"},
        {[&] { QTest::keyClicks(field, "op"); }, "acme\r\n0042\rkl\r\nD\rPmnop"},
        {[&] { QTest::keyClick(field, Qt::Key_Return); }, "acme\r\n0042\rkl\r\nD\rPmnop\n"},
        {[&] { press(Qt::Key_Backspace, 2); }, "acme\r\n0042\rkl\r\nD\rPmno"},
        {[&] { QTest::keyClick(field, Qt::Key_Home); paste("H"); }, "acme\r\n0042\rkl\r\nD\rHPmno"},
        {[&] { press(Qt::Key_Delete, 2); }, "acme\r\n0042\rkl\r\nD\rHno"},
        {[&] { dropOnField("R", field->cursorRect().center()); }, "acme\r\n0042\rkl\r\nD\rHRno"},
        {[&] { press(Qt::Key_Delete, 2); }, "acme\r\n0042\rkl\r\nD\rHR"},
        // Moved away and back, the caret ends the run: the next erasing key
        // is a step of the view's own.
        {[&] {
           QTest::keyClick(field, Qt::Key_Left);
           QTest::keyClick(field, Qt::Key_Right);
           press(Qt::Key_Backspace, 1);
         },
         "acme\r\n0042\rkl\r\nD\rH"},
        {[&] {
           QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
           QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
         },
         ""},
    };
    std::vector<std::string> states = {field->text()};
    for (const auto& [step, leaves] : steps) {
      step();
      EXPECT_TRUE(field->text() == leaves) << states.size();
      states.push_back(leaves);
    }
    for (size_t back = states.size() - 1; back-- > 0;) {
      QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
      EXPECT_TRUE(field->text() == states[back]) << "Undo to " << back;
    }
    for (size_t forth = 1; forth < states.size(); ++forth) {
      QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
      EXPECT_TRUE(field->text() == states[forth]) << "Redo to " << forth;
    }
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    auto* block = static_cast<InputBlock*>(field->parentWidget());
    block->collect();
    MessageInput& input = tab == 0   ? static_cast<LoadQPage*>(shown)->input()
                          : tab == 1 ? static_cast<TestFormatPage*>(shown)->input()
                          : tab == 2 ? static_cast<TestReformatPage*>(shown)->input()
                                     : static_cast<TestRulePage*>(shown)->input();
    EXPECT_TRUE(input.message().bytes() == states[states.size() - 2]);
  }
}

// A character outside ISO 8859-1 has no byte: pasted or dropped it is put in
// as '?', typed it is not taken, and either way the field says so, with how
// many, where the caret is. Characters of ISO 8859-1 go in without a word.
TEST_F(MessageBytesTest, ACharacterOutsideLatin1IsShownNotHidden) {
  auto typeText = [this](const QString& text) { typeInto(field, text); };
  auto compose = [this](const QString& text) { composeInto(field, text); };
  struct Case {
    const char* name;
    std::function<void()> give;
    std::string leaves;
    std::string said;  // empty: nothing
  };
  // clang-format off
  const Case cases[] = {
      {"a euro sign pasted", [&] { pasteText(u"12 \u20ac"_s); }, "12 ?", NotLatin1(1, false)},
      {"an emoji and a byte-order mark pasted", [&] { pasteText(u"a\U0001F600b\uFEFF"_s); }, "a?b?", NotLatin1(2, false)},
      {"check marks dropped", [&] { dropText(u"\u2713 \u2713"_s); }, "? ?", NotLatin1(2, false)},
      {"a euro sign typed", [&] { typeText(u"\u20ac"_s); }, "", NotLatin1(1, true)},
      {"an emoji typed", [&] { typeText(u"\U0001F600"_s); }, "", NotLatin1(1, true)},
      {"an input method's e acute and euro sign", [&] { compose(u"\u00e9\u20ac"_s); }, "\xe9", NotLatin1(1, true)},
      {"ISO 8859-1 letters pasted, typed and composed", [&] {
         pasteText(u"caf\u00e9 "_s); typeText(u"\u00ff"_s); compose(u"\u00e0"_s); }, "caf\xe9 \xff\xe0", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith("");
    ASSERT_NO_FATAL_FAILURE(sayNothing());
    c.give();
    EXPECT_TRUE(field->text() == c.leaves) << field->text();
    EXPECT_EQ(said(), c.said);
  }
}

// The one-line boxes whose text the tool sends (the input's and the output's
// queue name, group and type, the load queue, every log-on field but the
// server) take characters as the message field does, and the page or the
// log-on gets the bytes the box shows. The qualifier's box shows letters in
// upper case, but a letter whose upper case has no byte stays as it is. A
// box of a file's name (the input and output file, the server) takes every
// character a file's name can hold, handed over in UTF-8, and puts in as
// '?' only what none can (half of a surrogate pair), saying so.
TEST_F(MessageBytesTest, ACharacterOutsideLatin1InAOneLineBoxIsShownNotHidden) {
  auto* reformat = static_cast<TestReformatPage*>(window.page(2));
  auto* load = static_cast<LoadQPage*>(window.page(0));
  window.tabs()->setCurrentIndex(2);
  click(reformat, "optb_file");
  click(reformat, "optb_outputFile");
  LoginCapabilities driverAndSession;
  driverAndSession.vandbKind2 = driverAndSession.queueKind2 = true;
  FormLogin login(driverAndSession, FormLoginFDXStruct{}, &window);
  login.show();
  for (auto* mvs : login.findChildren<QRadioButton*>()) {
    if (mvs->text() == "MVS") mvs->click();
  }
  // Each box and the bytes its page or the log-on takes from it.
  struct Box {
    QWidget* parent;
    const char* name;
    std::function<std::string()> taken;
    bool upperCase = false;
    bool fileName = false;
  };
  auto input = [reformat] {
    reformat->inputBlock()->collect();
    return &reformat->input();
  };
  auto output = [reformat] {
    click(reformat, "optb_newRaw");
    return &reformat->reformat();
  };
  const Box boxes[] = {
      {reformat, "textb_queueName", [&] { return input()->nameField; }, false, true},
      {load, "textb_queueName",
       [&] {
         load->inputBlock()->collect();
         return load->input().nameField;
       }},
      {reformat, "textb_appGroup", [&] { return input()->appGroupField; }},
      {reformat, "textb_msgType", [&] { return input()->msgTypeField; }},
      {reformat, "textb_outputName", [&] { return output()->outputNameField; }, false, true},
      {reformat, "textb_outputAppGroup", [&] { return output()->outputAppGroupField; }},
      {reformat, "textb_outputMsgType", [&] { return output()->outputMsgTypeField; }},
      {load, "textb_loadQueue",
       [&] {
         QTest::keyClick(child(load, "textb_loadQueue"), Qt::Key_Return);
         return load->queueLoad().loadQueueField;
       }},
      {&login, "userId", [&] { return login.record().userId; }},
      {&login, "password", [&] { return login.record().password; }},
      {&login, "server", [&] { return login.record().server; }, false, true},
      {&login, "database", [&] { return login.record().database; }, true},
      {&login, "textb_sessionName", [&] { return login.record().sessionName; }},
  };
  struct Case {
    const char* name;
    std::function<void(QLineEdit*)> give;
    std::string leaves;
    std::string leavesInUpperCase;
    std::string said;  // empty: nothing
  };
  // clang-format off
  const Case cases[] = {
      {"a euro sign pasted", [](QLineEdit* box) { pasteInto(box, u"ord\u20acrs"_s); }, "ord?rs", "ORD?RS", NotLatin1(1, false)},
      {"an emoji and a byte-order mark dropped", [](QLineEdit* box) { dropInto(box, u"a\U0001F600b\uFEFF"_s, box->rect().center()); },
       "a?b?", "A?B?", NotLatin1(2, false)},
      {"a euro sign typed", [](QLineEdit* box) { typeInto(box, u"\u20ac"_s); }, "", "", NotLatin1(1, true)},
      {"an emoji typed", [](QLineEdit* box) { typeInto(box, u"\U0001F600"_s); }, "", "", NotLatin1(1, true)},
      {"an input method's e acute and euro sign", [](QLineEdit* box) { composeInto(box, u"\u00e9\u20ac"_s); }, "\xe9", "\xc9",
       NotLatin1(1, true)},
      {"ISO 8859-1 letters pasted, typed and composed", [](QLineEdit* box) {
         pasteInto(box, u"caf\u00e9 "_s); typeInto(box, u"\u00ff"_s); typeInto(box, u"\u00b5"_s); composeInto(box, u"\u00e0"_s); },
       "caf\xe9 \xff\xb5\xe0", "CAF\xc9 \xff\xb5\xc0", ""},
  };
  // clang-format on
  // Every way on a box and on the qualifier's, the first way on every box.
  // A box of a file's name: what it shows, the bytes its page takes, what
  // it says.
  const std::tuple<QString, std::string, std::string> fileNames[] = {
      {u"dossier-\u00e9/\u20ac\U0001F600"_s, "dossier-\xc3\xa9/\xe2\x82\xac\xf0\x9f\x98\x80", ""},
      {u"a"_s + QChar(0xD800) + u"b"_s, "a?b", NotInFileName(1)},
  };
  for (const Box& box : boxes) {
    auto* edit = child<QLineEdit>(box.parent, box.name);
    ASSERT_NE(edit, nullptr);
    if (box.fileName) {
      for (const auto& [given, bytes, says] : fileNames) {
        SCOPED_TRACE(std::string(box.name) + ", " + bytes);
        edit->clear();
        ASSERT_NO_FATAL_FAILURE(sayNothing());
        pasteInto(edit, given);
        EXPECT_EQ(said(), says);
        EXPECT_TRUE(box.taken() == bytes) << box.taken();
      }
      continue;
    }
    bool everyWay = box.name == std::string("textb_msgType") || box.upperCase;
    for (const Case& c : std::span(cases).first(everyWay ? std::size(cases) : 1)) {
      SCOPED_TRACE(std::string(box.name) + ", " + c.name);
      edit->clear();
      ASSERT_NO_FATAL_FAILURE(sayNothing());
      c.give(edit);
      EXPECT_EQ(said(), c.said);
      const std::string& leaves = box.upperCase ? c.leavesInUpperCase : c.leaves;
      EXPECT_TRUE(edit->text() == latin1(leaves)) << edit->text().toStdString();
      EXPECT_TRUE(box.taken() == leaves) << box.taken();
    }
  }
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
      {.name = "Enter after a CR LF row", .shown = "a\r\nb", .caret = 2, .keys = {{Qt::Key_Return, {}}}, .typed = "a\r\n\nb"},
      {.name = "Shift+Enter before a CR row end", .shown = "a\rb", .caret = 1, .keys = {{Qt::Key_Return, Qt::ShiftModifier}},
       .typed = "a\n\rb"},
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
