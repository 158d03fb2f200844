// The end cartoon. Its frames come with the end-of-game screens; until then
// a won game goes straight on to the win screen.
#include "screens/end_cartoon.h"

void run_end_cartoon(RenderTarget *target, const Resources *resources, const SpriteBank *sprites,
                     const Game *game) {
    (void)target;
    (void)resources;
    (void)sprites;
    (void)game;
}
