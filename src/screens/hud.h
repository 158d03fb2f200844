// The HUD column beside the map: the hero's contract, siege, magic, puzzle and
// gold, each a row that a tap turns into an action.
#pragma once

// The action of the HUD row tapped at the end of the last frame, else 0.
int hud_tapped();
