/*
 * Opens a channel colour picker as an overlay on the window. A dimmed backdrop holds a panel with
 * a title, a CLR button and a grid of swatches, six to a row. Choosing a swatch writes its colour
 * index to the channel's colour parameter and schedules the backdrop for deletion; CLR writes 0. A
 * click on the backdrop beside the panel, or Escape, closes the picker and leaves the colour
 * unchanged. The panel accepts its own clicks so they never reach the backdrop.
 */
#include "ui/screens/shared/colour_picker.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/translate.h"
#include "app/params/ids.h"
#include "app/params/store.h"
#include "app/params/channel_colours.h"
#include "ui/pages/named_button.h"
#include "ui/widgets/box_panel.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/button.h"
#include "ui/widgets/dialog_keys.h"
#include "ui/widgets/overlay_layer.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr int picker_columns = 6;
constexpr int picker_swatch = 64;
constexpr int picker_gap = 8;
constexpr int picker_padding = 16;
constexpr rgb565 picker_background = 0x1082;
constexpr rgb565 picker_border = 0x8410;
constexpr rgb565 picker_clear_colour = 0x5AEB;
constexpr int picker_backdrop_alpha = 77;  // black at 30 %

constexpr int swatch_radius = 4;
constexpr int clear_button_width = 72;
constexpr int clear_button_height = 36;
constexpr int title_px = 20;

class swatch : public QAbstractButton {
 public:
  swatch(rgb565 colour, QWidget* parent) : QAbstractButton(parent), colour_(colour) {
    setFixedSize(picker_swatch, picker_swatch);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A white 2 px outline is drawn only while the swatch is held down.
    p.setPen(isDown() ? QPen(Qt::white, 2) : Qt::NoPen);
    p.setBrush(to_qcolor(colour_));
    // The rect is inset by 1 px so the 2 px outline is not clipped at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), swatch_radius, swatch_radius);
  }

 private:
  rgb565 colour_;
};

class picker_panel : public box_panel {
 public:
  explicit picker_panel(QWidget* parent)
      : box_panel({.fill = picker_background,
                    .border = picker_border,
                    .border_alpha = 255,
                    .border_width = 2,
                    .antialiased = false},
                   parent) {
    setObjectName("colour_picker_panel");
  }

 protected:
  // Clicks between the swatches are the panel's, not the backdrop's.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};

class picker_backdrop : public overlay_layer {
 public:
  explicit picker_backdrop(QWidget* host) : overlay_layer(host) { setObjectName("colour_picker"); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, picker_backdrop_alpha));
  }
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  // A release on the backdrop means a click outside the panel, which closes the picker without
  // touching the colour.
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    deleteLater();
  }
};

}  // namespace

QWidget* open_colour_picker(overlays& on_screen, param_store& store, std::optional<QPoint> at, int kind, int index) {
  // The logical index must map back to the same kind and index; otherwise nothing is created and
  // nullptr is returned.
  const int logical = logical_of(kind, index);
  const auto channel = channel_of(logical);
  if (!channel || channel->kind != kind || channel->index != index) return nullptr;
  QWidget* host = on_screen.host();
  if (host == nullptr) return nullptr;

  auto* backdrop = new picker_backdrop(host);
  auto* panel = new picker_panel(backdrop);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(picker_padding, picker_padding, picker_padding, picker_padding);
  column->setSpacing(picker_gap + 4);

  // The colour parameter is found by offset: logical channel 5 uses colour_base_id + 5.
  const unsigned id = colour_base_id + static_cast<unsigned>(logical);
  // Writes the colour index and schedules the backdrop for deletion, so the picker closes after
  // any choice.
  auto choose = [&store, id, backdrop](uint16_t n) {
    store.linked_set(id, n);
    backdrop->deleteLater();
  };

  auto* title_row = new QHBoxLayout;
  auto* title = new QLabel(QString::fromUtf8(translate_text("SELECT CHANNEL COLOR")), panel);
  title->setFont(ui_font(title_px));
  set_text_colour(title, Qt::white);
  title_row->addWidget(title, 1, Qt::AlignVCenter);
  auto* clear = named_button(panel, "colour_clear", QString::fromUtf8(translate_text("CLR")));
  clear->set_colour(picker_clear_colour);
  clear->setFixedSize(clear_button_width, clear_button_height);
  // CLR writes 0, the index the swatch grid leaves out.
  QObject::connect(clear, &QAbstractButton::clicked, backdrop, [choose] { choose(0); });
  title_row->addWidget(clear, 0, Qt::AlignRight | Qt::AlignVCenter);
  column->addLayout(title_row);

  auto* grid = new QGridLayout;
  grid->setSpacing(picker_gap);
  // Swatches start at index 1. Swatch n sits at row (n - 1) / 6, column (n - 1) % 6, so swatch 7
  // starts the second row.
  for (int n = 1; n < channel_colour_count; ++n) {
    auto* s = new swatch(channel_colours[n], panel);
    s->setObjectName(QString("colour_swatch_%1").arg(n));
    QObject::connect(s, &QAbstractButton::clicked, backdrop, [choose, n] { choose(static_cast<uint16_t>(n)); });
    grid->addWidget(s, (n - 1) / picker_columns, (n - 1) % picker_columns);
  }
  column->addLayout(grid);

  // Escape closes it as a click beside the panel does, leaving the colour as it was; there
  // is nothing for Return to confirm.
  dialog_keys::attach_dismiss(backdrop, [backdrop] {
    // Hidden first so it vanishes at once, before the deferred delete runs.
    backdrop->hide();
    backdrop->deleteLater();
  });

  // The panel is sized to its layout first, so its width and height are known for centring.
  panel->adjustSize();
  // A given point places the panel's top-left corner there; otherwise the panel is centred in the
  // backdrop.
  const QPoint corner = at ? *at : QPoint((backdrop->width() - panel->width()) / 2,
                                          (backdrop->height() - panel->height()) / 2);
  panel->move(corner);
  backdrop->show();
  backdrop->raise();
  return backdrop;
}

}  // namespace vorante
