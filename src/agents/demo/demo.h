// The demo agent: a player that plays a visible or headless game one decision
// at a time, the hooks through which a visible shell shows what it does, and
// its headless run.
#pragma once

#include <cstdint>

#include "agents/demo/demo_brain.h"

struct Game;
struct Map;
struct Fog;
struct Resources;
struct CombatRecording;

struct DemoOptions {
    int32_t seed;           // world 0 to 255
    const char *pack_path;  // a pack folder or pack file
};

struct DemoResult {
    uint8_t won;
    uint8_t lost;
    uint8_t stuck;
    int32_t days_used;
    int32_t score;
    int32_t villains_caught;
    int32_t artifacts;
    int32_t castles_owned;
    int32_t digs;
    int32_t chests;
    int32_t navigation_maps;
    int32_t orbs;
    int32_t towns_visited;
    int32_t ticks;
    int32_t seed;
};

enum DemoTownErrand : int {
    DEMO_TOWN_CONTRACT = 0,
    DEMO_TOWN_BOAT = 1,
    DEMO_TOWN_SIEGE = 2,
    DEMO_TOWN_SPELL = 3,
};

typedef void (*DemoAnimateCombatFn)(void *user, int is_foe, const CombatRecording *recording);
typedef void (*DemoPresentTownFn)(void *user, DemoTownErrand errand);

struct DemoHooks {
    DemoAnimateCombatFn animate_combat;
    DemoPresentTownFn present_town;
    void *user;
};

void demo_set_verbose(bool verbose);
bool demo_verbose();

// Passing null for all three clears them.
void demo_set_hooks(DemoAnimateCombatFn animate_combat, DemoPresentTownFn present_town, void *user);
const DemoHooks *demo_hooks();

// Starts a run on the game (the map is not used); false, with nothing
// changed, without a game or a fog.
bool demo_begin(Game *game, Map *map, Fog *fog);
// One decision; false once the agent has stopped.
bool demo_tick(Game *game, Map *map, Fog *fog, Resources *res);
void demo_result(Game *game, DemoResult *result);
void demo_end();

// The most decisions one headless run takes.
constexpr int DEMO_RUN_TICKS = 200000;

// The headless run with its summary line; false when it could not be set up.
bool demo_run(const DemoOptions *options, DemoResult *result);
// The summary line of a finished run.
void demo_print_summary(const DemoResult *result);
