#include "testtool/gui/TestFormatPage.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "testtool/gui/InputBlock.h"
#include "testtool/gui/Latin1.h"

namespace {

constexpr int kItemRole = Qt::UserRole;

// A cell keeps its whole text (what a copy gives), but a style lays out the
// whole text of a cell to paint or measure it, which for a value of
// megabytes takes seconds on every paint. Only what the cell's width can
// show is handed on, and never more than kPaintedText characters; the style
// ends a text cut so with its ellipsis.
class CutTextDelegate : public QStyledItemDelegate {
 public:
  static constexpr qsizetype kPaintedText = 1 << 16;
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // No character is narrower than a pixel but for the invisible ones.
    qsizetype shown = std::min<qsizetype>(kPaintedText, 2 * std::max(option->rect.width(), 0) + 64);
    if (option->text.size() > shown) option->text.truncate(shown);
  }
};

// The list's columns as the page was drawn for its dialog font, whose
// characters average 6 pixels: scaled to the font in use, and never
// narrower than a column's title.
constexpr int kColumnWidths[] = {100, 50, 50, 200, 125};
constexpr double kDialogCharWidth = 6.0;

void sizeColumns(QTreeWidget* list) {
  QFontMetrics metrics(list->font());
  QFontMetrics headerMetrics(list->header()->font());
  double scale = std::max(1.0, metrics.averageCharWidth() / kDialogCharWidth);
  for (int column = 0; column < 5; ++column) {
    int title =
        headerMetrics.horizontalAdvance(list->headerItem()->text(column)) + 4 * headerMetrics.averageCharWidth();
    list->setColumnWidth(column, std::max(static_cast<int>(kColumnWidths[column] * scale), title));
  }
}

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
  list_->setItemDelegate(new CutTextDelegate(list_));
  sizeColumns(list_);
  // The value column gives way when the list is narrow, so that the type
  // names stay in view; the others keep their widths.
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionResizeMode(FormatTest::kValueColumn, QHeaderView::Stretch);
  list_->header()->setSectionsClickable(true);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(tree_);
  split->addWidget(list_);
  // The tree takes a quarter of the width, the list the rest, however wide
  // the window.
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 3);
  split->setSizes({250, 750});
  QPushButton* testButton = nullptr;
  QPushButton* recacheButton = nullptr;
  QHBoxLayout* buttons = TestButtons(this, &testButton, &recacheButton);
  auto* column = new QVBoxLayout(this);
  column->addWidget(block_);
  column->addWidget(split, 1);
  column->addLayout(buttons);
  TightenPage(this);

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
