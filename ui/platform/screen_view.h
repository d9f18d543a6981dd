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
// At exactly 100 % (Ctrl+0, or a window the screen's own size) nothing is scaled: the screen
// is then a plain child of the window, drawn as any widget is, with no picture kept beside
// the window's own. Any other size takes it back into the scaled drawing.
#pragma once

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QRect>
#include <optional>

class QGraphicsProxyWidget;

namespace vorante {

class main_window;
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

 protected:
  void resizeEvent(QResizeEvent* event) override;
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
  // Shows the parts of the screen (in its own coordinates) touched up in the picture.
  void show_parts(const QRegion& parts);
  QRect free_area() const;

  main_window& screen_;
  user_settings& settings_;
  QGraphicsScene scene_;
  QGraphicsProxyWidget* proxy_;
  // Whether a drop-down list or a dialog was drawn over the screen at the last change.
  bool drawn_over_ = false;
  // The window's place before full screen, to go back to.
  QRect normal_geometry_;
  bool full_screen_ = false;
  bool direct_ = false;
};

}  // namespace vorante
