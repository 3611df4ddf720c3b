// The pages driven as a user drives them, on scripted controls: typing
// first, then a click, a mnemonic, a dialog or another tab. What was typed
// is what the pages act on, and it stays in its box.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>
#include <fstream>
#include <map>
#include <set>

#include "gtest/gtest.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "testsupport/PipeWithoutWriter.h"
#include "testtool/core/TestDoubles.h"
#include "testtool/gui/ElidedLabel.h"
#include "testtool/gui/FormMain.h"
#include "testtool/gui/GuiTestSupport.h"
#include "testtool/gui/LoadQPage.h"
#include "testtool/gui/TestFormatPage.h"
#include "testtool/gui/WidgetDriving.h"

namespace {

// A mnemonic clicks its button a moment after the key: the event loop runs
// until `done` holds, for a minute at most, far beyond what a busy machine
// takes.
bool waitFor(const std::function<bool()>& done) {
  QDeadlineTimer deadline(60000);
  while (!done() && !deadline.hasExpired()) QTest::qWait(5);
  return done();
}

std::string boxText(QWidget* page, const char* box) { return child<QLineEdit>(page, box)->text().toStdString(); }

// Types over a box's text and stays in the box.
void typeOnly(QWidget* page, const char* box, const std::string& text) {
  QWidget* field = child(page, box);
  field->setFocus();
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(field, QString::fromStdString(text));
}

class UserInputTest : public ::testing::Test, protected ScriptedWindow {
 protected:
  UserInputTest()
      : ScriptedWindow([this] {
          auto objs = std::make_unique<FakeObjs>();
          FakeParsed order;
          order.name = "CP_ORDER";
          order.components = {FakeParsed::Flat("CP_HEAD", {{"ORDER_NO", "A17", "Ascii String"}})};
          order.kind = 2;
          objs->parsed = {order};
          objs->outputs["REFORMAT_CUST"] = {"0042-ACME"};
          made.push_back(objs.get());
          return objs;
        }) {}

  void SetUp() override {
    login.type = [this](FormLoginFDXStruct& record) { record.server = server; };
    ASSERT_TRUE(window.create());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QWidget* showTab(int tab) {
    QTabBar* bar = window.tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    return window.tabs()->widget(tab);
  }
  // The control of the page under `tab` (the window makes its own first).
  FakeObjs& objsOf(int tab) { return *made[tab + 1]; }
  // Test Format: a typed order parsed by the format `format`.
  QWidget* testTypedOrder(const char* format) {
    QWidget* page = showTab(1);
    click(page, "optb_screen");
    typeOnly(page, "textb_msg", "A17");
    type(page, "textb_msgType", format);
    click(page, "cb_test");
    return page;
  }
  void pressMnemonic(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier); }

  std::string server = "(local)";
  std::vector<FakeObjs*> made;
};

TEST_F(UserInputTest, TypedBoxesStayThroughClicksMnemonicsDialogsAndPageChanges) {
  QWidget* page = showTab(2);
  click(page, "optb_outputQueue");
  const std::map<const char*, std::string> typed = {{"textb_appGroup", "CUST_ROUTING"},
                                                    {"textb_msgType", "FLAT_CUST"},
                                                    {"textb_outputName", "OUTQ"},
                                                    {"textb_outputAppGroup", "OUTGRP"},
                                                    {"textb_outputMsgType", "REFORMAT_CUST"}};
  for (const auto& [box, text] : typed) type(page, box, text);
  typeOnly(page, "textb_queueName", "ORDERS");

  const std::pair<const char*, std::function<void()>> actions[] = {
      {"input display modes",
       [&] {
         for (const char* mode : {"optb_ascii", "optb_ebcdic", "optb_hex", "optb_raw"}) click(page, mode);
       }},
      {"output display modes",
       [&] {
         for (const char* mode : {"optb_newAscii", "optb_newEbcdic", "optb_newHex", "optb_newRaw"}) click(page, mode);
       }},
      {"Alt+A, the input's ascii mode",
       [&] {
         pressMnemonic(Qt::Key_A);
         EXPECT_TRUE(waitFor([&] { return child<QRadioButton>(page, "optb_ascii")->isChecked(); }));
       }},
      {"Options... and Ok",
       [&] {
         WhenModal([](QDialog& dialog) { dialog.accept(); });
         click(page, "cb_options");
       }},
      {"Options... and Cancel",
       [&] {
         WhenModal([](QDialog& dialog) { dialog.reject(); });
         click(page, "cb_options");
       }},
      {"another tab and back",
       [&] {
         showTab(1);
         showTab(2);
       }},
      {"the file source and back", [&] {
         click(page, "optb_file");
         click(page, "optb_queue");
       }}};
  for (const auto& [action, run] : actions) {
    run();
    for (const auto& [box, text] : typed) EXPECT_EQ(boxText(page, box), text) << box << " after " << action;
    if (std::string(action) != "the file source and back") {
      EXPECT_EQ(boxText(page, "textb_queueName"), "ORDERS") << action;
    }
  }
  // A source change empties the name box, as it always did.
  EXPECT_EQ(boxText(page, "textb_queueName"), "");
  EXPECT_TRUE(prompt.errors.empty()) << prompt.errors.front();

  // Load Q: the typed commit interval and count stay through the choice of
  // scope, a change of source and a message dropped on the tab.
  page = showTab(0);
  type(page, "textb_loadQueue", "DEST");
  auto* interval = child<QSpinBox>(page, "textb_commitInterval");
  auto* count = child<QSpinBox>(page, "textb_msgCount");
  click(page, "optb_partial");
  typeOnly(page, "textb_commitInterval", "7");
  typeOnly(page, "textb_msgCount", "3");
  auto* format = static_cast<TestFormatPage*>(window.page(1));
  TypeMessage(format->inputBlock(), format->input(), "A17", "CP_ORDER");
  const std::pair<const char*, std::function<void()>> loadActions[] = {
      {"Load Entire", [&] { click(page, "optb_entire"); }},
      {"Load Fixed Count", [&] { click(page, "optb_partial"); }},
      {"the file source", [&] { click(page, "optb_file"); }},
      {"the screen source", [&] { click(page, "optb_screen"); }},
      {"a message dropped on the tab",
       [&] { window.dropMessage(format->input().dragData(), window.tabs()->tabBar()->tabRect(0).center()); }}};
  for (const auto& [action, run] : loadActions) {
    run();
    EXPECT_EQ(interval->value(), 7) << action;
    EXPECT_EQ(count->value(), 3) << action;
    EXPECT_EQ(boxText(page, "textb_loadQueue"), "DEST") << action;
  }
  EXPECT_EQ(child<QPlainTextEdit>(page, "textb_msg")->toPlainText(), "A17");
}

TEST_F(UserInputTest, AMnemonicTestsTheMessageJustTyped) {
  QWidget* page = showTab(1);
  click(page, "optb_screen");
  type(page, "textb_msgType", "CP_ORDER");
  std::vector<std::pair<std::string, std::string>>& tested = objsOf(1).inputs;
  for (const char* message : {"A17bolt00042PC", "B18nut00001PC"}) {
    typeOnly(page, "textb_msg", message);
    size_t before = tested.size();
    pressMnemonic(Qt::Key_T);
    ASSERT_TRUE(waitFor([&] { return tested.size() > before; })) << message;
    EXPECT_EQ(tested.back().second, message);
    EXPECT_EQ(child<QPlainTextEdit>(page, "textb_msg")->toPlainText(), message);
  }
  EXPECT_TRUE(prompt.errors.empty()) << prompt.errors.front();
}

// The input block's File and Hex keys (Alt+I, Alt+X) work from a message
// just typed; on Test Reformat, where the output's Hex shares Alt+X with the
// input's, each press moves to one of the two and Space takes it.
TEST_F(UserInputTest, TheInputBlocksKeysWorkOnAMessageJustTyped) {
  QWidget* page = showTab(1);
  click(page, "optb_screen");
  typeOnly(page, "textb_msg", "A17");
  pressMnemonic(Qt::Key_X);
  ASSERT_TRUE(waitFor([&] { return child<QRadioButton>(page, "optb_hex")->isChecked(); }));
  EXPECT_EQ(child<QPlainTextEdit>(page, "textb_msg")->toPlainText(), "\\41\\31\\37");
  pressMnemonic(Qt::Key_I);
  EXPECT_TRUE(waitFor([&] { return child<QRadioButton>(page, "optb_file")->isChecked(); }));

  page = showTab(2);
  click(page, "optb_screen");
  typeOnly(page, "textb_msg", "A17");
  std::set<QString> reached;
  for (int press = 0; press < 2; ++press) {
    pressMnemonic(Qt::Key_X);
    ASSERT_TRUE(waitFor([&] {
      QString name = QApplication::focusWidget()->objectName();
      return (name == "optb_hex" || name == "optb_newHex") && !reached.count(name);
    })) << press;
    reached.insert(QApplication::focusWidget()->objectName());
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_TRUE(qobject_cast<QRadioButton*>(QApplication::focusWidget())->isChecked());
  EXPECT_TRUE(prompt.errors.empty()) << prompt.errors.front();
}

// The message field is one unwrapped line, set again only when the text it
// shows changes; a new text cannot be undone back into the old one.
TEST_F(UserInputTest, TheMessageFieldIsSetOnlyWhenItsTextChanges) {
  QWidget* page = showTab(1);
  click(page, "optb_screen");
  typeOnly(page, "textb_msg", "A17");
  type(page, "textb_msgType", "CP_ORDER");
  auto* field = child<QPlainTextEdit>(page, "textb_msg");
  EXPECT_EQ(field->lineWrapMode(), QPlainTextEdit::NoWrap);
  int changes = 0;
  QObject::connect(field->document(), &QTextDocument::contentsChange, [&] { ++changes; });
  click(page, "cb_test");
  click(page, "optb_ascii");  // the same text for a message of printable ASCII
  EXPECT_EQ(changes, 0);
  click(page, "optb_hex");
  EXPECT_EQ(changes, 1);
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(field->toPlainText(), "\\41\\31\\37");
  EXPECT_EQ(field->textCursor().position(), 0);
  EXPECT_TRUE(prompt.errors.empty()) << prompt.errors.front();
}

// Text typed over the output stays through a click, and gives way to the
// output of the next Test, the same output as before included.
TEST_F(UserInputTest, TheNextTestShowsItsOutputOverWhatWasTypedThere) {
  QWidget* page = showTab(2);
  click(page, "optb_screen");
  typeOnly(page, "textb_msg", "acme|0042|X1");
  type(page, "textb_msgType", "FLAT_CUST");
  type(page, "textb_outputMsgType", "REFORMAT_CUST");
  click(page, "cb_test");
  auto* output = child<QPlainTextEdit>(page, "textb_newMsg");
  ASSERT_EQ(output->toPlainText(), "0042-ACME");
  typeOnly(page, "textb_newMsg", "typed");
  click(page, "optb_newRaw");
  EXPECT_EQ(output->toPlainText(), "typed");
  click(page, "cb_test");
  EXPECT_EQ(output->toPlainText(), "0042-ACME");
  EXPECT_TRUE(prompt.errors.empty()) << prompt.errors.front();
}

TEST_F(UserInputTest, AMissingBoxGetsTheFocusAndAParseErrorShowsNoStaleFields) {
  struct {
    int tab;
    std::vector<std::pair<const char*, const char*>> typed;  // box, text; a radio button is clicked
    const char* button;
    const char* error;
    const char* focused;
  } cases[] = {
      {1, {{"optb_screen", ""}, {"textb_msg", "A17"}}, "cb_test", "You must supply a Message Type.", "textb_msgType"},
      {1, {{"optb_queue", ""}}, "cb_getMsg", "You must supply a Queue Name", "textb_queueName"},
      {2,
       {{"optb_screen", ""}, {"textb_msgType", "CP_ORDER"}},
       "cb_test",
       "You must supply an Output Message Type.",
       "textb_outputMsgType"},
      {2,
       {{"optb_screen", ""},
        {"textb_msgType", "CP_ORDER"},
        {"optb_outputQueue", ""},
        {"textb_outputMsgType", "REFORMAT_CUST"}},
       "cb_test",
       "You must supply an Output Queue Name",
       "textb_outputName"},
      {3,
       {{"optb_screen", ""}, {"textb_msg", "A17"}},
       "cb_test",
       "You must supply an Application Group.",
       "textb_appGroup"},
      {0,
       {{"optb_screen", ""}, {"textb_msg", "A17"}},
       "cb_load",
       "You must specify a destination queue.",
       "textb_loadQueue"},
  };
  for (const auto& c : cases) {
    QWidget* page = showTab(c.tab);
    for (const auto& [box, text] : c.typed) {
      if (std::string(box).rfind("optb_", 0) == 0) {
        click(page, box);
      } else {
        typeOnly(page, box, text);
      }
    }
    prompt.errors.clear();
    QTest::mouseClick(child<QPushButton>(page, c.button), Qt::LeftButton);
    EXPECT_EQ(prompt.errors, (std::vector<std::string>{c.error}));
    EXPECT_EQ(QApplication::focusWidget(), child(page, c.focused)) << c.error;
  }

  // A parse that fails after one that succeeded: its error shows beside
  // empty results.
  QWidget* page = testTypedOrder("CP_ORDER");
  auto* tree = child<QTreeWidget>(page, "tv_formats");
  auto* fields = child<QTreeWidget>(page, "lv_formatResults");
  ASSERT_EQ(fields->topLevelItemCount(), 1);
  objsOf(1).parseResult = 0;
  objsOf(1).errorNo = 12;
  std::vector<int> shownBesideError;
  prompt.errors.clear();
  prompt.onError = [&] { shownBesideError = {tree->topLevelItemCount(), fields->topLevelItemCount()}; };
  click(page, "cb_test");
  ASSERT_EQ(prompt.errors.size(), 1u);
  EXPECT_EQ(shownBesideError, (std::vector<int>{0, 0}));
  EXPECT_EQ(fields->topLevelItemCount(), 0);
}

TEST_F(UserInputTest, OptionsOkWithoutAChangeKeepsTheFileWhereItWas) {
  QTemporaryDir folder;
  std::string file = folder.filePath("customers.txt").toStdString();
  std::ofstream(file) << "cust01\ncust02\ncust03\n";
  QWidget* page = showTab(1);
  click(page, "optb_file");
  type(page, "textb_queueName", file);
  click(page, "cb_getMsg");
  click(page, "cb_getMsg");
  std::vector<std::string> checked;
  WhenModal([&](QDialog& dialog) {
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
      if (button->isChecked()) checked.push_back(button->objectName().toStdString());
    }
    EXPECT_TRUE(SaveSnapshot(dialog, "FormOptionsFromFile"));
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
      if (button->text() == "&Ok") button->click();
    }
  });
  click(page, "cb_options");
  EXPECT_EQ(checked, (std::vector<std::string>{"optb_text", "optb_newLine"}));
  click(page, "cb_getMsg");
  EXPECT_EQ(child<QPlainTextEdit>(page, "textb_msg")->toPlainText(), "cust03");
  EXPECT_TRUE(prompt.questions.empty()) << prompt.questions.front();
  EXPECT_TRUE(prompt.errors.empty()) << prompt.errors.front();
}

// The special delimiter typed into the dialog is the byte its digits name
// after "\\x": one digit A is 0A. An emptied box is refused by name and the
// dialog stays open; a Get then splits a file of several records at that
// byte, each record keeping the byte A0 that would otherwise have split it.
TEST_F(UserInputTest, TheSpecialDelimiterIsTheByteItsDigitsNameAndAnEmptyOneIsRefused) {
  QTemporaryDir folder;
  std::string file = folder.filePath("records.txt").toStdString();
  std::ofstream(file, std::ios::binary) << "one\xa0" "1\ntwo\xa0" "2\nthree\xa0" "3\n";
  QWidget* page = showTab(1);
  click(page, "optb_file");
  type(page, "textb_queueName", file);
  const std::string emptyRefused = "The Special Delimiter is empty: give one or two of the digits 0123456789ABCDEF.";
  bool openAfterRefusal = false;
  bool closedByOk = false;
  WhenModal([&](QDialog& dialog) {
    // A mnemonic reaches the window that is active, which the dialog becomes
    // in its own time.
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &dialog; }));
    auto* box = child<QLineEdit>(&dialog, "textb_specialDelimiter");
    click(&dialog, "optb_special");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    pressMnemonic(Qt::Key_O);
    openAfterRefusal = waitFor([&] { return !prompt.errors.empty(); }) && dialog.isVisible();
    if (!openAfterRefusal) return dialog.reject();
    QTest::keyClicks(box, "a");
    pressMnemonic(Qt::Key_O);
    closedByOk = waitFor([&] { return !dialog.isVisible(); });
    if (!closedByOk) dialog.reject();
  });
  click(page, "cb_options");
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_TRUE(closedByOk);
  EXPECT_EQ(prompt.errors, (std::vector<std::string>{emptyRefused}));
  std::vector<std::string> read;
  for (int get = 0; get < 4; ++get) {
    click(page, "cb_getMsg");
    if (prompt.questions.empty()) read.push_back(static_cast<TestFormatPage*>(page)->input().message().bytes());
  }
  EXPECT_EQ(read, (std::vector<std::string>{"one\xa0" "1", "two\xa0" "2", "three\xa0" "3"}));
  EXPECT_EQ(prompt.questions,
            (std::vector<std::string>{
                "Error: The end of the input file has been reached.\nDo you want to reset the file?"}));
}

// A pipe no program writes to, a device and a socket typed as the input
// file: each Get is refused at once, saying what the name gives, and the
// caret goes back to the file's box; the window never waits on the pipe.
TEST_F(UserInputTest, AGetOfWhatIsNotAFileIsRefusedAtOnceAsWhatItIs) {
  QTemporaryDir folder;
  zqtest::PipeWithoutWriter pipe(folder.filePath("pipe").toStdString());
  ASSERT_TRUE(pipe.made());
  const std::string socketPath = folder.filePath("socket").toStdString();
  const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::pair<std::string, std::string> cases[] = {
      {pipe.path(), "a named pipe (FIFO)"}, {"/dev/zero", "a character device"}, {socketPath, "a socket"}};
  QWidget* page = showTab(1);
  click(page, "optb_file");
  for (const auto& [path, kind] : cases) {
    SCOPED_TRACE(path);
    prompt.errors.clear();
    typeOnly(page, "textb_queueName", path);
    QTest::mouseClick(child<QPushButton>(page, "cb_getMsg"), Qt::LeftButton);
    EXPECT_EQ(prompt.errors,
              (std::vector<std::string>{"Could not open the specified file [" + path + "]\n\nIt is " + kind +
                                        ", not a file: name a file, or choose one with Browse."}));
    EXPECT_EQ(QApplication::focusWidget(), child(page, "textb_queueName"));
    EXPECT_TRUE(child<QPlainTextEdit>(page, "textb_msg")->toPlainText().isEmpty());
  }
  EXPECT_FALSE(pipe.waited());
  ::close(listening);
}

TEST_F(UserInputTest, LoadEntireQueueIntoItselfIsRefusedAndALongLoadCanBeCancelled) {
  FakeObjs& objs = objsOf(0);
  for (int i = 0; i < 20000; ++i) objs.queues["IN"].messages.push_back({"m" + std::to_string(i), {}});
  objs.queues["OUT"];
  QWidget* page = showTab(0);
  type(page, "textb_appGroup", "G");
  type(page, "textb_msgType", "T");
  type(page, "textb_queueName", "IN");
  typeOnly(page, "textb_loadQueue", "IN");
  QTest::mouseClick(child<QPushButton>(page, "cb_load"), Qt::LeftButton);
  EXPECT_EQ(prompt.errors, (std::vector<std::string>{
                               "The Load Queue [IN] is the input queue, section 0.\nLoading the entire queue into "
                               "itself would never end: choose another Load Queue or Load Fixed Count."}));
  EXPECT_EQ(QApplication::focusWidget(), child(page, "textb_loadQueue"));
  EXPECT_TRUE(objs.queues["IN"].put.empty());

  // Into another queue the load runs until its Cancel is pressed.
  prompt.errors.clear();
  typeOnly(page, "textb_loadQueue", "OUT");
  static_cast<LoadQPage*>(page)->progressDelayMs = 0;
  bool windowModal = false;
  WhenModal([&](QDialog& dialog) {
    auto* progress = qobject_cast<QProgressDialog*>(&dialog);
    ASSERT_NE(progress, nullptr);
    windowModal = progress->windowModality() == Qt::WindowModal;
    EXPECT_TRUE(SaveSnapshot(*progress, "LoadProgress"));
    progress->cancel();
  });
  click(page, "cb_load");
  EXPECT_TRUE(windowModal);
  ASSERT_EQ(prompt.errors.size(), 1u);
  size_t put = objs.queues["OUT"].messages.size();
  EXPECT_GT(put, 0u);
  EXPECT_LT(put, 20000u);
  EXPECT_EQ(prompt.errors[0], "The load was cancelled.\n\nThe load stopped: " + std::to_string(put) +
                                  " message(s) were put to queue OUT and committed.");
  EXPECT_TRUE(prompt.informations.empty());
}

// The mnemonic of a caption: the character after its single '&'.
QChar mnemonic(const QString& caption) {
  int at = caption.indexOf('&');
  return at >= 0 && at + 1 < caption.size() ? caption[at + 1].toLower() : QChar();
}

class LongServerPathTest : public UserInputTest {
 protected:
  void SetUp() override {
    server = "/srv/vantivo/servers/customer-acceptance/2026-12/regional-east/message-broker/zq_server.db";
    UserInputTest::SetUp();
  }
};

TEST_F(LongServerPathTest, TheStatusBarShowsBothEndsOfTheServerPathAndEachPageHasUniqueMnemonics) {
  window.resize(760, 560);
  auto* status = child<ElidedLabel>(&window, "status_server");
  QString full = QString::fromStdString("Server:  " + server);
  EXPECT_EQ(window.statusText(0), full);
  EXPECT_EQ(status->toolTip(), full);
  QString shown = status->shownText();
  EXPECT_NE(shown, full);
  EXPECT_TRUE(shown.startsWith("Server:  /srv")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("zq_server.db")) << shown.toStdString();
  EXPECT_TRUE(SaveSnapshot(window, "FormMainLongServer"));

  // The menu bar's keys are live on every page. Test Reformat has more
  // captions than their words have letters: only its output display modes
  // share a key, each with the input's mode of the same name.
  for (int tab = 0; tab < window.tabs()->count(); ++tab) {
    std::map<QChar, QString> seen;  // key, the caption's widget name or menu title
    for (QAction* menu : window.menuBar()->actions()) seen.emplace(mnemonic(menu->text()), menu->text());
    EXPECT_EQ(seen.size(), 2u);
    for (QAbstractButton* button : window.tabs()->widget(tab)->findChildren<QAbstractButton*>()) {
      QChar key = mnemonic(button->text());
      if (key.isNull()) continue;
      auto [at, added] = seen.emplace(key, button->objectName());
      auto outputOf = [](const QString& input, const QString& output) {
        return output.compare("optb_new" + input.mid(5), Qt::CaseInsensitive) == 0;
      };
      bool namesakes = outputOf(at->second, button->objectName()) || outputOf(button->objectName(), at->second);
      EXPECT_TRUE(added || (tab == 2 && namesakes))
          << "tab " << tab << ": " << button->objectName().toStdString() << " and " << at->second.toStdString();
    }
  }

  // Offsets and lengths are shown whole, however long the fields.
  objsOf(1).parsed = {
      FakeParsed::Flat("CP_BIG", {{"HEAD", std::string(123456, 'h'), "Ascii String"}, {"TAIL", "t", "Ascii String"}})};
  QWidget* page = testTypedOrder("CP_BIG");
  auto* fields = child<QTreeWidget>(page, "lv_formatResults");
  ASSERT_EQ(fields->topLevelItemCount(), 2);
  QTreeWidgetItem* tail = fields->topLevelItem(1);
  EXPECT_EQ(tail->text(1), "123456");
  for (int row = 0; row < 2; ++row) {
    for (int column : {1, 2}) {
      QString number = fields->topLevelItem(row)->text(column);
      EXPECT_GE(fields->columnWidth(column), fields->fontMetrics().horizontalAdvance(number)) << number.toStdString();
    }
  }
}

}  // namespace

namespace {

// On a server, through the control libraries as the program loads them.
TEST(UserInputOnServer, QueueAndLogOnFailuresSayWhy) {
  zqqschema::QueueTestServer server;
  ASSERT_TRUE(server.status().ok());
  {
    WindowOnServer refused(server.server(), zqqschema::QueueTestServer::kUser, "not-the-password");
    ASSERT_TRUE(refused.create());
    ASSERT_EQ(refused.prompt.errors.size(), 1u);
    const std::string& error = refused.prompt.errors[0];
    // The general text of the session handle, then what the database said.
    const std::string lead =
        "Could not connect to database.\n\nGeneral DB Error.  Use DB Handle to get specific DBMS Error.\n";
    EXPECT_EQ(error.substr(0, lead.size()), lead);
    EXPECT_NE(error.find("wrong user name or password", lead.size()), std::string::npos) << error;
  }

  WindowOnServer tool(server.server(), zqqschema::QueueTestServer::kUser, server.password());
  ASSERT_TRUE(tool.create());
  tool.window.show();
  const std::string reason =
      "\n\nThe queue NOSUCH_Q (section 0) does not exist or cannot be opened on the queue session.";
  const std::pair<int, std::string> reports[] = {
      {0, "Could not connect to queue [NOSUCH_Q]\n], Msg []." + reason},
      {1,
       "Could not connect to queue[NOSUCH_Q].\nError Code     = 0\nError Message  = No vqueue created. Could not "
       "get error no." +
           reason}};
  for (const auto& [tab, report] : reports) {
    tool.window.tabs()->setCurrentIndex(tab);
    QWidget* page = tool.window.tabs()->widget(tab);
    tool.prompt.errors.clear();
    type(page, "textb_queueName", "NOSUCH_Q");
    click(page, "cb_getMsg");
    EXPECT_EQ(tool.prompt.errors, (std::vector<std::string>{report})) << "tab " << tab;
  }
}

}  // namespace
