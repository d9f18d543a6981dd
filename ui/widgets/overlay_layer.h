// Layers that cover the whole window above the pages: toasts, the busy overlay, the text
// entry's touch catcher and the dialogs. Each sits on the host widget it is made for (the
// window it covers) and follows its size; it goes with that window.
#pragma once

#include <QObject>
#include <QWidget>

namespace vorante {

class overlay_layer : public QWidget {
  Q_OBJECT

 public:
  // A hidden layer over the whole of `host`. Without a host it is a window of its own that
  // nobody shows.
  explicit overlay_layer(QWidget* host);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vorante
