// The battle field on screen: ground, siege wall row, obstacles, stacks with
// their counts, hit flashes and the picker cursor, the status line, and the
// composition and presentation of one whole battle frame.
#pragma once

#include "platform/platform_render.h"

struct CombatState;
struct Game;
struct Map;
struct Fog;
struct SpriteBank;

// One whole battle frame drawn into the target, presented and ended.
void combat_present(CombatState *state, Game *game, SpriteBank *sprites, RenderTarget *target);
// The same for callers outside the combat screen; map and fog are not used.
void combat_present_public(CombatState *state, Game *game, Map *map, Fog *fog, SpriteBank *sprites,
                           RenderTarget *target);
// The field alone, into the surface being drawn.
void combat_render_frame(const CombatState *state, const Game *game, const SpriteBank *sprites);

// The modern field origin as the page layout placed it this frame.
void combat_render_set_field(int x, int y, bool wall_row);
int combat_field_x();
int combat_field_y();
// The design pixels of the grid's top-left corner in the current mode (the
// stored origin in the modern mode, the legacy rule otherwise).
void combat_field_origin(int *x, int *y);

// The picture under the battle that the shell chose; a zero texture clears it.
void combat_render_set_ground(Texture texture);
Texture combat_render_ground();
// No ground chosen (its texture goes with the window), no attack drawn, the
// field at the origin: what a new game run starts from.
void combat_render_reset();
// 0 while an attack animation is before its impact, 1 otherwise.
void combat_render_set_impact(int flag);
// The attacker being animated; a frame below 0 clears the animation.
void combat_render_set_attack(int side, int column, int row, int frame);
// What the renderer holds (for the battle loop's tests and the replay).
int combat_render_impact();
void combat_render_attack(int *side, int *column, int *row, int *frame);

// The count of a stack in a small dark box at the foot of its cell.
void combat_count_badge(int x, int y, int w, int h, int number);
// The legacy status line; nothing for a missing buffer or a size below 1.
void combat_format_title(const CombatState *state, const Game *game, char *buffer, int size);
