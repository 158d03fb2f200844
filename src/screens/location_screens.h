// The location screens the hero walks into: the king's castle, his own
// castles, dwellings, the magic alcove and the end of the game.
#pragma once

struct Game;
struct PlayerIoMessage;
struct SpriteBank;

void screen_home_castle_open(Game *game);
void screen_own_castle_open(Game *game, const char *castle_id);
void screen_dwelling_open(Game *game, int kind, const char *troop_id, int population, int cost, int gold,
                          int cap);
PlayerIoMessage *screen_alcove_open(Game *game);
void screen_end_game_open(int won, const char *text);

int screen_home_castle_cursor();
int screen_own_castle_cursor();
bool screen_own_castle_is_garrison_mode();
const char *screen_own_castle_castle_id();
// The troop animated on the castle backdrops (catalog index, -1 none).
int screen_home_castle_troop();
int screen_own_castle_troop();
int screen_alcove_troop();
// The dwelling screen's values as given at opening; returns the kind.
int screen_dwelling_state(int *troop_index, int *population, int *cost, int *gold, int *cap);
bool screen_end_game_won();
const char *screen_end_game_text();

// The legacy own-castle screen switches between garrisoning and removing.
void screen_own_castle_toggle_mode();
// The recruit-soldiers screen of the king's castle (view 16).
void screen_recruit_soldiers_open(Game *game);
// One frame of it; true when the player leaves it.
bool screen_recruit_soldiers_update(Game *game);

// The screens drawn over the map while their view is on top.
void screen_home_castle_draw(Game *game, SpriteBank *sprites);
void screen_own_castle_draw(Game *game, SpriteBank *sprites);
void screen_dwelling_draw(Game *game, SpriteBank *sprites);
void screen_alcove_draw(Game *game, SpriteBank *sprites);
void screen_recruit_soldiers_draw(Game *game, SpriteBank *sprites);
void screen_end_game_draw(Game *game, SpriteBank *sprites);
