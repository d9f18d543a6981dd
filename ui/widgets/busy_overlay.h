// The busy overlay: a dark veil over the whole window with a turning spinner and a text,
// shown while a screen waits for the console. It swallows touches while shown.
#pragma once

#include <QPointer>
#include <QWidget>
#include <QString>


namespace vorante {

class busy_layer;

// The busy overlay of one window.
class busy_overlay {
 public:
  explicit busy_overlay(QWidget* host);
  ~busy_overlay();
  busy_overlay(const busy_overlay&) = delete;
  busy_overlay& operator=(const busy_overlay&) = delete;

  // Shows (or re-texts) the overlay; returns its layer, or nullptr once the host is gone.
  QWidget* show(const QString& text);
  void hide();

 private:
  QPointer<QWidget> host_;
  QPointer<busy_layer> layer_;
};

// Where the spinner's arc starts, in degrees clockwise from the top, `phase` (0..1) into a
// turn: slow at the ends of the turn, fast in the middle.
double spinner_start_angle(double phase);

}  // namespace vorante
