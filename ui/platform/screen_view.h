// The program's window on the desktop. The 1280 x 800 screen (the main window with all its
// overlays) is drawn in it as one picture, scaled to the window with its proportions kept
// and black bars on the rest: no page is ever laid out for another shape. Clicks, drags,
// the wheel and the keys reach the screen through the same scale, so each lands where it
// is seen.
//
// The window opens where the user left it at the last run (when that is still on a screen),
// else at the largest size of the screen's proportions that the screen's free area holds.
// F11 toggles full screen, Ctrl+0 brings the screen back to 100 %.
//
// Scaled, the view keeps one picture of the screen at the window's scale and draws into it
// only the parts that changed, each at the window's own resolution (text stays sharp).
// At exactly 100 % (Ctrl+0, or a window the screen's own size) nothing is scaled: the screen
// is then a plain child of the window, drawn as any widget is, with no picture kept beside
// the window's own. Any other size takes it back into the scaled drawing.
#pragma once

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QRect>
#include <QTransform>
#include <optional>

namespace vorante {

class main_window;
class screen_proxy;
class user_settings;

class screen_view : public QGraphicsView {
  Q_OBJECT

 public:
  // The least window the user can make: a quarter of the screen each way.
  static constexpr QSize least_size{320, 200};

  // `screen` must not have been shown on its own: the view takes it into its scene until the
  // view goes. `settings` keep the window's place between runs.
  screen_view(main_window& screen, user_settings& settings);
  ~screen_view() override;
  screen_view(const screen_view&) = delete;
  screen_view& operator=(const screen_view&) = delete;

  // At the place kept from the last run, else centred at the largest fit.
  void show_at_start();
  void toggle_full_screen();
  // 100 %: the screen's own size, when the free area of the window's screen holds it.
  void show_actual_size();
  // How large the screen is drawn now (1 at 100 %).
  double screen_scale() const { return direct_ ? 1.0 : transform().m11(); }
  // Whether the screen is drawn as a plain child of the window (at 100 %), not scaled.
  bool drawn_directly() const { return direct_; }
  // The picture of the screen at the window's scale (null at 100 %), and how many times
  // parts of the screen were drawn into it.
  const QImage& picture() const { return picture_; }
  int parts_drawn() const { return parts_drawn_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Only the bars: the screen covers the rest and draws its own background.
  void drawBackground(QPainter* painter, const QRectF& rect) override;

 private:
  void fit();
  // Takes the screen out of the scaled drawing into the window as a plain child (true), or
  // back.
  void draw_directly(bool direct);
  void keep_geometry();
  void scene_changed(const QList<QRectF>& rects);
  // The picture at the window's present scale and place: made again, the whole screen
  // drawn into it, when either changed (true).
  bool place_picture();
  // Draws the parts (in the screen's own coordinates) into the picture.
  void draw_parts(const QRegion& parts);
  // Takes the parts of the screen that changed, draws them into the picture and shows them.
  void collect_changes();
  QRect free_area() const;

  main_window& screen_;
  user_settings& settings_;
  QGraphicsScene scene_;
  screen_proxy* proxy_;
  // The screen at the window's scale, the window pixels it covers and the screen's
  // coordinates to the picture's.
  QImage picture_;
  QRect picture_place_;
  QTransform to_picture_;
  int parts_drawn_ = 0;
  // The window's place before full screen, to go back to.
  QRect normal_geometry_;
  bool full_screen_ = false;
  bool direct_ = false;
};

}  // namespace vorante
