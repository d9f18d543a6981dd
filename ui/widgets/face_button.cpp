/*
 * Paints a rounded button face in the colours the subclass returns from look(), for either the
 * released or the highlighted state. The face also keeps its label and progress state, and each
 * setter repaints only when something changed. Painting goes in layers: the face, the clipped
 * progress bar, the label, then the border over everything; a disabled button draws the same
 * layers at reduced opacity.
 */
#include "ui/widgets/face_button.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdarg>

#include "ui/foundation/assign.h"
#include "ui/widgets/box_cache.h"
#include "ui/widgets/elide.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr int face_radius = 4;
constexpr int face_border_width = 1;
constexpr int progress_height = 8;
// An elided name keeps this far from each side, clear of the rounded corners.
constexpr int elided_text_margin = face_radius;
constexpr QSize default_size{80, 40};
// Disabled controls keep their colours but fade, so a state still reads at a glance.
constexpr qreal disabled_opacity = 0.4;
}  // namespace

progress_geometry progress_rects(QSize size, int percent) {
  const int p = std::clamp(percent, 0, 100);
  // Example: an 80x40 face at 50 percent gets a track 78 by 8 at (1, 31) and a fill 39 wide; at 0
  // percent the track stays and the fill is empty.
  const int inner_w = std::max(0, size.width() - 2 * face_border_width);
  const QRect track(face_border_width, size.height() - face_border_width - progress_height,
                    inner_w, progress_height);
  const QRect fill(track.left(), track.top(), inner_w * p / 100, progress_height);
  return {track, fill};
}

face_button::face_button(QWidget* parent) : QAbstractButton(parent) {
  setFont(ui_font(default_text_px));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  resize(default_size);
}

QSize face_button::sizeHint() const { return default_size; }

void face_button::set_text(const QString& text) {
  if (text.isEmpty()) {
    // Hiding keeps label_text_; a later non-empty text shows the label again with a single
    // repaint.
    if (!label_shown_) return;
    label_shown_ = false;
  } else {
    if (label_shown_ && text == label_text_) return;
    label_text_ = text;
    label_shown_ = true;
  }
  update();
}

void face_button::set_textf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const QString text = QString::vasprintf(format, args);
  va_end(args);
  set_text(text);
}

void face_button::set_elided(bool on) {
  if (assign_changed(elided_, on)) update();
}

QString face_button::shown_text() const {
  if (!label_shown_) return QString();
  if (!elided_) return label_text_;
  // The room for the name is the face width less the margin on both sides.
  return elide_end(label_text_, font(), width() - 2 * elided_text_margin);
}

void face_button::set_type(int type) {
  if (assign_changed(type_, type)) update();
}

void face_button::set_progress(int percent) {
  const int p = std::clamp(percent, 0, 100);
  if (assign_changed(progress_, p)) update();
}

void face_button::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!isEnabled()) p.setOpacity(disabled_opacity);

  const face_look lk = look(highlighted());
  const QSize sz = size();
  draw_rounded_box(p, QRect(QPoint(0, 0), sz), {lk.background, lk.gradient, true, 0, 0, 0, face_radius});

  // The bar is clipped by the rounded corners; the label stays clear of them.
  if (progress_) {
    // The bar is drawn once any progress has been set, 0 included; save and restore keep the clip
    // path from cutting the label and the border.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath face;
    face.addRoundedRect(QRectF(rect()), face_radius, face_radius);
    p.setClipPath(face);
    const progress_geometry g = progress_rects(sz, *progress_);
    p.fillRect(g.track, to_qcolor(theme::bar_track));
    p.fillRect(g.fill, to_qcolor(theme::bar_fill));
    p.restore();
  }
  if (label_shown_) {
    p.setRenderHint(QPainter::Antialiasing);
    // While highlighted, the label uses highlighted_text_ (white unless set); while released it is
    // always white.
    p.setPen(to_qcolor(highlighted() ? highlighted_text_ : theme::white));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, shown_text());
  }

  // The frame goes over everything inside, as a container's border does.
  draw_rounded_box(p, QRect(QPoint(0, 0), sz), {0, 0, false, lk.border, lk.border_alpha, face_border_width, face_radius});
}

}  // namespace vorante
