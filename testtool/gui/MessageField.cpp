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
#include <climits>
#include <vector>

namespace {

// What a row shows for a NUL byte: the control picture for it, one
// character as every other byte is.
constexpr char16_t kNulShown = 0x2400;

// How a row ends in the text: at one of its line ends, or inside a long
// line (no byte). A row separator's character format carries it; a
// separator without it is a line feed, as a text view makes one.
enum class RowEnd : int { kLf = 0, kCr = 1, kCrLf = 2, kPiece = 3 };
constexpr int kRowEndProperty = QTextFormat::UserProperty + 1;

QTextCharFormat formatOf(RowEnd end) {
  QTextCharFormat format;
  if (end != RowEnd::kLf) format.setProperty(kRowEndProperty, static_cast<int>(end));
  return format;
}

// How the row before `next` ends: a block's character format is the one of
// the separator that starts it.
RowEnd endBefore(const QTextBlock& next) {
  return static_cast<RowEnd>(next.charFormat().intProperty(kRowEndProperty));
}

void appendRowEnd(std::string& bytes, RowEnd end) {
  if (end == RowEnd::kCr || end == RowEnd::kCrLf) bytes += '\r';
  if (end == RowEnd::kLf || end == RowEnd::kCrLf) bytes += '\n';
}

// Where the line that begins at `start` ends: at its CR or LF, or at the end
// of the text. A plain loop: the standard find_first_of tries every byte
// against the pair through a call of its own, which cost a message of
// megabytes about as much as laying it out.
size_t lineEnd(const std::string& text, size_t start) {
  const char* bytes = text.data();
  for (size_t at = start; at < text.size(); ++at) {
    if (bytes[at] == '\n' || bytes[at] == '\r') return at;
  }
  return text.size();
}

// A text field ends its rows at a line feed, a carriage return or the pair.
size_t separatorLength(const std::string& text, size_t at) {
  return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

bool hasLongLine(const std::string& text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = lineEnd(text, start);
    if (end - start > static_cast<size_t>(MessageField::kLongLine)) return true;
    if (end == text.size()) return false;
    start = end + separatorLength(text, end);
  }
  return false;
}

// The rows a field shows for `text`, each line in pieces when `pieces`;
// `ends` gets how each row but the last ends.
QString shownRows(const std::string& text, bool pieces, std::vector<RowEnd>* ends) {
  QString rows;
  rows.reserve(static_cast<qsizetype>(text.size() + text.size() / MessageField::kPiece + 16));
  size_t start = 0;
  for (;;) {
    size_t end = lineEnd(text, start);
    size_t piece = start;
    do {
      size_t length = pieces ? std::min<size_t>(MessageField::kPiece, end - piece) : end - piece;
      rows.append(QLatin1StringView(text.data() + piece, static_cast<qsizetype>(length)));
      piece += length;
      if (piece < end) {
        rows.append(QChar('\n'));
        ends->push_back(RowEnd::kPiece);
      }
    } while (piece < end);
    if (end == text.size()) break;
    RowEnd rowEnd = text[end] == '\n'                ? RowEnd::kLf
                    : separatorLength(text, end) == 2 ? RowEnd::kCrLf
                                                      : RowEnd::kCr;
    rows.append(QChar('\n'));
    ends->push_back(rowEnd);
    start = end + (rowEnd == RowEnd::kCrLf ? 2 : 1);
  }
  if (text.find('\0') != std::string::npos) rows.replace(QChar(0), QChar(kNulShown));
  return rows;
}

// Puts `rows` in at the cursor, each row separator in the format of its
// line end: one insertion for each run of separators of one kind, so that
// a text with one kind of line end goes in as one.
void insertRows(QTextCursor& cursor, const QString& rows, const std::vector<RowEnd>& ends) {
  qsizetype from = 0;
  qsizetype after = 0;
  size_t end = 0;
  do {
    RowEnd kind = end < ends.size() ? ends[end] : RowEnd::kLf;
    for (; end < ends.size() && ends[end] == kind; ++end) after = rows.indexOf(QChar('\n'), after) + 1;
    qsizetype to = end == ends.size() ? rows.size() : after;
    cursor.insertText(from == 0 && to == rows.size() ? rows : rows.sliced(from, to - from), formatOf(kind));
    from = to;
  } while (from < rows.size());
}

// Whether a row from `block` on, up to the position `last`, ends inside a
// long line.
bool hasPieceEnd(QTextBlock block, int last) {
  for (; block.isValid() && block.next().isValid() && block.position() <= last; block = block.next()) {
    if (endBefore(block.next()) == RowEnd::kPiece) return true;
  }
  return false;
}

bool isErasing(const QKeyEvent* event) {
  return (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) &&
         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isEnter(const QKeyEvent* event) {
  return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace

MessageField::MessageField(QWidget* parent)
    : QPlainTextEdit(parent), entry_([this](const QString& text) { sayAtCaret(text); }) {
  // A message is often one long line: wrapping it would lay out thousands
  // of screen lines on every change.
  setLineWrapMode(QPlainTextEdit::NoWrap);
  connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
    followEdit(from, added);
  });
}

void MessageField::showText(const std::string& text) {
  // Setting the field lays its text out again: only a text other than the
  // one shown is set.
  if (text == shown_) return;
  render(text);
  shown_ = text;
  document()->setModified(false);
}

void MessageField::render(const std::string& text) {
  inPieces_ = hasLongLine(text);
  std::vector<RowEnd> ends;
  QString rows = shownRows(text, inPieces_, &ends);
  // The text replaces the old one in one edit, so that it is laid out once;
  // setPlainText lays it out twice (once to select the new text, once more
  // when the edit ends). As setPlainText does, the change cannot be undone
  // and the view goes back to the start.
  QTextDocument* doc = document();
  rendering_ = true;
  doc->setUndoRedoEnabled(false);
  QTextCursor cursor(doc);
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  insertRows(cursor, rows, ends);
  cursor.endEditBlock();
  doc->setUndoRedoEnabled(true);
  rendering_ = false;
  whole_ = text;
  cursor.movePosition(QTextCursor::Start);
  setTextCursor(cursor);
  setEditable(editable_);
}

void MessageField::insertBytes(QTextCursor cursor, const std::string& bytes) {
  std::vector<RowEnd> ends;
  QString rows = shownRows(bytes, inPieces_ || hasLongLine(bytes), &ends);
  bool replacesAll = cursor.selectionStart() == 0 && cursor.selectionEnd() == document()->characterCount() - 1;
  cursor.beginEditBlock();
  insertRows(cursor, rows, ends);
  cursor.endEditBlock();
  stepEnded_ = true;
  if (replacesAll) whole_ = bytes;
  setTextCursor(cursor);
  ensureCursorVisible();
}

void MessageField::followEdit(int from, int added) {
  // Any edit ends a run of erasing keys; the key that made it, when it
  // erased, starts the run again where it left the caret.
  erasedTo_ = -1;
  // A row's glyphs are kept with its layout: otherwise every paint, a
  // blink of the cursor included, shapes the row again to draw the part in
  // view.
  QTextDocument* doc = document();
  for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= from + added;
       block = block.next()) {
    block.layout()->setCacheEnabled(true);
  }
  if (rendering_) return;
  whole_.reset();
  // Pieces come in only with what an edit added (Undo and Redo included);
  // the last of them may go with any edit.
  bool pieces = inPieces_ ? hasPieceEnd(doc->begin(), INT_MAX) : hasPieceEnd(doc->findBlock(from), from + added);
  if (pieces == inPieces_) return;
  inPieces_ = pieces;
  setEditable(editable_);
}

void MessageField::setEditable(bool editable) {
  editable_ = editable;
  // In pieces a typed key could erase a row boundary, which is no byte.
  // Selecting, copying, pasting and deleting a selection change the text
  // instead.
  setReadOnly(!editable || inPieces());
  if (inPieces()) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setToolTip(editable && inPieces() ? kKeysRefused : "");
}

std::optional<std::string> MessageField::takeTyped() {
  if (!document()->isModified()) return std::nullopt;
  document()->setModified(false);
  shown_ = text();
  return shown_;
}

std::string MessageField::text() const {
  return whole_ ? *whole_ : bytesBetween(0, document()->characterCount() - 1);
}

std::string MessageField::bytesBetween(int from, int to) const {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(std::max(to - from, 0)));
  for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
       block = block.next()) {
    int separator = block.position() + block.length() - 1;
    int start = std::max(from, block.position()) - block.position();
    int stop = std::min(to, separator) - block.position();
    QString row = block.text();
    AppendLatin1(bytes, QStringView(row).sliced(start, std::max(stop - start, 0)), kNulShown);
    if (separator < to && block.next().isValid()) appendRowEnd(bytes, endBefore(block.next()));
  }
  return bytes;
}

void MessageField::insertFromMimeData(const QMimeData* source) {
  if (!editable_ || source == nullptr || !source->hasText()) return;
  std::string bytes;
  int outside = AppendLatin1(bytes, source->text(), kNulShown);
  insertBytes(textCursor(), bytes);
  entry_.tell(outside, false);
}

QMimeData* MessageField::createMimeDataFromSelection() const {
  QTextCursor cursor = textCursor();
  std::string bytes = bytesBetween(cursor.selectionStart(), cursor.selectionEnd());
  auto* data = new QMimeData;
  data->setText(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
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

void MessageField::sayAtCaret(const QString& text) {
  QToolTip::showText(viewport()->mapToGlobal(cursorRect().bottomRight()), text, this);
}

void MessageField::keyPressEvent(QKeyEvent* event) {
  if (!editable_) return QPlainTextEdit::keyPressEvent(event);
  if (inPieces()) {
    // The view takes no edit while it is read-only: the field makes these.
    bool selected = textCursor().hasSelection();
    if (event->matches(QKeySequence::Paste)) return insertFromMimeData(QApplication::clipboard()->mimeData());
    if (event->matches(QKeySequence::Undo)) return undo();
    if (event->matches(QKeySequence::Redo)) return redo();
    if (event->matches(QKeySequence::Cut) && selected) copy();
    if ((event->matches(QKeySequence::Cut) || event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        selected) {
      return textCursor().removeSelectedText();
    }
    // A key that would type is not taken: the field says why where the
    // caret is, rather than drop it silently.
    if (typesText(event)) {
      sayAtCaret(kKeysRefused);
      return event->accept();
    }
    return QPlainTextEdit::keyPressEvent(event);
  }
  // Enter and Shift+Enter both end a row with a line feed, whatever line
  // end the rows around it have.
  if (isEnter(event)) return insertBytes(textCursor(), "\n");
  if (entry_.refuses(event)) return event->accept();
  const bool erases = isErasing(event);
  const bool beginsStep = stepEnded_ && typesText(event);
  // An erasing key right where the run of erasing keys that began such a
  // step left the caret joins that step; the view would make it one of its
  // own.
  const QTextCursor caret = textCursor();
  const bool joinsRun = erases && !beginsStep && erasedTo_ == caret.position() && !caret.hasSelection();
  if (!beginsStep && !joinsRun) {
    erasedTo_ = -1;
    return QPlainTextEdit::keyPressEvent(event);
  }
  // A step of its own, whether the key puts text in or erases it: the keys
  // typed after it join it, as a typed run does.
  stepEnded_ = false;
  QTextCursor step = caret;
  if (joinsRun) {
    step.joinPreviousEditBlock();
  } else {
    step.beginEditBlock();
  }
  QPlainTextEdit::keyPressEvent(event);
  step.endEditBlock();
  erasedTo_ = erases ? textCursor().position() : -1;
}

void MessageField::inputMethodEvent(QInputMethodEvent* event) {
  entry_.compose(event, [this](QInputMethodEvent* taken) { QPlainTextEdit::inputMethodEvent(taken); });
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
  // Read-only in pieces, the view takes no drop: the field puts it in
  // where it fell.
  if (!takesDropsInPieces(event->mimeData())) return QPlainTextEdit::dropEvent(event);
  setTextCursor(cursorForPosition(event->position().toPoint()));
  insertFromMimeData(event->mimeData());
  event->acceptProposedAction();
}

int MessageField::heightOfRows(int rows) const {
  return rows * fontMetrics().lineSpacing() + 2 * (frameWidth() + static_cast<int>(document()->documentMargin()));
}

QSize MessageField::sizeHint() const { return {QPlainTextEdit::sizeHint().width(), heightOfRows(5)}; }

QSize MessageField::minimumSizeHint() const { return {QPlainTextEdit::minimumSizeHint().width(), heightOfRows(2)}; }
