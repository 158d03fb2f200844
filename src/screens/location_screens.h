// The location screens the hero walks into: the king's castle with its
// recruit-soldiers screen, his own castles, dwellings, the magic alcove and
// the end of the game; their openings, input and legacy drawing.
#pragma once

struct Game;
struct PlayerIoMessage;
struct SpriteBank;
struct TextBox;

constexpr int RECRUIT_POOL_MAX = 5;
constexpr int RECRUIT_DIGITS_MAX = 6;

// ---------------------------------------------------------------- openings

void screen_home_castle_open(Game *game);
void screen_own_castle_open(Game *game, const char *castle_id);
void screen_dwelling_open(Game *game, int kind, const char *troop_id, int population, int cost, int gold,
                          int cap);
PlayerIoMessage *screen_alcove_open(Game *game);
void screen_end_game_open(int won, const char *text);
// The recruit-soldiers screen of the king's castle (view 16), pushed at once.
void screen_recruit_soldiers_open(Game *game);

// ---------------------------------------------------------------- input and accessors

// One frame of the recruit screen; true when the player leaves it.
bool screen_recruit_soldiers_update(Game *game);
// The cap of a pool entry (0 to 4): what leadership allows, keeping 1,000
// gold back; 0 for a bad entry.
int recompute_max(const Game *game, int entry);
// The on-screen keypad's filter: a digit while fewer than six are typed.
bool digit_allowed(const char *text, int length, int character);

int screen_home_castle_cursor();
// Any value above 0 is stored as 1.
void screen_home_castle_set_cursor(int value);
int screen_own_castle_cursor();
// Clamped to 0 (the mode row) to 5.
void screen_own_castle_set_cursor(int value);
bool screen_own_castle_is_garrison_mode();
// The legacy own-castle screen switches between garrisoning and removing.
void screen_own_castle_toggle_mode();
const char *screen_own_castle_castle_id();
// The troop animated on the castle backdrops (catalog index, -1 none).
int screen_home_castle_troop();
int screen_own_castle_troop();
int screen_alcove_troop();
// The dwelling screen's values as given at opening; returns the kind.
int screen_dwelling_state(int *troop_index, int *population, int *cost, int *gold, int *cap);
// The values the modern dwelling page shows; returns the kind's label.
const char *screen_dwelling_info(const Game *game, int *troop_index, int *population, int *cost, int *cap);
bool screen_end_game_won();
const char *screen_end_game_text();

// The recruit screen's state: the pool (catalog indexes), the chosen entry
// (0 still choosing, 1 to 5 entering a count), the typed digits, the cap
// shown and the error text ("" none).
int screen_recruit_pool(int *troops, int max);
int screen_recruit_whom();
const char *screen_recruit_digits();
int screen_recruit_max();
const char *screen_recruit_error();

// ---------------------------------------------------------------- drawing

// The screens drawn over the map while their view is on top.
void screen_home_castle_draw(Game *game, SpriteBank *sprites);
void screen_own_castle_draw(Game *game, SpriteBank *sprites);
void screen_dwelling_draw(Game *game, SpriteBank *sprites);
void screen_alcove_draw(Game *game, SpriteBank *sprites);
void screen_recruit_soldiers_draw(Game *game, SpriteBank *sprites);
void screen_end_game_draw(Game *game, SpriteBank *sprites);
// The legacy end box with its body laid out as screen_end_game_draw draws it:
// the box, the ending picture's place and the body's lines.
void screen_end_game_legacy_layout(const SpriteBank *sprites, TextBox *out);
