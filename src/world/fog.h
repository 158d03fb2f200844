// Fog of war: which tiles of one zone the hero has seen.
#pragma once

#include <cstdint>

struct Map;
struct Resources;

struct Fog {
    int width;
    int height;
    uint8_t *cells;  // width x height, row-major; owned
};

void FogInit(Fog *fog);
void FogFree(Fog *fog);
bool FogSize(Fog *fog, int width, int height);
bool FogCopy(Fog *dst, const Fog *src);
void FogReveal(Fog *fog, const Map *map, int x, int y);
void FogRevealRect(Fog *fog, const Map *map, int x, int y, int half_w, int half_h);
void FogRevealFor(const Resources *res, Fog *fog, const Map *map, int x, int y);
void FogSet(Fog *fog, int x, int y, int value);
bool FogSeen(const Fog *fog, int x, int y);
