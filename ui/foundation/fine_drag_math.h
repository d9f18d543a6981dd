// A drag that moves at a tenth of the pointer's speed while the fine key (Shift) is held.
// The drag keeps a position of its own: each stretch of pointer travel counts at the speed
// that was in force while it was made, so pressing or letting go of the key halfway
// through a drag never makes the value jump; it only changes how the next movement counts.
//
//   fine_drag d;
//   d.start(pointer_y, knob_y, shift);      // where the pointer and the thing dragged are
//   knob_y = d.follow(pointer_y, shift);    // on every move
#pragma once

namespace vorante {

constexpr double fine_drag_factor = 0.1;

class fine_drag {
 public:
  // The pointer is at `pointer`, the dragged thing at `position` (the same place for a
  // widget that jumps under the pointer, the knob's place for one that does not).
  void start(double pointer, double position, bool fine);
  // Where the dragged thing stands with the pointer at `pointer`.
  double follow(double pointer, bool fine);
  // Whether the drag has ever moved at the fine speed (from then on it never jumps back
  // under the pointer).
  bool went_fine() const { return went_fine_; }

 private:
  double anchor_ = 0;    // the pointer where the current stretch began
  double base_ = 0;      // the position where the current stretch began
  double last_ = 0;      // the pointer at the last event
  bool fine_ = false;
  bool went_fine_ = false;
};

}  // namespace vorante
