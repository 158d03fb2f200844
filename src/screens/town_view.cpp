// The town view: its visit record, the legacy rows and the modern pages with
// their confirmations, and the services carried out through the rules.
#include "screens/town_view.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "adventure/rule_texts.h"
#include "gfx/layout.h"
#include "input/input.h"
#include "input/touch.h"
#include "input/touch_bars.h"
#include "resources/resources.h"
#include "screens/views.h"
#include "uikit/modern_list.h"
#include "uikit/ui_services.h"
#include "world/calendar.h"
#include "world/career.h"
#include "world/castle_report.h"
#include "world/game.h"
#include "world/towns.h"

namespace {

// Text sizes of the results, as the screens show them.
constexpr int RESULT_SIZE = 512;
// These limits count the closing zero, so a contract result shows at most 255 characters. None of
// them may exceed RESULT_SIZE, the room in TownView and in show_result.
constexpr int CONTRACT_SIZE = 256;
constexpr int CONTRACT_CONFIRMED_SIZE = 320;
constexpr int SPELL_RESULT_SIZE = 128;
constexpr int SIEGE_RESULT_SIZE = 96;
// A detail page beyond any text: the renderer keeps it on the last page.
constexpr int DETAIL_LAST = 1000;

// The state of one visit, started afresh by views_open_town. Legacy mode uses cursor and the
// result; modern mode adds the scene, the pages and the confirmations. Text is copied in, so no
// pointers from the caller are kept.
struct TownView {
    char name[48];
    char id[24];
    // Where a rented boat is put. Negative means there is no such place, and
    // views_town_boat_available then refuses.
    int boat_x = -1, boat_y = -1;
    // The row in the legacy list and in the modern menu. The other modern pages use list_cursor,
    // so the menu keeps its place while a page is open.
    int cursor;
    char result[RESULT_SIZE];
    bool result_shown;
    // The page count comes from views_town_set_detail_pages, so update_modern scrolls by the
    // number last reported there.
    int detail_page, detail_pages;
    int page;
    int list_cursor;
    // A question raised by town_list_do_row and not yet fetched; views_town_take_confirm moves it
    // to asked.
    int pending;
    // The question now before the player, which views_town_confirm_yes carries out.
    int asked;
    // Marks a result that came from a confirmed action in modern mode. It takes all input until it
    // is closed, unlike a plain result.
    bool result_dialog;
    // An index into contract_cycle, not a list row: empty slots are left out of the list, so the
    // two can differ.
    int contract_slot;
    // False while the modern scene with its two choices is shown, true once the player has gone in
    // to the menu.
    bool visiting;
    int scene_cursor;
};

TownView s_town;

bool on_top() {
    return views_active() == VIEW_TOWN;
}

bool modern() {
    return g_layout.modern != 0;
}

const Resources *res_of(const Game *game) {
    return game ? game->resources : nullptr;
}

// Clears the whole buffer first, so the text is closed even when it is cut at size - 1 characters
// and nothing of a longer old text remains. A null source leaves an empty string.
void copy_text(char *dst, size_t size, const char *src) {
    std::memset(dst, 0, size);
    if (src) std::memcpy(dst, src, strnlen(src, size - 1));
}

// A null template counts as empty text. The pairs need to live just for this call, so callers can
// pass buffers of their own.
void fill(char *out, int size, const char *templ, std::initializer_list<TemplatePair> pairs) {
    if (!out || size <= 0) return;
    rule_fill(out, static_cast<size_t>(size), templ ? templ : "", pairs.begin(), static_cast<int>(pairs.size()));
}

// A result text is cut to the size its action allows, then shown.
void show_result(const char *text, int limit) {
    char cut[RESULT_SIZE];
    // The smaller of the action's limit and the buffer is used. With SIEGE_RESULT_SIZE, 96, the
    // text keeps at most 95 characters.
    std::snprintf(cut, static_cast<size_t>(limit < RESULT_SIZE ? limit : RESULT_SIZE), "%s", text ? text : "");
    copy_text(s_town.result, sizeof s_town.result, cut);
    s_town.result_shown = true;
    // A new text starts on its first page, whatever page the old one was on.
    s_town.detail_page = 0;
}

void to_menu() {
    s_town.page = TOWN_PAGE_MENU;
    s_town.detail_page = 0;
}

const TownDef *town_def(const Game *game) {
    const Resources *res = res_of(game);
    return res ? resources_town_by_id(res, s_town.id) : nullptr;
}

// The town's state in the running game, found by id; town_def gives the pack's fixed description
// instead. Null when the game has no such town.
const Town *town_record(const Game *game) {
    for (int i = 0; game && game->towns && i < game->town_count; ++i)
        if (std::strcmp(game->towns[i].id, s_town.id) == 0) return &game->towns[i];
    return nullptr;
}

const char *villain_name(const char *villain_id) {
    const VillainDef *v = villain_by_id(villain_id);
    // Falls back to the id, so a contract whose villain has no definition or name still gets a
    // readable row.
    return v && v->name[0] ? v->name : villain_id;
}

// Without a villain definition the template is still filled, with empty names and a reward of 0.
// Callers test villain_by_id first when they want another text in that case.
void contract_text(const Game *game, const char *villain_id, char *out, int size) {
    const VillainDef *v = villain_by_id(villain_id);
    const Resources *res = res_of(game);
    char reward[16];
    std::snprintf(reward, sizeof reward, "%d", v ? v->reward : 0);
    fill(out, size, res ? res->banners.town_contract_new : "",
         {{"VILLAIN", v ? v->name : ""}, {"REWARD", reward}, {"ZONE", v ? rule_zone_name(res, v->zone) : ""}});
}

void siege_result(Game *game) {
    const Resources *res = res_of(game);
    // The purchase happens here and the text just reports it: 0 bought, 1 already owned, any other
    // result not enough gold.
    const int r = GameBuySiege(game);
    const char *text = !res ? "" : r == 0 ? res->banners.town_siege_purchased
                               : r == 1   ? res->banners.town_siege_already
                                          : res->banners.town_no_gold;
    show_result(text, SIEGE_RESULT_SIZE);
}

int page_of_row(int row) {
    // Indexed by row, so the order must follow the TOWN_ROW values. The labels in
    // views_town_menu_label depend on the same order.
    static const int kPages[TOWN_ROWS] = {TOWN_PAGE_CONTRACTS, TOWN_PAGE_BOAT, TOWN_PAGE_INFO, TOWN_PAGE_TEMPLE,
                                          TOWN_PAGE_SIEGE};
    return row >= 0 && row < TOWN_ROWS ? kPages[row] : TOWN_PAGE_MENU;
}

int filled_contracts(const Game *game) {
    int n = 0;
    // Counts with the same test as views_town_contract_slot, so each contract row below this count
    // finds a slot.
    for (int i = 0; game && game->contract_cycle && i < game->contract_cycle_len; ++i)
        if (game->contract_cycle[i][0]) ++n;
    return n;
}

bool any_key() {
    return ui_any_key_pressed_ex(false) || input_pad_any_pressed() != 0;
}

int pad_dy() {
    int dx = 0, dy = 0;
    return input_gamepad_dir(&dx, &dy) ? dy : 0;
}

// ---------------------------------------------------------------- legacy input

bool update_legacy(Game *game) {
    touch_request(TOUCH_BAR_ESCAPE);
    // An open result takes the input first. The key that closes it is used up here and does not
    // also run the row it stands for.
    if (s_town.result_shown) {
        ui_dismiss_on_tap(KEY_ENTER);
        for (int key : {KEY_ESCAPE, KEY_ENTER, KEY_KP_ENTER, KEY_SPACE, KEY_A, KEY_B, KEY_C, KEY_D, KEY_E})
            if (input_key_pressed(key)) {
                s_town.result_shown = false;
                break;
            }
        return true;
    }
    if (input_key_pressed(KEY_ESCAPE)) {
        // Escape closes the whole view in legacy mode, which has no scene to return to.
        views_dismiss();
        return true;
    }
    if (input_key_pressed(KEY_UP) || input_key_pressed(KEY_W) || input_key_pressed(KEY_KP_8)) {
        // Adding TOWN_ROWS before the step keeps the value from going negative, so going up from
        // row 0 leads to the last row.
        s_town.cursor = (s_town.cursor + TOWN_ROWS - 1) % TOWN_ROWS;
        return true;
    }
    if (input_key_pressed(KEY_DOWN) || input_key_pressed(KEY_S) || input_key_pressed(KEY_KP_2)) {
        s_town.cursor = (s_town.cursor + 1) % TOWN_ROWS;
        return true;
    }
    if (input_key_pressed(KEY_ENTER) || input_key_pressed(KEY_KP_ENTER) || input_key_pressed(KEY_SPACE)) {
        town_do_row(game, s_town.cursor);
        return true;
    }
    for (int row = 0; row < TOWN_ROWS; ++row) {
        // Relies on the letter key codes following one another: A is row 0, B is row 1 and so on.
        // The cursor moves along, so the highlight shows which row was run.
        if (!input_key_pressed(KEY_A + row)) continue;
        s_town.cursor = row;
        town_do_row(game, row);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- modern input

bool update_scene() {
    // Two choices: row 0 goes in to the town menu, row 1 leaves the view, as cancelling does. The
    // cursor is copied back because the list works on its own copy.
    ListNav nav{2, s_town.scene_cursor, nullptr, nullptr};
    int chosen = -1;
    const int r = ml_list_input(&nav, TOWN_TOUCH_LIST, &chosen);
    s_town.scene_cursor = nav.cursor;
    if (r == ML_CHOSEN && chosen == 0) {
        s_town.visiting = true;
        s_town.cursor = 0;
        to_menu();
    } else if (r == ML_CANCEL || (r == ML_CHOSEN && chosen == 1)) {
        views_dismiss();
    }
    // The scene takes the input even when nothing was chosen.
    return true;
}

void leave_for_scene() {
    s_town.visiting = false;
    to_menu();
}

void menu_choose(Game *game, int row) {
    if (row == TOWN_ROW_BACK)
        leave_for_scene();
    else
        town_open(game, row);
}

bool update_modern(Game *game) {
    // The scene comes before everything else; the pages below have no part in the input until it
    // has been left.
    if (!s_town.visiting) return update_scene();
    if (s_town.result_shown && s_town.result_dialog) {
        // The key or tap is used up by closing the dialog, and the player lands on the menu
        // instead of the page whose action is now done.
        if (any_key() || touch_tapped_row(TOWN_DIALOG_TOUCH_LIST) == 0) {
            s_town.result_shown = false;
            s_town.result_dialog = false;
            to_menu();
        }
        return true;
    }
    const int n = views_town_list_rows(game);
    // A plain result is closed without returning, so the same key still moves, chooses or cancels
    // below.
    if (s_town.result_shown && any_key()) s_town.result_shown = false;

    const bool menu = s_town.page == TOWN_PAGE_MENU;
    if (input_key_pressed(KEY_ESCAPE) || gamepad_pressed_cancel()) {
        // Going back is one level at a time: from a page to the menu, from the menu to the scene.
        if (menu)
            leave_for_scene();
        else
            to_menu();
        return true;
    }
    const int tapped = touch_tapped_row(TOWN_TOUCH_LIST);
    if (tapped >= 0 && tapped < n) {
        if (menu) {
            // A tap on the back row does not move the cursor, as that row is just the way out.
            if (tapped != TOWN_ROW_BACK) s_town.cursor = tapped;
            menu_choose(game, tapped);
        } else {
            s_town.list_cursor = tapped;
            // Another row has its own text, so reading starts at its first page.
            s_town.detail_page = 0;
            town_list_do_row(game, tapped);
        }
        return true;
    }
    // Pad and keys are merged into one direction; down wins if both are pressed in the same frame.
    const int dy = pad_dy();
    int direction = 0;
    if (input_key_pressed(KEY_UP) || input_key_pressed(KEY_KP_8) || dy < 0) direction = -1;
    if (input_key_pressed(KEY_DOWN) || input_key_pressed(KEY_KP_2) || dy > 0) direction = 1;
    if (direction != 0) {
        if (menu) {
            // Wraps over all n rows, the back row included: with cursor 0 and direction -1 the
            // result is n - 1.
            s_town.cursor = (s_town.cursor + n + direction) % n;
            s_town.detail_page = 0;
        } else if (direction < 0 && s_town.detail_page > 0) {
            --s_town.detail_page;
        } else if (direction > 0 && s_town.detail_page + 1 < s_town.detail_pages) {
            ++s_town.detail_page;
        } else {
            s_town.list_cursor = town_list_step(game, s_town.list_cursor, direction);
            // Going down starts the next text at its top. Going up starts at its end, so the
            // player can read backwards without a jump.
            s_town.detail_page = direction > 0 ? 0 : DETAIL_LAST;
        }
        return true;
    }
    if (input_key_pressed(KEY_ENTER) || input_key_pressed(KEY_KP_ENTER) || input_key_pressed(KEY_SPACE) ||
        input_gamepad_confirm()) {
        if (menu)
            menu_choose(game, s_town.cursor);
        else
            town_list_do_row(game, s_town.list_cursor);
        return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- opening and input

void views_open_town(const char *display_name, const char *town_id, int boat_x, int boat_y) {
    // Clears what the last visit left, including an unanswered question and an old result.
    s_town = TownView{};
    copy_text(s_town.name, sizeof s_town.name, display_name);
    copy_text(s_town.id, sizeof s_town.id, town_id);
    s_town.boat_x = boat_x;
    s_town.boat_y = boat_y;
}

bool views_town_update(Game *game) {
    if (!on_top()) return false;
    // The mode is read anew on each call, and both modes work on the same record.
    return modern() ? update_modern(game) : update_legacy(game);
}

// Hands over a waiting question once. With nothing pending it sets asked to none, so calling it
// again between the question and views_town_confirm_yes would lose the answer.
int views_town_take_confirm(Game *game, char *text, int size) {
    if (text && size > 0) text[0] = '\0';
    s_town.asked = s_town.pending;
    s_town.pending = TOWN_CONFIRM_NONE;
    const Resources *res = res_of(game);
    // Without a pack there are no texts; the kind is still returned and out stays empty.
    if (s_town.asked == TOWN_CONFIRM_NONE || !res) return s_town.asked;
    char number[16];
    switch (s_town.asked) {
        case TOWN_CONFIRM_CONTRACT:
            fill(text, size, res->banners.town_contract_confirm, {});
            break;
        case TOWN_CONFIRM_BOAT_RENT:
            std::snprintf(number, sizeof number, "%d", GameBoatCost(game));
            fill(text, size, res->banners.town_confirm_boat_rent, {{"COST", number}});
            break;
        case TOWN_CONFIRM_BOAT_CANCEL:
            fill(text, size, res->banners.town_confirm_boat_cancel, {});
            break;
        case TOWN_CONFIRM_SPELL: {
            const SpellDef *spell = views_town_spell(game);
            // The price is looked up for the text alone. The purchase is made later, in
            // town_do_spell.
            std::snprintf(number, sizeof number, "%d", spell ? spell->cost : 0);
            fill(text, size, res->banners.town_confirm_spell,
                 {{"SPELL", spell ? spell->name : ""}, {"SPELL_COST", number}});
            break;
        }
        case TOWN_CONFIRM_SIEGE:
            std::snprintf(number, sizeof number, "%d", res->siege_cost);
            fill(text, size, res->banners.town_confirm_siege, {{"SIEGE_COST", number}});
            break;
        default:
            break;
    }
    return s_town.asked;
}

// Carries out the question in asked. Answering no needs no call: the next views_town_take_confirm
// overwrites it.
void views_town_confirm_yes(Game *game) {
    if (!on_top()) return;
    switch (s_town.asked) {
        case TOWN_CONFIRM_CONTRACT: {
            const char *taken = GameTakeContractAt(game, s_town.contract_slot);
            // Modern mode tells whose contract was taken; legacy mode takes its contracts through
            // town_do_row, which builds its own text.
            if (modern() && taken && villain_by_id(taken)) {
                char text[CONTRACT_CONFIRMED_SIZE];
                contract_text(game, taken, text, sizeof text);
                show_result(text, CONTRACT_CONFIRMED_SIZE);
            }
            break;
        }
        case TOWN_CONFIRM_BOAT_RENT:
        // One call serves both questions, as town_do_boat looks at has_boat to decide between
        // renting and giving back.
        case TOWN_CONFIRM_BOAT_CANCEL:
            town_do_boat(game);
            break;
        case TOWN_CONFIRM_SPELL:
            town_do_spell(game);
            break;
        case TOWN_CONFIRM_SIEGE:
            siege_result(game);
            break;
        default:
            break;
    }
    // Set after the action, because the action is what fills the result. An action without a text,
    // such as a contract that was not taken, opens no new dialog.
    if (modern() && s_town.result_shown) s_town.result_dialog = true;
    s_town.asked = TOWN_CONFIRM_NONE;
    s_town.detail_page = 0;
}

// ---------------------------------------------------------------- actions

void town_do_row(Game *game, int row) {
    if (!views_town_row_enabled(game, row)) return;
    const Resources *res = res_of(game);
    switch (row) {
        case TOWN_ROW_CONTRACT: {
            const char *taken = GameTakeNextContract(game);
            char text[CONTRACT_SIZE];
            // A missing contract and a villain without a definition both give the "none" text.
            if (taken && villain_by_id(taken))
                contract_text(game, taken, text, sizeof text);
            else
                fill(text, sizeof text, res ? res->banners.town_contract_none : "", {});
            show_result(text, CONTRACT_SIZE);
            break;
        }
        case TOWN_ROW_BOAT:
            town_do_boat(game);
            break;
        case TOWN_ROW_INFO: {
            char text[RESULT_SIZE];
            views_town_intel_text(game, text, sizeof text);
            show_result(text, RESULT_SIZE);
            break;
        }
        case TOWN_ROW_SPELL:
            town_do_spell(game);
            break;
        case TOWN_ROW_SIEGE:
            siege_result(game);
            break;
        default:
            break;
    }
}

void town_do_boat(Game *game) {
    if (!game) return;
    const Resources *res = res_of(game);
    // Which way to go is decided before either call, as both can change has_boat.
    if (game->has_boat) {
        const int r = GameCancelBoat(game);
        // Result 3 refuses because the boat must be left first, and is told in both modes. Result
        // 2 is told in modern mode alone. Other results show nothing.
        if (r == 3 && res)
            show_result(res->banners.town_boat_vacate_first, RESULT_SIZE);
        else if (r == 2 && modern() && res)
            show_result(res->banners.town_boat_returned, RESULT_SIZE);
        return;
    }
    const int r = GameRentBoat(game, s_town.boat_x, s_town.boat_y, game->zone);
    // Too little gold is told in both modes; a successful rent has a message just in modern mode.
    if (r == 1 && res)
        show_result(res->banners.town_no_gold, RESULT_SIZE);
    else if (r == 0 && modern() && res)
        show_result(res->banners.town_boat_rented, RESULT_SIZE);
}

void town_do_spell(Game *game) {
    const Resources *res = res_of(game);
    if (!game || !res) return;
    const SpellDef *spell = views_town_spell(game);
    const int r = GameBuySpell(game, s_town.id);
    char text[SPELL_RESULT_SIZE];
    switch (r) {
        case 0: {
            // Asked after the purchase, so it is the room that remains. The plural follows it: 1
            // gives no "s", while 0 or 2 do.
            const int left = spell ? GameSpellRoom(game, spell->index) : 0;
            char number[16];
            std::snprintf(number, sizeof number, "%d", left);
            fill(text, sizeof text, res->banners.town_spell_can_learn,
                 {{"LEFT", number}, {"S", left == 1 ? "" : "s"}, {"SPELL", spell ? spell->name : ""}});
            break;
        }
        case 1:
            fill(text, sizeof text, res->banners.town_spell_unavailable, {});
            break;
        case 2:
            fill(text, sizeof text, res->banners.town_spell_at_cap, {{"SPELL", spell ? spell->name : ""}});
            break;
        case 3:
            fill(text, sizeof text, res->banners.town_no_gold, {});
            break;
        // Any other result is explained by the rites text, which names the zone and the place to
        // go.
        default:
            views_town_rites_text(game, text, sizeof text);
            break;
    }
    show_result(text, SPELL_RESULT_SIZE);
}

void town_open(Game *game, int row) {
    if (!views_town_row_enabled(game, row)) return;
    // Set before the list calls below, since views_town_list_rows and views_town_list_row answer
    // for the page in s_town.
    s_town.page = page_of_row(row);
    s_town.detail_page = 0;
    const int n = views_town_list_rows(game);
    bool first_enabled = false;
    views_town_list_row(game, 0, nullptr, 0, &first_enabled, nullptr);
    // If the first row cannot be used the cursor goes to the back row, which is always enabled.
    // The information page starts that way.
    s_town.list_cursor = first_enabled ? 0 : n - 1;
    if (s_town.page == TOWN_PAGE_CONTRACTS && n > 1) {
        // Puts the cursor on the contract now held, if it is listed. The last row is left out
        // because it is the back row: with 3 contracts n is 4 and rows 0 to 2 are looked at.
        for (int r = 0; r < n - 1; ++r) {
            bool active = false;
            views_town_list_row(game, r, nullptr, 0, nullptr, &active);
            if (active) s_town.list_cursor = r;
        }
    }
}

// Chooses a row of the open page. An action is not run here but left in pending, and waits for the
// player's yes.
void town_list_do_row(Game *game, int row) {
    const int n = views_town_list_rows(game);
    if (row == n - 1) {
        to_menu();
        return;
    }
    bool enabled = false, active = false;
    if (!views_town_list_row(game, row, nullptr, 0, &enabled, &active) || !enabled) return;
    switch (s_town.page) {
        case TOWN_PAGE_CONTRACTS:
            // The contract already held needs no question.
            if (active) return;
            // Turned into a slot now, so the later answer does not depend on where the list cursor
            // stands.
            s_town.contract_slot = views_town_contract_slot(game, row);
            s_town.pending = TOWN_CONFIRM_CONTRACT;
            break;
        case TOWN_PAGE_BOAT:
            // A player still aboard cannot give the boat back, so the reason is shown at once
            // instead of a question that would be refused.
            if (game->has_boat && game->travel_mode == TRAVEL_BOAT) {
                const Resources *res = res_of(game);
                show_result(res ? res->banners.town_boat_vacate_first : "", RESULT_SIZE);
            } else {
                s_town.pending = game->has_boat ? TOWN_CONFIRM_BOAT_CANCEL : TOWN_CONFIRM_BOAT_RENT;
            }
            break;
        case TOWN_PAGE_TEMPLE:
            s_town.pending = TOWN_CONFIRM_SPELL;
            break;
        case TOWN_PAGE_SIEGE:
            s_town.pending = TOWN_CONFIRM_SIEGE;
            break;
        default:
            break;
    }
}

int town_list_step(const Game *game, int row, int direction) {
    const int n = views_town_list_rows(game);
    if (n <= 0 || direction == 0) return row;
    int r = row;
    for (int i = 0; i < n; ++i) {
        // The remainder of a negative number is negative in C++, hence the added n. From row 0
        // with direction -1 and n = 2: -1 % 2 is -1, plus 2 is 1, so the step wraps to row 1.
        r = ((r + direction) % n + n) % n;
        bool enabled = false;
        if (views_town_list_row(game, r, nullptr, 0, &enabled, nullptr) && enabled) return r;
    }
    // Reached when no row is enabled; the cursor then stays put. At most n steps are tried, so the
    // search ends.
    return row;
}

// ---------------------------------------------------------------- accessors

const char *views_town_name() {
    return s_town.name;
}

const char *views_town_id() {
    return s_town.id;
}

void views_town_boat(int *x, int *y) {
    if (x) *x = s_town.boat_x;
    if (y) *y = s_town.boat_y;
}

const char *views_town_display_name() {
    return on_top() ? s_town.name : "";
}

const char *views_town_record_key() {
    return on_top() ? s_town.id : "";
}

const char *views_town_info_text() {
    // A closed result keeps its text in the record, so result_shown decides whether it counts.
    return on_top() && s_town.result_shown ? s_town.result : "";
}

int views_town_cursor() {
    return on_top() ? s_town.cursor : -1;
}

bool views_town_result_dialog() {
    return on_top() && s_town.result_dialog;
}

int views_town_row_count() {
    return TOWN_ROWS;
}

bool views_town_row_text(const Game *game, int row, char *out, int size) {
    if (out && size > 0) out[0] = '\0';
    const Resources *res = res_of(game);
    // A pack was found, so the game is not null either: res_of gives null without a game. The
    // cases below rely on this.
    if (!on_top() || !out || size <= 0 || row < 0 || row >= TOWN_ROWS || !res) return false;
    const BannerTable &b = res->banners;
    char number[16];
    switch (row) {
        case TOWN_ROW_CONTRACT:
            fill(out, size, b.town_row_contract, {});
            break;
        case TOWN_ROW_BOAT:
            std::snprintf(number, sizeof number, "%d", GameBoatCost(game));
            // COST is given to both templates, whether or not the pack's text uses it.
            fill(out, size, game->has_boat ? b.town_row_boat_cancel : b.town_row_boat_rent, {{"COST", number}});
            break;
        case TOWN_ROW_INFO:
            fill(out, size, b.town_row_info, {});
            break;
        case TOWN_ROW_SPELL: {
            const SpellDef *spell = views_town_spell(game);
            std::snprintf(number, sizeof number, "%d", spell ? spell->cost : 0);
            fill(out, size, spell ? b.town_row_spell : b.town_row_spell_none,
                 {{"SPELL", spell ? spell->name : ""}, {"SPELL_COST", number}});
            break;
        }
        // The siege row: the range was checked above and the other rows have cases of their own.
        default:
            std::snprintf(number, sizeof number, "%d", res->siege_cost);
            fill(out, size, game->siege_weapons ? b.town_row_siege_owned : b.town_row_siege_buy,
                 {{"SIEGE_COST", number}});
            break;
    }
    return true;
}

bool views_town_menu_label(const Game *game, int row, char *out, int size) {
    if (out && size > 0) out[0] = '\0';
    const Resources *res = res_of(game);
    if (!res || !out || size <= 0 || row < 0 || row >= TOWN_ROWS) return false;
    const BannerTable &b = res->banners;
    const char *labels[TOWN_ROWS] = {b.town_menu_contract, b.town_menu_boat, b.town_menu_info, b.town_menu_spell,
                                     b.town_menu_siege};
    fill(out, size, labels[row], {});
    return true;
}

bool views_town_row_enabled(const Game *game, int row) {
    if (row < 0 || row >= TOWN_ROWS) return false;
    // In legacy mode each row can be chosen, and the action itself explains a refusal. Modern mode
    // disables a row in advance.
    if (!modern()) return true;
    if (row == TOWN_ROW_BOAT) return views_town_boat_available(game);
    const Resources *res = res_of(game);
    // Asked just for packs with rites per zone. In other packs the spell row stays open, even when
    // the town sells no spell.
    if (row == TOWN_ROW_SPELL && res && res->rites_per_zone) return GameTownHasRites(game, s_town.id);
    return true;
}

bool views_town_boat_available(const Game *game) {
    const TownDef *town = town_def(game);
    if (!town || s_town.boat_x < 0 || s_town.boat_y < 0) return false;
    // The boat's place must be less than 5 away on both axes. For a town at x = 10, x = 14 still
    // passes and x = 15 does not.
    return std::abs(s_town.boat_x - town->x) < 5 && std::abs(s_town.boat_y - town->y) < 5;
}

const SpellDef *views_town_spell(const Game *game) {
    const Town *town = town_record(game);
    // Null when the town sells nothing or the spell id is unknown; callers then show an empty name
    // and a price of 0, or a text of their own.
    return town && town->spell_for_sale[0] ? spell_by_id(town->spell_for_sale) : nullptr;
}

int views_town_contract_slot(const Game *game, int n) {
    for (int i = 0; game && game->contract_cycle && i < game->contract_cycle_len; ++i)
        if (game->contract_cycle[i][0] && n-- == 0) return i;
    return -1;
}

int views_town_list() {
    return s_town.page;
}

int views_town_list_rows(const Game *game) {
    if (!game) return 1;
    switch (s_town.page) {
        case TOWN_PAGE_MENU:
            return TOWN_MENU_ROWS;
        case TOWN_PAGE_CONTRACTS:
            // One row for each filled slot, plus the back row. An empty cycle still leaves the way
            // back.
            return filled_contracts(game) + 1;
        default:
            // The other pages have a single action or information row and the back row.
            return 2;
    }
}

int views_town_list_cursor() {
    return s_town.page == TOWN_PAGE_MENU ? s_town.cursor : s_town.list_cursor;
}

// Describes a row of the open page; each output may be null, so callers can ask for the enabled or
// active state alone. The outputs are reset first and hold plain values even when the row is out
// of range.
bool views_town_list_row(const Game *game, int row, char *out, int size, bool *enabled, bool *active) {
    if (out && size > 0) out[0] = '\0';
    if (enabled) *enabled = false;
    if (active) *active = false;
    const Resources *res = res_of(game);
    const int n = views_town_list_rows(game);
    if (!game || row < 0 || row >= n) return false;
    // The last row is the way back on each page, enabled even when the pack has no text for it.
    if (row == n - 1) {
        if (out && size > 0 && res) fill(out, size, res->banners.town_back, {});
        if (enabled) *enabled = true;
        return true;
    }
    char text[ML_LABEL_SIZE] = "";
    bool on = false;
    switch (s_town.page) {
        case TOWN_PAGE_MENU:
            views_town_menu_label(game, row, text, sizeof text);
            on = views_town_row_enabled(game, row);
            break;
        case TOWN_PAGE_CONTRACTS: {
            const int slot = views_town_contract_slot(game, row);
            const char *villain = slot >= 0 ? game->contract_cycle[slot] : "";
            std::snprintf(text, sizeof text, "%s", villain_name(villain));
            on = true;
            // An empty slot is never active, even if no contract is held and both ids are empty.
            if (active) *active = villain[0] && std::strcmp(villain, game->active_contract) == 0;
            break;
        }
        // Names the castle the town reports on. The row stays disabled, as the page is there to be
        // read.
        case TOWN_PAGE_INFO: {
            const TownDef *town = town_def(game);
            const CastleDef *castle = town && res ? resources_castle_by_id(res, town->intel_castle) : nullptr;
            if (castle) std::snprintf(text, sizeof text, "%s", castle->name[0] ? castle->name : castle->id);
            break;
        }
        case TOWN_PAGE_BOAT:
            if (res)
                fill(text, sizeof text, game->has_boat ? res->banners.town_menu_boat_cancel
                                                       : res->banners.town_menu_boat_rent,
                     {});
            on = views_town_boat_available(game);
            break;
        case TOWN_PAGE_TEMPLE: {
            const SpellDef *spell = views_town_spell(game);
            if (res) fill(text, sizeof text, res->banners.town_action_spell, {{"SPELL", spell ? spell->name : ""}});
            on = spell != nullptr;
            break;
        }
        case TOWN_PAGE_SIEGE:
            if (res)
                fill(text, sizeof text, game->siege_weapons ? res->banners.town_action_owned
                                                            : res->banners.town_action_siege,
                     {});
            // Once the weapons are owned the row shows the "owned" text and can no longer be
            // chosen.
            on = !game->siege_weapons;
            break;
        default:
            break;
    }
    if (out && size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", text);
    if (enabled) *enabled = on;
    return true;
}

bool views_town_visiting() {
    return s_town.visiting;
}

int views_town_scene_cursor() {
    return s_town.scene_cursor;
}

int views_town_detail_page() {
    return s_town.detail_page;
}

// Called with the number of pages the text takes. At least 1 is kept, so detail_page cannot become
// negative. After DETAIL_LAST, 1000, a text of 3 pages brings it down to 2.
int views_town_set_detail_pages(int n) {
    s_town.detail_pages = n < 1 ? 1 : n;
    if (s_town.detail_page >= s_town.detail_pages) s_town.detail_page = s_town.detail_pages - 1;
    return s_town.detail_pages;
}

void views_town_intel_text(const Game *game, char *out, int size) {
    if (!out || size <= 0) return;
    out[0] = '\0';
    const Resources *res = res_of(game);
    const TownDef *town = town_def(game);
    if (!res) return;
    // A town with artifact intelligence reports that instead of its castle, and does so even when
    // there is nothing to tell.
    if (town && town->intel_artifact) {
        char zone[32] = "";
        int x = 0, y = 0;
        if (GameTownArtifactIntel(game, s_town.id, zone, sizeof zone, &x, &y)) {
            char xs[16], ys[16];
            std::snprintf(xs, sizeof xs, "%d", x);
            std::snprintf(ys, sizeof ys, "%d", y);
            fill(out, size, res->banners.town_intel_artifact,
                 {{"ZONE", rule_zone_name(res, zone)}, {"X", xs}, {"Y", ys}});
        } else {
            fill(out, size, res->banners.town_intel_artifact_none, {});
        }
        return;
    }
    const CastleDef *castle = town ? resources_castle_by_id(res, town->intel_castle) : nullptr;
    // The report is tried last, after the castle is known to exist and not be excluded. If one of
    // these fails, the text below says that nothing is available.
    if (castle && !castle->excluded_from_intel && GameFindCastleConst(game, castle->id) &&
        GameCastleReport(game, castle->id, out, static_cast<size_t>(size)))
        return;
    fill(out, size, res->banners.town_intel_unavailable, {});
}

void views_town_rites_text(const Game *game, char *out, int size) {
    if (!out || size <= 0) return;
    out[0] = '\0';
    const Resources *res = res_of(game);
    const TownDef *town = town_def(game);
    if (!res) return;
    const ZoneDef *zone = town ? resources_zone_by_id(res, town->zone) : nullptr;
    char xs[16], ys[16];
    // Without a zone the name is empty and the place is 0, 0; the template is filled all the same.
    std::snprintf(xs, sizeof xs, "%d", zone ? zone->magic_alcove_x : 0);
    std::snprintf(ys, sizeof ys, "%d", zone ? zone->magic_alcove_y : 0);
    fill(out, size, res->banners.town_temple_needs_rites,
         {{"HERO", game->name}, {"ZONE", zone ? rule_zone_name(res, zone->id) : ""}, {"X", xs}, {"Y", ys}});
}

// ---------------------------------------------------------------- hooks

bool views_town_demo_step_cursor(int row) {
    // Gives true, meaning "arrived", when the town is not on top or the row does not exist, so a
    // caller that repeats the call until true does not wait for ever.
    if (!on_top() || row < 0 || row >= TOWN_ROWS) return true;
    s_town.visiting = true;
    // One row nearer with each call: from cursor 0 to row 3 it takes three calls, and the third
    // returns true.
    if (s_town.cursor != row) s_town.cursor += s_town.cursor < row ? 1 : -1;
    return s_town.cursor == row;
}

void views_gallery_town(const Game *game, int row, int list_cursor, const char *text, bool as_dialog) {
    if (row >= 0 && row < TOWN_ROWS) {
        s_town.page = page_of_row(row);
        s_town.cursor = row;
        s_town.list_cursor = list_cursor;
    } else {
        // A row outside the list stands for the menu itself, and list_cursor then picks the
        // highlighted menu row.
        s_town.page = TOWN_PAGE_MENU;
        s_town.cursor = list_cursor;
        s_town.list_cursor = list_cursor;
    }
    (void)game;
    s_town.detail_page = 0;
    s_town.result_shown = false;
    s_town.result[0] = '\0';
    if (text) show_result(text, RESULT_SIZE);
    // Set after show_result, which leaves this flag alone, so a dialog left from an earlier
    // picture does not remain.
    s_town.result_dialog = as_dialog;
    s_town.visiting = true;
}

void views_gallery_town_scene(int cursor) {
    // Resets just what would hide the scene or lie over it. The name, the id and the boat's place
    // stay as views_open_town set them.
    s_town.visiting = false;
    s_town.scene_cursor = cursor;
    s_town.page = TOWN_PAGE_MENU;
    s_town.result_shown = false;
    s_town.result_dialog = false;
}
