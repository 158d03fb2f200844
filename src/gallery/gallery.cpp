// The screen gallery: every screen captured as a PNG file with its list files
// and tap checks.
#include "gallery/gallery.h"

#include <cstdio>

// The screens are not all drawn yet, so a gallery would be empty.
int gallery_run(Game *game, Map *map, Fog *fog, Resources *res, SpriteBank *sprites, RenderTarget *target,
                const char *dir) {
    (void)game;
    (void)map;
    (void)fog;
    (void)res;
    (void)sprites;
    (void)target;
    std::printf("[gallery] no screens can be captured into %s in this build\n", dir ? dir : "");
    return 1;
}
