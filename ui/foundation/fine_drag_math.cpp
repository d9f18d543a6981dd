#include "ui/foundation/fine_drag_math.h"

namespace vorante {

namespace {
double speed(bool fine) { return fine ? fine_drag_factor : 1.0; }
}  // namespace

void fine_drag::start(double pointer, double position, bool fine) {
  anchor_ = last_ = pointer;
  base_ = position;
  fine_ = went_fine_ = fine;
}

double fine_drag::follow(double pointer, bool fine) {
  if (fine != fine_) {
    // The travel up to the last event was made at the old speed; the new one counts from there.
    base_ += (last_ - anchor_) * speed(fine_);
    anchor_ = last_;
    fine_ = fine;
    went_fine_ = went_fine_ || fine;
  }
  last_ = pointer;
  return base_ + (pointer - anchor_) * speed(fine_);
}

}  // namespace vorante
