// The four synthetic continents of LAND.ORG: coasts, terrain patches, chests and wandering
// armies laid out around the fixed positions of the built-in tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum SynthTerrain : uint8_t { ST_GRASS, ST_WATER, ST_FOREST, ST_MOUNTAIN, ST_DESERT };

constexpr int SYNTH_LAND_BYTES = 16384;
constexpr int SYNTH_CHESTS_PER_ZONE = 32;
constexpr int SYNTH_ARMIES_PER_ZONE = 5;

// LAND.ORG: four 64 x 64 maps, byte 4096 k + (63 - y) * 64 + x for cell (x, y) of continent k.
std::vector<uint8_t> synth_land_org();

// The terrain class of a LAND.ORG byte (chests and armies stand on grass).
SynthTerrain synth_land_terrain(uint8_t b);

// The byte of cell (x, y) of continent `zone`.
inline uint8_t synth_land_at(const std::vector<uint8_t> &land, int zone, int x, int y) {
    return land[size_t(zone) * 4096 + size_t(63 - y) * 64 + size_t(x)];
}
