#include "ui/platform/screen_view.h"

#include <QCloseEvent>
#include <QGraphicsProxyWidget>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStyleOptionGraphicsItem>
#include <QtWidgets/private/qgraphicsitem_p.h>

#include <cmath>

#include "ui/foundation/user_settings.h"
#include "ui/platform/main_window.h"
#include "ui/platform/screen_fit.h"

namespace vorante {

// The screen in the view's scene. The scene hands it the mouse, the keys and the focus, and
// draws what is shown over it (drop-down lists, dialogs), but not the screen itself: that is
// drawn by the view from a picture of its own (see screen_view::collect_changes).
//
// Which parts of the screen changed is known to the item: its widgets' repaint manager
// tells it each changed rectangle, and an item with a cache keeps that list for the cache.
// Qt's own cache would redraw the parts through a blank picture the size of the rectangle
// round all of them: with a meter moving on the first strip and one on the meter bridge that
// is most of the screen, cleared at every meter step, which cost more than all the drawing.
// So the item keeps the list, draws nothing, and the view takes the list and draws just
// those parts into its picture.
class screen_proxy : public QGraphicsProxyWidget {
 public:
  screen_proxy() {
    setFlag(QGraphicsItem::ItemHasNoContents);
    // Only for the list of changed parts: with no contents, Qt never draws a picture of it.
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
  }

  // The parts that changed since the last call, in the screen's own pixels (each rounded
  // out and grown by one, so that every window pixel a change touches is drawn whole), or the
  // whole screen.
  QRegion take_changes() {
    QGraphicsItemCache* cache = QGraphicsItemPrivate::get(this)->extraItemCache();
    const QRect whole(QPoint(), main_window_size);
    QRegion parts;
    if (cache->allExposed) {
      parts = whole;
    } else {
      for (const QRectF& r : std::as_const(cache->exposed)) parts += r.toAlignedRect().adjusted(-1, -1, 1, 1) & whole;
    }
    cache->exposed.clear();
    cache->allExposed = false;
    return parts;
  }
};

namespace {

constexpr const char* geometry_key = "window/geometry";
constexpr const char* full_screen_key = "window/full_screen";
// What must stay on a screen of a window kept from the last run for it to open there: enough
// to take hold of it and drag it back.
constexpr QSize saved_grip{160, 100};

QList<QRect> free_areas() {
  QList<QRect> areas;
  for (const QScreen* s : QGuiApplication::screens()) areas << s->availableGeometry();
  return areas;
}

}  // namespace

screen_view::screen_view(main_window& screen, user_settings& settings)
    : screen_(screen), settings_(settings), proxy_(nullptr) {
  setObjectName("screen_view");
  setWindowTitle(screen.windowTitle());
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setBackgroundBrush(Qt::black);
  setAlignment(Qt::AlignCenter);
  // Scaled, the screen's pictures and text are drawn smooth rather than in blocks. Shapes keep
  // the antialiasing each widget asks for itself, as they have at 100 %.
  setRenderHints(QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
  setMinimumSize(least_size);
  // Every pixel of the window is drawn by the view itself (the bars in drawBackground, the
  // rest by the screen, which fills its own background): nothing is cleared first.
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // The screen draws nothing outside its own rectangle.
  setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing);

  screen.resize(main_window_size);
  // The screen's widgets fill their grounds and draw their texts with the roles of a window
  // of their own wherever the screen is. A widget that names no role takes its parent's, and
  // at 100 % the parent is the view's viewport, whose ground is the palette's Base (white):
  // every filled panel would turn white and the white texts on them vanish.
  screen.setBackgroundRole(QPalette::Window);
  screen.setForegroundRole(QPalette::WindowText);
  proxy_ = new screen_proxy;
  proxy_->setWidget(&screen);
  scene_.addItem(proxy_);
  // The window is brought up to date by collect_changes and scene_changed, not by the view.
  setViewportUpdateMode(QGraphicsView::NoViewportUpdate);
  connect(&scene_, &QGraphicsScene::changed, this, &screen_view::scene_changed);
  // The screen's widgets tell their changes to the item when their repaint manager runs,
  // which is at the screen's update request: the parts are taken and drawn right after.
  screen.installEventFilter(this);
  scene_.setSceneRect(QRectF(QPointF(), QSizeF(main_window_size)));
  setScene(&scene_);
  // The keys go to the screen from the first moment, as they did to its own window.
  scene_.setFocusItem(proxy_);
  resize(main_window_size);

  auto add = [this](QKeySequence keys, auto fn) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, fn);
  };
  add(QKeySequence(Qt::Key_F11), [this] { toggle_full_screen(); });
  add(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { show_actual_size(); });
  // The screen ends the program when it closes (Ctrl+Q): the window's place is kept then too.
  connect(&screen, &main_window::closed, this, [this] { close(); });
}

screen_view::~screen_view() {
  // The screen belongs to whoever made it, not to the scene nor to the window.
  if (direct_) {
    screen_.hide();
    screen_.setParent(nullptr);
  } else if (proxy_) {
    proxy_->setWidget(nullptr);
  }
}

QRect screen_view::free_area() const {
  const QScreen* s = screen();
  if (s == nullptr) s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(QPoint(), main_window_size);
}

void screen_view::show_at_start() {
  const QRect saved = settings_.value(geometry_key).toRect();
  const std::optional<QRect> kept = usable_saved_geometry(saved, free_areas(), least_size, saved_grip);
  if (kept) {
    setGeometry(*kept);
  } else {
    const QScreen* primary = QGuiApplication::primaryScreen();
    setGeometry(start_geometry(primary ? primary->availableGeometry() : QRect(QPoint(), main_window_size),
                               main_window_size));
  }
  show();
  if (kept && settings_.value(full_screen_key, false).toBool()) toggle_full_screen();
}

void screen_view::toggle_full_screen() {
  if (full_screen_) {
    full_screen_ = false;
    showNormal();
    setGeometry(normal_geometry_);
    return;
  }
  normal_geometry_ = geometry();
  full_screen_ = true;
  showFullScreen();
  // A desktop without a window manager does not act on the request: the window takes the
  // whole screen itself.
  if (const QScreen* s = screen()) setGeometry(s->geometry());
}

void screen_view::show_actual_size() {
  if (full_screen_) toggle_full_screen();
  setGeometry(actual_size_geometry(geometry(), free_area(), main_window_size));
}

void screen_view::draw_directly(bool direct) {
  if (direct == direct_) return;
  direct_ = direct;
  QWidget* focus = screen_.focusWidget();
  if (direct) {
    // The kept picture goes with the scaled drawing.
    picture_ = QImage();
    proxy_->setWidget(nullptr);
    screen_.setParent(viewport());
    screen_.show();
  } else {
    screen_.hide();
    screen_.setParent(nullptr);
    // The proxy takes the widget's place as its own: the scene's origin, not the bars' offset.
    screen_.setGeometry(QRect(QPoint(), main_window_size));
    proxy_->setWidget(&screen_);
    proxy_->setPos(0, 0);
    // Shown again, inside the view: the proxy takes the screen's visibility.
    screen_.show();
    scene_.setFocusItem(proxy_);
  }
  if (focus) focus->setFocus();
  viewport()->update();
}

void screen_view::fit() {
  const double scale = fit_scale(viewport()->size(), main_window_size);
  draw_directly(scale == 1.0);
  if (direct_) {
    setTransform(QTransform());
    // Centred, with the bars on the rest as when scaled.
    screen_.move((viewport()->width() - main_window_size.width()) / 2,
                 (viewport()->height() - main_window_size.height()) / 2);
    return;
  }
  setTransform(QTransform::fromScale(scale, scale));
  place_picture();
}

bool screen_view::place_picture() {
  // In the window's own pixels: the screen's rectangle rounded out, and where the screen's
  // origin falls in it.
  const QRectF drawn = viewportTransform().mapRect(sceneRect());
  const QRect place = drawn.toAlignedRect();
  const QTransform to_picture = viewportTransform() * QTransform::fromTranslate(-place.left(), -place.top());
  if (!picture_.isNull() && place == picture_place_ && to_picture == to_picture_) return false;
  picture_place_ = place;
  to_picture_ = to_picture;
  // Made again at the new size: a smaller window gives the memory back.
  picture_ = QImage(place.size(), QImage::Format_RGB32);
  picture_.fill(Qt::black);
  draw_parts(QRect(QPoint(), main_window_size));
  viewport()->update();
  return true;
}

void screen_view::draw_parts(const QRegion& parts) {
  if (parts.isEmpty() || picture_.isNull()) return;
  QPainter painter(&picture_);
  painter.setRenderHints(renderHints());
  painter.setTransform(to_picture_);
  screen_.render(&painter, parts.boundingRect().topLeft(), parts);
  ++parts_drawn_;
}

void screen_view::collect_changes() {
  const QRegion parts = proxy_->take_changes();
  if (direct_ || parts.isEmpty()) return;
  // A new place draws the whole screen, these parts with it.
  if (place_picture()) return;
  draw_parts(parts);
  QRegion window_parts;
  for (const QRect& part : parts)
    window_parts += viewportTransform().mapRect(QRectF(part)).toAlignedRect().adjusted(-1, -1, 1, 1);
  viewport()->update(window_parts);
}

bool screen_view::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &screen_ && event->type() == QEvent::UpdateRequest && !direct_) {
    // The screen's repaint manager hands the changed parts to the item now; they are drawn
    // into the picture at once, in the same turn of the event loop.
    static_cast<QObject&>(screen_).event(event);
    collect_changes();
    return true;
  }
  return QGraphicsView::eventFilter(watched, event);
}

void screen_view::scene_changed(const QList<QRectF>& rects) {
  // What the scene itself draws: a drop-down list or a dialog shown over the screen, or one
  // just gone, drawn again with all round it. The screen under them comes from the picture.
  for (const QRectF& r : rects) viewport()->update(mapFromScene(r).boundingRect().adjusted(-2, -2, 2, 2));
  // The item may have been told a change of its own (a new size, shown again).
  collect_changes();
}

void screen_view::drawBackground(QPainter* painter, const QRectF& rect) {
  // In the window's own pixels; those the screen only partly covers at its edges are bars.
  const QRectF drawn = viewportTransform().mapRect(sceneRect());
  const QRect covered(QPoint(static_cast<int>(std::ceil(drawn.left())), static_cast<int>(std::ceil(drawn.top()))),
                      QPoint(static_cast<int>(std::floor(drawn.right())) - 1,
                             static_cast<int>(std::floor(drawn.bottom())) - 1));
  const QRect exposed = viewportTransform().mapRect(rect).toAlignedRect();
  painter->save();
  painter->resetTransform();
  for (const QRect& bar : QRegion(exposed) - covered) painter->fillRect(bar, backgroundBrush());
  if (!direct_) {
    // Changes not yet drawn into the picture (none, mostly) are drawn now.
    collect_changes();
    const QRect shown = exposed & covered;
    if (!shown.isEmpty() && !picture_.isNull())
      painter->drawImage(shown.topLeft(), picture_, shown.translated(-picture_place_.topLeft()));
  }
  painter->restore();
}

void screen_view::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  fit();
}

void screen_view::keep_geometry() {
  settings_.store({{geometry_key, full_screen_ ? normal_geometry_ : geometry()}, {full_screen_key, full_screen_}});
}

void screen_view::closeEvent(QCloseEvent* event) {
  keep_geometry();
  QGraphicsView::closeEvent(event);
  // The program ends with its screen.
  screen_.close();
}

}  // namespace vorante
