// The end cartoon played before the win screen.
#include "screens/end_cartoon.h"

void run_end_cartoon(RenderTarget *target, const Resources *res, const SpriteBank *sprites, Game *game) {
    (void)target;
    (void)res;
    (void)sprites;
    (void)game;
}
