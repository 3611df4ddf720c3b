// MessageField: the multi-line field of a message, which is set only when
// the text it is given changes: what the user typed stays until another
// text is shown.
//
// A message is often one long line, and a text view lays a line out whole:
// a line of megabytes costs seconds and hundreds of megabytes on every
// change and every paint. A line longer than kLongLine characters is
// therefore shown in pieces of kPiece characters, one piece to a row, so
// that only the rows in view are laid out. The field then stands for the
// whole text, which it keeps itself: copying a selection gives the text it
// covers, and a paste, a drop, a cut or a delete replaces the selection in
// the whole text; typing character by character is left to shorter texts.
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
  bool inPieces() const { return !pieceStart_.empty(); }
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
  // Lays the text into the document, in pieces when a line is long.
  void render(const std::string& text);
  void replaceText(const QString& text);
  // The offset in the whole text of a document position.
  size_t textOffset(int position) const;
  // Replaces [from, to) of the whole text by `inserted`, as typed.
  void replaceRange(size_t from, size_t to, const std::string& inserted);
  void replaceSelection(const std::string& inserted);
  bool takesDropsInPieces(const QMimeData* data) const;
  int heightOfRows(int rows) const;

  std::string shown_;
  bool editable_ = true;
  bool typedInPieces_ = false;
  // While in pieces: the whole text and where each row starts in it.
  std::string whole_;
  std::vector<size_t> pieceStart_;
};

#endif  // ZQ_TESTTOOL_GUI_MESSAGEFIELD_H_
