// Save games: writing the state snapshot to a file without ever losing the
// save it replaces, reading it back strictly, and the summary the save
// pickers list.
#pragma once

#include <cstddef>

struct Game;
struct Map;
struct Fog;

enum SaveResult : int {
    SAVE_OK = 0,
    SAVE_IO_ERROR = 1,
    SAVE_PARSE_ERROR = 2,
    SAVE_OLD_VERSION = 3,
    SAVE_WORLD_MISMATCH = 4,
    SAVE_OTHER_PACK = 5,
};

// A save file is never larger than this; a bigger file is refused unread.
constexpr size_t SAVE_FILE_MAX_BYTES = 64u << 20;

struct SaveHeader {
    bool valid;
    char name[32];
    char class_id[24];
    char rank_title[32];
    char zone[24];
    int days_left;
    int gold;
    char pack_id[64];
    char pack_hash[17];
};

// 0 saved, 1 on any failure; a failed save leaves the file as it was.
int SaveGameWrite(const char *path, const Game *game, const Map *map, const Fog *fog);
// Fills the game (its `resources` must be the loaded pack), its zone fogs and
// the live fog from a save. The game and the fog change only when the whole
// file was accepted; a refusal prints one "SaveGameRead: " line saying why.
// The map is consulted for its zone id only.
int SaveGameRead(const char *path, Game *game, const Map *map, Fog *fog);
// SaveGameRead that also writes what to tell the player when the save is
// refused: the value refused ("stats.gold is -100, outside 0 to 2147483647")
// or else the result's text; "" when the save loaded.
int SaveGameReadWhy(const char *path, Game *game, const Map *map, Fog *fog, char *why, size_t why_size);
// 0 read, 1 unreadable, 2 not JSON, 3 another format version.
int SaveGameReadHeader(const char *path, SaveHeader *header);
const char *SaveResultText(int code);

// The whole file, NUL-terminated, in a buffer the caller frees with free();
// null when it can't be opened or read whole, or is no regular file.
char *read_whole_file(const char *path, size_t *size);
