/*
 * Wires the rule evaluation in rules_ to widgets and turns its RuleNode results into a tree. A
 * test runs through the input block, which is handed a closure that empties the old results,
 * evaluates and rebuilds the tree from rules_.roots(). Tree items keep only the address of their
 * node, so selecting one passes that address back to rules_, whose expression text is then shown.
 * Both the input block and rules_ work on the one input_.
 */
#include "testtool/gui/TestRulePage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "testtool/gui/InputBlock.h"
#include "testtool/gui/Latin1.h"

namespace {

constexpr int kNodeRole = Qt::UserRole;

// The picture of each icon index of the result tree.
QIcon nodeIcon(const QStyle* style, int icon) {
  switch (icon) {
    case RuleNode::kOptionIcon:
      return style->standardIcon(QStyle::SP_FileDialogInfoView);
    case RuleNode::kActionIcon:
      return style->standardIcon(QStyle::SP_MediaPlay);
    case RuleNode::kSubscriptionIcon:
      return style->standardIcon(QStyle::SP_FileLinkIcon);
    case RuleNode::kHitRootIcon:
      return style->standardIcon(QStyle::SP_DialogApplyButton);
    case RuleNode::kMissedRootIcon:
      return style->standardIcon(QStyle::SP_DialogCancelButton);
    case RuleNode::kSubscriptionsIcon:
    case RuleNode::kActionsIcon:
      return style->standardIcon(QStyle::SP_DirIcon);
    case RuleNode::kExpressionIcon:
      return style->standardIcon(QStyle::SP_FileDialogContentsView);
    default:
      return style->standardIcon(QStyle::SP_FileIcon);
  }
}

// Adds the node and, by recursion, everything below it; a null parent makes a top-level item. Each
// item is created already attached, which setExpanded() relies on, since it acts through the
// owning tree.
QTreeWidgetItem* addNode(QTreeWidgetItem* parent, QTreeWidget* tree, const RuleNode& node) {
  auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
  item->setText(0, toQt(node.text));
  item->setIcon(0, nodeIcon(tree->style(), node.icon));
  // Stores the node's address, not a copy, so the item is usable only while that node lives. The
  // type must stay const void* to match the value<const void*>() that reads it back.
  item->setData(0, kNodeRole, QVariant::fromValue(static_cast<const void*>(&node)));
  for (const auto& child : node.children) addNode(item, tree, *child);
  item->setExpanded(node.expanded);
  return item;
}

// A heading over a part of the page: a flat button, as the page has always
// shown them.
QPushButton* heading(const char* text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

// input_ and rules_ are built from *objs_ and *mgrs_, so the header must keep declaring the two
// pointers first: members are initialized in declaration order.
TestRulePage::TestRulePage(ToolContext& context, QWidget* parent)
    : TabPage(parent),
      objs_(context.controls.createObjs(kObjsProgId)),
      mgrs_(context.controls.createMgrs(kMgrsProgId)),
      input_(*objs_, context.handles, context.prompt, context.settings, PageSettingsKey("Test Rules")),
      rules_(*objs_, *mgrs_, context.handles, context.prompt, input_) {
  setObjectName("TabFormTestRule");
  input_.start();
  block_ = new InputBlock(input_, context.prompt, this);
  block_->onRecache = [this] { rules_.recache(); };
  // The result tree needs the room more than the message does.
  block_->messageField()->setMaximumHeight(80);
  tree_ = new QTreeWidget(this);
  tree_->setHeaderLabels({"Results"});
  tree_->setIconSize(QSize(16, 16));
  expression_ = new QPlainTextEdit(this);
  expression_->setReadOnly(true);
  progress_ = new QLabel(this);
  tree_->setObjectName("tv_results");
  expression_->setObjectName("exp_results");
  progress_->setObjectName("rules_progress_box");

  auto* results = new QWidget(this);
  auto* resultsColumn = new QVBoxLayout(results);
  resultsColumn->setContentsMargins(0, 0, 0, 0);
  resultsColumn->addWidget(heading("Rule Test Results", results));
  resultsColumn->addWidget(tree_, 1);
  auto* expression = new QWidget(this);
  auto* expressionColumn = new QVBoxLayout(expression);
  expressionColumn->setContentsMargins(0, 0, 0, 0);
  expressionColumn->addWidget(heading("Expression", expression));
  expressionColumn->addWidget(expression_, 1);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(results);
  split->addWidget(expression);
  // Weighs the results three to two over the expression: of 500 free pixels, roughly 300 against
  // 200.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);

  QPushButton* testButton = nullptr;
  QPushButton* recacheButton = nullptr;
  QHBoxLayout* buttons = TestButtons(this, &testButton, &recacheButton, "Re&cache Rules");
  buttons->insertWidget(0, progress_, 1);
  auto* column = new QVBoxLayout(this);
  column->addWidget(block_);
  column->addWidget(split, 1);
  column->addLayout(buttons);
  TightenPage(this);

  rules_.onProgress = [this] {
    progress_->setText(toQt(rules_.progress()));
    // setText() alone waits for the event loop to paint; repaint() draws the new text even while
    // the GUI thread is busy.
    progress_->repaint();
  };
  connect(testButton, &QPushButton::clicked, this, [this] { test(); });
  connect(recacheButton, &QPushButton::clicked, this, [this] { rules_.recache(); });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    // Clearing the tree leaves no current item, which arrives here as null.
    if (current == nullptr) return;
    rules_.select(static_cast<const RuleNode*>(current->data(0, kNodeRole).value<const void*>()));
    expression_->setPlainText(toQt(rules_.expressionField()));
  });
}

void TestRulePage::test() {
  block_->runOnInput([this] {
    // Emptied before the evaluation, so no item still points at a node that the new results may
    // replace.
    tree_->clear();
    expression_->clear();
    rules_.test();
    showTree();
  });
}

void TestRulePage::showTree() {
  // Keeps the selection handler from running while items are removed and added.
  QSignalBlocker quiet(tree_);
  tree_->clear();
  for (const auto& root : rules_.roots()) addNode(nullptr, tree_, *root);
  // With no roots, topLevelItem(0) is null and nothing is scrolled.
  if (QTreeWidgetItem* hitRoot = tree_->topLevelItem(0)) tree_->scrollToItem(hitRoot, QAbstractItemView::PositionAtTop);
}

void TestRulePage::takeOver(const MessageDragData& payload) {
  input_.takeOver(payload);
  // The block is refreshed after input_ has taken the payload, so that it shows the new message.
  block_->refresh();
}
