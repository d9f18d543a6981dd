// What a widget on screen drives. Pages tag the widgets that set a parameter (a fader, a
// knob, a send slider, a GEQ band) as controls, and the texts that show a value a user may
// type (a fader's readout, an editor cell) as readouts. The window's desktop gestures work
// from the tag alone, the same on every page: the wheel over a control steps it, Ctrl+click
// sets it to its default, a double-click on a readout opens a field to type the value.
//
// A tag follows what the widget shows now: a strip whose bank changes re-tags its fader in
// its refill, and a widget that shows nothing editable is untagged.
#pragma once

#include <cstdint>

class QWidget;

namespace vorante {

enum class param_role : uint8_t { none, control, readout };

struct param_tag {
  unsigned id = 0;  // the parameter ID; 0 for an untagged widget
  param_role role = param_role::none;

  explicit operator bool() const { return id != 0 && role != param_role::none; }
};

// Tags `w`; an ID of 0 or the role none removes the tag.
void tag_param(QWidget* w, unsigned id, param_role role);
void untag_param(QWidget* w);
param_tag tag_of(const QWidget* w);

// The nearest widget at or above `w` with a tag of `role`, stopping at the window; nullptr
// when there is none. Disabled or hidden widgets do not count: they take no gesture.
QWidget* tagged_at(QWidget* w, param_role role);

// The wheel over the window turns the console's encoder, except over a widget that uses
// the wheel itself: a tagged control (which steps its parameter) or a widget marked here (a
// list that scrolls).
void set_takes_wheel(QWidget* w, bool on = true);
// Whether `w` or a widget above it, up to its window, takes the wheel.
bool takes_wheel_at(const QWidget* w);

}  // namespace vorante
