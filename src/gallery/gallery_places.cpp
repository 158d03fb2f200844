// The gallery's shots of the places the hero visits: a town's scene, menu,
// pages, question and results through the town view's gallery hooks, the
// king's castle and an own castle, a wandering foe's question, the temple's
// offer and deal and a dwelling's purchase.
#include "gallery/gallery_places.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "gallery/gallery.h"
#include "gallery/gallery_adventure.h"
#include "gallery/tap_checks.h"
#include "gfx/layout.h"
#include "platform/platform_keys.h"
#include "resources/resources.h"
#include "screens/location_screens.h"
#include "screens/modern_castle.h"
#include "screens/town_view.h"
#include "screens/views.h"
#include "uikit/prompt.h"
#include "world/career.h"
#include "world/game.h"

namespace {

// Opens each place as the game does, sets its page through the gallery hooks, takes the shot and
// then checks the taps on the screen that is still up. Openers only ask for a view, so pump_views
// has to run before anything is drawn. Most shots enter the place afresh, which keeps the page of
// one out of the next. The king's answers are worked out on a copy, but the own castle, the foe,
// the temple and the dwelling change the shared game, so the order of the groups decides what
// later ones show.
constexpr int TEXT_SIZE = 512;

// A null template is formatted as an empty text, so a missing banner does not stop the shot.
void fill(char *out, int size, const char *templ, const TemplatePair *pairs, int n) {
    resources_format_template(out, size, templ ? templ : "", pairs, n);
}

// The view the screen request of an opener asks for, as the play loop's
// pump pushes it.
void pump_views(GalleryContext *ctx) {
    // The pump returns true as long as it found a request, so the loop ends when none is left; the
    // work is done in the condition.
    while (shell_pump_player_io_view(ctx->game)) {
    }
}

// Does not reset, so several pages of one place can be shot in a row.
void shoot(GalleryContext *ctx, const char *name) {
    gallery_present(ctx);
    save_target(ctx, name);
}

// ---------------------------------------------------------------- towns

void enter_town(GalleryContext *ctx, const TownDef *town) {
    gallery_reset(ctx);
    // The town's data and the hero's at_town are set before the view is switched, so the town
    // screen already knows its town when it is first drawn.
    views_open_town(town->name, town->id, town->boat_x, town->boat_y);
    game_copy_id(ctx->game->at_town, sizeof ctx->game->at_town, town->id);
    views_set(VIEW_TOWN);
}

void town_scene(GalleryContext *ctx, const TownDef *town, int cursor, const char *name) {
    enter_town(ctx, town);
    views_gallery_town_scene(cursor);
    shoot(ctx, name);
}

// A null text shows the page of the row, any other text is shown as a result, which is what the
// last argument tells the hook. Row -1 leaves the menu with no page open.
void town_page(GalleryContext *ctx, const TownDef *town, int row, const char *text, const char *name) {
    enter_town(ctx, town);
    views_gallery_town(ctx->game, row, 0, text, text != nullptr);
    shoot(ctx, name);
}

// The menu's first two rows reach the town's list and no result button is up.
void town_row_taps(const char *name) {
    // The modern menu is checked by its touch rows, the legacy one by the letter keys of the same
    // two rows.
    if (g_layout.modern) {
        tap_row(name, TOWN_TOUCH_LIST, 0);
        tap_row(name, TOWN_TOUCH_LIST, 1);
    } else {
        tap_key(name, KEY_A);
        tap_key(name, KEY_B);
    }
    tap_no_row(name, TOWN_DIALOG_TOUCH_LIST, 0);
}

// Prefers a town in the hero's zone, then takes the pack's first; null only when the pack has no
// towns, and then the whole group is left out.
const TownDef *first_town(const GalleryContext *ctx) {
    const Resources *res = ctx->resources;
    for (int i = 0; i < res->town_count; ++i)
        if (std::strcmp(res->towns[i].zone, ctx->game->zone) == 0) return &res->towns[i];
    return res->town_count > 0 ? &res->towns[0] : nullptr;
}

void town_shots(GalleryContext *ctx) {
    const TownDef *town = first_town(ctx);
    if (!town) return;
    town_scene(ctx, town, 0, "30_town_main");
    town_page(ctx, town, -1, nullptr, "30b_town_services");
    town_row_taps("30b_town_services");
    town_page(ctx, town, TOWN_ROW_CONTRACT, nullptr, "31_town_contracts");
    town_page(ctx, town, TOWN_ROW_BOAT, nullptr, "32_town_boat");
    town_page(ctx, town, TOWN_ROW_INFO, nullptr, "33_town_information");
    town_page(ctx, town, TOWN_ROW_SPELL, nullptr, "34_town_temple");
    town_page(ctx, town, TOWN_ROW_SIEGE, nullptr, "35_town_siege");
    town_row_taps("35_town_siege");
    town_scene(ctx, town, 1, "36_town_leave_row");

    enter_town(ctx, town);
    // The siege page is opened without a result, and the question is then placed on it. Its
    // buttons are therefore looked for in the town's own touch list and not in list 0, as for a
    // free dialog.
    views_gallery_town(ctx->game, TOWN_ROW_SIEGE, 0, nullptr, false);
    prompt_yes_no_open(nullptr, "Buy siege weapons for 3000 gold?");
    prompt_set_req_kind(REQ_IN_PLACE);
    shoot(ctx, "37_town_question");
    tap_yes_no("37_town_question", TOWN_TOUCH_LIST);

    const struct {
        int row;
        const char *text;
        const char *name;
    } results[] = {
        {TOWN_ROW_SIEGE,
         "Your engineers load the siege weapons onto carts. You can now lay siege to castles.",
         "38_town_result"},
        {TOWN_ROW_CONTRACT, "New contract: Catiline. Reward: 5000 gold. Last seen on Italia.",
         "38b_town_result_contract"},
        {TOWN_ROW_BOAT, "The boat is yours for the week. It waits at the quay.", "38c_town_result_boat"},
    };
    // Each result is entered anew and has its continue button checked before the next one replaces
    // it.
    for (const auto &r : results) {
        town_page(ctx, town, r.row, r.text, r.name);
        tap_continue(r.name, TOWN_TOUCH_LIST);
    }

    const Resources *res = ctx->resources;
    for (int i = 0; i < res->town_count; ++i) {
        // Only towns whose information page tells of an artifact are of interest. The first one is
        // enough, so the loop breaks after its two shots; without one there are none.
        if (!res->towns[i].intel_artifact) continue;
        town_scene(ctx, &res->towns[i], 0, "39_town_inland");
        town_page(ctx, &res->towns[i], TOWN_ROW_INFO, nullptr, "39b_town_artifact_intel");
        break;
    }
}

// ---------------------------------------------------------------- castles

const CastleDef *home_castle(const Resources *res) {
    for (int i = 0; i < res->castle_count; ++i)
        if (resources_castle_is_home(&res->castles[i])) return &res->castles[i];
    return nullptr;
}

// Both castle ids are written before the opener runs, and the pump comes last, because the opener
// only requests the view.
void enter_home_castle(GalleryContext *ctx, const CastleDef *castle) {
    gallery_reset(ctx);
    std::snprintf(pending_castle_id, sizeof pending_castle_id, "%s", castle->id);
    game_copy_id(ctx->game->at_home_castle, sizeof ctx->game->at_home_castle, castle->id);
    screen_home_castle_open(ctx->game);
    pump_views(ctx);
}

// One page of the castle screen set straight: its cursor and, with a max
// above 0, the count stepper at value.
void castle_page(GalleryContext *ctx, int page, int cursor, int value, int max, const char *name) {
    modern_castle_gallery(page, cursor, value, max);
    shoot(ctx, name);
}

void home_castle_shots(GalleryContext *ctx) {
    Game *g = ctx->game;
    const Resources *res = ctx->resources;
    const CastleDef *castle = home_castle(res);
    if (!castle) return;
    enter_home_castle(ctx, castle);
    shoot(ctx, "40_home_castle");
    if (g_layout.modern) tap_row("40_home_castle", CASTLE_ROWS_LIST, 2);

    enter_home_castle(ctx, castle);
    // These three pages follow one another on a single entry, each call setting page, cursor and
    // stepper anew. The last has a max above 0, so its stepper opens at 18 of 30.
    castle_page(ctx, CASTLE_PAGE_RECRUIT, 1, 0, 0, "41_castle_recruit");
    castle_page(ctx, CASTLE_PAGE_RECRUIT, 4, 0, 0, "42_castle_recruit_row_4");
    castle_page(ctx, CASTLE_PAGE_RECRUIT, 1, 18, 30, "43_castle_how_many");
    if (g_layout.modern) tap_stepper("43_castle_how_many");

    enter_home_castle(ctx, castle);
    castle_page(ctx, CASTLE_PAGE_AUDIENCE, 0, 0, 0, "44_castle_audience");

    // The tribute row asks before it pays, as the play loop asks.
    enter_home_castle(ctx, castle);
    modern_castle_gallery(CASTLE_PAGE_AUDIENCE, 2, 0, 0);
    char gold[16];
    // The amount is the pack's own tribute cost, so the question matches what GamePayTribute is
    // given to pay below.
    std::snprintf(gold, sizeof gold, "%d", res->tribute_cost);
    const TemplatePair pair = {"GOLD", gold};
    char question[TEXT_SIZE];
    fill(question, sizeof question, res->banners.castle_tribute_confirm, &pair, 1);
    prompt_yes_no_open(nullptr, question);
    prompt_set_req_kind(REQ_IN_PLACE);
    shoot(ctx, "44a_castle_tribute_question");
    tap_yes_no("44a_castle_tribute_question", CASTLE_ROWS_LIST);

    // The king's answers are asked of a copy, so that no promotion or
    // tribute paid here changes the later shots. The tribute is paid in
    // full: the answer shows what it gives, and a pack without tribute
    // texts still has lines to show.
    Game copy{};
    // Without a copy the answer and promotion shots are left out, as the real game must not be
    // asked in its place.
    if (!GameCopy(&copy, g)) return;
    int needed = 0;
    // The audience is held before the purse is raised, so the answer belongs to the hero as he
    // stands.
    const int answer = GameAudienceWithKing(&copy, &needed);
    // Only a purse that is too small is raised: with a cost of 5000, 1200 becomes 5000 and 9000
    // stays.
    copy.gold = std::max(copy.gold, res->tribute_cost);
    int missing = 0, gains[3] = {0, 0, 0};
    // The answer screen takes 1 for a tribute paid and 2 for one refused. The gains start at zero,
    // so a refusal has defined numbers to pass on.
    const int paid = GamePayTribute(&copy, &missing, gains) ? 1 : 2;
    // The copy can go before the shots, since only plain numbers taken from it are used from here
    // on.
    GameFree(&copy);

    enter_home_castle(ctx, castle);
    modern_castle_gallery(CASTLE_PAGE_AUDIENCE, 0, 0, 0);
    // The hook counts one higher than the audience does, so an answer of 0 is passed as 1. The
    // rank comes from the real game and is the one held before any promotion on the copy.
    modern_castle_gallery_audience(answer + 1, needed, g->rank_index);
    shoot(ctx, "44b_castle_audience_answer");
    if (g_layout.modern) tap_continue("44b_castle_audience_answer", CASTLE_ROWS_LIST);

    enter_home_castle(ctx, castle);
    modern_castle_gallery(CASTLE_PAGE_AUDIENCE, 2, 0, 0);
    modern_castle_gallery_answer(CASTLE_ANSWER_TRIBUTE, paid, gains[0], gains[1], gains[2]);
    shoot(ctx, "44c_castle_tribute_answer");
    if (g_layout.modern) tap_continue("44c_castle_tribute_answer", CASTLE_ROWS_LIST);

    enter_home_castle(ctx, castle);
    modern_castle_gallery(CASTLE_PAGE_RESULT, 0, 0, 0);
    // Fixed values show the promotion page whatever the king answered above.
    modern_castle_gallery_audience(2, 0, 1);
    shoot(ctx, "45_castle_promotion");
    if (g_layout.modern) tap_row("45_castle_promotion", CASTLE_OUTCOME_LIST, 0);
}

// Finds the castle's state in the game, not its definition in the pack. Null when the game has no
// castle with that id.
Castle *castle_of(Game *g, const char *id) {
    for (int i = 0; i < g->castle_count; ++i)
        if (std::strcmp(g->castles[i].id, id) == 0) return &g->castles[i];
    return nullptr;
}

void own_castle_shots(GalleryContext *ctx) {
    Game *g = ctx->game;
    const Resources *res = ctx->resources;
    // The first castle of the pack that is not the king's home. It must also exist in the game, or
    // the group is skipped.
    const CastleDef *def = nullptr;
    for (int i = 0; i < res->castle_count && !def; ++i)
        if (!resources_castle_is_home(&res->castles[i])) def = &res->castles[i];
    Castle *castle = def ? castle_of(g, def->id) : nullptr;
    if (!castle) return;
    // This is the real game: the castle stays the player's, with the garrison set below, for all
    // later shots.
    castle->owner = OWNER_PLAYER;
    const TroopDef *first = troop_by_index(1);
    const TroopDef *second = troop_by_index(2);
    // The old garrison is emptied first, so that just the two sample stacks are shown.
    for (GarrisonSlot &slot : castle->garrison)
        slot = GarrisonSlot{};
    if (first) {
        game_copy_id(castle->garrison[0].troop_id, sizeof castle->garrison[0].troop_id, first->id);
        castle->garrison[0].count = 30;
    }
    if (second) {
        game_copy_id(castle->garrison[1].troop_id, sizeof castle->garrison[1].troop_id, second->id);
        castle->garrison[1].count = 8;
    }
    gallery_reset(ctx);
    game_copy_id(g->at_castle, sizeof g->at_castle, def->id);
    screen_own_castle_open(g, def->id);
    pump_views(ctx);
    shoot(ctx, "46_own_castle");
    castle_page(ctx, CASTLE_PAGE_GARRISON, 0, 0, 0, "47_own_castle_garrison");
    castle_page(ctx, CASTLE_PAGE_WITHDRAW, 0, 0, 0, "48_own_castle_withdraw");
    // The cursor stands on the first stack and the limit of 30 is its count from above; the two
    // have to change together.
    castle_page(ctx, CASTLE_PAGE_WITHDRAW, 0, 30, 30, "49_own_castle_how_many");
    if (g_layout.modern) tap_stepper("49_own_castle_how_many");
}

// ---------------------------------------------------------------- foes

Foe *hostile_foe(Game *g) {
    // Skips the dead and the friendly, because the question is asked for a hostile flow. The
    // pointer leads into the game, so the caller's changes to the garrison are real ones.
    for (int i = 0; i < g->foes.count; ++i)
        if (g->foes.items[i].alive && !g->foes.items[i].friendly) return &g->foes.items[i];
    return nullptr;
}

// The flow and the foe's id are set before the prompt opens, so the scene has its foe from the
// first frame on. The caller resets beforehand; a reset in here would clear the blocked flag of
// the second shot.
void foe_question(GalleryContext *ctx, const Foe *foe, const char *name) {
    pending_flow = FLOW_FOE_HOSTILE;
    std::snprintf(pending_foe_id, sizeof pending_foe_id, "%s", foe->id);
    prompt_yes_no_open(ctx->resources->ui.dialog_titles.foes, "You encounter:");
    prompt_set_req_kind(REQ_SCENE);
    shoot(ctx, name);
}

void foe_shots(GalleryContext *ctx) {
    Foe *foe = hostile_foe(ctx->game);
    if (!foe) return;
    // The two lists run side by side: troop 5 comes with 7 men, troop 9 with 18, up to troop 21
    // with 51. Counts of one and two digits are both shown.
    const int troops[GAME_ARMY_SLOTS] = {5, 9, 13, 17, 21};
    const int counts[GAME_ARMY_SLOTS] = {7, 18, 29, 40, 51};
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
        const TroopDef *troop = troop_by_index(troops[i]);
        // A troop the pack lacks gives an empty slot, with no id and no men, so nothing of the
        // foe's former garrison remains.
        game_copy_id(foe->garrison[i].troop_id, sizeof foe->garrison[i].troop_id, troop ? troop->id : "");
        foe->garrison[i].count = troop ? counts[i] : 0;
    }
    gallery_reset(ctx);
    foe_question(ctx, foe, "50_foe_five_troops");
    // Clears slot 2 and up, so the first two stacks, 7 and 18 men, are left for the second
    // question.
    for (int i = 2; i < GAME_ARMY_SLOTS; ++i)
        foe->garrison[i] = GarrisonSlot{};
    gallery_reset(ctx);
    pending_foe_evade_blocked = true;
    foe_question(ctx, foe, "51_foe_two_troops_blocked");
}

// ---------------------------------------------------------------- temple and dwelling

void temple_shots(GalleryContext *ctx) {
    Game *g = ctx->game;
    const Resources *res = ctx->resources;
    TemplatePair sample[GALLERY_SAMPLE_PAIRS];
    gallery_sample_pairs(ctx, sample);
    char body[TEXT_SIZE];

    gallery_reset(ctx);
    screen_alcove_open(g);
    pump_views(ctx);
    // The flow is set after the temple is open and before its question, since the reset at the
    // start would have cleared it.
    pending_flow = FLOW_ALCOVE;
    fill(body, sizeof body, res->banners.alcove_offer_modern, sample, GALLERY_SAMPLE_PAIRS);
    prompt_yes_no_open(res->ui.dialog_titles.alcove_offer, body);
    prompt_set_req_kind(REQ_IN_PLACE);
    shoot(ctx, "60_temple");
    tap_yes_no("60_temple", 0);

    gallery_reset(ctx);
    screen_alcove_open(g);
    pump_views(ctx);
    // The payment stands between the begin and the end of the deal, as in a real purchase. Keep
    // the change of the purse inside this pair.
    loc_deal_begin(g);
    g->gold -= 5000;
    loc_deal_done(g, 0, "");
    fill(body, sizeof body, res->banners.alcove_taught, sample, GALLERY_SAMPLE_PAIRS);
    // The taught text is handed over after the deal is done, so that it becomes part of the result
    // in place of a separate message.
    loc_deal_absorb(body);
    shoot(ctx, "61_temple_result");
    tap_continue("61_temple_result", 0);
}

// Shows one dwelling three times: with its question, with the number stepper open and after the
// purchase. Without the troop at this index the group is skipped.
void dwelling_shots(GalleryContext *ctx) {
    Game *g = ctx->game;
    const TroopDef *troop = troop_by_index(6);
    if (!troop) return;
    constexpr int AVAILABLE = 150;
    constexpr int CAP = 24;
    // Everything is captured by reference, so each call reads the purse as it is at that moment.
    // The deal shot opens the dwelling before it pays.
    auto open = [&]() {
        gallery_reset(ctx);
        screen_dwelling_open(g, 0, troop->id, AVAILABLE, troop->recruit_cost, g->gold, CAP);
        pump_views(ctx);
    };
    // These texts are made once and shared by both questions, which holds because the purse is not
    // touched until the second has been shot.
    char count[16], cost[16], gold[16], cap[16];
    std::snprintf(count, sizeof count, "%d", AVAILABLE);
    std::snprintf(cost, sizeof cost, "%d", troop->recruit_cost);
    std::snprintf(gold, sizeof gold, "%d", g->gold);
    std::snprintf(cap, sizeof cap, "%d", CAP);
    const TemplatePair pairs[] = {
        {"COUNT", count}, {"TROOP", troop->name}, {"COST", cost}, {"GOLD", gold}, {"CAP", cap}};
    char body[TEXT_SIZE];
    fill(body, sizeof body, ctx->resources->banners.dwelling_recruit_prompt, pairs, 5);
    // Must follow open(), whose reset would drop the flow and the prompt. The cap of 24 is in the
    // text and also limits the input, so the two agree although 150 troops are available.
    auto ask = [&]() {
        pending_flow = FLOW_RECRUIT;
        game_copy_id(pending_dwelling_troop, sizeof pending_dwelling_troop, troop->id);
        prompt_text_input_open(troop->name, body, 4, CAP);
        prompt_set_req_kind(REQ_NUMBER_IN_PLACE);
    };

    open();
    ask();
    shoot(ctx, "62_dwelling");
    tap_number("62_dwelling", false);

    open();
    ask();
    // The stepper is opened on the prompt that ask() has just made. The flag of tap_number follows
    // it: false for the closed prompt above, true here.
    prompt_gallery_step_open(true);
    shoot(ctx, "63_dwelling_how_many");
    tap_number("63_dwelling_how_many", true);

    open();
    loc_deal_begin(g);
    // The payment is made on the shared purse, again between the two deal calls. Nothing after
    // this group reads it within this run of places.
    g->gold -= 600;
    loc_deal_done(g, 20, troop->id);
    shoot(ctx, "64_dwelling_result");
    tap_continue("64_dwelling_result", 0);
}

}  // namespace

void gallery_place_shots(GalleryContext *ctx) {
    town_shots(ctx);
    home_castle_shots(ctx);
    own_castle_shots(ctx);
    foe_shots(ctx);
    temple_shots(ctx);
    dwelling_shots(ctx);
}
