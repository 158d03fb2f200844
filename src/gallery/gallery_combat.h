// The gallery's battle shots: a field battle in its states and a siege.
#pragma once

struct GalleryContext;

// 70 to 75, in their order.
void gallery_combat_shots(GalleryContext *context);
