// A level as the small scales and readouts show it, in the painter's font and pen, with
// "-∞" drawn so that it reads at their 10 px.
#pragma once

#include <QLabel>
#include <QRect>
#include <QString>

class QFontMetrics;
class QPainter;

namespace vorante {

// The text in `box`, vertically centred and placed horizontally by `horizontal` (left,
// right or centred).
void paint_level_text(QPainter& p, const QRect& box, Qt::Alignment horizontal, const QString& text);
// How wide paint_level_text draws `text` in a font with these metrics.
int level_text_width(const QFontMetrics& fm, const QString& text);

// A label showing a level: as a QLabel, but "-∞" goes through paint_level_text.
class level_label : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vorante
