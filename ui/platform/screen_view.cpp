#include "ui/platform/screen_view.h"

#include <QCloseEvent>
#include <QGraphicsProxyWidget>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPainter>
#include <QPixmapCache>
#include <QScreen>
#include <QShortcut>
#include <QStyleOptionGraphicsItem>

#include <cmath>
#include <functional>

#include "ui/foundation/user_settings.h"
#include "ui/platform/main_window.h"
#include "ui/platform/screen_fit.h"

namespace vorante {

namespace {

constexpr const char* geometry_key = "window/geometry";
constexpr const char* full_screen_key = "window/full_screen";
// What must stay on a screen of a window kept from the last run for it to open there: enough
// to take hold of it and drag it back.
constexpr QSize saved_grip{160, 100};

// The screen in the view's scene. Qt keeps one picture of it at the window's scale and, for
// what changed since the last paint, hands paint() the rectangle round all the changes with
// the painter clipped to the changed parts themselves. A meter moving on the first strip and
// one on the meter bridge make that rectangle most of the screen, and every widget in it
// would draw, clipped away, for nothing: here only the widgets under a changed part draw.
class screen_proxy : public QGraphicsProxyWidget {
 public:
  // Told the parts drawn each time.
  std::function<void(const QRegion&)> drawn;

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
    QWidget* shown = widget();
    if (shown == nullptr) return;
    QRegion changed((option->exposedRect & rect()).toAlignedRect());
    if (painter->hasClipping()) {
      // The clip comes back in the screen's coordinates, each part rounded to whole pixels
      // of it: one more on every side keeps the parts' edges in.
      QRegion parts;
      for (const QRect& part : painter->clipRegion()) parts += part.adjusted(-1, -1, 1, 1);
      changed &= parts;
    }
    if (changed.isEmpty()) return;
    shown->render(painter, changed.boundingRect().topLeft(), changed);
    if (drawn) drawn(changed);
  }
};

// What the process's pixmap cache holds before the window raises it for its picture: Qt's
// own room.
int qt_own_cache_kb() {
  static const int own_kb = QPixmapCache::cacheLimit();
  return own_kb;
}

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

  (void)qt_own_cache_kb();
  screen.resize(main_window_size);
  // The screen's widgets fill their grounds and draw their texts with the roles of a window
  // of their own wherever the screen is. A widget that names no role takes its parent's, and
  // at 100 % the parent is the view's viewport, whose ground is the palette's Base (white):
  // every filled panel would turn white and the white texts on them vanish.
  screen.setBackgroundRole(QPalette::Window);
  screen.setForegroundRole(QPalette::WindowText);
  auto* proxy = new screen_proxy;
  proxy->drawn = [this](const QRegion& parts) { show_parts(parts); };
  proxy_ = proxy;
  proxy_->setWidget(&screen);
  scene_.addItem(proxy_);
  // The window is brought up to date by scene_changed and show_parts, not by the view.
  setViewportUpdateMode(QGraphicsView::NoViewportUpdate);
  connect(&scene_, &QGraphicsScene::changed, this, &screen_view::scene_changed);
  // The screen is drawn once at the window's scale and kept; a change redraws only the parts
  // that changed (see screen_proxy). Drawn afresh for every change, the meters alone would
  // cost several times the program's whole drawing at 100 %.
  proxy_->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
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
    proxy_->setCacheMode(QGraphicsItem::NoCache);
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
    proxy_->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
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
    QPixmapCache::setCacheLimit(qt_own_cache_kb());
    return;
  }
  setTransform(QTransform::fromScale(scale, scale));
  // The kept picture lives in the process's pixmap cache, which must hold it (a 4K screen's
  // is 30 MB) or it would be drawn afresh every time, beside what Qt keeps there itself. The
  // room follows the window: made smaller, it gives the memory back.
  const int own_kb = qt_own_cache_kb();
  const qint64 picture_kb = qint64(std::ceil(main_window_size.width() * scale) + 2) *
                            qint64(std::ceil(main_window_size.height() * scale) + 2) * 4 / 1024;
  QPixmapCache::setCacheLimit(static_cast<int>(own_kb + picture_kb));
}

void screen_view::scene_changed(const QList<QRectF>& rects) {
  // Qt tells the view the rectangle round everything that changed, most of the screen when
  // meters far apart move together; the parts themselves are known once the picture has
  // been touched up. So one pixel of the screen is drawn first, which touches the picture
  // up, and then only the parts (show_parts). A drop-down list or a dialog drawn over the
  // screen, or one just gone, is drawn with all that changed round it.
  bool over = false;
  for (const QGraphicsItem* item : proxy_->childItems()) over = over || item->isVisible();
  if (over || drawn_over_) {
    for (const QRectF& r : rects) viewport()->update(mapFromScene(r).boundingRect().adjusted(-2, -2, 2, 2));
  } else if (!rects.isEmpty()) {
    viewport()->update(QRect(mapFromScene(sceneRect().center()), QSize(1, 1)));
  }
  drawn_over_ = over;
}

void screen_view::show_parts(const QRegion& parts) {
  QRegion window_parts;
  for (const QRect& part : parts)
    window_parts += viewportTransform().mapRect(QRectF(part)).toAlignedRect().adjusted(-1, -1, 1, 1);
  viewport()->update(window_parts);
}

void screen_view::drawBackground(QPainter* painter, const QRectF& rect) {
  // In the window's own pixels; those the screen only partly covers at its edges are bars.
  const QRectF drawn = viewportTransform().mapRect(sceneRect());
  const QRect covered(QPoint(static_cast<int>(std::ceil(drawn.left())), static_cast<int>(std::ceil(drawn.top()))),
                      QPoint(static_cast<int>(std::floor(drawn.right())) - 1,
                             static_cast<int>(std::floor(drawn.bottom())) - 1));
  const QRegion bars = QRegion(viewportTransform().mapRect(rect).toAlignedRect()) - covered;
  if (bars.isEmpty()) return;
  painter->save();
  painter->resetTransform();
  for (const QRect& bar : bars) painter->fillRect(bar, backgroundBrush());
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
