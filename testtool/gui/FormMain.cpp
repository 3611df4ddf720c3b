/*
 * Builds the main window and routes messages dropped on its tabs. The constructor only stores its
 * references and names the window; create() does the rest in a fixed order: menu, tab bar, status
 * bar, pages, then the login, whose outcome decides whether the first tab stays, what the status
 * bar shows and whether the program quits. Later, eventFilter() catches drags over the tab bar,
 * decodes a dropped payload and passes it to dropMessage(), which leaves it with the page under
 * the pointer and has that page take it.
 */
#include "testtool/gui/FormMain.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTabBar>

#include "testtool/core/SessionLogin.h"
#include "testtool/gui/AboutBox.h"
#include "testtool/gui/LoadQPage.h"
#include "testtool/gui/TestFormatPage.h"
#include "testtool/gui/TestReformatPage.h"
#include "testtool/gui/TestRulePage.h"

namespace {

constexpr const char* kHelpText =
    "Vantivo tries the message-brokering libraries interactively.\n\n"
    "Load Q: put the message shown on the Load Queue, then read and put the messages that follow it from the "
    "queue or file, to its end or up to a fixed count, committing after every Commit Interval messages.\n\n"
    "Test Format: read a message from a queue, a file or the screen and parse it by the input format "
    "named as its Message Type; the parsed messages show as a tree, the fields of a flat message as a list "
    "(click the value column's header to change its display).\n\n"
    "Test Reformat: reformat a message into the Output Message Type and show it, append it to a file or "
    "put it on a queue.\n\n"
    "Test Rule: evaluate the rules of the Application Group and Message Type against a message; the hit and "
    "missed rules show as a tree with their subscriptions, actions and options (select a rule's Expression "
    "node to see its expression).\n\n"
    "Drag a page's message icon onto another page's tab to copy the message there.";

// Posted, so that it takes effect once the event loop runs.
void postQuit() { QMetaObject::invokeMethod(QCoreApplication::instance(), "quit", Qt::QueuedConnection); }

}  // namespace

FormMain::FormMain(ToolContext& context, LoginDialogRunner& login)
    : context_(context), login_(login), tabs_(new QTabWidget(this)) {
  setObjectName("FormMain");
  setWindowTitle("Vantivo");
}

bool FormMain::create() {
  objs_ = context_.controls.createObjs(kObjsProgId);
  buildMenu();
  // On the tab bar alone: a style sheet on the tab widget would reach the
  // pages, and each would change its sizes when first shown.
  tabs_->tabBar()->setStyleSheet("QTabBar::tab { min-width: 96px; }");
  // Drops go to the tab bar, not to this window, so the bar must accept them itself and have its
  // events pass through eventFilter().
  tabs_->tabBar()->setAcceptDrops(true);
  tabs_->tabBar()->installEventFilter(this);
  setCentralWidget(tabs_);
  // The server path takes the room the other two parts leave; a part whose
  // text does not fit shows its ends, and the whole text as its tooltip.
  const int widths[] = {0, 175, 175};
  const char* names[] = {"status_server", "status_database", "status_user"};
  for (int part = 0; part < 3; ++part) {
    status_[part] = new ElidedLabel(this);
    status_[part]->setObjectName(names[part]);
    if (widths[part] > 0) status_[part]->setFixedWidth(widths[part]);
    // A width of 0 marks the part that stretches: part 0 gets stretch factor 1, while parts 1 and
    // 2 get factor 0 and stay 175 pixels wide.
    statusBar()->addWidget(status_[part], widths[part] > 0 ? 0 : 1);
  }
  statusBar()->setSizeGripEnabled(true);

  // This page must be added first, because a login without it removes tab 0 by number.
  addPage(new LoadQPage(context_, tabs_), "Load Q");
  addPage(new TestFormatPage(context_, tabs_), "Test Format");
  addPage(new TestReformatPage(context_, tabs_), "Test Reformat");
  addPage(new TestRulePage(context_, tabs_), "Test Rule");

  // The login runs after the pages exist and leaves its session handles in context_, the same
  // object the pages were constructed with.
  LoginOutcome outcome = ConnectSessions(*objs_, context_.settings, context_.prompt, login_, context_.handles);
  if (outcome.dropLoadQ) {
    // The later tabs move down by one, so Test Format goes from 1 to 0 and page(0) then returns
    // it. removeTab() does not delete the page.
    tabs_->removeTab(0);
    tabs_->setCurrentIndex(0);
  }
  for (int part = 0; part < 3; ++part) {
    status_[part]->setFullText(QString::fromLatin1(outcome.statusParts[part].c_str()));
  }
  if (outcome.quit) postQuit();
  resize(760, 560);
  return true;
}

void FormMain::buildMenu() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction("E&xit", this, [] { QCoreApplication::quit(); });
  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction("&Contents", this, [this] { QMessageBox::information(this, "Vantivo Help", kHelpText); });
  // The box is a temporary that lives until exec() returns, so nothing is left to free.
  help->addAction("&About", this, [this] { AboutBox(this).exec(); });
}

// addTab() appends, so the order of the calls in create() fixes the tab numbers.
void FormMain::addPage(TabPage* page, const char* title) { tabs_->addTab(page, title); }

// The cast relies on addPage() accepting nothing but a TabPage. A number out of range gives null.
TabPage* FormMain::page(int tab) const { return static_cast<TabPage*>(tabs_->widget(tab)); }

void FormMain::dropMessage(const MessageDragData& payload, const QPoint& position) {
  if (payload.message.empty()) return;
  int tab = tabs_->tabBar()->tabAt(position);
  if (tab < 0) return;
  // The payload must be in place before the tab changes, since the page looks for it on being
  // shown. With tab 1 in front, a drop on tab 3 is stored in page 3 and then selects it; a drop on
  // tab 1 is taken at once.
  page(tab)->setPendingDrop(payload);
  // Selecting the tab shows its page, which takes the message over; a page
  // already in front is not shown again, so it takes it over here.
  if (tabs_->currentIndex() == tab) {
    page(tab)->takePendingDrop();
  } else {
    tabs_->setCurrentIndex(tab);
  }
}

bool FormMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched != tabs_->tabBar()) return QMainWindow::eventFilter(watched, event);
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
    // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both types. Other formats
    // are not accepted, and returning true keeps the event from the tab bar.
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (drag->mimeData()->hasFormat(kMessageDragType)) drag->acceptProposedAction();
    return true;
  }
  if (event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    std::optional<MessageDragData> payload =
        MessageDragData::Decode(drop->mimeData()->data(kMessageDragType).toStdString());
    // The event was sent to the tab bar, so its position is already in the coordinates that
    // tabAt() expects.
    if (payload) dropMessage(*payload, drop->position().toPoint());
    drop->acceptProposedAction();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}
