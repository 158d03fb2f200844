// The gallery's shots of the game menu and the views over the map.
#pragma once

struct GalleryContext;

// 10 to 26: the game menu and its questions, the controls, character, army,
// contract, puzzle, world map, spells and gate views.
void gallery_view_shots(GalleryContext *context);
