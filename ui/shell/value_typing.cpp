#include "ui/shell/value_typing.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>
#include <string>

#include "app/link/session.h"
#include "app/params/ids.h"
#include "app/params/value_parse.h"
#include "ui/pages/navigator.h"
#include "ui/pages/page.h"
#include "ui/widgets/dialog_keys.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/param_tag.h"
#include "ui/widgets/text_entry.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr int refused_toast_ms = 3000;
constexpr int entry_least_px = 10;

// The field lies over the readout it opens for, never over its neighbours: its text as
// large as the entry's own size allows and small enough for a value a digit longer than
// the one shown to fit inside the padding. Only a readout too narrow for that at the least
// size widens it, about its centre and inside the host.
struct entry_place {
  QRect area;
  int text_px = 0;
};

entry_place entry_area(const QWidget* readout, const QWidget* host, const QString& shown) {
  entry_place e{QRect(top_left_on(readout, host), readout->size()), text_entry_px};
  const QString sample = shown + QLatin1Char('0');
  auto needed = [&](int px) { return QFontMetrics(ui_font(px)).horizontalAdvance(sample) + entry_text_room; };
  while (e.text_px > entry_least_px && needed(e.text_px) > e.area.width()) --e.text_px;
  QRect& r = e.area;
  if (const int w = needed(e.text_px); w > r.width()) {
    const int centre = r.center().x();
    r.setWidth(w);
    r.moveLeft(centre - w / 2);
  }
  if (r.right() > host->rect().right()) r.moveRight(host->rect().right());
  if (r.left() < 0) r.moveLeft(0);
  return e;
}

}  // namespace

value_typing::value_typing(QWidget* window, navigator& nav, overlays& on_screen, QObject* parent)
    : window_filter(window, parent), window_(window), nav_(nav), overlays_(on_screen) {}

bool value_typing::open_over(QWidget* readout) {
  const param_tag tag = tag_of(readout);
  if (!tag || tag.role != param_role::readout) return false;
  const unsigned id = tag.id;
  if (!is_valid_id(id) || id == no_param_id) return false;
  const std::string shown = typed_value_text(nav_.session().store, id);
  text_entry_request request;
  request.target = readout;
  request.initial_text = QString::fromStdString(shown);
  if (const QWidget* host = overlays_.host()) {
    const entry_place place = entry_area(readout, host, request.initial_text);
    request.area = place.area;
    request.text_px = place.text_px;
  }
  // A click elsewhere cancels: only Return writes.
  request.flags = 0;
  request.callback = [this, id, shown](QWidget*, std::uint16_t, std::uint16_t, void*, const std::string& text) {
    commit(id, text, shown);
  };
  overlays_.open_entry(request);
  return true;
}

void value_typing::commit(unsigned id, const std::string& text, const std::string& shown) {
  // The text as it opened is the value as shown, rounded for the eye ("12.3kHz" for
  // 12345 Hz): Return on it leaves the value alone rather than writing the rounding.
  if (text == shown) return;
  // Return is a key event, so edit_gestures holds the journal step open around this write.
  if (const std::optional<std::string> reason = write_typed_text(nav_.session().store, id, text))
    overlays_.show_toast(QString::fromStdString(*reason), theme::failure, refused_toast_ms);
}

QWidget* value_typing::readout_of(unsigned id) const {
  if (!window_ || id == 0) return nullptr;
  for (QWidget* w : window_->findChildren<QWidget*>()) {
    const param_tag tag = tag_of(w);
    if (tag.id == id && tag.role == param_role::readout && tagged_at(w, param_role::readout) == w) return w;
  }
  return nullptr;
}

// A readout drawn over its fader lets the pointer through to the fader: it is found by
// where it is drawn.
QWidget* value_typing::label_readout_at(QPoint p) const {
  for (QLabel* label : window_->findChildren<QLabel*>()) {
    if (!label->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
    const param_tag tag = tag_of(label);
    if (!tag || tag.role != param_role::readout || tagged_at(label, param_role::readout) != label) continue;
    if (QRect(label->mapTo(window_, QPoint(0, 0)), label->size()).contains(p)) return label;
  }
  return nullptr;
}

bool value_typing::double_click(const QEvent* event) {
  const auto* mouse = static_cast<const QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton || !window_ || overlays_.entry_open()) return false;
  if (dialog_on_top(window_) != nullptr) return false;
  const std::optional<QPointF> on = on_screen(mouse->position());
  if (!on) return false;
  const QPoint p = on->toPoint();
  QWidget* at = window_->childAt(p);
  QWidget* readout = tagged_at(at, param_role::readout);
  if (readout == nullptr) readout = label_readout_at(p);
  if (readout == nullptr) return false;
  // A control inside a cell (the pan bar in the PAN cell) keeps its own double-click.
  if (QWidget* control = tagged_at(at, param_role::control); control != nullptr && readout->isAncestorOf(control))
    return false;
  return open_over(readout);
}

bool value_typing::return_key(const QEvent* event) {
  const auto* key = static_cast<const QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier) return false;
  if (key->isAutoRepeat() || typing_into_text_field() || overlays_.entry_open() || !window_) return false;
  if (dialog_on_top(window_) != nullptr) return false;
  const page* on_screen = nav_.page_on_screen();
  if (on_screen == nullptr) return false;
  QWidget* readout = readout_of(on_screen->selected_param());
  return readout != nullptr && open_over(readout);
}

bool value_typing::eventFilter(QObject* watched, QEvent* event) {
  if (!watches(watched)) return false;
  switch (event->type()) {
    case QEvent::MouseButtonDblClick: return double_click(event);
    case QEvent::KeyPress: return return_key(event);
    default: return false;
  }
}

}  // namespace vorante
