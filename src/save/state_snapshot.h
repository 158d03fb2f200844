// The state snapshot: the whole game, the fogs, the tiles around the hero and
// what the screen shows, as one JSON document (saves and recorder frames).
#pragma once

#include <cstdint>

struct cJSON;
struct Game;
struct Map;
struct Fog;
struct CombatState;

constexpr int SNAPSHOT_VERSION = 11;

// A new document that the caller deletes; null only when memory runs out.
// The recorder members are left out when empty or 0. A battle in progress and
// the file the snapshot goes to are taken from callers that know them, but
// this format version writes neither: saves and recorder frames hold the same
// document with or without them.
cJSON *state_build_snapshot(const Game *game, const CombatState *combat, const Map *map, const Fog *fog,
                            const char *trigger, const char *snapshot_path, int seq, int64_t ms);

// One fog row as hexadecimal digits, four cells a digit with the first as 8;
// `out` holds at least (width + 3) / 4 + 1 characters.
void snapshot_fog_row(const Fog *fog, int width, int y, char *out);
// The digit's value 0 to 15, or -1 for a character that is no hex digit.
int snapshot_hex_value(char c);
