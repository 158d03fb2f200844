// The modern overlays' dialog pages: the picture that goes with the open
// dialog and how many pages the dialog takes as the modern kit lays it out.
#pragma once

#include "gfx/gfx.h"

// The open dialog's picture by its face kind (villain, troop, artifact icon,
// pack portrait) from the overlays' sprite bank; the empty texture otherwise.
Texture note_face();
// The scene picture of a scene dialog (an event scene for face kind 6, else
// the disgraced picture of a hero class); empty when there is none.
Texture note_scene();
int modern_overlay_dialog_page_count();
