// A DCA's fader strip as the strips page's DCA row and the DCA editor show it.
#pragma once

namespace vorante {

class fader_strip;

// Its OFF switch, a readout, the plain knob, no MUTE or SOLO, "DCA%d".
void make_dca_strip(fader_strip* s, int dca);

}  // namespace vorante
