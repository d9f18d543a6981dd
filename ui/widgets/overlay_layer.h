// Layers that cover the whole window above the pages: toasts, the busy overlay and the text
// entry's touch catcher. They all sit on one host widget, which the platform names once.
// What an overlay family remembers between calls lives on the host too (host_state), so
// it belongs to the window it covers and goes with it.
#pragma once

#include <QObject>
#include <QWidget>

namespace vorante {

// The widget the overlays cover (the main window's central widget). Layers made before a
// change of host move to the new one the next time they are used.
void set_overlay_host(QWidget* host);
QWidget* overlay_host();

// The one `State` (a QObject made with the host as its parent) named `name` on the current
// host, made on first use; nullptr without a host.
template <class State>
State* host_state(const char* name) {
  QWidget* host = overlay_host();
  if (host == nullptr) return nullptr;
  if (QObject* found = host->findChild<QObject*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly))
    return static_cast<State*>(found);
  auto* made = new State(host);
  made->setObjectName(QString::fromLatin1(name));
  return made;
}

class overlay_layer : public QWidget {
  Q_OBJECT

 public:
  // A hidden layer of the current host's size.
  overlay_layer();

  // Moves the layer onto the current host when that changed; false when there is no host.
  bool attach();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vorante
