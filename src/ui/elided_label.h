// A one-line label that never asks for more room than it gets: a text too
// long for it ends in "…". text() is still the whole text.
#pragma once

#include <QLabel>

namespace boq {

class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  // The text as painted: the whole text, or its start and "…".
  QString ShownText() const;

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace boq
