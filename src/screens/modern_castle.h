// The modern castle screen (the king's castle and the player's own) and the
// location deal: the outcome of the last dwelling or alcove purchase.
#pragma once

struct Game;

// The pages of the castle screen.
enum CastlePage : int {
    CASTLE_PAGE_MENU = 0,
    CASTLE_PAGE_RECRUIT = 1,
    CASTLE_PAGE_AUDIENCE = 2,
    CASTLE_PAGE_GARRISON = 3,
    CASTLE_PAGE_WITHDRAW = 4,
    CASTLE_PAGE_RESULT = 5,
};

// What the last blessing or tribute row gave.
enum CastleAnswerKind : int {
    CASTLE_ANSWER_NONE = 0,
    CASTLE_ANSWER_BLESSING = 1,
    CASTLE_ANSWER_TRIBUTE = 2,
};

// The tap lists of the castle's rows and of its outcome buttons.
constexpr int CASTLE_ROWS_LIST = 9;
constexpr int CASTLE_OUTCOME_LIST = 11;
// A row's troop id is written into a buffer of this size.
constexpr int CASTLE_TROOP_ID_SIZE = 32;

// Starts a visit: page 0 with no message, stepper or result.
void modern_castle_open(const Game *game, bool home, const char *castle_id);
// One frame of input; true when the player leaves the castle.
bool modern_castle_update(Game *game);
// Takes the pending tribute question, writing it; false when none waits.
bool modern_castle_take_confirm(Game *game, char *text, int size);
// Pays the tribute after a yes.
void modern_castle_confirm_yes(Game *game);

// What the castle overlay draws.
bool modern_castle_is_home();
const char *modern_castle_id();
int modern_castle_page();
// The menu cursor on page 0, else the cursor of the page shown.
int modern_castle_cursor();
int modern_castle_menu_cursor();
// The refusal shown over the page; null when none.
const char *modern_castle_message();
// Whether the count stepper is open, with its value and maximum.
bool modern_castle_stepper(int *value, int *max);
// The audience result code (0 none, else the king's answer + 1), with the
// villains still needed and the hero's rank index.
int modern_castle_audience(int *value, int *rank);
// The kind of the last blessing or tribute answer (CastleAnswerKind), with
// its result (0 none), the artifacts or gold missing and the three gains.
int modern_castle_audience_result(int *result, int *detail, int gains[3]);
int modern_castle_rows(const Game *game);
// The row's text and, for a troop row, its troop id (else ""); troop_id may
// be null, else holds CASTLE_TROOP_ID_SIZE bytes. A bad row gives "".
void modern_castle_row(const Game *game, int row, char *text, int size, char *troop_id);
bool modern_castle_troop_offered(const Game *game, int troop);
// The castle troops for sale, cheapest first; refilled from the catalog.
int modern_castle_pool_count();
int modern_castle_pool_troop(int index);

// Pictures of the screen set straight for the gallery: the page with its
// cursor and a stepper (open when max is above 0), the audience result and
// the blessing or tribute answer.
void modern_castle_gallery(int page, int cursor, int value, int max);
void modern_castle_gallery_audience(int code, int value, int rank);
void modern_castle_gallery_answer(int kind, int result, int gain0, int gain1, int gain2);

// ---------------------------------------------------------------- location deal

void loc_deal_clear();
// Starts the bracket around a purchase; returns the hero's gold before it.
int loc_deal_begin(const Game *game);
// Ends the bracket: the outcome is pending with what the purchase bought.
void loc_deal_done(const Game *game, int count, const char *troop_id);
// The rules' purchase note becomes the deal's message; the outcome is pending.
void loc_deal_absorb(const char *text);
bool loc_deal_pending();
// Revealed, or a purchase was bracketed.
bool loc_deal_revealed();
void loc_deal_reveal();
// The row cursor the temple and dwelling pages share.
int *loc_deal_cursor();
// The outcome as the pages show it: the message, then who joined the army.
void loc_deal_text(const Game *game, char *out, int size);
