// The demo agent: a player that plays a visible or headless game one decision
// at a time, and its headless run.
#pragma once

#include <cstdint>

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

void demo_set_verbose(bool verbose);
bool demo_verbose();
// The headless run; false when it could not be set up.
bool demo_run(const DemoOptions *options, DemoResult *result);
