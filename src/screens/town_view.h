// The town view: the town the hero stands in and its row cursor.
#pragma once

void views_open_town(const char *display_name, const char *town_id, int boat_x, int boat_y);

const char *views_town_name();
const char *views_town_id();
void views_town_boat(int *x, int *y);
int views_town_cursor();

struct Game;

// What a modern town page asks to confirm: 0 none, 1 take the chosen
// contract, 2 rent the boat, 3 give the boat back, 4 buy the spell, 5 buy
// siege weapons.
enum TownConfirm : int {
    TOWN_CONFIRM_NONE = 0,
    TOWN_CONFIRM_CONTRACT = 1,
    TOWN_CONFIRM_BOAT_RENT = 2,
    TOWN_CONFIRM_BOAT_CANCEL = 3,
    TOWN_CONFIRM_SPELL = 4,
    TOWN_CONFIRM_SIEGE = 5,
};

// One frame of input while the town view is on top; true when input was used.
bool views_town_update(Game *game);
// Takes the pending confirmation (writing its question) and makes it the
// asked one; TOWN_CONFIRM_NONE when nothing waits.
int views_town_take_confirm(Game *game, char *text, int size);
// Carries out the asked confirmation after a yes.
void views_town_confirm_yes(Game *game);

// What the town screens show, answering only while the town view is on top.
const char *views_town_display_name();
// The result of the last row action while it is shown, else "".
const char *views_town_info_text();
int views_town_row_count();
// The legacy text of row 0 to 4 into out; false when there is none.
bool views_town_row_text(const Game *game, int row, char *out, int size);
