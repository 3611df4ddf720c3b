#include "testtool/gui/ElidedLabel.h"

#include <QPainter>

void ElidedLabel::setFullText(const QString& text) {
  setText(text);
  setToolTip(text);
}

QString ElidedLabel::shownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

// The label may be narrower than its text: the text is elided instead.
QSize ElidedLabel::minimumSizeHint() const { return {fontMetrics().averageCharWidth() * 8, sizeHint().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawText(contentsRect(), int(alignment()), shownText());
}
