// Names (channels, groups, scenes, files) are up to 31 bytes and are typed by the user, so
// no box is sized for them: a name that does not fit is shortened at its end with "…",
// keeping its start readable, and the box keeps the size it has with any other name.
#pragma once

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QString>

namespace vorante {

// `text` as it fits in `width` px in `font`: whole, or cut at its end with "…". Each line of
// a text of several lines is shortened on its own.
QString elide_end(const QString& text, const QFont& font, int width);

// A label for a name: text() keeps the whole name, the label paints shown_text(), which is
// re-elided to the label's current width. Its width is the layout's (an ignored horizontal
// size policy, no minimum width), so a long name never widens the label or what holds it;
// where the layout aligns it, it is as wide as the whole name or the room there is.
class elided_label : public QLabel {
  Q_OBJECT

 public:
  explicit elided_label(const QString& text = QString(), QWidget* parent = nullptr);

  QString shown_text() const;
  // Where a name too long for the label loses characters: its end (the default) or, for
  // names told apart by their end, its middle.
  void set_elide_mode(Qt::TextElideMode mode);

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Qt::TextElideMode mode_ = Qt::ElideRight;
};

// A drop-down list of names: the box shows the chosen name shortened at its end to the
// box's text field; the list below shows the whole names.
class elided_combo : public QComboBox {
  Q_OBJECT

 public:
  explicit elided_combo(QWidget* parent = nullptr) : QComboBox(parent) {}

  QString shown_text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect text_field() const;
};

}  // namespace vorante
