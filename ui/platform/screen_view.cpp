#include "ui/platform/screen_view.h"

#include <QCloseEvent>
#include <QGraphicsProxyWidget>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPixmapCache>
#include <QScreen>
#include <QShortcut>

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

  screen.resize(main_window_size);
  proxy_ = scene_.addWidget(&screen);
  // The screen is drawn once at the window's scale and kept; a change redraws only the part
  // that changed. Drawn afresh for every change, the meters alone would cost several times
  // the program's whole drawing at 100 %.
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
  // The screen belongs to whoever made it, not to the scene.
  if (proxy_) proxy_->setWidget(nullptr);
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

void screen_view::fit() {
  const double scale = fit_scale(viewport()->size(), main_window_size);
  setTransform(QTransform::fromScale(scale, scale));
  // The kept picture lives in the process's pixmap cache, which must hold it (a 4K screen's
  // is 30 MB) or it would be drawn afresh every time.
  const qint64 picture_kb = qint64(viewport()->width()) * viewport()->height() * 4 / 1024;
  if (QPixmapCache::cacheLimit() < 2 * picture_kb) QPixmapCache::setCacheLimit(static_cast<int>(2 * picture_kb));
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
