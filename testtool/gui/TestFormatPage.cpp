#include "testtool/gui/TestFormatPage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "testtool/gui/InputBlock.h"
#include "testtool/gui/Latin1.h"

namespace {

constexpr int kItemRole = Qt::UserRole;

void addTreeItems(QTreeWidgetItem* parent, QTreeWidget* tree, const FormatTreeItem& item,
                  std::map<const FormatTreeItem*, QTreeWidgetItem*>& shown) {
  auto* node = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
  node->setText(0, toQt(item.name));
  node->setIcon(0, tree->style()->standardIcon(item.kind == 1 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
  node->setData(0, kItemRole, QVariant::fromValue(static_cast<const void*>(&item)));
  shown[&item] = node;
  for (const auto& child : item.children) addTreeItems(node, tree, *child, shown);
}

}  // namespace

TestFormatPage::TestFormatPage(ToolContext& context, QWidget* parent)
    : TabPage(parent),
      context_(context),
      objs_(context.controls.createObjs(kObjsProgId)),
      input_(*objs_, context.handles, context.prompt, context.settings, PageSettingsKey("Test Format")),
      format_(*objs_, context.handles, context.prompt, input_) {
  setObjectName("TabFormTestFormat");
  input_.start();
  block_ = new InputBlock(input_, context.prompt, this);
  block_->onRecache = [this] { format_.recache(); };
  tree_ = new QTreeWidget(this);
  tree_->setHeaderLabels({"Results"});
  tree_->setColumnWidth(0, 130);
  list_ = new QTreeWidget(this);
  tree_->setObjectName("tv_formats");
  list_->setObjectName("lv_formatResults");
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({"Component Name", "Offset", "Length", toQt(FormatTest::ValueTitle(0)), "Type"});
  const int widths[] = {100, 50, 50, 200, 125};
  for (int column = 0; column < 5; ++column) list_->setColumnWidth(column, widths[column]);
  list_->header()->setSectionsClickable(true);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(tree_);
  split->addWidget(list_);
  split->setStretchFactor(1, 3);
  QPushButton* testButton = nullptr;
  QPushButton* recacheButton = nullptr;
  QHBoxLayout* buttons = TestButtons(this, &testButton, &recacheButton);
  auto* column = new QVBoxLayout(this);
  column->addWidget(block_);
  column->addWidget(split, 1);
  column->addLayout(buttons);

  connect(testButton, &QPushButton::clicked, this, [this] { test(); });
  connect(recacheButton, &QPushButton::clicked, this, [this] { format_.recache(); });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    if (current == nullptr) return;
    format_.select(static_cast<const FormatTreeItem*>(current->data(0, kItemRole).value<const void*>()));
    showList();
  });
  connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int section) {
    format_.headerClicked(section);
    showList();
  });
}

TestFormatPage::~TestFormatPage() {
  if (context_.handles.formatter != 0) objs_->formatterDisconnect(context_.handles.formatter);
}

void TestFormatPage::test() {
  block_->runOnInput([this] {
    // The results of the last message go before anything about this one
    // is shown, its errors included.
    tree_->clear();
    list_->clear();
    format_.test();
    showTree();
  });
}

void TestFormatPage::showTree() {
  QSignalBlocker quiet(tree_);
  tree_->clear();
  std::map<const FormatTreeItem*, QTreeWidgetItem*> shown;
  for (const auto& root : format_.roots()) addTreeItems(nullptr, tree_, *root, shown);
  tree_->expandAll();
  if (tree_->topLevelItemCount() > 0) tree_->scrollToItem(tree_->topLevelItem(0), QAbstractItemView::PositionAtTop);
  auto selected = shown.find(format_.selected());
  tree_->setCurrentItem(selected != shown.end() ? selected->second : nullptr);
  tree_->setFocus();
  showList();
}

void TestFormatPage::showList() {
  list_->headerItem()->setText(FormatTest::kValueColumn, toQt(FormatTest::ValueTitle(format_.listValueMode())));
  list_->clear();
  for (const FieldRow& row : format_.rows()) {
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, toQt(row.name));
    item->setText(1, QString::number(row.offset));
    item->setText(2, QString::number(row.length));
    item->setText(3, toQt(row.value));
    item->setText(4, toQt(row.typeName));
  }
  // Offsets and lengths are shown whole, however long the message.
  for (int column : {1, 2}) list_->resizeColumnToContents(column);
}

void TestFormatPage::takeOver(const MessageDragData& payload) {
  input_.takeOver(payload);
  block_->refresh();
}
