/*
 * Reports a width only as large as the word "Stato" and paints the text elided to whatever width
 * the layout then gives it.
 */
#include "ui/elided_label.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace boq {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  // The Ignored horizontal policy lets the layout give any width, larger or smaller than the
  // hints.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString ElidedLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
  const QSize whole = QLabel::minimumSizeHint();
  // The minimum width fits "Stato" whatever the text is; the height stays QLabel's.
  return QSize(fontMetrics().horizontalAdvance(QStringLiteral("Stato")), whole.height());
}

QSize ElidedLabel::sizeHint() const {
  return QSize(minimumSizeHint().width(), QLabel::sizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // QLabel's own painting is replaced so the elided text is drawn: the frame first, then the text
  // in the contents rectangle with the label's alignment, palette and enabled state.
  drawFrame(&painter);
  QStyleOption option;
  option.initFrom(this);
  style()->drawItemText(&painter, contentsRect(),
                        QStyle::visualAlignment(layoutDirection(), alignment()), option.palette,
                        isEnabled(), ShownText(), foregroundRole());
}

}  // namespace boq
