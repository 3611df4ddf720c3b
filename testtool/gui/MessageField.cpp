#include "testtool/gui/MessageField.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>

namespace {

// What a row shows for a NUL byte: the control picture for it, one
// character as every other byte is.
constexpr char16_t kNulShown = 0x2400;

// A text field ends its rows at a line feed, a carriage return or the pair.
size_t separatorLength(const std::string& text, size_t at) {
  return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

bool hasLongLine(const std::string& text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    if (end - start > static_cast<size_t>(MessageField::kLongLine)) return true;
    if (end == text.size()) return false;
    start = end + separatorLength(text, end);
  }
  return false;
}

// The bytes a row's characters stand for; a character outside ISO 8859-1
// becomes '?'.
void appendBytes(std::string& bytes, const QString& shown) {
  if (!shown.contains(QChar(kNulShown))) {
    QByteArray latin1 = shown.toLatin1();
    bytes.append(latin1.constData(), static_cast<size_t>(latin1.size()));
    return;
  }
  for (QChar c : shown) {
    char16_t code = c.unicode();
    bytes += code == kNulShown ? '\0' : code < 0x100 ? static_cast<char>(code) : '?';
  }
}

std::string bytesOf(const QString& shown) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(shown.size()));
  appendBytes(bytes, shown);
  return bytes;
}

}  // namespace

size_t MessageField::endLength(RowEnd end) {
  switch (end) {
    case RowEnd::kPiece:
      return 0;
    case RowEnd::kCrLf:
      return 2;
    default:
      return 1;
  }
}

QString MessageField::shownRows(const std::string& text, bool pieces, std::vector<RowEnd>* ends) {
  QString rows;
  rows.reserve(static_cast<qsizetype>(text.size() + text.size() / kPiece + 16));
  size_t start = 0;
  for (;;) {
    size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    size_t piece = start;
    do {
      size_t length = pieces ? std::min<size_t>(kPiece, end - piece) : end - piece;
      rows.append(QLatin1StringView(text.data() + piece, static_cast<qsizetype>(length)));
      piece += length;
      if (piece < end) {
        rows.append(QChar('\n'));
        ends->push_back(RowEnd::kPiece);
      }
    } while (piece < end);
    if (end == text.size()) break;
    RowEnd lineEnd = text[end] == '\n' ? RowEnd::kLf : separatorLength(text, end) == 2 ? RowEnd::kCrLf : RowEnd::kCr;
    rows.append(QChar('\n'));
    ends->push_back(lineEnd);
    start = end + endLength(lineEnd);
  }
  if (text.find('\0') != std::string::npos) rows.replace(QChar(0), QChar(kNulShown));
  return rows;
}

MessageField::MessageField(QWidget* parent) : QPlainTextEdit(parent) {
  // A message is often one long line: wrapping it would lay out thousands
  // of screen lines on every change.
  setLineWrapMode(QPlainTextEdit::NoWrap);
  connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
    followEdit(from, added);
    // A row's glyphs are kept with its layout: otherwise every paint, a
    // blink of the cursor included, shapes the row again to draw the part
    // in view.
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= from + added;
         block = block.next()) {
      block.layout()->setCacheEnabled(true);
    }
  });
}

void MessageField::showText(const std::string& text) {
  // Setting the field lays its text out again: only a text other than the
  // one shown is set.
  if (text == shown_) return;
  render(text);
  shown_ = text;
  typedInPieces_ = false;
  document()->setModified(false);
}

void MessageField::render(const std::string& text) {
  inPieces_ = hasLongLine(text);
  std::vector<RowEnd> ends;
  QString rows = shownRows(text, inPieces_, &ends);
  rendering_ = true;
  replaceText(rows);
  rendering_ = false;
  rowEnds_ = std::move(ends);
  setEditable(editable_);
}

void MessageField::replaceText(const QString& text) {
  // The text replaces the old one in one edit, so that it is laid out once;
  // setPlainText lays it out twice (once to select the new text, once more
  // when the edit ends). As setPlainText does, the change cannot be undone
  // and the view goes back to the start.
  QTextDocument* doc = document();
  doc->setUndoRedoEnabled(false);
  QTextCursor cursor(doc);
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
  cursor.endEditBlock();
  doc->setUndoRedoEnabled(true);
  cursor.movePosition(QTextCursor::Start);
  setTextCursor(cursor);
}

void MessageField::insertBytes(const std::string& bytes) {
  // The line ends are taken by the edit's report of the change, which comes
  // when the outermost edit ends (a drop is one edit with what it moved).
  insertedEnds_.clear();
  QString rows = shownRows(bytes, false, &insertedEnds_);
  QTextCursor cursor = textCursor();
  cursor.insertText(rows);
  setTextCursor(cursor);
  ensureCursorVisible();
}

void MessageField::followEdit(int from, int added) {
  if (rendering_) return;
  // The rows before the edit are as they were; the row separators the edit
  // took out went with the rows they ended, and those it put in are the
  // line ends of what was inserted (a typed Enter is a line feed).
  QTextDocument* doc = document();
  QTextCursor span(doc);
  span.setPosition(std::min(from, doc->characterCount() - 1));
  span.setPosition(std::min(from + added, doc->characterCount() - 1), QTextCursor::KeepAnchor);
  auto addedEnds = static_cast<size_t>(span.selectedText().count(QChar::ParagraphSeparator));
  size_t rowsBefore = rowEnds_.size() + 1;
  size_t rowsAfter = static_cast<size_t>(doc->blockCount());
  size_t firstRow = std::min(static_cast<size_t>(std::max(doc->findBlock(from).blockNumber(), 0)), rowEnds_.size());
  size_t removedEnds =
      std::min(rowsBefore + addedEnds - std::min(rowsAfter, rowsBefore + addedEnds), rowEnds_.size() - firstRow);
  auto first = rowEnds_.begin() + static_cast<ptrdiff_t>(firstRow);
  first = rowEnds_.erase(first, first + static_cast<ptrdiff_t>(removedEnds));
  if (insertedEnds_.size() == addedEnds) {
    rowEnds_.insert(first, insertedEnds_.begin(), insertedEnds_.end());
  } else {
    rowEnds_.insert(first, addedEnds, RowEnd::kLf);
  }
  insertedEnds_.clear();
}

void MessageField::setEditable(bool editable) {
  editable_ = editable;
  // In pieces the rows are not the text: a typed key would land in a row
  // boundary. Selecting, copying, pasting and deleting go through the whole
  // text instead.
  setReadOnly(!editable || inPieces());
  if (inPieces()) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setToolTip(editable && inPieces() ? kKeysRefused : "");
}

std::optional<std::string> MessageField::takeTyped() {
  if (!typedInPieces_ && !document()->isModified()) return std::nullopt;
  typedInPieces_ = false;
  document()->setModified(false);
  shown_ = text();
  return shown_;
}

std::string MessageField::text() const {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(document()->characterCount()));
  size_t row = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next(), ++row) {
    appendBytes(bytes, block.text());
    if (row < rowEnds_.size()) {
      RowEnd end = rowEnds_[row];
      if (end == RowEnd::kCr || end == RowEnd::kCrLf) bytes += '\r';
      if (end == RowEnd::kLf || end == RowEnd::kCrLf) bytes += '\n';
    }
  }
  return bytes;
}

size_t MessageField::textOffset(int position) const {
  // A row takes its characters and one separator in the document, and its
  // characters and its line end in the text.
  auto row = static_cast<size_t>(std::max(document()->findBlock(position).blockNumber(), 0));
  ptrdiff_t offset = position;
  for (size_t i = 0; i < row && i < rowEnds_.size(); ++i) offset += static_cast<ptrdiff_t>(endLength(rowEnds_[i])) - 1;
  return static_cast<size_t>(std::max<ptrdiff_t>(offset, 0));
}

int MessageField::positionOf(size_t offset) const {
  size_t rowStart = 0;
  size_t row = 0;
  QTextBlock block = document()->begin();
  for (; block.next().isValid(); block = block.next(), ++row) {
    size_t rowEnd = rowStart + static_cast<size_t>(block.length() - 1);
    // An offset inside a CR LF pair stands at the end of its row.
    if (offset <= rowEnd || row >= rowEnds_.size() || offset < rowEnd + endLength(rowEnds_[row])) {
      return block.position() + static_cast<int>(std::min(offset, rowEnd) - rowStart);
    }
    rowStart = rowEnd + endLength(rowEnds_[row]);
  }
  return block.position() + static_cast<int>(std::min<size_t>(offset - std::min(offset, rowStart),
                                                              static_cast<size_t>(block.length() - 1)));
}

void MessageField::replaceRange(size_t from, size_t to, const std::string& inserted) {
  std::string whole = text();
  to = std::min(to, whole.size());
  from = std::min(from, to);
  whole.replace(from, to - from, inserted);
  render(whole);
  typedInPieces_ = true;
  // The caret goes after what came in, in the row that holds it.
  QTextCursor cursor = textCursor();
  cursor.setPosition(positionOf(from + inserted.size()));
  setTextCursor(cursor);
  ensureCursorVisible();
}

void MessageField::replaceSelection(const std::string& inserted) {
  QTextCursor cursor = textCursor();
  replaceRange(textOffset(cursor.selectionStart()), textOffset(cursor.selectionEnd()), inserted);
}

void MessageField::insertFromMimeData(const QMimeData* source) {
  if (!editable_ || source == nullptr || !source->hasText()) return;
  QString inserted = source->text();
  // A long text is taken into the whole text rather than laid out as typed.
  if (inPieces() || inserted.size() > kLongLine) {
    replaceSelection(bytesOf(inserted));
    return;
  }
  insertBytes(bytesOf(inserted));
}

QMimeData* MessageField::createMimeDataFromSelection() const {
  QTextCursor cursor = textCursor();
  size_t from = textOffset(cursor.selectionStart());
  size_t to = textOffset(cursor.selectionEnd());
  std::string whole = text();
  to = std::min(to, whole.size());
  auto* data = new QMimeData;
  data->setText(
      QString::fromLatin1(whole.data() + std::min(from, to), static_cast<qsizetype>(to - std::min(from, to))));
  return data;
}

bool MessageField::typesText(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
      return true;
    default:
      return !event->text().isEmpty() && event->text().front().isPrint() &&
             !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  }
}

void MessageField::keyPressEvent(QKeyEvent* event) {
  if (inPieces() && editable_) {
    bool selected = textCursor().hasSelection();
    if (event->matches(QKeySequence::Paste)) {
      insertFromMimeData(QApplication::clipboard()->mimeData());
      return;
    }
    if (event->matches(QKeySequence::Cut) && selected) {
      copy();
      replaceSelection("");
      return;
    }
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && selected) {
      replaceSelection("");
      return;
    }
    // A key that would type is not taken: the field says why where the
    // caret is, rather than drop it silently.
    if (typesText(event)) {
      QToolTip::showText(viewport()->mapToGlobal(cursorRect().bottomRight()), kKeysRefused, this);
      event->accept();
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(event);
}

bool MessageField::takesDropsInPieces(const QMimeData* data) const {
  return inPieces() && editable_ && data != nullptr && data->hasText();
}

void MessageField::dragEnterEvent(QDragEnterEvent* event) {
  if (!takesDropsInPieces(event->mimeData())) return QPlainTextEdit::dragEnterEvent(event);
  event->acceptProposedAction();
}

void MessageField::dragMoveEvent(QDragMoveEvent* event) {
  if (!takesDropsInPieces(event->mimeData())) return QPlainTextEdit::dragMoveEvent(event);
  event->acceptProposedAction();
}

void MessageField::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  // A long text goes into the whole text here, not inside the text view's
  // own edit, which would report the field's new layout as an edit.
  bool longText = editable_ && data != nullptr && data->hasText() && data->text().size() > kLongLine;
  if (!takesDropsInPieces(data) && !longText) return QPlainTextEdit::dropEvent(event);
  if (!inPieces()) {
    QDragLeaveEvent left;
    QPlainTextEdit::dragLeaveEvent(&left);
  }
  size_t at = textOffset(cursorForPosition(event->position().toPoint()).position());
  replaceRange(at, at, bytesOf(event->mimeData()->text()));
  event->acceptProposedAction();
}

int MessageField::heightOfRows(int rows) const {
  return rows * fontMetrics().lineSpacing() + 2 * (frameWidth() + static_cast<int>(document()->documentMargin()));
}

QSize MessageField::sizeHint() const { return {QPlainTextEdit::sizeHint().width(), heightOfRows(5)}; }

QSize MessageField::minimumSizeHint() const { return {QPlainTextEdit::minimumSizeHint().width(), heightOfRows(2)}; }
