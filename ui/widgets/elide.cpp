/*
 * Shortens names to the width they are drawn at, while the widget keeps the whole text and elides
 * only when painting. elide_end is the shared step: a single line goes straight to
 * QFontMetrics::elidedText, and a text with newlines is split and each line cut on its own.
 * elided_label and elided_combo each build a shown_text from their current drawable width and
 * paint that. A resize therefore re-elides on the next paint without changing the stored text.
 */
#include "ui/widgets/elide.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStringList>
#include <algorithm>

namespace vorante {

QString elide_end(const QString& text, const QFont& font, int width) {
  const QFontMetrics fm(font);
  // A negative width, as from an empty contents rect, is clamped to 0 before elidedText sees it.
  const int w = std::max(0, width);
  if (!text.contains(QLatin1Char('\n'))) return fm.elidedText(text, Qt::ElideRight, w);
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) line = fm.elidedText(line, Qt::ElideRight, w);
  return lines.join(QLatin1Char('\n'));
}

elided_label::elided_label(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // An ignored horizontal policy lets the layout give the label any width, whatever its size hint
  // says.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setMinimumWidth(0);
}

QString elided_label::shown_text() const {
  // Only right-eliding keeps line breaks; the other modes elide the whole text as one run.
  if (mode_ == Qt::ElideRight) return elide_end(text(), font(), contentsRect().width());
  return QFontMetrics(font()).elidedText(text(), mode_, std::max(0, contentsRect().width()));
}

void elided_label::set_elide_mode(Qt::TextElideMode mode) {
  mode_ = mode;
  update();
}

// A zero minimum width keeps a long name from raising the minimum of whatever holds the label; the
// height stays QLabel's.
QSize elided_label::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void elided_label::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  // QLabel's own painting is bypassed here, so the colour must follow the enabled state
  // explicitly.
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  p.drawText(contentsRect(), static_cast<int>(alignment()), shown_text());
}

QRect elided_combo::text_field() const {
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
}

QString elided_combo::shown_text() const { return elide_end(currentText(), font(), text_field().width()); }

// QComboBox's own painting, with the text cut to the field.
void elided_combo::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  p.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  // The frame, arrow and field are drawn from the unchanged option first; only the label pass gets
  // the shortened text.
  opt.currentText = shown_text();
  p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

}  // namespace vorante
