// ElidedLabel: a one-line label that shows as much of its text as fits,
// leaving out the middle, and offers the whole text as its tooltip.
#ifndef ZQ_TESTTOOL_GUI_ELIDEDLABEL_H_
#define ZQ_TESTTOOL_GUI_ELIDEDLABEL_H_

#include <QLabel>

class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(QWidget* parent) : QLabel(parent) {}

  // The whole text; shownText() is what fits.
  void setFullText(const QString& text);
  QString shownText() const;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

#endif  // ZQ_TESTTOOL_GUI_ELIDEDLABEL_H_
