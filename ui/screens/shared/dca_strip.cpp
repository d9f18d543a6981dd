/*
 * Sets up a fader strip as a DCA strip, using the strip's own parts.
 */
#include "ui/screens/shared/dca_strip.h"

#include "ui/widgets/button.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/fader_strip.h"
#include "ui/widgets/ui_text.h"

namespace vorante {

void make_dca_strip(fader_strip* s, int dca) {
  s->add_off();
  s->add_readout();
  s->off_button()->set_text(tr_text("OFF"));
  s->mute_button()->hide();
  s->solo_button()->hide();
  s->fader()->set_knob(fader_knob_normal);
  // The dca argument counts from zero and the name counts from one, so dca 0 is named "DCA1".
  s->set_namef("DCA%d", dca + 1);
}

}  // namespace vorante
