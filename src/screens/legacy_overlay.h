// The boxes of the legacy render mode drawn over the map: the dialog box and
// its paging, the centred victory box, the game menu box, the key list, the
// controls box, the toast, the town screen and the location backdrop.
#pragma once

struct Game;
struct SpriteBank;
struct TextBox;

// Location backdrops by kind (0 none).
enum LocationBackdrop : int {
    BACKDROP_NONE = 0,
    BACKDROP_CASTLE = 1,
    BACKDROP_TOWN = 2,
    BACKDROP_PLAINS = 3,
    BACKDROP_FOREST = 4,
    BACKDROP_HILLCAVE = 5,
    BACKDROP_DUNGEON = 6,
    BACKDROP_ALCOVE = 7,
};

// Pages of the open dialog's body as the box that shows it lays it out.
int legacy_overlay_dialog_page_count();
void legacy_overlay_draw_dialog();
void legacy_overlay_draw_dialog_centered();
// The open dialog's current page laid out in its normal or centred box, as
// the two drawings above draw it.
void legacy_overlay_dialog_layout(bool centred, TextBox *out);
void legacy_overlay_draw_menu();
void legacy_overlay_draw_location_backdrop(const Game *game, const SpriteBank *bank, int kind, int troop_row,
                                           int frame_counter);
void legacy_overlay_draw_town(const Game *game, const SpriteBank *bank);
void legacy_overlay_draw_options(const Game *game);
void legacy_overlay_draw_toast();
void legacy_overlay_draw_controls(const Game *game);

// The troop standing on a town's backdrop: picked from the king's troops by a
// hash of the world seed and the town's name.
int legacy_town_backdrop_troop(const Game *game, const char *town_name);
