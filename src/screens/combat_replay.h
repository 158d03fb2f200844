// The replay of a battle fought headless: the same opening position rebuilt,
// then the recorded actions shown one after another at the agents' pace.
#pragma once

struct CombatState;
struct CombatRecording;
struct Game;
struct ShellContext;
struct SpriteBank;
struct RenderTarget;

// Shows the recorded battle of the context game's pending fight, and its
// victory dialog when it was won; the game is not changed. 1 when the window
// was closed during the replay, else 0 (also when nothing could be shown).
// The second argument is not used: the pending fight says which kind it is.
int RenderCombatRecord(ShellContext *context, int unused, const CombatRecording *recording, SpriteBank *sprites,
                       RenderTarget *target);

// Frames of one beat for `duration` seconds (at least one frame); in the
// modern mode an attacker with two frames or more strikes across the beat.
// False when the window asked to close.
bool replay_beat(CombatState *state, Game *game, ShellContext *context, SpriteBank *sprites, RenderTarget *target,
                 int attacker_side, double duration, int attacker_column, int attacker_row, int frame_count);
