// The modern castle screen over the map: the menu, recruit, audience,
// garrison and withdraw pages with their scene, figure and portrait, the
// count page of the stepper, the troop panel and the outcome pages.
#include "screens/modern_castle_overlay.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/shell_pumps.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "resources/resources.h"
#include "screens/modern_castle.h"
#include "screens/modern_overlay.h"
#include "screens/modern_town_overlay.h"
#include "uikit/modern_list.h"
#include "uikit/page_layouts.h"
#include "uikit/prompt.h"
#include "uikit/text_doc.h"
#include "world/army.h"
#include "world/career.h"
#include "world/castle_report.h"
#include "world/game.h"
#include "world/rule_tables.h"

namespace {

// Mixed into the world seed by hashed_pool_troop. Another value can change which pool troop stands
// in for the king's castle figure.
constexpr uint64_t kCastleHashSalt = 0xca571e5ull;
// Room for "castle name > page label". The snprintf that builds the title cuts a longer one to 127
// characters.
constexpr int kTitleSize = 128;

// What the pages of one frame share.
struct CastleFrame {
    // The frame is rebuilt on the stack at each draw and borrows its pointers, so nothing may keep
    // it past the call. The entry point returns early when game or its resources are null, so the
    // page functions use game and res unchecked.
    Game *game;
    const SpriteBank *bank;
    const Resources *res;
    // Null when the castle id has no definition. The pages still draw then: the name falls back to
    // the id, the home figure to a pool troop, and the portrait and audience texts are left out.
    const CastleDef *def;
    const char *name;
    char gold[64];
    // In all three pictures a texture id of 0 means there is none. On the result page the figure
    // and portrait stay empty.
    Texture scene;
    Texture figure;
    Texture portrait;
};

// Falls back to the id when the troop has no name, so the label is not blank for a known troop.
// The pointer must not be null.
const char *label_of(const TroopDef *t) {
    return t->name[0] ? t->name : t->id;
}

// Skips null and empty ids, so {"", null, "guard"} gives "guard". With nothing set it returns ""
// and not null, so callers can pass the result on as a string.
const char *first_set(std::initializer_list<const char *> ids) {
    for (const char *id : ids)
        if (id && id[0]) return id;
    return "";
}

Texture loaded_or(Texture wanted, Texture fallback) {
    return wanted.id ? wanted : fallback;
}

// A player's castle has one backdrop for all its pages. The king's castle picks a picture by page,
// and each choice falls back to that same backdrop when its texture is not loaded. Without a bank
// the scene is empty.
Texture scene_picture(const CastleFrame &f, int page) {
    const SpriteBank *bank = f.bank;
    if (!bank) return Texture{};
    if (!modern_castle_is_home()) return bank->castle_backdrop;
    if (page == CASTLE_PAGE_MENU) return loaded_or(bank->palace_welcome, bank->castle_backdrop);
    if (page == CASTLE_PAGE_AUDIENCE || page == CASTLE_PAGE_RESULT)
        return loaded_or(bank->palace_throne, bank->castle_backdrop);
    return loaded_or(bank->palace_barracks, bank->castle_backdrop);
}

// A troop of the recruit pool, the same one for the same world and castle.
int hashed_pool_troop(const Game *game) {
    const int n = modern_castle_pool_count();
    // An empty pool returns -1, which also keeps the modulo below from dividing by zero.
    if (n <= 0) return -1;
    // A multiply-and-add hash over the castle id, started from the salted seed. No random state is
    // touched, so drawing every frame neither makes the figure flicker nor disturbs the game.
    // Overflow wraps, which is well defined for unsigned values. The bytes are read as unsigned
    // char so that characters above 127 give the same result whether or not plain char is signed.
    uint64_t h = game->seed ^ kCastleHashSalt;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(modern_castle_id()); *c; ++c)
        h = h * 131u + *c;
    // The remainder is taken in 64 bits before narrowing, so the index stays in 0..n-1: a hash of
    // 17 with 5 pool entries picks entry 2.
    return modern_castle_pool_troop(int(h % uint64_t(n)));
}

// The garrison stack with the largest count (the first on ties).
int largest_garrison_troop(const Game *game) {
    // An unknown castle gives null; the loop condition then stops at once and the result is -1,
    // meaning no troop.
    const Castle *c = GameFindCastleConst(game, modern_castle_id());
    int best = -1, best_count = 0;
    for (int i = 0; c && i < GAME_ARMY_SLOTS; ++i) {
        const GarrisonSlot &g = c->garrison[i];
        // The <= skips empty stacks and keeps the earlier one on a tie: counts 5, 8, 8 choose the
        // second slot.
        if (!g.troop_id[0] || g.count <= best_count) continue;
        const TroopDef *t = troop_by_id(g.troop_id);
        // A stack with an unknown troop id is passed over without raising best_count, so it cannot
        // hide a smaller stack that can be drawn.
        if (!t) continue;
        best = t->index;
        best_count = g.count;
    }
    return best;
}

// A player's castle shows its largest garrison stack. The king's castle tries the figure its
// definition names for the page, and when there is no definition or that texture is not loaded it
// shows the hashed pool troop. The audience page tries d.figure alone, while the others go through
// a list of ids.
Texture castle_figure(const CastleFrame &f, int page) {
    if (!modern_castle_is_home()) return overlay_troop_figure(f.bank, largest_garrison_troop(f.game));
    if (f.def) {
        const CastleDef &d = *f.def;
        const char *id = page == CASTLE_PAGE_MENU ? first_set({d.greeter_figure, d.barracks_figure, d.figure})
                         : page == CASTLE_PAGE_AUDIENCE ? d.figure
                                                        : first_set({d.barracks_figure, d.figure});
        const Texture t = overlay_portrait_by_id(f.bank, id, true, false);
        if (t.id) return t;
    }
    return overlay_troop_figure(f.bank, hashed_pool_troop(f.game));
}

// Empty for a player's castle or one without a definition; person_says then gives the text the
// whole width. The audience uses the main portrait, while the other pages prefer the barracks one
// and fall back to the main one.
Texture castle_portrait(const CastleFrame &f, int page) {
    if (!modern_castle_is_home() || !f.def) return Texture{};
    const CastleDef &d = *f.def;
    const char *id = page == CASTLE_PAGE_AUDIENCE || page == CASTLE_PAGE_RESULT
                         ? d.portrait
                         : first_set({d.barracks_portrait, d.portrait});
    return overlay_portrait_by_id(f.bank, id, false, false);
}

const char *page_label(const Resources *res, int page) {
    const BannerTable &b = res->banners;
    switch (page) {
        case CASTLE_PAGE_RECRUIT:
            return b.castle_menu_recruit;
        case CASTLE_PAGE_AUDIENCE:
            return b.castle_menu_audience;
        case CASTLE_PAGE_GARRISON:
            return b.castle_menu_garrison;
        case CASTLE_PAGE_WITHDRAW:
            return b.castle_menu_withdraw;
        // The menu and result pages end here, but they are drawn before a title is built, so the
        // empty label does not show.
        default:
            return "";
    }
}

void invitation(const CastleFrame &f, const char *templ, char *out, int size) {
    const TemplatePair pairs[] = {{"HERO", f.game->name}, {"CASTLE", f.name}};
    resources_format_template(out, size, templ, pairs, 2);
}

// Formats one number into a line of its own. No maximum is passed, so a MAX mark in the template
// becomes empty text.
void add_fmt(TextDoc *doc, const char *templ, int count, PackedRgba colour) {
    char line[CASTLE_FMT_SIZE];
    castle_fmt(line, templ, count, nullptr);
    uk_doc_add(doc, line, colour);
}

void add_audience(TextDoc *doc, const Game *game, int count, const char *templ) {
    char line[CASTLE_FMT_SIZE];
    audience_substitute(game, count, templ, line, sizeof line);
    uk_doc_add(doc, line, PAL[15]);
}

void outcome_with_text(const CastleFrame &f, const char *title, const char *text) {
    TextDoc doc{};
    uk_doc_add(&doc, text, PAL[15]);
    place_outcome(title, f.gold, &doc, f.res->banners.castle_continue, f.portrait);
}

void draw_menu(const CastleFrame &f) {
    const Resources *res = f.res;
    const BannerTable &b = res->banners;
    const bool home = modern_castle_is_home();
    // A waiting message takes over the whole page with a single continue row; the menu rows are
    // not drawn under it.
    if (const char *message = modern_castle_message()) {
        outcome_with_text(f, f.name, message);
        return;
    }
    const int cursor = modern_castle_menu_cursor();
    // The cursor numbers follow the row order built below: 0 recruit or garrison, 1 audience or
    // withdraw, 2 leave. Reordering the rows means changing this choice too.
    const char *templ = cursor == 2   ? b.gmd_leave
                        : cursor == 0 ? (home ? b.castle_invite_recruit : b.castle_invite_garrison)
                                      : (home ? b.castle_invite_audience : b.castle_invite_withdraw);
    char text[CASTLE_FMT_SIZE];
    invitation(f, templ, text, sizeof text);
    PageLayout l{};
    // page_place fills the layout that the figure, text and rows are then positioned from, so it
    // has to come first.
    page_place(&l, f.name, f.gold, 3, f.scene);
    uk_scene_figure(&l, g_layout.tile_w, f.figure);
    uk_flow(l.text.x, l.text.y, l.text.w, l.text.x, l.text.y, l.text.y + l.text.h, text, PAL[15]);
    char rows[2][CASTLE_FMT_SIZE + 4];
    std::snprintf(rows[0], sizeof rows[0], "%s >", home ? b.castle_menu_recruit : b.castle_menu_garrison);
    std::snprintf(rows[1], sizeof rows[1], "%s >", home ? b.castle_menu_audience : b.castle_menu_withdraw);
    // The labels hold pointers into rows, which must therefore stay alive until the list has been
    // drawn.
    RowLabels labels{{rows[0], rows[1], b.location_leave}, {true, true, true}, 3};
    ml_rows_draw(l.rows.x, l.rows.y, l.rows.w, l.rows.h, 3, 1, cursor, uk_rows_fn, &labels, CASTLE_ROWS_LIST);
}

// The gains of a promotion from the rank before to the new one.
void add_promotion_gains(TextDoc *doc, const CastleFrame &f, int rank) {
    const ClassDef *cls = class_by_id(f.game->class_id);
    // Rank 0 has no rank before it to compare with, so it adds nothing, nor does an unknown class.
    if (rank <= 0 || !cls) return;
    int lead0 = 0, spells0 = 0, power0 = 0, comm0 = 0, lead1 = 0, spells1 = 0, power1 = 0, comm1 = 0;
    class_stats_at_rank(cls, rank - 1, &lead0, &spells0, &power0, &comm0);
    class_stats_at_rank(cls, rank, &lead1, &spells1, &power1, &comm1);
    const BannerTable &b = f.res->banners;
    uk_doc_gap(doc);
    // Leadership and commission lines are added even for a gain of 0, but the spells line needs a
    // real increase. A rank that raises leadership from 100 to 250 shows 150. Spell power is
    // fetched because the call returns all four stats, and it is not shown here.
    add_fmt(doc, b.castle_gain_leadership, lead1 - lead0, PAL[14]);
    add_fmt(doc, b.castle_gain_commission, comm1 - comm0, PAL[14]);
    if (spells1 > spells0) add_fmt(doc, b.castle_gain_spells, spells1 - spells0, PAL[14]);
}

void draw_promotion(const CastleFrame &f) {
    int value = 0, rank = 0;
    modern_castle_audience(&value, &rank);
    TextDoc doc{};
    if (f.def) add_audience(&doc, f.game, value, f.def->audience.rank_up);
    add_promotion_gains(&doc, f, rank);
    // The range test guards the index into the promotion pictures, ranks 0 to 3. Another rank, or
    // no definition, shows the text without a picture. f.portrait is no substitute, since it is
    // left empty on this page.
    const Texture picture = f.def && rank >= 0 && rank < 4
                                ? overlay_portrait_by_id(f.bank, f.def->promotion[rank], false, true)
                                : Texture{};
    place_outcome(f.res->banners.castle_action_promotion, f.gold, &doc, f.res->banners.castle_continue,
                  picture);
}

// The answer of the blessing or tribute row, or the audience result; false
// when there is none to show.
bool audience_document(const CastleFrame &f, TextDoc *doc) {
    int result = 0, detail = 0, gains[3] = {0, 0, 0};
    const int kind = modern_castle_audience_result(&result, &detail, gains);
    const CastleAudienceTexts *a = f.def ? &f.def->audience : nullptr;
    // The answer of a blessing or tribute row comes before the audience result. Once there is such
    // an answer this branch returns, even with an empty document, and the audience code below is
    // not consulted.
    if (kind != CASTLE_ANSWER_NONE && result != 0) {
        // For a blessing, result 1 is granted, 2 is needed and anything else is already given;
        // detail is the number put into the text.
        if (a && kind == CASTLE_ANSWER_BLESSING)
            add_audience(doc, f.game, detail,
                         result == 1   ? a->blessing_granted
                         : result == 2 ? a->blessing_needed
                                       : a->blessing_already);
        if (a && kind == CASTLE_ANSWER_TRIBUTE)
            add_audience(doc, f.game, detail, result == 1 ? a->tribute_paid : a->tribute_needed);
        // The gap is added only when at least one gain follows, so an answer without gains has no
        // blank space at its end.
        if (gains[0] > 0 || gains[1] > 0 || gains[2] > 0) {
            const BannerTable &b = f.res->banners;
            uk_doc_gap(doc);
            // The templates are matched to gains by index: leadership, spell power, spells. Both
            // orders must change together.
            const char *templ[3] = {b.castle_gain_leadership, b.castle_gain_spell_power,
                                    b.castle_gain_spells};
            for (int i = 0; i < 3; ++i)
                if (gains[i] > 0) add_fmt(doc, templ[i], gains[i], PAL[14]);
        }
        // Without a definition there are no texts, so the document can still be empty. False then
        // sends draw_audience on to its normal rows instead of a blank outcome page.
        return doc->line_count > 0;
    }
    int value = 0;
    // Code 0 means no audience was held. Otherwise 2 is a new rank, 1 means more is needed, and
    // the rest is the final rank.
    const int code = modern_castle_audience(&value, nullptr);
    if (code == 0) return false;
    if (a)
        add_audience(doc, f.game, value, code == 2 ? a->rank_up : code == 1 ? a->more_needed : a->final_rank);
    return doc->line_count > 0;
}

// What the audience page says about the row under the cursor.
void audience_info(const CastleFrame &f, int cursor, char *out, int size) {
    const Game *game = f.game;
    const Resources *res = f.res;
    const BannerTable &b = res->banners;
    char line[CASTLE_FMT_SIZE];
    // Rows 1 and 2 have texts of their own only in the king's castle and when the resources enable
    // audiences. Every other case falls through to the rank text.
    if (res->audiences && modern_castle_is_home() && cursor == 1) {
        char max[16];
        std::snprintf(max, sizeof max, "%d", game->artifact_count);
        castle_fmt(line, b.castle_artifacts, GameArtifactsFound(game), max);
        std::snprintf(out, size_t(size), "%s", line);
        return;
    }
    if (res->audiences && modern_castle_is_home() && cursor == 2) {
        castle_fmt(line, b.castle_cost, res->tribute_cost, nullptr);
        std::snprintf(out, size_t(size), "%s", line);
        return;
    }
    const TemplatePair rank = {"RANK", game->rank_title};
    resources_format_template(out, size, b.castle_rank, &rank, 1);
    const ClassDef *cls = class_by_id(game->class_id);
    const int next = game->rank_index + 1;
    // At the top rank the text ends after the current rank. The test also keeps next inside the
    // class's rank table for the reads below.
    if (!cls || next >= cls->rank_count) return;
    const TemplatePair next_rank = {"RANK", cls->ranks[next].name};
    resources_format_template(line, sizeof line, b.castle_next_rank, &next_rank, 1);
    size_t used = std::strlen(out);
    std::snprintf(out + used, size_t(size) - used, "\n%s", line);
    // Clamped at 0 so that a hero ahead of the requirement sees no negative number: 6 needed with
    // 4 caught shows 2, with 8 caught shows 0.
    castle_fmt(line, b.castle_needed,
               std::max(0, cls->ranks[next].villains_needed - GameVillainsCaught(game)), nullptr);
    // The end is measured again because the append above moved it; reusing the old offset would
    // overwrite the next rank line.
    used = std::strlen(out);
    std::snprintf(out + used, size_t(size) - used, "\n%s", line);
}

void draw_audience(const CastleFrame &f, const char *title) {
    const Resources *res = f.res;
    // Three states share this page, tested in order: an open yes/no prompt, then an answer to
    // read, then the rows. The prompt comes first so that its question is not covered by an
    // earlier answer.
    if (prompt_is_active() && prompt_kind() == PROMPT_YES_NO) {
        const PromptView view = prompt_view();
        TextDoc doc{};
        uk_doc_add(&doc, view.body, PAL[15]);
        PageLayout l{};
        page_person_row(&l, title, f.gold, 2);
        // The list takes a non-const user pointer, hence the cast on the resources.
        ml_hrow_draw(l.rows.x, l.rows.y, l.rows.w, l.rows.h, 2, view.yn_cursor, yes_no_rows,
                     const_cast<Resources *>(res), CASTLE_OUTCOME_LIST);
        person_says(&l, &doc, f.portrait);
        return;
    }
    TextDoc doc{};
    if (audience_document(f, &doc)) {
        place_outcome(title, f.gold, &doc, res->banners.castle_continue, f.portrait);
        return;
    }
    const int rows = modern_castle_rows(f.game);
    char text[2 * CASTLE_FMT_SIZE];
    audience_info(f, modern_castle_cursor(), text, sizeof text);
    PageLayout l{};
    page_place(&l, title, f.gold, rows, f.scene);
    // Centres a span of two tiles in the band: a band of 480 with tiles of 48 starts at 192. The
    // other pages put the figure one tile in from the left.
    uk_scene_figure(&l, (l.band_w - 2 * int(g_layout.tile_w)) / 2, f.figure);
    ml_rows_draw(l.rows.x, l.rows.y, l.rows.w, l.rows.h, rows, 1, modern_castle_cursor(), castle_row_fn,
                 f.game, CASTLE_ROWS_LIST);
    uk_flow(l.text.x, l.text.y, l.text.w, l.text.x, l.text.y, l.text.y + l.text.h, text, PAL[15]);
}

// The page for choosing an amount, drawn by draw_troop_page in place of the troop list while the
// stepper runs. The troop must not be null, which that caller checks.
void draw_count_page(const CastleFrame &f, const char *title, int page, const TroopDef *t) {
    const BannerTable &b = f.res->banners;
    int value = 0, max = 0;
    modern_castle_stepper(&value, &max);
    PageLayout l{};
    page_place(&l, title, f.gold, 2, f.scene);
    uk_scene_figure(&l, g_layout.tile_w, f.figure);
    const TemplatePair troop = {"TROOP", label_of(t)};
    char heading[CASTLE_FMT_SIZE], limit[CASTLE_FMT_SIZE], cost[CASTLE_FMT_SIZE], action[CASTLE_FMT_SIZE];
    resources_format_template(heading, sizeof heading, b.count_heading, &troop, 1);
    char max_text[16];
    std::snprintf(max_text, sizeof max_text, "%d", max);
    const char *limit_templ = page == CASTLE_PAGE_RECRUIT    ? b.count_of_lead
                              : page == CASTLE_PAGE_GARRISON ? b.count_of_army
                                                             : b.count_of_garrison;
    // The maximum is passed both as the number and as the MAX text, so the template may use either
    // mark.
    castle_fmt(limit, limit_templ, max, max_text);
    const bool recruit = page == CASTLE_PAGE_RECRUIT;
    // Only recruiting costs gold. On the other pages the cost buffer stays unfilled, and uk_count
    // gets null instead of it.
    if (recruit) castle_fmt(cost, b.count_cost, value * t->recruit_cost, nullptr);
    const char *action_templ = recruit                        ? b.count_recruit
                               : page == CASTLE_PAGE_GARRISON ? b.count_garrison
                                                              : b.count_withdraw;
    castle_fmt(action, action_templ, value, nullptr);
    const char *labels[2] = {action, b.count_cancel};
    ml_rows_draw(l.rows.x, l.rows.y, l.rows.w, l.rows.h, 2, 2, 0, count_rows, labels, CASTLE_ROWS_LIST);
    uk_count(l.text.x, l.text.y, l.text.w, heading, limit, recruit ? cost : nullptr, value, max);
}

void draw_troop_page(const CastleFrame &f, const char *title, int page) {
    const BannerTable &b = f.res->banners;
    char text[ML_LABEL_SIZE], id[CASTLE_TROOP_ID_SIZE];
    modern_castle_row(f.game, modern_castle_cursor(), text, sizeof text, id);
    // A row without a troop id leaves t null. That rules out the count page and makes the text
    // area show an invitation instead of troop details.
    const TroopDef *t = id[0] ? troop_by_id(id) : nullptr;
    // Only the yes or no is needed here; draw_count_page asks the stepper again for the value and
    // the maximum.
    if (t && modern_castle_stepper(nullptr, nullptr)) {
        draw_count_page(f, title, page, t);
        return;
    }
    const int rows = modern_castle_rows(f.game);
    PageLayout l{};
    page_place(&l, title, f.gold, rows, f.scene);
    uk_scene_figure(&l, g_layout.tile_w, f.figure);
    ml_rows_draw(l.rows.x, l.rows.y, l.rows.w, l.rows.h, rows, 1, modern_castle_cursor(), castle_row_fn,
                 f.game, CASTLE_ROWS_LIST);
    if (t) {
        castle_troop_detail(f.game, f.bank, t->index, page, GameFindCastleConst(f.game, modern_castle_id()),
                            l.text);
        return;
    }
    char invite[CASTLE_FMT_SIZE];
    // The last row is the exit, so one row or fewer means there are no troops to move. The recruit
    // page keeps its invitation even then.
    if (page != CASTLE_PAGE_RECRUIT && rows <= 1)
        std::snprintf(invite, sizeof invite, "%s", b.castle_no_troops);
    else
        invitation(f,
                   page == CASTLE_PAGE_RECRUIT    ? b.castle_invite_recruit
                   : page == CASTLE_PAGE_GARRISON ? b.castle_invite_garrison
                                                  : b.castle_invite_withdraw,
                   invite, sizeof invite);
    uk_flow(l.text.x, l.text.y, l.text.w, l.text.x, l.text.y, l.text.y + l.text.h, invite, PAL[15]);
}

// Adds up all slots, because the same troop may stand in more than one: stacks of 10 and 5 give
// 15.
int army_count_of(const Game *game, const char *troop_id) {
    int n = 0;
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i)
        if (std::strcmp(game->army[i].troop_id, troop_id) == 0 && game->army[i].count > 0)
            n += game->army[i].count;
    return n;
}

// The same sum for a garrison; a null castle counts as 0.
int garrison_count_of(const Castle *castle, const char *troop_id) {
    int n = 0;
    for (int i = 0; castle && i < GAME_ARMY_SLOTS; ++i)
        if (std::strcmp(castle->garrison[i].troop_id, troop_id) == 0 && castle->garrison[i].count > 0)
            n += castle->garrison[i].count;
    return n;
}

}  // namespace

// COUNT, RANK and GOLD all receive the same number, so a template can use whichever mark suits its
// wording. A null template or maximum becomes empty text. The buffer must hold CASTLE_FMT_SIZE
// characters, since an array parameter is only a pointer and its size is not checked.
void castle_fmt(char out[CASTLE_FMT_SIZE], const char *templ, int count, const char *max) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", count);
    const TemplatePair pairs[] = {
        {"COUNT", number}, {"MAX", max ? max : ""}, {"RANK", number}, {"GOLD", number}};
    resources_format_template(out, CASTLE_FMT_SIZE, templ ? templ : "", pairs, 4);
}

// Draws the picture as a square of two tiles in the text area's corner and passes that side on to
// the document drawing; without a picture both sizes are 0. Returns what uk_doc_draw returns.
int person_says(const PageLayout *layout, const TextDoc *doc, Texture picture) {
    const UiRect &t = layout->text;
    const int side = 2 * g_layout.tile_w;
    const bool shown = picture.id != 0;
    if (shown) uk_picture(t.x, t.y, side, side, picture);
    return uk_doc_draw(doc, t, shown ? side : 0, shown ? side : 0, -1, true);
}

// The shared page for messages, audience answers and promotions: one row to go on and the document
// beside an optional picture. page_person_row must run first, as both the row and the text read
// the layout it fills.
void place_outcome(const char *title, const char *right_text, const TextDoc *doc, const char *row_label,
                   Texture picture) {
    PageLayout l{};
    page_person_row(&l, title, right_text, 1);
    RowLabels labels{{row_label}, {true}, 1};
    ml_hrow_draw(l.rows.x, l.rows.y, l.rows.w, l.rows.h, 1, 0, uk_rows_fn, &labels, CASTLE_OUTCOME_LIST);
    person_says(&l, doc, picture);
}

// The user pointer must be the Game, as the audience and troop pages pass it. The label comes from
// modern_castle_row, and the troop id it also returns decides the result on the recruit page.
bool castle_row_fn(void *user, int row, char *label, char *hint, int size) {
    const Game *game = static_cast<const Game *>(user);
    char id[CASTLE_TROOP_ID_SIZE];
    modern_castle_row(game, row, label, size, id);
    const int rows = modern_castle_rows(game);
    // The exit row is tested before the recruit rule, so it returns true whatever the troops on
    // offer are.
    if (row == rows - 1) {
        ml_exit_hint(hint);
        return true;
    }
    if (modern_castle_page() == CASTLE_PAGE_RECRUIT && id[0]) {
        const TroopDef *t = troop_by_id(id);
        return t && modern_castle_troop_offered(game, t->index);
    }
    return true;
}

// The user pointer is an array of exactly two labels, the action and the cancel row. The range
// test keeps other rows from reading past it, and a null label is written as empty text.
bool count_rows(void *user, int row, char *label, char *hint, int size) {
    const char *const *labels = static_cast<const char *const *>(user);
    if (!labels || row < 0 || row > 1) return false;
    std::snprintf(label, size_t(size), "%s", labels[row] ? labels[row] : "");
    if (row == 1) ml_exit_hint(hint);
    return true;
}

void castle_troop_detail(const Game *game, const SpriteBank *bank, int troop, int page, const Castle *castle,
                         UiRect rect) {
    const TroopDef *t = troop_by_index(troop);
    const Resources *res = game ? game->resources : nullptr;
    if (!t || !res) return;
    const BannerTable &b = res->banners;
    const int lp = uk_line_h();
    const int side = 2 * g_layout.tile_w;
    // Text starts 12 pixels right of the portrait: with rect.x 10 and tiles of 48 the side is 96
    // and the column begins at 118.
    const int tx = rect.x + side + 12;
    const int right = rect.x + rect.w;
    const int bottom = rect.y + rect.h;
    uk_picture(rect.x, rect.y, side, side, overlay_troop_portrait(bank, troop));
    uk_line(label_of(t), tx, rect.y, right - tx, PAL[14]);

    const int army = army_count_of(game, t->id);
    const int garrison = garrison_count_of(castle, t->id);
    // The figures describe the whole stack that could be moved: all in the garrison when
    // withdrawing, all in the army when garrisoning, and a single troop when recruiting. Skill and
    // move are not multiplied.
    const int m = page == CASTLE_PAGE_WITHDRAW ? garrison : page == CASTLE_PAGE_GARRISON ? army : 1;
    char values[5][48];
    std::snprintf(values[0], sizeof values[0], "%d", t->skill_level);
    std::snprintf(values[1], sizeof values[1], "%d", t->move_rate);
    // The cast widens before the multiplication, so a large stack does not overflow an int. A
    // stack of 40 with melee 2 to 5 shows 80-200.
    std::snprintf(values[2], sizeof values[2], "%lld", (long long)m * t->hit_points);
    std::snprintf(values[3], sizeof values[3], "%lld-%lld", (long long)m * t->melee[0],
                  (long long)m * t->melee[1]);
    std::snprintf(values[4], sizeof values[4], "%lld", (long long)m * t->recruit_cost);
    const ArmyViewTexts &a = res->ui.army_view;
    const char *labels[5] = {a.skill, a.move, a.hit_points, a.damage, a.g_cost};
    for (int i = 0; i < 5; ++i) {
        // The name takes the first line, so the five values start one line down. Each value is
        // aligned to the right edge by its own width.
        const int y = rect.y + (i + 1) * lp;
        bfont_draw(labels[i], tx, y, PAL[14]);
        bfont_draw(values[i], right - bfont_text_width(values[i]), y, PAL[15]);
    }

    TextDoc doc{};
    char line[CASTLE_FMT_SIZE];
    char note[CASTLE_FMT_SIZE] = "";
    castle_fmt(line, b.castle_have, army, nullptr);
    uk_doc_add(&doc, line, PAL[15]);
    if (page == CASTLE_PAGE_RECRUIT) {
        if (GameCastleOffersTroop(game, t)) {
            // The smaller of the rules' limit and what the gold can pay: a limit of 12 with 500
            // gold at 60 each gives 8. A negative limit counts as 0, and a free troop skips the
            // division by its cost.
            int cap = std::max(GameMaxRecruitable(game, t->id), 0);
            if (t->recruit_cost > 0) cap = std::min(cap, game->gold / t->recruit_cost);
            castle_fmt(line, b.castle_can_recruit, cap, nullptr);
            uk_doc_add(&doc, line, PAL[15]);
        } else {
            castle_fmt(note, b.castle_needs_leadership, 6 * t->hit_points, nullptr);
        }
    } else {
        castle_fmt(line, b.castle_in_garrison, garrison, nullptr);
        uk_doc_add(&doc, line, PAL[15]);
        // Compares against taking the whole garrison stack at once: 20 troops of 5 hit points on
        // top of an army total of 150 need 250, so a leadership of 200 brings the note and exactly
        // 250 does not.
        if (page == CASTLE_PAGE_WITHDRAW &&
            game->leadership_current < (long long)garrison * t->hit_points + GameArmyTotalLeadership(game))
            std::snprintf(note, sizeof note, "%s", b.castle_over_leadership);
    }

    int doc_bottom = bottom;
    if (note[0]) {
        // The note is set at the bottom over the full width and so must start below the portrait.
        // With lines of 10 and a bottom of 300, two lines start at 280 and the document ends at
        // 268. When it would run into the portrait it joins the document instead.
        const int note_y = bottom - uk_lines(note, rect.w) * lp;
        if (note_y >= rect.y + side) {
            uk_flow(rect.x, note_y, rect.w, rect.x, note_y, bottom, note, PAL[14]);
            doc_bottom = note_y - 12;
        } else {
            uk_doc_gap(&doc);
            uk_doc_add(&doc, note, PAL[14]);
        }
    }
    // Starts below the name and the five value lines, six in all, with 12 pixels between.
    const int doc_y = rect.y + 6 * lp + 12;
    uk_doc_draw(&doc, UiRect{tx, doc_y, right - tx, doc_bottom - doc_y}, 0, 0, -1, true);
}

// Draws one frame: it collects the shared texts and pictures in a CastleFrame, then hands that to
// one page function. The state comes from the modern_castle calls, and what is drawn depends on it
// in a fixed order: menu, promotion result, waiting message, then the audience or a troop page.
// Nothing is drawn without a game and its resources.
void modern_overlay_draw_castle(Game *game, SpriteBank *bank) {
    if (!game || !game->resources) return;
    CastleFrame f{};
    f.game = game;
    f.bank = bank;
    f.res = game->resources;
    f.def = resources_castle_by_id(f.res, modern_castle_id());
    f.name = f.def && f.def->name[0] ? f.def->name : modern_castle_id();
    uk_gold_text(game, f.gold, sizeof f.gold);
    const int page = modern_castle_page();
    f.scene = scene_picture(f, page);
    // The result page chooses its picture by rank in draw_promotion, so the figure and portrait
    // are not looked up for it.
    if (page != CASTLE_PAGE_RESULT) {
        f.figure = castle_figure(f, page);
        f.portrait = castle_portrait(f, page);
    }
    // The menu is handled before the message test below because draw_menu makes that test itself,
    // with the plain castle name as its title. The result page returns without looking at the
    // message.
    if (page == CASTLE_PAGE_MENU) {
        draw_menu(f);
        return;
    }
    if (page == CASTLE_PAGE_RESULT) {
        draw_promotion(f);
        return;
    }
    char title[kTitleSize];
    std::snprintf(title, sizeof title, "%s > %s", f.name, page_label(f.res, page));
    if (const char *message = modern_castle_message()) {
        outcome_with_text(f, title, message);
        return;
    }
    if (page == CASTLE_PAGE_AUDIENCE)
        draw_audience(f, title);
    else
        draw_troop_page(f, title, page);
}
