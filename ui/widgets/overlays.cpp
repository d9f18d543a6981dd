/*
 * Builds one window's toast, busy overlay and text entry on one host.
 */
#include "ui/widgets/overlays.h"

#include <utility>

namespace vorante {

overlays::overlays(QWidget* host, clock_fn clock)
    : host_(host), toast_(host, std::move(clock)), busy_(host), entry_(host) {}

}  // namespace vorante
