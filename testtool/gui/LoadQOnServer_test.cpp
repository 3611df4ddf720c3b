// The Load Q page on a server with a table queue, through the control
// library as the program loads it: a file loaded whole with its commits
// watched from a second session, and a queue loaded into another.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <fstream>

#include "gtest/gtest.h"
#include "platform/dbserver/DbConnection.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "testsupport/ProgramOutput.h"
#include "testtool/gui/FormLogin.h"
#include "testtool/gui/GuiTestSupport.h"
#include "testtool/gui/Latin1.h"
#include "testtool/gui/LoadQPage.h"
#include "testtool/gui/WidgetDriving.h"

namespace {

// Forwards the calls the Load Q page makes to the real control, and notes
// what a second session sees committed on the server before every put and
// after every commit.
class CommitWatcher : public ZQObjs {
 public:
  CommitWatcher(std::unique_ptr<ZQObjs> real, std::function<int()> committed)
      : real_(std::move(real)), committed_(std::move(committed)) {}

  int dbmsBeginXact(int32_t session) override { return real_->dbmsBeginXact(session); }
  int dbmsCommitXact(int32_t session) override {
    int result = real_->dbmsCommitXact(session);
    seenAfterCommits.push_back(committed_());
    return result;
  }
  int dbmsRollbackXact(int32_t session) override { return real_->dbmsRollbackXact(session); }
  int queueCreate(int32_t& queue) override { return real_->queueCreate(queue); }
  int queueConnect(int32_t queue, int32_t session, const std::string& name, int32_t section) override {
    return real_->queueConnect(queue, session, name, section);
  }
  int queueDisconnect(int32_t queue) override { return real_->queueDisconnect(queue); }
  int queueGet(int32_t queue, std::string& message) override { return real_->queueGet(queue, message); }
  int queuePut(int32_t queue, std::string_view message) override {
    seenBeforePuts.push_back(committed_());
    return real_->queuePut(queue, message);
  }
  int queueGetOpt(int32_t queue, const std::string& name, std::string& value) override {
    return real_->queueGetOpt(queue, name, value);
  }
  int queueSetOpt(int32_t queue, const std::string& name, const std::string& value) override {
    return real_->queueSetOpt(queue, name, value);
  }
  int queueGetErrorNo(int32_t queue) override { return real_->queueGetErrorNo(queue); }
  int queueGetErrorMsg(int32_t queue, std::string& text) override { return real_->queueGetErrorMsg(queue, text); }
  bool queueIsValidSessionType(int16_t kind) override { return real_->queueIsValidSessionType(kind); }

  std::vector<int> seenBeforePuts;
  std::vector<int> seenAfterCommits;

 private:
  std::unique_ptr<ZQObjs> real_;
  std::function<int()> committed_;
};

// Hands out the window's own controls, the object-library one wrapped.
class WatchedControls : public ControlFactory {
 public:
  WatchedControls(ControlFactory& real, std::function<int()> committed)
      : ControlFactory("", kDefaultObjectLibrary), real_(real), committed_(std::move(committed)) {}
  std::unique_ptr<ZQObjs> createObjs(const std::string& progId) override {
    auto watcher = std::make_unique<CommitWatcher>(real_.createObjs(progId), committed_);
    made = watcher.get();
    return watcher;
  }

  CommitWatcher* made = nullptr;

 private:
  ControlFactory& real_;
  std::function<int()> committed_;
};

class LoadQOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.status().ok());
    // LOADED on slots 0 to 99, INPUT on slots 100 to 199.
    for (const char* name : {"LOADED", "INPUT"}) {
      zqqschema::QueueLayout layout;
      layout.name = name;
      layout.queueId = name[0] == 'L' ? 1 : 2;
      layout.firstSlot = name[0] == 'L' ? 0 : kSectionSize;
      layout.sectionSizes = {kSectionSize};
      ASSERT_TRUE(server.createQueue(layout).ok()) << name;
    }
    ASSERT_TRUE(
        zqdb::DbConnection::logon(server.server(), zqqschema::QueueTestServer::kUser, server.password(), &observer)
            .ok());
    ASSERT_TRUE(tool.create());
    ASSERT_TRUE(tool.prompt.errors.empty()) << tool.prompt.errors.front();
  }

  static constexpr int kSectionSize = 100;

  // The messages a second session sees committed on LOADED's slots.
  int committed() {
    std::vector<std::vector<zqdb::DbValue>> rows;
    std::string sql = "SELECT COUNT(*) FROM ZQQ_SLOT WHERE DATA_SIZE > 0 AND SLOT < " + std::to_string(kSectionSize);
    zqdb::DbStatus status = observer->execute(sql, {}, &rows);
    return status.ok() && rows.size() == 1 ? static_cast<int>(rows[0][0].integerValue()) : -1;
  }

  zqqschema::QueueTestServer server;
  std::unique_ptr<zqdb::DbConnection> observer;
  WindowOnServer tool{server.server(), zqqschema::QueueTestServer::kUser, server.password()};
};

TEST_F(LoadQOnServer, AnEntireFileCommitsEveryFiveAndAtTheEnd) {
  QTemporaryDir folder;
  std::string path = folder.filePath("records.txt").toStdString();
  std::ofstream records(path);
  for (int i = 1; i <= 12; ++i) records << "record " << i << "\n";
  records.close();

  WatchedControls controls(tool.controls, [this] { return committed(); });
  ToolContext context{controls, tool.settings, tool.prompt, tool.context.handles};
  LoadQPage page(context, nullptr);
  page.input().setSource(kSourceFile);
  page.input().nameField = path;
  page.input().appGroupField = "G1";
  page.input().msgTypeField = "FLAT_CUST";
  page.queueLoad().loadQueueField = "LOADED";
  page.queueLoad().commitInterval = 5;
  page.inputBlock()->refresh();
  page.refreshLoadOptions();
  page.load();
  ASSERT_TRUE(tool.prompt.errors.empty()) << tool.prompt.errors.front();
  EXPECT_EQ(tool.prompt.informations,
            (std::vector<std::string>{"Success!: Successfully put 12 message(s) to queue LOADED."}));
  EXPECT_EQ(controls.made->seenBeforePuts, (std::vector<int>{0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 10, 10}));
  EXPECT_EQ(controls.made->seenAfterCommits, (std::vector<int>{5, 10, 12}));
  EXPECT_TRUE(tool.prompt.questions.empty());
  page.resize(760, 520);
  EXPECT_TRUE(SaveSnapshot(page, "LoadQOnServer"));
}

TEST_F(LoadQOnServer, AQueueIsLoadedByCountIntoAnotherWithItsGroupAndType) {
  auto* page = tool.page<LoadQPage>(0);
  // Ten messages on INPUT, put there by a load from typed input.
  TypeMessage(page->inputBlock(), page->input(), "order", "T1", "G1");
  page->queueLoad().sourceChanged();
  page->queueLoad().loadQueueField = "INPUT";
  page->queueLoad().messageCount = 10;
  page->refreshLoadOptions();
  page->load();
  ASSERT_EQ(tool.prompt.informations.size(), 1u) << tool.prompt.errors.front();

  page->input().setSource(kSourceQueue);
  page->input().nameField = "INPUT";
  page->input().appGroupField.clear();
  page->input().msgTypeField.clear();
  page->inputBlock()->refresh();
  page->queueLoad().loadQueueField = "LOADED";
  page->queueLoad().loadQueueFieldLeft();
  page->queueLoad().loadEntire = false;
  page->queueLoad().messageCount = 5;
  page->refreshLoadOptions();
  page->load();
  page->load();
  page->load();
  ASSERT_EQ(tool.prompt.informations.size(), 3u) << tool.prompt.errors.front();
  EXPECT_EQ(tool.prompt.informations[1], "Success!: Successfully put 5 message(s) to queue LOADED.");
  EXPECT_EQ(tool.prompt.informations[2], "Success!: Successfully put 5 message(s) to queue LOADED.");
  // The third Load's own read finds INPUT empty and says so.
  EXPECT_EQ(tool.prompt.errors.size(), 1u);
  EXPECT_EQ(committed(), 10);
  EXPECT_EQ(page->input().appGroupField, "G1");
  EXPECT_EQ(page->input().msgTypeField, "T1");
  tool.window.show();
  tool.window.tabs()->setCurrentIndex(0);
  EXPECT_TRUE(SaveSnapshot(tool.window, "LoadQQueueOnServer"));
}

// A server and an input file in a folder named with letters outside ASCII,
// their paths pasted into the log-on's server box and the page's file box:
// the boxes hand the system the names as it names files (UTF-8), so the
// log-on opens the server and a Load puts every record of the file; a file
// that is not there is named in the error as the user gave it.
TEST(LoadQOnServerInAFolderOutsideAscii, TheServerAndTheFileAreOpenedByTheNamesGiven) {
  QTemporaryDir top;
  QString folder = top.path() + QString::fromUtf8("/dossier-\xc3\xa9");
  ASSERT_TRUE(QDir().mkpath(folder));
  std::string folderBytes = QFile::encodeName(folder).toStdString();
  zqqschema::QueueTestServer server(folderBytes);
  ASSERT_TRUE(server.status().ok());
  ASSERT_EQ(server.server().rfind(folderBytes + "/", 0), 0u) << server.server();
  zqqschema::QueueLayout layout;
  layout.name = "LOADED";
  layout.queueId = 1;
  layout.sectionSizes = {10};
  ASSERT_TRUE(server.createQueue(layout).ok());
  std::ofstream(folderBytes + "/msgs.txt") << "one\ntwo\nthree\n";

  auto pasteInto = [](QWidget* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  };
  FormLogin login(LoginCapabilities{}, FormLoginFDXStruct{}, nullptr);
  pasteInto(child(&login, "server"), QFile::decodeName(QByteArray::fromStdString(server.server())));
  EXPECT_EQ(login.record().server, server.server());
  WindowOnServer tool(login.record().server, zqqschema::QueueTestServer::kUser, server.password());
  ASSERT_TRUE(tool.create());
  ASSERT_TRUE(tool.prompt.errors.empty()) << tool.prompt.errors.front();

  auto* page = tool.page<LoadQPage>(0);
  click(page, "optb_file");
  QWidget* name = child(page, "textb_queueName");
  pasteInto(name, folder + "/missing.txt");
  click(page, "cb_getMsg");
  // The page's texts are ISO 8859-1: the e acute is its one byte there.
  std::string shownFolder = folder.toLatin1().toStdString();
  EXPECT_EQ(tool.prompt.errors,
            (std::vector<std::string>{"Could not open the specified file [" + shownFolder + "/missing.txt]"}));

  pasteInto(name, folder + "/msgs.txt");
  QTest::keyClicks(child(page, "textb_appGroup"), "G1");
  QTest::keyClicks(child(page, "textb_msgType"), "FLAT_CUST");
  QTest::keyClicks(child(page, "textb_loadQueue"), "LOADED");
  click(page, "cb_load");
  EXPECT_EQ(tool.prompt.errors.size(), 1u) << tool.prompt.errors.back();
  EXPECT_EQ(tool.prompt.informations,
            (std::vector<std::string>{"Success!: Successfully put 3 message(s) to queue LOADED."}));
}

// The reader's side of the test below, in a process of its own that runs
// as a user who may only read the server's file (ZQ_TEST_READER_SERVER,
// with ZQ_TEST_PASSWORD): logged on, a Get from the queue LOADED and a Load
// of a typed message into it, each as the user clicks them; the text of
// each box goes to the file ZQ_TEST_READER_BOXES, each ended by a form
// feed.
TEST(ReadOnlyLogOn, DISABLED_TheReadersGetAndLoad) {
  const char* server = std::getenv("ZQ_TEST_READER_SERVER");
  const char* password = std::getenv("ZQ_TEST_PASSWORD");
  const char* boxes = std::getenv("ZQ_TEST_READER_BOXES");
  ASSERT_TRUE(server != nullptr && password != nullptr && boxes != nullptr);
  WindowOnServer tool(server, zqqschema::QueueTestServer::kUser, password);
  ASSERT_TRUE(tool.create());
  ASSERT_TRUE(tool.prompt.errors.empty()) << tool.prompt.errors.front();
  auto* page = tool.page<LoadQPage>(0);
  tool.window.show();
  click(page, "optb_queue");
  type(page, "textb_queueName", "LOADED");
  click(page, "cb_getMsg");
  click(page, "optb_screen");
  type(page, "textb_appGroup", "G1");
  type(page, "textb_msgType", "FLAT_CUST");
  QWidget* message = child(page, "textb_msg");
  message->setFocus();
  QTest::keyClicks(message, "acme|0042|X1");
  type(page, "textb_loadQueue", "LOADED");
  click(page, "cb_load");
  std::ofstream out(boxes, std::ios::binary);
  for (const std::string& box : tool.prompt.errors) out << box << '\f';
}

// A user who may only read a server in a folder named with an e acute
// logs on, and his Get and his Load are refused: each box names the
// server's file with the e acute as the tool's texts hold it (its one
// byte, which the window shows as the letter), never as the two bytes of
// its UTF-8 form read one by one, and ends with the reason.
TEST(ReadOnlyLogOnInAFolderOutsideAscii, TheGetAndLoadBoxesShowItsLettersAsTheyAre) {
  if (geteuid() != 0) GTEST_SKIP() << "a user of his own needs the superuser";
  constexpr uid_t kReader = 65534;
  QTemporaryDir top;
  const QString folder = top.path() + QString::fromUtf8("/dossier-\xc3\xa9");
  ASSERT_TRUE(QDir().mkpath(folder));
  const std::string folderBytes = QFile::encodeName(folder).toStdString();
  for (const std::string& path : {QFile::encodeName(top.path()).toStdString(), folderBytes}) {
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
  }
  // The server stays open here, so its log files are there for the reader.
  zqqschema::QueueTestServer server(folderBytes);
  ASSERT_TRUE(server.status().ok());
  zqqschema::QueueLayout layout;
  layout.name = "LOADED";
  layout.queueId = 1;
  layout.sectionSizes = {10};
  ASSERT_TRUE(server.createQueue(layout).ok());
  const std::string serverFolder = server.server().substr(0, server.server().rfind('/'));
  ASSERT_EQ(chmod(serverFolder.c_str(), 0755), 0);
  ASSERT_EQ(chmod(server.server().c_str(), 0644), 0);
  {
    // One message for the reader's Get, put by the file's owner, whose
    // log-on gives the log files the file's read permissions.
    WindowOnServer owner(server.server(), zqqschema::QueueTestServer::kUser, server.password());
    ASSERT_TRUE(owner.create());
    auto* page = owner.page<LoadQPage>(0);
    TypeMessage(page->inputBlock(), page->input(), "acme|0042|X1", "FLAT_CUST", "G1");
    page->queueLoad().loadQueueField = "LOADED";
    page->refreshLoadOptions();
    page->load();
    ASSERT_EQ(owner.prompt.informations.size(), 1u) << owner.prompt.errors.front();
  }
  const std::string boxes = QFile::encodeName(top.filePath("boxes")).toStdString();
  std::ofstream{boxes};
  ASSERT_EQ(chown(boxes.c_str(), kReader, kReader), 0);
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const std::string ran = zqtest::programOutput(
      "ZQ_TEST_READER_SERVER='" + server.server() + "' ZQ_TEST_PASSWORD='" + server.password() +
      "' ZQ_TEST_READER_BOXES='" + boxes + "' setpriv --reuid=" + std::to_string(kReader) +
      " --regid=" + std::to_string(kReader) + " --clear-groups " + self +
      " --gtest_also_run_disabled_tests --gtest_filter=ReadOnlyLogOn.DISABLED_TheReadersGetAndLoad");
  ASSERT_EQ(ran.rfind("failed: ", 0), std::string::npos) << ran;
  const std::string shown = folder.toLatin1().toStdString();
  std::vector<std::string> said;
  const std::string all = FileText(boxes);
  for (size_t start = 0, end; (end = all.find('\f', start)) != std::string::npos; start = end + 1) {
    said.push_back(all.substr(start, end - start));
  }
  ASSERT_EQ(said.size(), 2u) << all;
  EXPECT_EQ(said[0].rfind("Could not get message from queue[LOADED].", 0), 0u) << said[0];
  EXPECT_EQ(said[1].rfind("Could not put message to queue[LOADED].", 0), 0u) << said[1];
  for (const std::string& box : said) {
    EXPECT_NE(box.find(shown + "/"), std::string::npos) << box;
    EXPECT_EQ(box.find('\xc3'), std::string::npos) << box;
    // The reason's parenthesis closes on its own line.
    EXPECT_EQ(box.find("\n)"), std::string::npos) << box;
    // The window shows the box's byte as the letter.
    EXPECT_TRUE(toQt(box).contains(QString::fromUtf8("dossier-\xc3\xa9/"))) << box;
  }
}

}  // namespace
