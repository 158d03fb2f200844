// The puzzle sweep: the puzzle view of all 256 worlds captured as PNG files.
#include "gallery/puzzle_sweep.h"

#include <cstdio>

// The puzzle view is not drawn yet, so no world can be captured.
int gallery_puzzle_sweep(Game *game, Map *map, Fog *fog, Resources *res, SpriteBank *sprites,
                         RenderTarget *target, const char *dir) {
    (void)game;
    (void)map;
    (void)fog;
    (void)res;
    (void)sprites;
    (void)target;
    std::printf("[puzzle-sweep] 0 of 256 worlds captured into %s\n", dir ? dir : "");
    return 1;
}
