// The program's screen: 1280 x 800 logical pixels, the main frame inside, the overlays
// above it (toasts, the busy overlay and the text entry cover the whole screen, padding
// included). On the desktop a screen_view shows it scaled to the window; captures and the
// journeys show it as a window of its own at its full size. Closing it ends the program.
#pragma once

#include <QSize>
#include <QWidget>

namespace vorante {

class main_frame;
class incompatible_overlay;
class overlays;
class qt_ui_port;

inline constexpr QSize main_window_size{1280, 800};

class main_window : public QWidget {
  Q_OBJECT

 public:
  main_window();

  main_frame* frame() const { return frame_; }
  incompatible_overlay* incompatible() const { return incompatible_; }

  // Shows the screen as a window of its own at its full size, centred on the desktop's
  // screen (captures and the journeys want the whole picture at 100 %).
  void show_full_size();

  // What the core reports that the window itself shows: toasts (on `on_screen`, the
  // window's overlays) and the incompatible console.
  void listen_to(qt_ui_port& port, overlays& on_screen);

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  main_frame* frame_;
  incompatible_overlay* incompatible_;
};

}  // namespace vorante
