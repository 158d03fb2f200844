// The interactive battle: a nested frame loop over one battle record, the
// hero's stacks commanded by the player, the built-in opponent paced by its
// timers, the attack animation, and the spoils and victory dialog at the end.
#pragma once

struct CombatState;
struct CombatTarget;
struct Game;
struct Map;
struct Fog;
struct SpriteBank;
struct RenderTarget;

// 0 when the hero won; 1 when he lost, gave up, had no stack able to start,
// or the window closed. A win pays the spoils and puts the survivors back
// into the army; any other outcome leaves the game to the rules. Map and fog
// are not used.
int RunCombat(Game *game, Map *map, Fog *fog, SpriteBank *sprites, RenderTarget *target, bool is_foe,
              const CombatTarget *target_of_fight);

// The victory dialog over a won battle: the spoils are side 1's army value,
// the opponent named when the battle had one.
void combat_victory_dialog(const CombatState *state, const Game *game);

// The attacker shown striking: which stack, which frame of how many, and
// whether the blow has landed yet.
struct AttackAnim {
    int side;  // -1 none
    int column;
    int row;
    int frame;  // -1 when no animation runs
    int count;
    int serial;  // the last attack already seen
    double start;
    bool impact_shown;
};

// The battle's three timer steps. The 0.15-s tick: the active stack's tick
// counter (every fourth tick readies the opponent) and, in the legacy mode,
// the hit flashes' countdown.
void combat_tick_anim(CombatState *state, double *next_tick, bool *ai_ready, bool animation_running);
// The modern flashes' countdown every 0.1 s once the blow has landed.
void splat_tick(CombatState *state, const AttackAnim *anim, double *next_flash);
// Notes the latest attack and, in the modern mode, starts showing it.
void attack_anim_start(AttackAnim *anim, const CombatState *state, const SpriteBank *sprites);
// Moves a running animation on; false once it is over (or none runs).
bool attack_anim_advance(AttackAnim *anim);
