// Typing a value where it is shown. A double-click on a readout (a fader's level, an editor
// cell, a send level), or Return while an editor has a cell selected, opens the window's
// text entry over that readout with the value's text. Return writes what was typed through
// the linked set; a text that is no value of the parameter writes nothing and a toast says
// why. Escape, or a click elsewhere, leaves the value as it was.
#pragma once

#include <QPoint>
#include <QPointer>
#include <string>

#include "ui/platform/input.h"

class QWidget;

namespace vorante {

class navigator;
class overlays;

class value_typing : public window_filter {
  Q_OBJECT

 public:
  // Install after edit_gestures, so this filter sees a key first: the Return that opens
  // the entry is not also taken as an edit.
  value_typing(QWidget* window, navigator& nav, overlays& on_screen, QObject* parent = nullptr);

  // Opens the entry over `readout`, a widget tagged as a readout; false when it is not one.
  bool open_over(QWidget* readout);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool double_click(const QEvent* event);
  bool return_key(const QEvent* event);
  QWidget* readout_of(unsigned id) const;
  QWidget* label_readout_at(QPoint p) const;
  void commit(unsigned id, const std::string& text, const std::string& shown);

  QPointer<QWidget> window_;
  navigator& nav_;
  overlays& overlays_;
};

}  // namespace vorante
