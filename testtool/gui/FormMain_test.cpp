#include "testtool/gui/FormMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <tuple>

#include "gtest/gtest.h"
#include "testsupport/DbTestServer.h"
#include "testtool/core/TestDoubles.h"
#include "testtool/gui/AboutBox.h"
#include "testtool/gui/FormLogin.h"
#include "testtool/gui/GuiTestSupport.h"
#include "testtool/gui/QtPrompt.h"
#include "testtool/gui/QtSettings.h"
#include "testtool/gui/TabPage.h"

namespace {

// A value that holds a file's name is kept as the name's letters, and read
// back as the bytes the system names the file by; other values are ISO
// 8859-1 texts.
TEST(QtSettingsFile, KeepsAFileNameAsItsLettersAndOtherValuesInLatin1) {
  QTemporaryDir folder;
  QString file = folder.filePath("vantivo.conf");
  const std::string key = "SOFTWARE\\Pelvar\\Vantivo\\Settings";
  const std::tuple<const char*, std::string, QString> values[] = {
      {"FilePath", "/d/dossier-\xc3\xa9/m.txt", QString::fromUtf8("/d/dossier-\xc3\xa9/m.txt")},
      {"Server", "/d/\xe2\x82\xac.db", QString::fromUtf8("/d/\xe2\x82\xac.db")},
      {"UserId", "Ren\xe9", QString::fromLatin1("Ren\xe9")},
  };
  {
    QtSettings settings(file);
    for (const auto& [name, bytes, letters] : values) ASSERT_TRUE(settings.setValue(key, name, bytes));
  }
  QSettings stored(file, QSettings::IniFormat);
  QtSettings settings(file);
  for (const auto& [name, bytes, letters] : values) {
    SCOPED_TRACE(name);
    EXPECT_EQ(stored.value(QString("SOFTWARE/Pelvar/Vantivo/Settings/") + name).toString(), letters);
    EXPECT_EQ(settings.value(key, name), bytes);
  }
}

// The Browse dialogs hand back the chosen file's name as the system names
// files, and show a preset name the same way.
TEST(QtPromptDialogs, AFileChosenInABrowseDialogIsNamedAsTheSystemNamesIt) {
  QTemporaryDir top;
  const QString folder = top.path() + QString::fromUtf8("/dossier-\xc3\xa9");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString chosen = folder + "/msgs.txt";
  QFile made(chosen);
  ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  made.close();
  const std::string bytes = QFile::encodeName(chosen).toStdString();
  // Types `chosen` whole into the file name box of each dialog that is up
  // and takes it, at every tick until the dialog closes. (Selecting the
  // file instead leaves the box as it is once the box has the focus, which
  // the window gets in its own time, and the dialog then stays open.)
  // `shown` gets the folder the first dialog opened on.
  QString shown;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    if (shown.isEmpty()) shown = dialog->directory().absolutePath();
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (name == nullptr) {
      ADD_FAILURE() << "the dialog has no file name box";
      QMetaObject::invokeMethod(dialog, "reject");
      return;
    }
    name->setText(chosen);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  poll.start(10);
  QtPrompt prompt;
  EXPECT_EQ(prompt.openFileName("File to Get Message Data From", "/", bytes), bytes);
  EXPECT_EQ(shown, folder);
  EXPECT_EQ(prompt.saveFileName("File to Store Message Data In"), bytes);
}

TEST(FormMainOnServer, LogsInThroughTheControlLibraryAndShowsItsWindows) {
  zqdb::DbTestServer server;
  ASSERT_TRUE(server.status().ok());
  QTemporaryDir folder;
  QString settingsFile = folder.filePath("vantivo.conf");
  ControlFactory controls(ZQ_TESTTOOL_CONTROL_DIR, kDefaultObjectLibrary);
  QtSettings settings(settingsFile);
  ScriptedPrompt prompt;
  ScriptedLogin login;
  login.type = [&](FormLoginFDXStruct& record) {
    EXPECT_EQ(record.server, "(local)");
    record.server = "@" + server.path();
    record.userId = zqdb::DbTestServer::kUser;
    record.password = zqdb::DbTestServer::password();
  };
  ToolContext context{controls, settings, prompt, {}};
  FormMain window(context, login);
  ASSERT_TRUE(window.create());
  EXPECT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  EXPECT_NE(context.handles.queueSession, 0);
  EXPECT_NE(context.handles.dbSession, 0);
  EXPECT_NE(context.handles.formatter, 0);
  EXPECT_EQ(window.tabs()->count(), 4);
  EXPECT_EQ(window.statusText(0).toStdString(), "Server:  " + server.path());
  EXPECT_EQ(window.statusText(2).toStdString(), std::string("UserID:  ") + zqdb::DbTestServer::kUser);

  QFile file(settingsFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray stored = file.readAll();
  EXPECT_TRUE(stored.contains(QByteArray::fromStdString(server.path())));
  EXPECT_FALSE(stored.contains(zqdb::DbTestServer::password()));

  window.show();
  EXPECT_TRUE(SaveSnapshot(window, "FormMain"));
  LoginCapabilities firstBuild;
  firstBuild.queueKind1 = firstBuild.vandbKind1 = true;
  FormLoginFDXStruct record;
  record.userId = "KestrixUser";
  FormLogin loginDialog(firstBuild, record, &window);
  EXPECT_TRUE(SaveSnapshot(loginDialog, "FormLogin"));
  AboutBox about(&window);
  EXPECT_TRUE(SaveSnapshot(about, "AboutBox"));
}

TEST(FormMain, WithoutQueueSessionsTheLoadQPageGoes) {
  ScriptedControls controls([] {
    auto objs = std::make_unique<FakeObjs>();
    objs->queueKinds = {3};
    objs->vandbKinds = {3};
    return objs;
  });
  MemorySettings settings;
  ScriptedPrompt prompt;
  ScriptedLogin login;
  login.type = [](FormLoginFDXStruct&) {};
  ToolContext context{controls, settings, prompt, {}};
  FormMain window(context, login);
  ASSERT_TRUE(window.create());
  ASSERT_EQ(window.tabs()->count(), 3);
  EXPECT_EQ(window.tabs()->tabText(0), "Test Format");
  EXPECT_EQ(window.tabs()->currentIndex(), 0);
  EXPECT_EQ(window.statusText(1), "Database:  KestrixDB");
}

TEST(FormLogin, TheSecondBuildAsksForAQueueSessionName) {
  LoginCapabilities secondBuild;
  secondBuild.queueKind2 = secondBuild.vandbKind3 = true;
  FormLogin dialog(secondBuild, FormLoginFDXStruct{}, nullptr);
  EXPECT_TRUE(SaveSnapshot(dialog, "FormLoginQueueSession"));
  EXPECT_EQ(dialog.record().sessionName, "<Session Name>");
}

}  // namespace
