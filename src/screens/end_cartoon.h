// The end cartoon of a won game: the hero walking up the carpet.
#pragma once

struct RenderTarget;
struct Resources;
struct SpriteBank;
struct Game;

// Plays the cartoon until it ends, a key is pressed or the window closes.
void run_end_cartoon(RenderTarget *target, const Resources *resources, const SpriteBank *sprites,
                     const Game *game);
