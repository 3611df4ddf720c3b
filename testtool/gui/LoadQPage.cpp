/*
 * Builds the page that puts messages to a queue and runs the load. The options live twice, in the
 * widgets and in `load_`: collectLoadOptions copies them from the widgets, refreshLoadOptions
 * writes them back, and a step that changes the load collects first and refreshes last, so that
 * values typed meanwhile are not overwritten. The input and the load work on the same control
 * object, and the load reads from the page's input. While a load runs, a progress object is hooked
 * into it.
 */
#include "testtool/gui/LoadQPage.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "testtool/gui/InputBlock.h"
#include "testtool/gui/Latin1.h"
#include "testtool/gui/LineBox.h"

namespace {

// Shows how far a load got once it has run a while, with a Cancel button
// that ends it; while it shows, the window goes on drawing itself.
class LoadProgress {
 public:
  // A range of 0 to 0, used when the whole source is loaded and its count is not known here, makes
  // the bar a busy indicator. The range is read once, so the load's options must be final before
  // this is built.
  LoadProgress(QWidget* window, QueueLoad& load, int delayMs)
      : load_(load), dialog_("", "Cancel", 0, load.loadEntire ? 0 : load.messageCount, window), delayMs_(delayMs) {
    dialog_.setWindowTitle("Load Q");
    dialog_.setObjectName("LoadProgress");
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(delayMs);
    // Without these two the dialog would reset and hide itself as soon as the value reaches its
    // maximum, while the load may still be running.
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    clock_.start();
    // The callback holds `this`, so the object cannot be copied and its destructor takes the
    // callback out of the load again.
    load.onProgress = [this](int done) { return step(done); };
  }
  ~LoadProgress() { load_.onProgress = nullptr; }
  LoadProgress(const LoadProgress&) = delete;
  LoadProgress& operator=(const LoadProgress&) = delete;

 private:
  // Returns false to end the load. Until the delay is over it returns at once without handling
  // events, so a short load never shows the dialog.
  bool step(int done) {
    if (!dialog_.isVisible()) {
      if (clock_.elapsed() < delayMs_) return true;
      dialog_.show();
    }
    dialog_.setLabelText(QString("%1 message(s) put to queue %2.").arg(done).arg(toQt(load_.loadQueueField)));
    if (dialog_.maximum() > 0) dialog_.setValue(done);
    // The load keeps the event loop from running, so a click on Cancel arrives only through this
    // call, just before it is asked for.
    QCoreApplication::processEvents();
    return !dialog_.wasCanceled();
  }

  QueueLoad& load_;
  QProgressDialog dialog_;
  QElapsedTimer clock_;
  int delayMs_;
};

QSpinBox* spin(int lowest, int highest, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(lowest, highest);
  box->setValue(lowest);
  return box;
}

}  // namespace

LoadQPage::LoadQPage(ToolContext& context, QWidget* parent)
    : TabPage(parent),
      objs_(context.controls.createObjs(kObjsProgId)),
      input_(*objs_, context.handles, context.prompt, context.settings, PageSettingsKey("Load Q"),
             ReadRules::ForLoading()),
      load_(*objs_, context.handles, context.prompt, input_) {
  setObjectName("TabFormLoadQ");
  input_.start();
  load_.sourceChanged();
  block_ = new InputBlock(input_, context.prompt, this);
  block_->onSourceChanged = [this] {
    // Collected before the load hears of the new source, because the refresh below writes the
    // load's values over the widgets.
    collectLoadOptions();
    load_.sourceChanged();
    refreshLoadOptions();
  };

  auto* destination = new QGroupBox("Load Queue", this);
  loadQueue_ = new LineBox(destination);
  loadQueue_->setMaxLength(65535);
  auto* destinationColumn = new QVBoxLayout(destination);
  destinationColumn->addWidget(loadQueue_);
  destinationColumn->addStretch();

  auto* options = new QGroupBox("Load Options", this);
  commitInterval_ = spin(1, 1000, options);
  // Has no caption here; refreshLoadOptions sets the one the load gives for its source.
  entire_ = new QRadioButton(options);
  partial_ = new QRadioButton("Load Fixed &Count", options);
  auto* scope = new QButtonGroup(this);
  scope->addButton(entire_);
  scope->addButton(partial_);
  count_ = spin(1, 10000, options);
  section_ = spin(0, 100, options);
  auto* grid = new QGridLayout(options);
  grid->addWidget(new QLabel("Commit Interval", options), 0, 0);
  grid->addWidget(commitInterval_, 0, 1);
  grid->addWidget(entire_, 1, 0, 1, 2);
  grid->addWidget(partial_, 2, 0);
  grid->addWidget(count_, 2, 1);
  grid->addWidget(new QLabel("Load Queue Section:", options), 3, 0);
  grid->addWidget(section_, 3, 1);

  auto* loadButton = new QPushButton("&Load", this);
  loadButton->setObjectName("cb_load");
  loadQueue_->setObjectName("textb_loadQueue");
  commitInterval_->setObjectName("textb_commitInterval");
  entire_->setObjectName("optb_entire");
  partial_->setObjectName("optb_partial");
  count_->setObjectName("textb_msgCount");
  section_->setObjectName("textb_queueSection");
  QFont bold = loadButton->font();
  bold.setBold(true);
  loadButton->setFont(bold);
  auto* row = new QHBoxLayout;
  row->addWidget(destination, 1);
  row->addWidget(options);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(loadButton);
  auto* column = new QVBoxLayout(this);
  column->addWidget(block_, 1);
  column->addLayout(row);
  column->addLayout(buttons);
  TightenPage(this);

  for (QRadioButton* scopeButton : {entire_, partial_}) {
    // `clicked` comes from the user alone, not from setChecked, so the refresh in this handler
    // does not call it again.
    connect(scopeButton, &QRadioButton::clicked, this, [this] {
      collectLoadOptions();
      refreshLoadOptions();
    });
  }
  connect(loadQueue_, &QLineEdit::editingFinished, this, [this] {
    load_.loadQueueField = loadQueue_->bytes();
    load_.loadQueueFieldLeft();
  });
  // Another section is another destination queue.
  connect(section_, &QSpinBox::valueChanged, this, [this](int value) {
    load_.sectionArrowPressed();
    load_.queueSectionField = std::to_string(value);
  });
  connect(loadButton, &QPushButton::clicked, this, [this] { load(); });
  refreshLoadOptions();
}

// The queue's box reports an edit only on Return or when it loses the focus, and Alt+L starts a
// load without either, so its text is taken here again. Values set directly in `load_` need a
// refreshLoadOptions first, or the widgets' older ones replace them here.
void LoadQPage::collectLoadOptions() {
  load_.loadQueueField = loadQueue_->bytes();
  load_.loadQueueFieldLeft();
  load_.queueSectionField = std::to_string(section_->value());
  load_.commitInterval = commitInterval_->value();
  load_.messageCount = count_->value();
  load_.loadEntire = entire_->isChecked();
}

void LoadQPage::refreshLoadOptions() {
  ShowText(loadQueue_, load_.loadQueueField);
  // The spin boxes clip to their ranges: a message count of 0 shows as 1, and the next collect
  // writes that 1 back to the load.
  commitInterval_->setValue(load_.commitInterval);
  count_->setValue(load_.messageCount);
  entire_->setText(toQt(load_.entireCaption()));
  entire_->setEnabled(load_.entireEnabled());
  (load_.loadEntire ? entire_ : partial_)->setChecked(true);
  count_->setEnabled(!load_.loadEntire);
}

void LoadQPage::load() {
  block_->runOnInput([this] {
    collectLoadOptions();
    // Built after the collect, whose count and scope set the bar's range, and destroyed when this
    // function ends, which unhooks it from the load.
    LoadProgress progress(this, load_, progressDelayMs);
    load_.run();
    refreshLoadOptions();
  });
}

void LoadQPage::takeOver(const MessageDragData& payload) {
  collectLoadOptions();
  input_.takeOver(payload);
  // Told only once the input holds the payload; the widgets follow last, so that they show what
  // both have settled on.
  load_.sourceChanged();
  block_->refresh();
  refreshLoadOptions();
}
