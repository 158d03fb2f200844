// The modern castle screen (the king's castle and the player's own) and the
// location deal: the outcome of the last dwelling or alcove purchase.
#include "screens/modern_castle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "input/input.h"
#include "input/touch.h"
#include "resources/resources.h"
#include "uikit/modern_list.h"
#include "uikit/ui_services.h"
#include "world/army.h"
#include "world/career.h"
#include "world/castle_report.h"
#include "world/game.h"

namespace {

constexpr int MESSAGE_SIZE = 320;

struct ModernCastleState {
    bool home;
    char castle_id[24];
    int page;
    int menu_cursor;
    int page_cursor;
    bool step_open;
    int step_value;
    int step_max;
    int step_row;
    char message[MESSAGE_SIZE];
    int audience_code;
    int audience_value;
    int audience_rank;
    int answer_kind;
    int answer_result;
    int answer_detail;
    int answer_gains[3];
    bool tribute_pending;
} s_castle;

// Troop catalog indexes, refilled on every use.
std::vector<int> s_pool;

struct LocationDeal {
    bool pending;
    bool begun;
    bool revealed;
    int cursor;
    int gold_before;
    int gold_after;
    int bought;
    char troop_id[32];
    char message[MESSAGE_SIZE];
} s_deal;

void copy_cut(char *dst, size_t size, const char *src) {
    if (!dst || size == 0) return;
    std::snprintf(dst, size, "%s", src ? src : "");
}

const Resources *resources_of(const Game *game) {
    return game && game->resources ? game->resources : resources_current();
}

const char *troop_label(const TroopDef *troop) {
    return troop->name[0] ? troop->name : troop->id;
}

// The castle troops of the catalog, in catalog order, then the cheapest first
// with catalog order kept among equal costs. Empty when the array cannot grow.
void refill_pool() {
    s_pool.clear();
    const int n = troops_count();
    try {
        s_pool.reserve(size_t(std::max(n, 0)));
    } catch (const std::bad_alloc &) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        const TroopDef *t = troop_by_index(i);
        if (t && std::strcmp(t->dwelling, "castle") == 0) s_pool.push_back(i);
    }
    std::stable_sort(s_pool.begin(), s_pool.end(), [](int a, int b) {
        return troop_by_index(a)->recruit_cost < troop_by_index(b)->recruit_cost;
    });
}

// The slot indexes of the filled stacks of the army, or of the castle's
// garrison (none when the game has no such castle).
int stacks(const Game *game, bool garrison, int slots[GAME_ARMY_SLOTS]) {
    int n = 0;
    if (!game) return 0;
    if (garrison) {
        const Castle *c = GameFindCastleConst(game, s_castle.castle_id);
        for (int i = 0; c && i < GAME_ARMY_SLOTS; ++i)
            if (c->garrison[i].troop_id[0] && c->garrison[i].count > 0) slots[n++] = i;
        return n;
    }
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i)
        if (game->army[i].troop_id[0] && game->army[i].count > 0) slots[n++] = i;
    return n;
}

bool audiences(const Game *game) {
    const Resources *res = resources_of(game);
    return s_castle.home && res && res->audiences;
}

int row_count(const Game *game) {
    int slots[GAME_ARMY_SLOTS];
    switch (s_castle.page) {
        case CASTLE_PAGE_MENU:
            return 3;
        case CASTLE_PAGE_RECRUIT:
            refill_pool();
            return int(s_pool.size()) + 1;
        case CASTLE_PAGE_AUDIENCE:
            return audiences(game) ? 4 : 2;
        case CASTLE_PAGE_GARRISON:
            return stacks(game, false, slots) + 1;
        case CASTLE_PAGE_WITHDRAW:
            return stacks(game, true, slots) + 1;
        case CASTLE_PAGE_RESULT:
            return 1;
        default:
            return 1;
    }
}

void show(const char *text) {
    copy_cut(s_castle.message, sizeof s_castle.message, text);
}

void clear_results() {
    s_castle.answer_kind = CASTLE_ANSWER_NONE;
    s_castle.answer_result = 0;
    s_castle.answer_detail = 0;
    std::memset(s_castle.answer_gains, 0, sizeof s_castle.answer_gains);
    s_castle.audience_code = 0;
    s_castle.audience_value = 0;
    s_castle.audience_rank = 0;
}

void open_page(const Game *game, int page) {
    s_castle.page = page;
    s_castle.page_cursor = 0;
    clear_results();
    if (page != CASTLE_PAGE_RECRUIT) return;
    refill_pool();
    s_castle.page_cursor = int(s_pool.size());
    for (size_t i = 0; i < s_pool.size(); ++i) {
        if (GameCastleOffersTroop(game, troop_by_index(s_pool[i]))) {
            s_castle.page_cursor = int(i);
            break;
        }
    }
}

void open_stepper(int row, int max) {
    s_castle.step_open = true;
    s_castle.step_row = row;
    s_castle.step_value = max;
    s_castle.step_max = max;
}

void act_recruit(Game *game, int row) {
    const Resources *res = resources_of(game);
    refill_pool();
    if (row < 0 || row >= int(s_pool.size())) return;
    const TroopDef *t = troop_by_index(s_pool[size_t(row)]);
    if (!t || !GameCastleOffersTroop(game, t)) return;
    const int room = std::max(GameMaxRecruitable(game, t->id), 0);
    int cap = room;
    if (t->recruit_cost > 0) cap = std::min(cap, game->gold / t->recruit_cost);
    if (cap <= 0) {
        if (res) show(room <= 0 ? res->banners.army_cannot_handle : res->banners.town_no_gold);
        return;
    }
    open_stepper(row, cap);
}

void act_audience(Game *game, int row) {
    const Resources *res = resources_of(game);
    clear_results();
    if (audiences(game) && row == 1) {
        s_castle.answer_kind = CASTLE_ANSWER_BLESSING;
        s_castle.answer_result = GameSeekBlessing(game, &s_castle.answer_detail, s_castle.answer_gains) + 1;
        return;
    }
    if (audiences(game) && row == 2) {
        s_castle.answer_kind = CASTLE_ANSWER_TRIBUTE;
        const int cost = res ? res->tribute_cost : 0;
        if (game->gold < cost) {
            s_castle.answer_result = 2;
            s_castle.answer_detail = cost - game->gold;
        } else {
            s_castle.tribute_pending = true;
        }
        return;
    }
    int still_needed = 0;
    const int answer = GameAudienceWithKing(game, &still_needed);
    s_castle.audience_code = answer + 1;
    s_castle.audience_value = still_needed;
    s_castle.audience_rank = game->rank_index;
    if (answer == 1) s_castle.page = CASTLE_PAGE_RESULT;
}

void act(Game *game, int row, int rows) {
    const int page = s_castle.page;
    if (page == CASTLE_PAGE_MENU) {
        if (row == 0) open_page(game, s_castle.home ? CASTLE_PAGE_RECRUIT : CASTLE_PAGE_GARRISON);
        if (row == 1) open_page(game, s_castle.home ? CASTLE_PAGE_AUDIENCE : CASTLE_PAGE_WITHDRAW);
        return;
    }
    if (page == CASTLE_PAGE_RESULT) {
        s_castle.page = CASTLE_PAGE_AUDIENCE;
        s_castle.audience_code = 0;
        return;
    }
    if (row == rows - 1) {
        s_castle.page = CASTLE_PAGE_MENU;
        return;
    }
    int slots[GAME_ARMY_SLOTS];
    switch (page) {
        case CASTLE_PAGE_RECRUIT:
            act_recruit(game, row);
            break;
        case CASTLE_PAGE_AUDIENCE:
            act_audience(game, row);
            break;
        case CASTLE_PAGE_GARRISON:
            if (row < stacks(game, false, slots)) open_stepper(row, game->army[slots[row]].count);
            break;
        case CASTLE_PAGE_WITHDRAW: {
            const Castle *c = GameFindCastleConst(game, s_castle.castle_id);
            if (c && row < stacks(game, true, slots)) open_stepper(row, c->garrison[slots[row]].count);
            break;
        }
        default:
            break;
    }
}

// The stepper's value carried out on its row.
void carry_out(Game *game) {
    const Resources *res = resources_of(game);
    const int row = s_castle.step_row;
    const int n = s_castle.step_value;
    int slots[GAME_ARMY_SLOTS];
    switch (s_castle.page) {
        case CASTLE_PAGE_WITHDRAW:
            if (row < stacks(game, true, slots) &&
                GameUngarrisonTroopCount(game, s_castle.castle_id, slots[row], n) == 1 && res)
                show(res->banners.no_troop_slots);
            break;
        case CASTLE_PAGE_GARRISON:
            if (row < stacks(game, false, slots)) {
                const int r = GameGarrisonTroopCount(game, s_castle.castle_id, slots[row], n);
                if (r == 1 && res) show(res->banners.no_troop_slots);
                if (r == 2 && res) show(res->banners.cannot_garrison_last);
            }
            break;
        case CASTLE_PAGE_RECRUIT: {
            refill_pool();
            if (row < 0 || row >= int(s_pool.size())) break;
            const TroopDef *t = troop_by_index(s_pool[size_t(row)]);
            if (!t) break;
            const int r = GameBuyTroop(game, t->id, n);
            if (r == 3 && res) show(res->banners.army_cannot_handle);
            if (r == 2 && res) show(res->banners.no_troop_slots);
            if (r == 1 && res) show(res->banners.town_no_gold);
            break;
        }
        default:
            break;
    }
}

bool pressed_any(std::initializer_list<int> keys) {
    for (int key : keys)
        if (input_key_pressed(key)) return true;
    return false;
}

bool confirm_pressed() {
    return pressed_any({KEY_ENTER, KEY_KP_ENTER, KEY_SPACE}) || input_gamepad_confirm();
}

bool cancel_pressed() {
    return input_key_pressed(KEY_ESCAPE) || gamepad_pressed_cancel();
}

// Any key, or the outcome's continue button.
bool dismissed() {
    const bool tapped = touch_tapped_row(CASTLE_OUTCOME_LIST) == 0;
    return ui_any_key_pressed() || tapped || input_gamepad_confirm() || gamepad_pressed_cancel();
}

bool result_shown() {
    return s_castle.page == CASTLE_PAGE_AUDIENCE &&
           (s_castle.audience_code != 0 || s_castle.answer_result != 0);
}

}  // namespace

void modern_castle_open(const Game *game, bool home, const char *castle_id) {
    (void)game;
    s_castle = ModernCastleState{};
    s_castle.home = home;
    game_copy_id(s_castle.castle_id, sizeof s_castle.castle_id, castle_id ? castle_id : "");
}

bool modern_castle_update(Game *game) {
    if (!game) return false;
    if (s_castle.page == CASTLE_PAGE_RESULT) {
        if (dismissed()) {
            s_castle.page = CASTLE_PAGE_AUDIENCE;
            s_castle.audience_code = 0;
        }
        return false;
    }
    if (s_castle.message[0] || result_shown()) {
        if (dismissed()) {
            s_castle.message[0] = '\0';
            clear_results();
        }
        return false;
    }
    if (s_castle.step_open) {
        const int tapped = touch_tapped_row(CASTLE_ROWS_LIST);
        ml_stepper_keys(&s_castle.step_value, 1, s_castle.step_max);
        if (cancel_pressed() || tapped == 1) {
            s_castle.step_open = false;
        } else if (confirm_pressed() || tapped == 0) {
            s_castle.step_open = false;
            carry_out(game);
            s_castle.page_cursor = std::clamp(s_castle.page_cursor, 0, row_count(game) - 1);
        }
        return false;
    }

    const int n = row_count(game);
    int &cursor = s_castle.page == CASTLE_PAGE_MENU ? s_castle.menu_cursor : s_castle.page_cursor;
    cursor = std::clamp(cursor, 0, n - 1);
    const int tapped = touch_tapped_row(CASTLE_ROWS_LIST);
    const bool on_menu = s_castle.page == CASTLE_PAGE_MENU;
    if (cancel_pressed()) {
        if (on_menu) return true;
        s_castle.page = CASTLE_PAGE_MENU;
        return false;
    }
    if (on_menu && (tapped == 2 || (cursor == 2 && confirm_pressed()))) return true;
    if (tapped >= 0 && tapped < n) {
        cursor = tapped;
        act(game, tapped, n);
        return false;
    }
    int dx = 0, dy = 0;
    const bool pad = input_gamepad_dir(&dx, &dy);
    if (pressed_any({KEY_UP, KEY_KP_8}) || (pad && dy < 0)) {
        cursor = (cursor + n - 1) % n;
    } else if (pressed_any({KEY_DOWN, KEY_KP_2}) || (pad && dy > 0)) {
        cursor = (cursor + 1) % n;
    } else if (confirm_pressed()) {
        act(game, cursor, n);
    }
    return false;
}

bool modern_castle_take_confirm(Game *game, char *text, int size) {
    if (text && size > 0) text[0] = '\0';
    if (!s_castle.tribute_pending) return false;
    s_castle.tribute_pending = false;
    const Resources *res = resources_of(game);
    char gold[16];
    std::snprintf(gold, sizeof gold, "%d", res ? res->tribute_cost : 0);
    const TemplatePair pair = {"GOLD", gold};
    if (text && size > 0 && res)
        resources_format_template(text, size, res->banners.castle_tribute_confirm, &pair, 1);
    return true;
}

void modern_castle_confirm_yes(Game *game) {
    if (!game) return;
    s_castle.answer_kind = CASTLE_ANSWER_TRIBUTE;
    s_castle.answer_detail = 0;
    std::memset(s_castle.answer_gains, 0, sizeof s_castle.answer_gains);
    s_castle.answer_result = GamePayTribute(game, &s_castle.answer_detail, s_castle.answer_gains) ? 1 : 2;
}

bool modern_castle_is_home() {
    return s_castle.home;
}

const char *modern_castle_id() {
    return s_castle.castle_id;
}

int modern_castle_page() {
    return s_castle.page;
}

int modern_castle_cursor() {
    return s_castle.page == CASTLE_PAGE_MENU ? s_castle.menu_cursor : s_castle.page_cursor;
}

int modern_castle_menu_cursor() {
    return s_castle.menu_cursor;
}

const char *modern_castle_message() {
    return s_castle.message[0] ? s_castle.message : nullptr;
}

bool modern_castle_stepper(int *value, int *max) {
    if (value) *value = s_castle.step_value;
    if (max) *max = s_castle.step_max;
    return s_castle.step_open;
}

int modern_castle_audience(int *value, int *rank) {
    if (value) *value = s_castle.audience_value;
    if (rank) *rank = s_castle.audience_rank;
    return s_castle.audience_code;
}

int modern_castle_audience_result(int *result, int *detail, int gains[3]) {
    if (result) *result = s_castle.answer_result;
    if (detail) *detail = s_castle.answer_detail;
    if (gains) std::memcpy(gains, s_castle.answer_gains, sizeof s_castle.answer_gains);
    return s_castle.answer_kind;
}

int modern_castle_rows(const Game *game) {
    return row_count(game);
}

void modern_castle_row(const Game *game, int row, char *text, int size, char *troop_id) {
    if (text && size > 0) text[0] = '\0';
    if (troop_id) troop_id[0] = '\0';
    const Resources *res = resources_of(game);
    const int n = row_count(game);
    if (!res || !text || size <= 0 || row < 0 || row >= n) return;
    const BannerTable &b = res->banners;
    auto troop_row = [&](const char *id) {
        const TroopDef *t = troop_by_id(id);
        copy_cut(text, size_t(size), t ? troop_label(t) : id);
        if (troop_id) copy_cut(troop_id, CASTLE_TROOP_ID_SIZE, t ? t->id : id);
    };
    int slots[GAME_ARMY_SLOTS];
    switch (s_castle.page) {
        case CASTLE_PAGE_MENU: {
            const char *labels[3] = {s_castle.home ? b.castle_menu_recruit : b.castle_menu_garrison,
                                     s_castle.home ? b.castle_menu_audience : b.castle_menu_withdraw,
                                     b.location_leave};
            if (row < 2)
                std::snprintf(text, size_t(size), "%s >", labels[row]);
            else
                copy_cut(text, size_t(size), labels[row]);
            return;
        }
        case CASTLE_PAGE_RESULT:
            copy_cut(text, size_t(size), b.castle_continue);
            return;
        default:
            break;
    }
    if (row == n - 1) {
        copy_cut(text, size_t(size), b.town_back);
        return;
    }
    switch (s_castle.page) {
        case CASTLE_PAGE_RECRUIT: {
            const TroopDef *t = troop_by_index(s_pool[size_t(row)]);
            if (t) troop_row(t->id);
            break;
        }
        case CASTLE_PAGE_AUDIENCE: {
            const char *labels[3] = {b.castle_action_promotion, b.castle_action_blessing,
                                     b.castle_action_tribute};
            copy_cut(text, size_t(size), audiences(game) ? labels[row] : b.castle_action_audience);
            break;
        }
        case CASTLE_PAGE_GARRISON:
            stacks(game, false, slots);
            troop_row(game->army[slots[row]].troop_id);
            break;
        case CASTLE_PAGE_WITHDRAW: {
            stacks(game, true, slots);
            const Castle *c = GameFindCastleConst(game, s_castle.castle_id);
            if (c) troop_row(c->garrison[slots[row]].troop_id);
            break;
        }
        default:
            break;
    }
}

bool modern_castle_troop_offered(const Game *game, int troop) {
    return GameCastleOffersTroop(game, troop_by_index(troop));
}

int modern_castle_pool_count() {
    refill_pool();
    return int(s_pool.size());
}

int modern_castle_pool_troop(int index) {
    refill_pool();
    return index >= 0 && index < int(s_pool.size()) ? s_pool[size_t(index)] : -1;
}

void modern_castle_gallery(int page, int cursor, int value, int max) {
    s_castle.page = page;
    if (page == CASTLE_PAGE_MENU)
        s_castle.menu_cursor = cursor;
    else
        s_castle.page_cursor = cursor;
    s_castle.step_open = max > 0;
    s_castle.step_row = cursor;
    s_castle.step_value = value;
    s_castle.step_max = max;
}

void modern_castle_gallery_audience(int code, int value, int rank) {
    s_castle.audience_code = code;
    s_castle.audience_value = value;
    s_castle.audience_rank = rank;
}

void modern_castle_gallery_answer(int kind, int result, int gain0, int gain1, int gain2) {
    s_castle.answer_kind = kind;
    s_castle.answer_result = result;
    s_castle.answer_gains[0] = gain0;
    s_castle.answer_gains[1] = gain1;
    s_castle.answer_gains[2] = gain2;
}

// ---------------------------------------------------------------- location deal

void loc_deal_clear() {
    s_deal = LocationDeal{};
}

int loc_deal_begin(const Game *game) {
    s_deal = LocationDeal{};
    s_deal.begun = true;
    s_deal.gold_before = game ? game->gold : 0;
    return s_deal.gold_before;
}

void loc_deal_done(const Game *game, int count, const char *troop_id) {
    if (!s_deal.begun) return;
    s_deal.pending = true;
    s_deal.gold_after = game ? game->gold : s_deal.gold_before;
    s_deal.bought = s_deal.gold_after < s_deal.gold_before ? count : 0;
    game_copy_id(s_deal.troop_id, sizeof s_deal.troop_id, troop_id ? troop_id : "");
}

void loc_deal_absorb(const char *text) {
    copy_cut(s_deal.message, sizeof s_deal.message, text);
    s_deal.pending = true;
    if (!s_deal.begun) {
        s_deal.gold_before = -1;
        s_deal.gold_after = -1;
    }
}

bool loc_deal_pending() {
    return s_deal.pending;
}

bool loc_deal_revealed() {
    return s_deal.revealed || s_deal.begun;
}

void loc_deal_reveal() {
    s_deal.revealed = true;
}

int *loc_deal_cursor() {
    return &s_deal.cursor;
}

void loc_deal_text(const Game *game, char *out, int size) {
    if (!out || size <= 0) return;
    copy_cut(out, size_t(size), s_deal.message);
    const Resources *res = resources_of(game);
    if (s_deal.bought <= 0 || !res) return;
    const size_t used = std::strlen(out);
    if (used + 1 >= size_t(size)) return;
    const TroopDef *t = troop_by_id(s_deal.troop_id);
    char count[16];
    std::snprintf(count, sizeof count, "%d", s_deal.bought);
    const TemplatePair pairs[] = {{"COUNT", count}, {"TROOP", t ? troop_label(t) : s_deal.troop_id}};
    char joined[MESSAGE_SIZE];
    resources_format_template(joined, sizeof joined, res->banners.loc_joined, pairs, 2);
    std::snprintf(out + used, size_t(size) - used, "%s%s", used > 0 ? "\n" : "", joined);
}
