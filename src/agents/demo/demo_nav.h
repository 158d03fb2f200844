// The demo agent's view of the world: a breadth-first distance field from the
// hero over the seen cells, on foot and in the boat, the first step of a
// shortest path, the frontier to explore, and the scepter's candidate spots
// matched from the uncovered puzzle pieces.
#pragma once

#include <cstdint>

struct Game;
struct Map;
struct Fog;
struct DemoSpot;

constexpr int DEMO_FIELD_W = 64;
constexpr int DEMO_FIELD_H = 128;

// Steps from the hero per layer (0 on foot, 1 in the boat), -1 unreached.
struct DemoField {
    int16_t dist[2][DEMO_FIELD_H][DEMO_FIELD_W];
};

// The search from the hero; with a target cell (y * 64 + x) it also gives
// the first step toward it and is false when the target cannot be reached.
bool dp_bfs(Game *game, Map *map, Fog *fog, int target, DemoField *out, int *dx, int *dy);
bool demo_field_build(Game *game, Map *map, Fog *fog, DemoField *field);
// Steps to the cell (entered from a neighbour when it holds an interaction),
// -1 when it cannot be reached.
int demo_field_dist(const DemoField *field, const Map *map, int x, int y);
bool demo_path_step(Game *game, Map *map, Fog *fog, int x, int y, int *dx, int *dy);
// The nearest reached cell beside an unseen one; false when there is none.
bool demo_frontier_pick(Game *game, Map *map, Fog *fog, const DemoField *field, int *x, int *y);

// Rebuilds the scepter candidates when a villain was caught, an artifact
// found or a dig made since the last rebuild.
void demo_scepter_update(Game *game, Fog *live_fog);
bool demo_scepter_nearest(const Game *game, DemoSpot *out);
// Drops the zone maps the scepter search keeps between rebuilds.
void demo_scepter_forget_maps();
