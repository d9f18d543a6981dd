#include "ui/widgets/device_frame.h"

#include <QCheckBox>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include "ui/widgets/box_cache.h"

namespace vorante {

namespace {

// The widget's property the clear rule looks for.
constexpr const char* on_device_property = "frame_on_device";

class frame_keeper : public QObject {
 public:
  frame_keeper(QWidget* w, const frame_look& look, frame_place place)
      : QObject(w), look_(look), place_(std::move(place)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || watched != parent()) return false;
    auto* w = static_cast<QWidget*>(watched);
    bool scaled = false;
    {
      QPainter probe(w);
      scaled = draws_scaled(probe);
    }
    if (w->property(on_device_property).toBool() != scaled) {
      // The style sheet takes the frame up or leaves it clear from this paint on.
      w->setProperty(on_device_property, scaled);
      w->style()->unpolish(w);
      w->style()->polish(w);
    }
    // The widget paints itself, and the frame goes over it. QObject names event() public.
    static_cast<QObject*>(w)->event(event);
    if (scaled) {
      QPainter p(w);
      const QRect r = place_ ? place_(*w) : w->rect();
      draw_card_on_device(p, r, QColor(), QColor(), look_.colour, look_.width, look_.radius);
    }
    return true;
  }

 private:
  frame_look look_;
  frame_place place_;
};

}  // namespace

void keep_frame_on_device(QWidget* w, const frame_look& look, frame_place place) {
  if (w == nullptr) return;
  w->setProperty(on_device_property, false);
  w->installEventFilter(new frame_keeper(w, look, std::move(place)));
}

QString frame_clear_rule(const QString& selector, const QString& sub) {
  return QString(" %1[%2=\"true\"]%3 { border-color: transparent; }").arg(selector, on_device_property, sub);
}

QRect check_box_indicator(const QWidget& box) {
  QStyleOptionButton option;
  option.initFrom(&box);
  if (const auto* b = qobject_cast<const QCheckBox*>(&box)) option.text = b->text();
  return box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
}

}  // namespace vorante
