// The console's media keys: previous, next, play or pause, and the recorder key that
// opens the media page. They work whether the page was made or not, and the media reports
// keep their lights.
#pragma once

namespace vorante {

class navigator;
struct surface_key_actions;

// Installed into the program's key actions.
void install_media_keys(navigator& nav, surface_key_actions& keys);

}  // namespace vorante
