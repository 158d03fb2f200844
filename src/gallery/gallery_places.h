// The gallery's shots of the places the hero visits: towns, castles, foes,
// the temple and a dwelling.
#pragma once

struct GalleryContext;

// 30 to 64, in their order.
void gallery_place_shots(GalleryContext *context);
