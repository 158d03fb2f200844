// World snapshots of the solver (the Game, the loaded zone Map packed into a
// buffer, the live Fog, the random state and the ledger), and the replay of
// one recorded entry with its fingerprint check.
#pragma once

#include <cstddef>
#include <cstdint>

#include "agents/autoplay/diagnostics.h"
#include "world/fog.h"
#include "world/game.h"

struct Map;
struct AutoplayContext;
struct RecEntry;

struct WorldSnap {
    Game game;
    Fog fog;
    uint64_t rng;
    LedgerSnap ledger;
    uint8_t *map_buf;
    uint64_t map_cap;
};

void worldsnap_capture(WorldSnap *snap, const Game *game, const Map *map, const Fog *fog);
void worldsnap_restore(const WorldSnap *snap, Game *game, Map *map, Fog *fog);
void worldsnap_release(WorldSnap *snap);
uint32_t worldsnap_fingerprint(const Game *game, const Map *map, const Fog *fog);
bool worldsnap_calendar_dead();
void worldsnap_reset_calendar_dead();

// Replays one entry on the live game; a fingerprint that differs from the
// recorded one ends the program with status 1.
bool plan_exec_step(AutoplayContext *ctx, const RecEntry *e);
// Fights the pending question's battle headless: 0 no fight, 1 won, 2 lost.
int autoplay_apply_recorded_combat(AutoplayContext *ctx);
