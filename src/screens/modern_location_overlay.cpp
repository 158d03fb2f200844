// The modern magic alcove and troop dwelling pages: the offer with its scene,
// figure, text and two rows (or the dwelling's count page), and the outcome
// of the purchase with one continue button.
#include "screens/modern_location_overlay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "resources/resources.h"
#include "screens/location_screens.h"
#include "screens/modern_castle.h"
#include "screens/modern_castle_overlay.h"
#include "screens/modern_overlay.h"
#include "uikit/modern_list.h"
#include "uikit/page_layouts.h"
#include "uikit/prompt.h"
#include "uikit/text_doc.h"
#include "world/game.h"
#include "world/towns.h"

namespace {

// Size of one text block; the dwelling page takes twice this for the introduction and the reason
// that may follow it.
constexpr int kTextSize = 320;
// Band width that counts as one step of scale for the alcove's figure.
constexpr int kBandUnitW = 240;

// Any value outside these is treated as plains by the backdrop and label functions.
enum DwellingKind : int { KIND_PLAINS = 0, KIND_FOREST = 1, KIND_HILL = 2, KIND_DUNGEON = 3 };

// The rules' question open in place, drawn by this page.
bool asking(int request_kind) {
    return prompt_is_active() && prompt_req_kind() == request_kind;
}

// The offer stays up while the rules ask, and while an outcome waits unseen.
bool offer_face(int request_kind) {
    // Once the deal's outcome is revealed, or no deal is pending and nothing is asked, this turns
    // false and the pages show the outcome instead.
    return asking(request_kind) || (loc_deal_pending() && !loc_deal_revealed());
}

// While the question is open its own cursor counts; after the answer the deal's cursor keeps the
// selection on the same face until the outcome is revealed.
int row_cursor(int request_kind) {
    return asking(request_kind) ? prompt_view().yn_cursor : *loc_deal_cursor();
}

// Shared by both pages, which differ only in title and picture. The gold is formatted again here,
// so it shows the amount at the time of drawing.
void outcome(const Game *game, const char *title, Texture picture) {
    const Resources *res = game->resources;
    char text[kTextSize];
    loc_deal_text(game, text, sizeof text);
    TextDoc doc{};
    uk_doc_add(&doc, text, PAL[15]);
    char gold[64];
    uk_gold_text(game, gold, sizeof gold);
    place_outcome(title, gold, &doc, res->banners.castle_continue, picture);
}

// The second row is the way out and stays enabled whatever happens to the first.
void offer_rows(const PageLayout &l, const char *first, bool first_enabled, const char *second, int cursor) {
    RowLabels labels{{first, second}, {first_enabled, true}, 2};
    ml_rows_draw(l.rows.x, l.rows.y, l.rows.w, l.rows.h, 2, 1, cursor, uk_rows_fn, &labels, PROMPT_LIST_ID);
}

void flow(const PageLayout &l, const char *text) {
    uk_flow(l.text.x, l.text.y, l.text.w, l.text.x, l.text.y, l.text.y + l.text.h, text, PAL[15]);
}

// Picks the frame from the running tick modulo the frame count; llabs keeps the index from going
// negative, so tick -7 with 4 frames gives frame 3. A frame without a texture, or no animation,
// falls back to the still figure. The bank must not be null.
Texture alcove_figure(const SpriteBank *bank) {
    if (bank->alcove_figure_anim_count > 0 && bank->alcove_figure_anim) {
        const Texture t =
            bank->alcove_figure_anim[std::llabs(overlay_location_tick()) % bank->alcove_figure_anim_count];
        if (t.id) return t;
    }
    return bank->alcove_figure;
}

// Falls back to the id when the zone is unknown or has no name, so the text is never left with a
// gap.
const char *zone_label(const Resources *res, const char *zone_id) {
    const ZoneDef *zone = resources_zone_by_id(res, zone_id);
    return zone && zone->name[0] ? zone->name : zone_id;
}

Texture dwelling_backdrop(const SpriteBank *bank, int kind) {
    if (!bank) return Texture{};
    switch (kind) {
        case KIND_DUNGEON:
            return bank->dungeon_backdrop;
        case KIND_HILL:
            return bank->hillcave_backdrop;
        case KIND_FOREST:
            return bank->forest_backdrop;
        default:
            return bank->plains_backdrop;
    }
}

const char *dwelling_kind_label(const Resources *res, int kind) {
    const UiTextsSecond &u = res->ui.ui2;
    switch (kind) {
        case KIND_DUNGEON:
            return u.dwelling_kind_dungeon;
        case KIND_HILL:
            return u.dwelling_kind_hill;
        case KIND_FOREST:
            return u.dwelling_kind_forest;
        default:
            return u.dwelling_kind_plains;
    }
}

// Draws the number being chosen, its limit and its total price. All figures come from the open
// prompt, so the page is valid only while that question is active.
void dwelling_count_page(const Game *game, const PageLayout &l, const TroopDef *t, const char *name) {
    const BannerTable &b = game->resources->banners;
    const PromptView view = prompt_view();
    const TemplatePair troop = {"TROOP", name};
    char heading[CASTLE_FMT_SIZE], limit[CASTLE_FMT_SIZE], cost[CASTLE_FMT_SIZE], action[CASTLE_FMT_SIZE];
    resources_format_template(heading, sizeof heading, b.count_heading, &troop, 1);
    char max[16];
    std::snprintf(max, sizeof max, "%d", view.max_value);
    castle_fmt(limit, b.count_of_lead, view.max_value, max);
    // Total price of the chosen number: 12 troops at 50 each give 600. An unknown troop costs 0
    // here.
    castle_fmt(cost, b.count_cost, view.step_value * (t ? t->recruit_cost : 0), nullptr);
    castle_fmt(action, b.count_recruit, view.step_value, nullptr);
    // count_rows expects exactly two labels and takes the second as the exit, so the order
    // matters.
    const char *labels[2] = {action, b.count_cancel};
    ml_rows_draw(l.rows.x, l.rows.y, l.rows.w, l.rows.h, 2, 2, 0, count_rows, labels, PROMPT_LIST_ID);
    uk_count(l.text.x, l.text.y, l.text.w, heading, limit, cost, view.step_value,
             std::max(view.max_value, 0));
}

}  // namespace

// Shows the offer or the outcome. For the offer, page_place must run before the figure, text and
// rows, because it fills the layout they are placed by.
void modern_overlay_draw_temple(Game *game, SpriteBank *bank) {
    if (!game || !game->resources) return;
    const Resources *res = game->resources;
    const BannerTable &b = res->banners;
    if (!offer_face(REQ_IN_PLACE)) {
        outcome(game, b.temple_title, bank ? bank->alcove_portrait : Texture{});
        return;
    }
    char cost[16];
    std::snprintf(cost, sizeof cost, "%d", GameAlcoveCost(game, game->zone));
    const TemplatePair pairs[] = {{"ZONE", zone_label(res, game->zone)}, {"COST", cost}};
    char text[kTextSize];
    resources_format_template(text, sizeof text, b.temple_intro, pairs, 2);
    char gold[64];
    uk_gold_text(game, gold, sizeof gold);
    // An alcove without its own backdrop borrows the hill cave's; without a bank the page has an
    // empty picture.
    const Texture backdrop =
        bank ? (bank->alcove_backdrop.id ? bank->alcove_backdrop : bank->hillcave_backdrop) : Texture{};
    PageLayout l{};
    page_place(&l, b.temple_title, gold, 2, backdrop);
    const SpritePaths &s = res->sprites;
    // The still figure must be loaded and have a width even when an animation is drawn, since the
    // position is worked out from its box.
    if (bank && bank->alcove_figure.id && s.alcove_figure_w > 0) {
        // Whole steps only: a band 480 wide gives 2, one under 240 is raised to 1, and one of 960
        // is held at 3.
        const int scale = std::clamp(l.band_w / kBandUnitW, 1, 3);
        // The scaled centre of the figure's box, less one tile. With x 100, width 40, scale 2 and
        // a tile of 48 this is 120 * 2 - 48 = 192.
        const int offset = (s.alcove_figure_x + s.alcove_figure_w / 2) * scale - int(g_layout.tile_w);
        uk_scene_figure(&l, offset, alcove_figure(bank));
    }
    flow(l, text);
    offer_rows(l, b.temple_learn, true, b.location_leave, row_cursor(REQ_IN_PLACE));
}

// Has three faces: the outcome, the count page once the prompt's number step is open, and
// otherwise the offer with its two rows.
void modern_overlay_draw_dwelling(Game *game, SpriteBank *bank) {
    if (!game || !game->resources) return;
    const Resources *res = game->resources;
    const BannerTable &b = res->banners;
    int troop = -1, population = 0, cost = 0, cap = 0;
    const int kind = screen_dwelling_state(&troop, &population, &cost, nullptr, &cap);
    const TroopDef *t = troop_by_index(troop);
    // Uses the id for a troop without a name, and an empty text when the index gives no troop.
    const char *name = t ? (t->name[0] ? t->name : t->id) : "";
    char title[128];
    std::snprintf(title, sizeof title, "%s - %s", dwelling_kind_label(res, kind), name);
    if (!offer_face(REQ_NUMBER_IN_PLACE)) {
        outcome(game, title, overlay_troop_portrait(bank, troop));
        return;
    }
    char gold[64];
    uk_gold_text(game, gold, sizeof gold);
    PageLayout l{};
    page_place(&l, title, gold, 2, dwelling_backdrop(bank, kind));
    uk_scene_figure(&l, g_layout.tile_w, overlay_troop_figure(bank, troop));
    if (asking(REQ_NUMBER_IN_PLACE) && prompt_view().step_open) {
        dwelling_count_page(game, l, t, name);
        return;
    }
    char count[16], price[16];
    std::snprintf(count, sizeof count, "%d", population);
    std::snprintf(price, sizeof price, "%d", cost);
    const TemplatePair pairs[] = {{"COUNT", count}, {"TROOP", name}, {"COST", price}};
    // The introduction is limited to the first half below, which leaves room for the reason
    // appended after it.
    char text[2 * kTextSize];
    resources_format_template(text, kTextSize, b.dwelling_intro, pairs, 3);
    if (cap <= 0) {
        // With nothing to recruit, the reason is gold if even one troop is too dear, say 30 gold
        // against a cost of 50; otherwise the army is named as the limit.
        const bool poor = t && game->gold < t->recruit_cost;
        const size_t used = std::strlen(text);
        std::snprintf(text + used, sizeof text - used, " %s", poor ? b.town_no_gold : b.army_cannot_handle);
    }
    flow(l, text);
    // A pending deal keeps the row enabled even at a cap of 0, since the offer stays up until the
    // outcome is revealed and the purchase itself may have used up the cap.
    offer_rows(l, b.dwelling_recruit_row, cap > 0 || loc_deal_pending(), b.location_leave,
               row_cursor(REQ_NUMBER_IN_PLACE));
}
