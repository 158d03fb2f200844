// The modern town screen over the map: the arrival scene and the town page
// with its row menu and the contracts, information, boat, temple and siege
// pages.
#pragma once

struct Game;
struct SpriteBank;

void modern_overlay_draw_town(Game *game, SpriteBank *bank);

// Yes and no (user: the Resources).
bool yes_no_rows(void *user, int row, char *label, char *hint, int size);
// The town's rows (user: TownRows).
bool town_row_fn(void *user, int row, char *label, char *hint, int size);

struct TownRows {
    Game *game;
    bool row_menu;
};
