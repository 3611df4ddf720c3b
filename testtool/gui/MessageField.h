// MessageField: the multi-line field of a message, which is set only when
// the text it is given changes: what the user typed stays until another
// text is shown.
//
// The field stands for the message's bytes, every one of them: a row of
// the field ends at a line end of the text (LF, CR or CR LF), and the field
// remembers which one, so that the text it hands back has the line ends it
// was given, and a row shows each byte as one character (a NUL byte as the
// control picture U+2400). Copying a selection gives the bytes it covers;
// a paste or a drop puts its characters in as they are, line ends included.
//
// A message is often one long line, and a text view lays a line out whole:
// a line of megabytes costs seconds and hundreds of megabytes on every
// change and every paint. A line longer than kLongLine characters is
// therefore shown in pieces of kPiece characters, one piece to a row, so
// that only the rows in view are laid out. A paste, a drop, a cut or a
// delete then replaces the selection in the whole text; keys that type are
// not taken, and the field says so where the caret is (kKeysRefused).
#ifndef ZQ_TESTTOOL_GUI_MESSAGEFIELD_H_
#define ZQ_TESTTOOL_GUI_MESSAGEFIELD_H_

#include <QPlainTextEdit>
#include <optional>
#include <string>
#include <vector>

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
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // How a row of the field ends in the text: inside a long line (no byte),
  // or at one of the text's line ends.
  enum class RowEnd : unsigned char { kPiece, kLf, kCr, kCrLf };

  static size_t endLength(RowEnd end);
  // The rows the field shows for `text`, each line in pieces when `pieces`;
  // `ends` gets how each row but the last ends.
  static QString shownRows(const std::string& text, bool pieces, std::vector<RowEnd>* ends);
  // Lays the text into the document, in pieces when a line is long.
  void render(const std::string& text);
  void replaceText(const QString& text);
  // Inserts bytes at the caret as the user's edit, each line end kept.
  void insertBytes(const std::string& bytes);
  // Keeps the row ends in step with an edit the text view made itself.
  void followEdit(int from, int added);
  // The offset in the whole text of a document position.
  size_t textOffset(int position) const;
  // The document position of an offset in the whole text.
  int positionOf(size_t offset) const;
  // Whether a key would change the text, were the field to take it.
  static bool typesText(const QKeyEvent* event);
  // Replaces [from, to) of the whole text by `inserted`, as typed.
  void replaceRange(size_t from, size_t to, const std::string& inserted);
  void replaceSelection(const std::string& inserted);
  bool takesDropsInPieces(const QMimeData* data) const;
  int heightOfRows(int rows) const;

  std::string shown_;
  bool editable_ = true;
  bool typedInPieces_ = false;
  bool inPieces_ = false;
  // Set while the field lays its own text out: that is not an edit.
  bool rendering_ = false;
  // How each row but the last ends; one per row separator of the document.
  std::vector<RowEnd> rowEnds_;
  // The line ends of the bytes insertBytes is putting in.
  std::vector<RowEnd> insertedEnds_;
};

#endif  // ZQ_TESTTOOL_GUI_MESSAGEFIELD_H_
