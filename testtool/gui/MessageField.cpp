#include "testtool/gui/MessageField.h"

#include <malloc.h>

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
#include <algorithm>
#include <mutex>

#include "testtool/gui/Latin1.h"

namespace {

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

}  // namespace

MessageField::MessageField(QWidget* parent) : QPlainTextEdit(parent) {
  // A message is often one long line: wrapping it would lay out thousands
  // of screen lines on every change.
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // Laying out a large message takes buffers of tens of megabytes; kept in
  // the heap once freed, the next layout reuses them instead of mapping and
  // touching fresh pages each time, which cost most of its time.
  static std::once_flag heapTuned;
  std::call_once(heapTuned, [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_TOP_PAD, 256 << 20);
  });
  // A row's glyphs are kept with its layout: otherwise every paint, a blink
  // of the cursor included, shapes the row again to draw the part in view.
  connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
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
  // The field shows a text up to its first NUL byte, in pieces or not.
  std::string shown = text.substr(0, text.find('\0'));
  if (!hasLongLine(shown)) {
    whole_.clear();
    pieceStart_.clear();
    replaceText(toQt(shown));
    setEditable(editable_);
    return;
  }
  pieceStart_.clear();
  QString rows;
  rows.reserve(static_cast<qsizetype>(shown.size() + shown.size() / kPiece + 16));
  size_t start = 0;
  for (;;) {
    size_t end = std::min(shown.find_first_of("\r\n", start), shown.size());
    size_t piece = start;
    do {
      pieceStart_.push_back(piece);
      size_t length = std::min<size_t>(kPiece, end - piece);
      rows.append(QLatin1StringView(shown.data() + piece, static_cast<qsizetype>(length)));
      piece += length;
      if (piece < end) rows.append(QChar('\n'));
    } while (piece < end);
    if (end == shown.size()) break;
    rows.append(QChar('\n'));
    start = end + separatorLength(shown, end);
  }
  whole_ = std::move(shown);
  replaceText(rows);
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

void MessageField::setEditable(bool editable) {
  editable_ = editable;
  // In pieces the rows are not the text: a typed key would land in a row
  // boundary. Selecting, copying, pasting and deleting go through the whole
  // text instead.
  setReadOnly(!editable || inPieces());
  if (inPieces()) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

std::optional<std::string> MessageField::takeTyped() {
  if (!typedInPieces_ && !document()->isModified()) return std::nullopt;
  typedInPieces_ = false;
  document()->setModified(false);
  shown_ = text();
  return shown_;
}

std::string MessageField::text() const { return inPieces() ? whole_ : fromQt(toPlainText()); }

size_t MessageField::textOffset(int position) const {
  if (!inPieces()) return static_cast<size_t>(position);
  QTextBlock block = document()->findBlock(position);
  size_t row = static_cast<size_t>(std::max(block.blockNumber(), 0));
  return std::min(pieceStart_[std::min(row, pieceStart_.size() - 1)] + (position - block.position()), whole_.size());
}

void MessageField::replaceRange(size_t from, size_t to, const std::string& inserted) {
  std::string whole = text();
  to = std::min(to, whole.size());
  from = std::min(from, to);
  whole.replace(from, to - from, inserted);
  size_t caret = from + inserted.size();
  render(whole);
  typedInPieces_ = true;
  // The caret goes after what came in, in the row that holds it.
  int position = static_cast<int>(caret);
  if (inPieces()) {
    auto row = std::upper_bound(pieceStart_.begin(), pieceStart_.end(), caret) - pieceStart_.begin() - 1;
    QTextBlock block = document()->findBlockByNumber(static_cast<int>(std::max<ptrdiff_t>(row, 0)));
    position = block.position() + static_cast<int>(caret - pieceStart_[static_cast<size_t>(block.blockNumber())]);
  }
  QTextCursor cursor = textCursor();
  cursor.setPosition(std::min(position, document()->characterCount() - 1));
  setTextCursor(cursor);
  ensureCursorVisible();
}

void MessageField::replaceSelection(const std::string& inserted) {
  QTextCursor cursor = textCursor();
  replaceRange(textOffset(cursor.selectionStart()), textOffset(cursor.selectionEnd()), inserted);
}

void MessageField::insertFromMimeData(const QMimeData* source) {
  if (!editable_ || source == nullptr) return;
  // A long text is taken into the whole text rather than laid out as typed.
  if (source->hasText() && (inPieces() || source->text().size() > kLongLine)) {
    replaceSelection(fromQt(source->text()));
    return;
  }
  QPlainTextEdit::insertFromMimeData(source);
}

QMimeData* MessageField::createMimeDataFromSelection() const {
  if (!inPieces()) return QPlainTextEdit::createMimeDataFromSelection();
  QTextCursor cursor = textCursor();
  size_t from = textOffset(cursor.selectionStart());
  size_t to = textOffset(cursor.selectionEnd());
  auto* data = new QMimeData;
  data->setText(QString::fromLatin1(whole_.data() + from, static_cast<qsizetype>(to - from)));
  return data;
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
  if (!takesDropsInPieces(event->mimeData())) return QPlainTextEdit::dropEvent(event);
  size_t at = textOffset(cursorForPosition(event->position().toPoint()).position());
  replaceRange(at, at, fromQt(event->mimeData()->text()));
  event->acceptProposedAction();
}

int MessageField::heightOfRows(int rows) const {
  return rows * fontMetrics().lineSpacing() + 2 * (frameWidth() + static_cast<int>(document()->documentMargin()));
}

QSize MessageField::sizeHint() const { return {QPlainTextEdit::sizeHint().width(), heightOfRows(5)}; }

QSize MessageField::minimumSizeHint() const { return {QPlainTextEdit::minimumSizeHint().width(), heightOfRows(2)}; }
