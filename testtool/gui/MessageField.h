// MessageField: the multi-line field of a message, which is set only when
// the text it is given changes: what the user typed stays until another
// text is shown.
//
// The field stands for the message's bytes, every one of them: a row of
// the field ends at a line end of the text (LF, CR or CR LF), and the row
// separator itself carries which one, in a property of its character
// format. The document is then the whole record of the bytes: an edit, its
// Undo and its Redo move the separators with their formats, so the text the
// field hands back has the line ends it was given however it was edited. A
// row shows each byte as one character (a NUL byte as the control picture
// U+2400). Copying a selection gives the bytes it covers; a paste or a drop
// puts its characters in as they are, line ends included, as one step of
// Undo, and the key after it (Backspace and Delete too) begins another,
// which the erasing keys right after an erasing one join; a typed Enter is
// a line feed.
//
// A byte is one character of ISO 8859-1, and a character outside it has no
// byte: the field takes such characters as Latin1Entry says, and says so
// where the caret is.
//
// A message is often one long line, and a text view lays a line out whole:
// a line of megabytes costs seconds and hundreds of megabytes on every
// change and every paint. A line longer than kLongLine characters is
// therefore shown in pieces of kPiece characters, one piece to a row, whose
// separators stand for no byte, so that only the rows in view are laid out.
// While a piece separator is in the field, a paste, a drop, a cut or a
// delete of a selection changes the text and keys that type are not taken
// (a key erasing a piece separator would change no byte): the field says so
// where the caret is (kKeysRefused).
#ifndef ZQ_TESTTOOL_GUI_MESSAGEFIELD_H_
#define ZQ_TESTTOOL_GUI_MESSAGEFIELD_H_

#include <QPlainTextEdit>
#include <optional>
#include <string>

#include "testtool/gui/Latin1Entry.h"

class QTextCursor;

class MessageField : public QPlainTextEdit {
 public:
  static constexpr int kLongLine = 1 << 16;
  static constexpr int kPiece = 4096;
  static constexpr const char* kKeysRefused =
      "A line longer than 65,536 characters takes no typing here: paste, drop, cut or delete a selection to change it.";

  explicit MessageField(QWidget* parent);
  void showText(const std::string& text);
  // What the user typed since the field was last set or taken; it then
  // counts as shown.
  std::optional<std::string> takeTyped();
  // The whole text the field stands for, as typed or shown.
  std::string text() const;
  // Whether the user may change the text (the source is the screen).
  void setEditable(bool editable);
  bool editable() const { return editable_; }
  // Whether a long line is shown in pieces.
  bool inPieces() const { return inPieces_; }
  // A few rows, and two at the least: a page's results need the height
  // more than the message does.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Lays the text into the document, in pieces when a line is long; the
  // change cannot be undone.
  void render(const std::string& text);
  // Puts `bytes` in at the cursor in place of its selection, as one step of
  // Undo, each line end kept (in pieces when the field or the bytes have a
  // long line).
  void insertBytes(QTextCursor cursor, const std::string& bytes);
  // Keeps whether the field is in pieces in step with an edit, Undo and
  // Redo included, and the edited rows' glyphs kept.
  void followEdit(int from, int added);
  // The bytes the document positions [from, to) stand for.
  std::string bytesBetween(int from, int to) const;
  // Whether a key would change the text, were the field to take it.
  static bool typesText(const QKeyEvent* event);
  // Says `text` where the caret is.
  void sayAtCaret(const QString& text);
  bool takesDropsInPieces(const QMimeData* data) const;
  int heightOfRows(int rows) const;

  Latin1Entry entry_;
  std::string shown_;
  // The bytes of the whole document while no edit has changed it since
  // they were known: the text the field laid out last, or a paste that
  // replaced all of it. Test then takes a message of megabytes as it is,
  // without reading it back from the rows.
  std::optional<std::string> whole_;
  bool editable_ = true;
  bool inPieces_ = false;
  // Set while the field lays its own text out: that is not an edit.
  bool rendering_ = false;
  // Set by a paste, a drop or an Enter the field put in: the text view
  // would add the key right after it (a typed one when the step ends
  // without a line end, an erasing one always) to that step of Undo, so the
  // next key that changes the text begins a step of its own.
  bool stepEnded_ = false;
  // Where the erasing keys of such a step left the caret, while no other
  // edit came after them; -1 when none did. An erasing key there joins
  // their step, as the keys of a typed run join theirs; the view would make
  // each a step of its own.
  int erasedTo_ = -1;
};

#endif  // ZQ_TESTTOOL_GUI_MESSAGEFIELD_H_
