/*
 * Shared builders for the settings screens. They cover UTF-8 conversion between std::string and
 * QString, panel looks for boxes and lines, the painted background and column layout, labels, and
 * the tappable value_field. Also here are the red close button and a notice overlay that deletes
 * itself. settings_column paints the page and returns its layout; add_field_row pairs make_label
 * with a value_field. show_notice builds a glowing settings box on an overlay layer and schedules
 * its own deletion after notice_ms.
 */
#include "ui/screens/settings/settings_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/translate.h"
#include "ui/foundation/res_images.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/overlay_layer.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/labels.h"
#include "ui/widgets/widget_fonts.h"
#include "ui/widgets/ui_text.h"

namespace vorante {

namespace {

constexpr rgb565 close_background = 0xE002;
constexpr rgb565 close_border = 0xF802;
constexpr const char* close_image = "res/common/img_close.png";
constexpr int close_size = 64;
constexpr rgb565 notice_background = 0x4208;
constexpr int notice_padding = 16;
constexpr int notice_radius = 8;
constexpr int notice_shadow = 20;

}  // namespace

QString utf8_text(const std::string& text) {
  // The explicit size keeps any embedded zero bytes and avoids a scan for a terminator.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string utf8_bytes(const QString& text) { return text.toUtf8().toStdString(); }

panel_look settings_box_look(rgb565 fill, int radius, int border_alpha) {
  // Fields not named here keep panel_look's defaults; only fill, border colour and alpha, radius
  // and the half-pixel inset are set.
  return {.fill = fill, .border = theme::white, .border_alpha = border_alpha, .radius = radius, .half_pixel_inset = true};
}

// Antialiasing is off, so a 1 px line fills whole pixels instead of being blended across two.
panel_look white_line_look(int alpha) { return {.fill = theme::white, .fill_alpha = alpha, .antialiased = false}; }

void paint_settings_background(QWidget* w) {
  fill_background(w, to_qcolor(settings_background));
}

QVBoxLayout* settings_column(QWidget* page, int margin, int spacing) {
  paint_settings_background(page);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(margin, margin, margin, margin);
  column->setSpacing(spacing);
  return column;
}

// --- value_field --------------------------------------------------------------------------

value_field::value_field(QWidget* parent, const QString& text) : QLabel(text, parent) {
  setFont(ui_font(20));
  setMinimumHeight(36);
  restyle();
}

void value_field::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // The base handler runs first. clicked is emitted only on a left-button release inside the field
  // while it is enabled, so a press dragged outside before release does not count.
  if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void value_field::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // The look follows the enabled state: disabling the field switches its background to
  // field_disabled_background.
  if (event->type() == QEvent::EnabledChange) restyle();
}

void value_field::restyle() {
  const QColor back = to_qcolor(isEnabled() ? theme::white : field_disabled_background);
  // The whole style sheet is rebuilt, with the colour given by QColor::name as a #rrggbb string.
  setStyleSheet(QString("QLabel { background: %1; color: black; border-radius: 6px; padding: 4px; }").arg(back.name()));
}

QWidget* make_separator(QWidget* parent, bool vertical) {
  // An alpha of 102 out of 255 is 40 % opacity.
  constexpr int separator_alpha = 102;
  auto* line = new box_panel(white_line_look(separator_alpha), parent);
  line->setObjectName("separator");
  // Only one dimension is fixed at 1 px; the other follows the layout.
  if (vertical) line->setFixedWidth(1); else line->setFixedHeight(1);
  return line;
}

QLabel* make_label(QWidget* parent, const QString& text, int px, rgb565 colour) {
  return text_label(text, px, parent, {.colour = to_qcolor(colour)});
}

value_field* add_field_row(QBoxLayout* column, QWidget* parent, const QString& label, int label_width,
                           const QString& name, int spacing) {
  // The row layout gets its parent through addLayout on `column`; the label and field are parented
  // to `parent`.
  auto* row = new QHBoxLayout;
  row->setSpacing(spacing);
  QLabel* l = make_label(parent, label);
  l->setFixedWidth(label_width);
  row->addWidget(l);
  auto* field = new value_field(parent);
  field->setObjectName(name);
  row->addWidget(field, 1);
  column->addLayout(row);
  return field;
}

// --- close_button -------------------------------------------------------------------------

close_button::close_button(QWidget* parent) : toggle_button(parent) {
  setObjectName("view_close");
  setFixedSize(close_size, close_size);
  // Not checkable, so the button never takes a checked face.
  setCheckable(false);
}

// Both faces share one fill, so pressing does not change the colour; the border is fully opaque.
face_look close_button::look(bool) const { return {close_background, close_background, close_border, 255}; }

void close_button::paintEvent(QPaintEvent* event) {
  toggle_button::paintEvent(event);
  // The image is loaded and recoloured white on every paint. If the file fails to load, only the
  // button face is drawn.
  const QImage img = image_file_load_recoloured(close_image, Qt::white);
  if (img.isNull()) return;
  QPainter p(this);
  // The image size is clamped to the button size in each dimension and then centred. An 80 x 80
  // image in the 64 x 64 button is drawn scaled into 64 x 64.
  QRect r(QPoint(), img.size().boundedTo(size()));
  r.moveCenter(rect().center());
  p.drawImage(r, img);
}

// --- notice ---------------------------------------------------------------------------------

QWidget* show_notice(overlays& on_screen, const QString& text, rgb565 colour) {
  // With no host window, nothing is created and nullptr is returned.
  if (on_screen.host() == nullptr) return nullptr;
  auto* layer = new overlay_layer(on_screen.host());
  layer->setObjectName("notice_layer");
  layer->setAttribute(Qt::WA_DeleteOnClose);
  auto* outer = new QVBoxLayout(layer);
  outer->setAlignment(Qt::AlignCenter);
  panel_look look = settings_box_look(notice_background, notice_radius, 255);
  look.glow = colour;
  look.glow_width = notice_shadow;
  auto* box = new box_panel(look, layer);
  auto* inner = new QVBoxLayout(box);
  // Each margin adds the glow width to the padding (16 + 20 = 36 px), so the text sits inside the
  // glow.
  inner->setContentsMargins(notice_padding + notice_shadow, notice_padding + notice_shadow,
                            notice_padding + notice_shadow, notice_padding + notice_shadow);
  QLabel* label = make_label(box, text, 20, colour);
  label->setObjectName("notice_text");
  label->setAlignment(Qt::AlignCenter);
  inner->addWidget(label);
  outer->addWidget(box, 0, Qt::AlignCenter);
  layer->show();
  layer->raise();
  // The layer is the timer's context object, so if the layer is deleted earlier, the lambda is
  // never called.
  QTimer::singleShot(notice_ms, layer, [layer] { layer->deleteLater(); });
  return layer;
}

}  // namespace vorante
