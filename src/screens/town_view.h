// The town view: the five services of the town the hero stands in, as one
// page of lettered rows in the legacy mode and as an arrival scene, a menu
// and a page per service with yes/no confirmations in the modern mode.
#pragma once

struct Game;
struct SpellDef;

// The services in row order; the modern menu adds a Back row.
enum TownRow : int {
    TOWN_ROW_CONTRACT = 0,
    TOWN_ROW_BOAT = 1,
    TOWN_ROW_INFO = 2,
    TOWN_ROW_SPELL = 3,
    TOWN_ROW_SIEGE = 4,
    TOWN_ROW_BACK = 5,
};

constexpr int TOWN_ROWS = 5;
constexpr int TOWN_MENU_ROWS = 6;

// The modern page shown: the menu, then one page per service.
enum TownPage : int {
    TOWN_PAGE_MENU = 0,
    TOWN_PAGE_CONTRACTS = 1,
    TOWN_PAGE_INFO = 2,
    TOWN_PAGE_BOAT = 3,
    TOWN_PAGE_TEMPLE = 4,
    TOWN_PAGE_SIEGE = 5,
};

// The modern tap lists: the menu, the pages and the arrival scene share one;
// the result dialog's button has its own.
constexpr int TOWN_TOUCH_LIST = 7;
constexpr int TOWN_DIALOG_TOUCH_LIST = 11;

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

// ---------------------------------------------------------------- opening and input

// Starts a visit: the names (cut to 47 and 23 characters) and the boat spot;
// posts no view.
void views_open_town(const char *display_name, const char *town_id, int boat_x, int boat_y);
// One frame of input while the town view is on top; true when input was used.
bool views_town_update(Game *game);
// Takes the pending confirmation (writing its question) and makes it the
// asked one; TOWN_CONFIRM_NONE when nothing waits.
int views_town_take_confirm(Game *game, char *text, int size);
// Carries out the asked confirmation after a yes.
void views_town_confirm_yes(Game *game);

// ---------------------------------------------------------------- actions

// A legacy row acts at once; nothing for a disabled row.
void town_do_row(Game *game, int row);
void town_do_boat(Game *game);
void town_do_spell(Game *game);
// Opens the page of a menu row.
void town_open(Game *game, int row);
// Acts on a row of the open page.
void town_list_do_row(Game *game, int row);
// The next enabled row of the open page in that direction (the start row
// when none is).
int town_list_step(const Game *game, int row, int direction);

// ---------------------------------------------------------------- accessors

// The visit as it was opened, whatever is on top.
const char *views_town_name();
const char *views_town_id();
void views_town_boat(int *x, int *y);

// These answer only while the town view is on top ("", -1 or false else).
const char *views_town_display_name();
const char *views_town_record_key();
// The result of the last action while it is shown, else "".
const char *views_town_info_text();
int views_town_cursor();
bool views_town_result_dialog();

int views_town_row_count();
// The legacy text of row 0 to 4 into out; false when there is none.
bool views_town_row_text(const Game *game, int row, char *out, int size);
// The modern menu's label of row 0 to 4.
bool views_town_menu_label(const Game *game, int row, char *out, int size);
bool views_town_row_enabled(const Game *game, int row);
// The town's boat spot lies within four cells of the town.
bool views_town_boat_available(const Game *game);
// The spell the town sells, null when none.
const SpellDef *views_town_spell(const Game *game);
// The cycle index of the n-th filled entry of the contract cycle, -1 none.
int views_town_contract_slot(const Game *game, int n);
int views_town_list();
int views_town_list_rows(const Game *game);
// The row cursor on the menu, the list cursor on a page.
int views_town_list_cursor();
// A row of the open page (the menu included); false when there is none.
bool views_town_list_row(const Game *game, int row, char *out, int size, bool *enabled, bool *active);
bool views_town_visiting();
int views_town_scene_cursor();
int views_town_detail_page();
// The renderer's page count of the long page text; the detail page is kept
// on it. Returns the count.
int views_town_set_detail_pages(int n);
// The informant's text of this town.
void views_town_intel_text(const Game *game, char *out, int size);
// What the temple says while the magic rites are missing.
void views_town_rites_text(const Game *game, char *out, int size);

// ---------------------------------------------------------------- hooks

// The demo agent walks the row cursor one step a call towards the row; true
// once it is there (and at once when there is no town or no such row).
bool views_town_demo_step_cursor(int row);
// The screen gallery: the page of a menu row (-1 the menu, with the row
// cursor from list_cursor), an optional result text, as a dialog or not.
void views_gallery_town(const Game *game, int row, int list_cursor, const char *text, bool as_dialog);
void views_gallery_town_scene(int cursor);
