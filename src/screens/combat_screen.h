// The battle the player fights when he attacks a band or besieges a castle.
#pragma once

struct Game;
struct Map;
struct Fog;
struct SpriteBank;
struct RenderTarget;
struct CombatTarget;

// 0 when the hero won, 1 when he lost; a win pays the spoils into the game,
// brings the surviving stacks back into the army and opens the victory dialog.
int RunCombat(Game *game, Map *map, Fog *fog, SpriteBank *sprites, RenderTarget *target, bool is_foe,
              const CombatTarget *combat_target);
