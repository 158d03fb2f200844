// The modern town screen: the arrival scene, the row menu and the row pages
// with their portraits, documents and rows.
#include "screens/modern_town_overlay.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "resources/resources.h"
#include "screens/legacy_view_renderer.h"
#include "screens/modern_overlay.h"
#include "screens/town_view.h"
#include "uikit/modern_list.h"
#include "uikit/page_layouts.h"
#include "uikit/prompt.h"
#include "uikit/text_doc.h"
#include "uikit/ui_kit.h"
#include "world/game.h"
#include "world/towns.h"

namespace {

// Draws the town screen anew from the views_town state and the resource tables.
// modern_overlay_draw_town gathers the frame's lookups into a TownFrame, then hands it to
// draw_arrival, or to draw_visit once the hero is inside. draw_visit settles the page, its picture
// and its text document, places the rows, and draws picture and text last. The row callbacks at
// the end supply labels while the list helpers draw. The one thing passed back to the view state
// is the number of detail pages.
constexpr uint64_t kTownHashSalt = 0xa1b2c3ull;
constexpr int kTitleSize = 128;
constexpr int kTextSize = 320;
constexpr int kLabelSize = 64;
constexpr int kIntelSize = 512;

// What the faces of one frame share.
struct TownFrame {
    Game *game;
    const SpriteBank *bank;
    const Resources *res;
    // Null when the record key matches no town; zone is then null too, so the functions below test
    // both before use. The res pointer is non-null by the time a TownFrame is filled.
    const TownDef *town;
    const ZoneDef *zone;
    const char *name;
    char gold[64];
};

// The page a row of the menu opens.
int page_of_row(int row) {
    // Rows that open no page, such as the exit row, map to TOWN_PAGE_MENU, which menu_text and
    // page_picture treat as their default case.
    switch (row) {
        case TOWN_ROW_CONTRACT:
            return TOWN_PAGE_CONTRACTS;
        case TOWN_ROW_BOAT:
            return TOWN_PAGE_BOAT;
        case TOWN_ROW_INFO:
            return TOWN_PAGE_INFO;
        case TOWN_ROW_SPELL:
            return TOWN_PAGE_TEMPLE;
        case TOWN_ROW_SIEGE:
            return TOWN_PAGE_SIEGE;
        default:
            return TOWN_PAGE_MENU;
    }
}

// A null template is formatted as an empty string, so callers may pass a text that was not found.
void fill(char *out, int size, const char *templ, const TemplatePair *pairs, int count) {
    resources_format_template(out, size_t(size), templ ? templ : "", pairs, count);
}

// Tries the town's own backdrop, then that of its zone, then the common one, and takes the first
// that has a texture.
Texture town_scene(const TownFrame &f) {
    const SpriteBank *bank = f.bank;
    if (!bank) return Texture{};
    if (f.town) {
        // The town record points into the resource array, so the pointer difference is its index
        // there; the bank's backdrops are stored in the same order.
        const int i = int(f.town - f.res->towns);
        if (bank->town_backdrops && i >= 0 && i < bank->town_count && bank->town_backdrops[i].id)
            return bank->town_backdrops[i];
        // The bank and the resources may hold different numbers of zones, so the walk stops at the
        // shorter one.
        const int zones = std::min(bank->zone_count, f.res->zone_count);
        for (int z = 0; bank->zone_town_backdrop && z < zones; ++z) {
            if (std::strcmp(f.res->zones[z].id, f.town->zone) != 0) continue;
            if (bank->zone_town_backdrop[z].id) return bank->zone_town_backdrop[z];
            // The zone was found but has no picture, so the search ends and the common backdrop
            // below is used.
            break;
        }
    }
    return bank->town_backdrop;
}

// A castle troop chosen by the world and the town's name, the same one for
// the same world every time.
int hashed_troop(const TownFrame &f) {
    // Seed and name are the only inputs, so the figure stays the same between frames and visits.
    // The name must be non-null, since the loop reads it up to its terminator.
    uint64_t h = f.game->seed ^ kTownHashSalt;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(f.name); *c; ++c)
        h = h * 131u + *c;
    const int troops = f.res->troop_count;
    int n = 0;
    for (int i = 0; i < troops; ++i)
        if (std::strcmp(f.res->troops[i].dwelling, "castle") == 0) ++n;
    // With no castle troop the choice is made among all troops. The floor of 1 avoids a division
    // by zero when there are none, and gives index 0.
    if (n == 0) return int(h % uint64_t(std::max(troops, 1)));
    // k is the place among castle troops, not an index into the table. With three castle troops
    // and k = 1, the loop below passes the first, counts k down to 0 and returns the table index
    // of the second. Other troops leave k alone because the comparison fails before the decrement.
    int k = int(h % uint64_t(n));
    for (int i = 0; i < troops; ++i)
        if (std::strcmp(f.res->troops[i].dwelling, "castle") == 0 && k-- == 0) return i;
    return -1;
}

// The town's headman is preferred; the hashed troop stands in when there is no town record or his
// portrait is missing.
Texture town_figure(const TownFrame &f) {
    if (f.town) {
        const Texture t = overlay_portrait_by_id(f.bank, f.town->headman, true, false);
        if (t.id) return t;
    }
    return overlay_troop_figure(f.bank, hashed_troop(f));
}

// The villain of the contract under the list cursor, else the one held.
const VillainDef *contract_villain(const Game *game) {
    // A negative slot means the cursor is not on a contract, and the active contract is used
    // instead. The result is null when there is none, or when the id names no villain.
    const int slot = views_town_contract_slot(game, views_town_list_cursor());
    if (slot >= 0) return villain_by_id(game->contract_cycle[slot]);
    return game->active_contract[0] ? villain_by_id(game->active_contract) : nullptr;
}

// Two page values are needed: list is the page really open, while type is also the page the menu
// cursor points at. The boat, temple, siege and information rows thus preview their person in the
// menu, but the contract row shows the townhead until its page is opened.
Texture page_picture(const TownFrame &f, int list, int type) {
    if (!f.bank) return Texture{};
    if (list == TOWN_PAGE_CONTRACTS) {
        const VillainDef *v = contract_villain(f.game);
        return v ? views_villain_face(f.bank, v->index) : f.bank->contract_silhouette;
    }
    // This test comes before the town check, so the silhouette appears even without a town record.
    if (type == TOWN_PAGE_BOAT && !views_town_boat_available(f.game)) return f.bank->boat_silhouette;
    if (!f.town) return Texture{};
    const char *id = nullptr;
    switch (type) {
        case TOWN_PAGE_BOAT:
            id = f.zone ? f.zone->boatmaster : nullptr;
            break;
        case TOWN_PAGE_TEMPLE:
            id = f.zone ? f.zone->pontifex : nullptr;
            break;
        case TOWN_PAGE_SIEGE:
            id = f.zone ? f.zone->siegemaster : nullptr;
            break;
        case TOWN_PAGE_INFO:
            id = f.town->informant;
            break;
        default:
            id = f.town->townhead;
            break;
    }
    return id ? overlay_portrait_by_id(f.bank, id, false, false) : Texture{};
}

// A row text without its legacy "A) " lead.
const char *without_letter(const char *text) {
    // The && tests run left to right, so a text shorter than three characters stops at its
    // terminator and is not read past its end.
    if (text[0] >= 'A' && text[0] <= 'Z' && text[1] == ')' && text[2] == ' ') return text + 3;
    return text;
}

void add_row_text(TextDoc *doc, const Game *game, int row) {
    char text[kTextSize];
    // When the row has no text the buffer is emptied, so uninitialised characters are not read.
    if (!views_town_row_text(game, row, text, sizeof text)) text[0] = '\0';
    uk_doc_add(doc, without_letter(text), PAL[14]);
}

void contract_dossier(TextDoc *doc, const TownFrame &f) {
    const ContractViewTexts &cv = f.res->ui.contract_view;
    const VillainDef *v = contract_villain(f.game);
    // Without a villain the document is just the title line, and the lookups below can rely on v.
    if (!v) {
        uk_doc_add(doc, cv.title_no_contract, PAL[15]);
        return;
    }
    const VillainDesc *desc = resources_villain_desc(f.res, v->id);
    const ZoneDef *zone = resources_zone_by_id(f.res, v->zone);
    const char *castle_id = views_villain_castle(f.game, v->id);
    // A castle id may have no castle record. The label then falls back step by step: castle name,
    // castle id from the record, the raw id, and the unknown text when there was no id at all.
    const CastleDef *castle = castle_id ? resources_castle_by_id(f.res, castle_id) : nullptr;
    char reward[16];
    std::snprintf(reward, sizeof reward, "%d", v->reward);
    uk_doc_labeled(doc, cv.label_name, v->name);
    // The alias line is left out when there is no alias, and the features and crimes sections
    // below likewise drop their header along with the text.
    if (desc && desc->alias[0]) uk_doc_labeled(doc, cv.label_alias, desc->alias);
    uk_doc_labeled(doc, cv.label_reward, reward);
    uk_doc_labeled(doc, cv.label_last_seen, zone && zone->name[0] ? zone->name : v->zone);
    uk_doc_labeled(doc, cv.label_castle,
                   castle      ? (castle->name[0] ? castle->name : castle->id)
                   : castle_id ? castle_id
                               : cv.castle_unknown);
    if (desc && desc->features[0]) {
        uk_doc_gap(doc);
        uk_doc_add(doc, cv.features_header, PAL[14]);
        uk_doc_add(doc, desc->features, PAL[15]);
    }
    if (desc && desc->crimes[0]) {
        uk_doc_gap(doc);
        uk_doc_add(doc, cv.crimes_header, PAL[14]);
        uk_doc_add(doc, desc->crimes, PAL[15]);
    }
}

void temple_text(TextDoc *doc, const TownFrame &f) {
    const BannerTable &b = f.res->banners;
    add_row_text(doc, f.game, TOWN_ROW_SPELL);
    const SpellDef *spell = views_town_spell(f.game);
    // With no spell here the row text stands alone; the lines below need the spell's id and index.
    if (!spell) return;
    const char *lore = resources_spell_lore(f.res, spell->id);
    uk_doc_gap(doc);
    uk_doc_add(doc, lore && lore[0] ? lore : spell->description, PAL[15]);
    const int room = GameSpellRoom(f.game, spell->index);
    char line[kTextSize];
    // No room left selects the text for a full spell book. Otherwise room 1 gives LEFT "1" and an
    // empty S, and room 3 gives "3" and "s", so the template can form the plural.
    if (room < 1) {
        const TemplatePair pair{"SPELL", spell->name};
        fill(line, sizeof line, b.town_spell_at_cap, &pair, 1);
    } else {
        char left[16];
        std::snprintf(left, sizeof left, "%d", room);
        const TemplatePair pairs[] = {{"LEFT", left}, {"S", room == 1 ? "" : "s"}, {"SPELL", spell->name}};
        fill(line, sizeof line, b.town_spell_can_learn, pairs, 3);
    }
    uk_doc_gap(doc);
    uk_doc_add(doc, line, PAL[15]);
}

void page_text(TextDoc *doc, const TownFrame &f, int list) {
    const BannerTable &b = f.res->banners;
    switch (list) {
        case TOWN_PAGE_CONTRACTS:
            contract_dossier(doc, f);
            break;
        case TOWN_PAGE_INFO: {
            char intel[kIntelSize];
            views_town_intel_text(f.game, intel, sizeof intel);
            uk_doc_add(doc, intel, PAL[15]);
            break;
        }
        case TOWN_PAGE_BOAT:
            // With no boat to be had, this one line replaces both the row text and the dock
            // description.
            if (!views_town_boat_available(f.game)) {
                uk_doc_add(doc, b.town_boat_no_master, PAL[15]);
                break;
            }
            add_row_text(doc, f.game, TOWN_ROW_BOAT);
            if (const char *dock = f.town ? resources_town_dock(f.res, f.town->id) : nullptr;
                dock && dock[0]) {
                uk_doc_gap(doc);
                uk_doc_add(doc, dock, PAL[15]);
            }
            break;
        case TOWN_PAGE_TEMPLE:
            temple_text(doc, f);
            break;
        case TOWN_PAGE_SIEGE:
            add_row_text(doc, f.game, TOWN_ROW_SIEGE);
            uk_doc_gap(doc);
            uk_doc_add(doc, b.town_siege_lore, PAL[15]);
            break;
        default:
            break;
    }
}

// The invitation of the service under the menu cursor.
void menu_text(TextDoc *doc, const TownFrame &f) {
    const TownInvite *invite = f.town ? resources_town_invite(f.res, f.town->id) : nullptr;
    // The wording belongs to the town, so a town without an invitation leaves the text area empty.
    if (!invite) return;
    const BannerTable &b = f.res->banners;
    // Declared outside the switch because templ may point into it until the template is filled in
    // below.
    char rites[kTextSize];
    // This text stands for rows that open no page.
    const char *templ = b.gmd_back;
    switch (page_of_row(views_town_cursor())) {
        case TOWN_PAGE_CONTRACTS:
            templ = invite->contracts;
            break;
        case TOWN_PAGE_INFO:
            templ = invite->information;
            break;
        case TOWN_PAGE_BOAT:
            templ = views_town_boat_available(f.game) ? invite->boat : b.town_boat_no_master;
            break;
        case TOWN_PAGE_TEMPLE:
            // While the spell row is disabled, the rites text takes the place of the invitation.
            if (views_town_row_enabled(f.game, TOWN_ROW_SPELL)) {
                templ = invite->temple;
            } else {
                views_town_rites_text(f.game, rites, sizeof rites);
                templ = rites;
            }
            break;
        case TOWN_PAGE_SIEGE:
            templ = invite->siege;
            break;
        default:
            break;
    }
    char text[kTextSize];
    const TemplatePair pairs[] = {{"HERO", f.game->name}, {"TOWN", f.name}};
    fill(text, sizeof text, templ, pairs, 2);
    if (text[0]) uk_doc_add(doc, text, PAL[15]);
}

void draw_arrival(const TownFrame &f, const char *title) {
    const BannerTable &b = f.res->banners;
    // A negative boat_x marks a town without a boat place. The inland text is chosen only if it is
    // not empty, so older wording remains as the fallback.
    const bool inland = f.town && f.town->boat_x < 0 && b.town_intro_inland[0];
    const TemplatePair pairs[] = {
        {"HERO", f.game->name}, {"TOWN", f.name}, {"ZONE", f.zone ? f.zone->name : ""}};
    char body[kTextSize];
    fill(body, sizeof body, inland ? b.town_intro_inland : b.town_intro, pairs, 3);
    PageLayout l{};
    // The page is placed first because it fills in the text and row areas that the figure, the
    // body and the rows below are drawn into.
    page_place(&l, title, f.gold, 2, town_scene(f));
    uk_scene_figure(&l, g_layout.tile_w, town_figure(f));
    uk_flow(l.text.x, l.text.y, l.text.w, l.text.x, l.text.y, l.text.y + l.text.h, body, PAL[15]);
    // The four extra bytes leave room for the " >" put after the text.
    char visit[kTextSize + 4];
    std::snprintf(visit, sizeof visit, "%s >", b.town_visit);
    RowLabels labels{{visit, b.location_leave}, {true, true}, 2};
    ml_rows_draw(l.rows.x, l.rows.y, l.rows.w, l.rows.h, 2, 1, views_town_scene_cursor(), uk_rows_fn, &labels,
                 TOWN_TOUCH_LIST);
}

// The dot beside each visible contract row that holds the contract taken.
void mark_held_contract(const Game *game, UiRect rows, int count, int cursor) {
    if (!game->active_contract[0]) return;
    // The scroll position is worked out again here, so the dots line up only as long as this
    // matches the list drawn by ml_rows_draw. The last row is the exit and is left out of top.
    // With a pitch of 20, a height of 104 and 6 rows, 4 of the 5 contract rows are visible.
    const int pitch = ml_list_height(1);
    const int top = count - 1;
    const int visible = std::max(1, (std::max(rows.h - pitch - 4, pitch) + 2) / pitch);
    int first = 0;
    // Scrolls just far enough to show the cursor: with 4 of 5 rows visible, cursor 4 gives first =
    // 1. On the exit row the cursor counts as 0, so the list stands at its top.
    if (visible < top)
        first = std::clamp(std::max(cursor < top ? cursor : 0, 0) - visible + 1, 0, top - visible);
    const int x = rows.x + 10 + bfont_glyph_w() / 2;
    for (int i = 0; i < visible && first + i < top; ++i) {
        const int row = first + i;
        const int slot = views_town_contract_slot(game, row);
        if (slot < 0 || std::strcmp(game->contract_cycle[slot], game->active_contract) != 0) continue;
        // The row under the cursor uses the ink colour, so the dot differs there from its PAL[14]
        // form on other rows.
        gfx_circle(x, rows.y + i * pitch + ml_row_h() / 2, 3.0f, row == cursor ? uk_ink() : PAL[14]);
    }
}

void draw_visit(const TownFrame &f, const char *header) {
    Game *game = f.game;
    const int list = views_town_list();
    // In the menu the type follows the cursor, which lets the picture change before a page is
    // opened.
    const int type = list != TOWN_PAGE_MENU ? list : page_of_row(views_town_cursor());
    char title[kTitleSize];
    std::snprintf(title, sizeof title, "%s", header);
    if (list != TOWN_PAGE_MENU) {
        char label[kLabelSize];
        if (!views_town_menu_label(game, views_town_cursor(), label, sizeof label)) label[0] = '\0';
        std::snprintf(title, sizeof title, "%s > %s", header, label);
    }
    const Texture picture = page_picture(f, list, type);

    // A yes or no prompt comes before everything else: its body replaces the page text and its two
    // answers replace the rows. A result dialog is the second choice, with a single continue row,
    // and the ordinary page is the third.
    const bool asking = prompt_is_active() && prompt_view().kind == PROMPT_YES_NO;
    const bool as_dialog = !asking && views_town_result_dialog();
    TextDoc doc{};
    PageLayout l{};
    if (asking) {
        const PromptView view = prompt_view();
        uk_doc_add(&doc, view.body, PAL[15]);
        page_person_row(&l, title, f.gold, 2);
        ml_hrow_draw(l.rows.x, l.rows.y, l.rows.w, l.rows.h, 2, view.yn_cursor, yes_no_rows,
                     const_cast<Resources *>(f.res), TOWN_DIALOG_TOUCH_LIST);
    } else {
        const char *info = views_town_info_text();
        // A pending message takes the place of the page's own text, in the menu as well as on an
        // open page.
        if (info[0])
            uk_doc_add(&doc, info, PAL[15]);
        else if (list != TOWN_PAGE_MENU)
            page_text(&doc, f, list);
        else
            menu_text(&doc, f);
        if (as_dialog) {
            page_person_row(&l, title, f.gold, 1);
            RowLabels labels{{f.res->banners.castle_continue}, {true}, 1};
            ml_hrow_draw(l.rows.x, l.rows.y, l.rows.w, l.rows.h, 1, 0, uk_rows_fn, &labels,
                         TOWN_DIALOG_TOUCH_LIST);
        } else {
            const int rows = views_town_list_rows(game);
            const int cursor = views_town_list_cursor();
            page_person(&l, title, f.gold, rows);
            TownRows user{game, list == TOWN_PAGE_MENU};
            const UiRect &r = l.rows;
            // The information page has no rows to choose from besides the exit. That one is drawn
            // alone at the bottom with rows - 1 as its row number, so town_row_fn still recognises
            // it as the last row and the space above stays free.
            if (list == TOWN_PAGE_INFO) {
                const int h = ml_list_height(1);
                ml_list_draw_ex(r.x, r.y + r.h - h, r.w, h, 1, cursor == rows - 1 ? 0 : -1, town_row_fn,
                                &user, TOWN_TOUCH_LIST, uk_ink(), rows - 1);
            } else {
                ml_rows_draw(r.x, r.y, r.w, r.h, rows, 1, cursor, town_row_fn, &user, TOWN_TOUCH_LIST);
            }
            if (list == TOWN_PAGE_CONTRACTS) mark_held_contract(game, r, rows, cursor);
        }
    }

    const int side = 2 * g_layout.tile_w;
    const bool shown = picture.id != 0;
    if (shown) uk_picture(l.text.x, l.text.y, side, side, picture);
    // Without a picture the box shrinks to 0 and the text takes the full width.
    const int box = shown ? side : 0;
    if (asking || as_dialog || list == TOWN_PAGE_MENU) {
        // These texts are not paged, so the count is set back to 1 and one left from a longer page
        // does not linger.
        views_town_set_detail_pages(1);
        uk_doc_draw(&doc, l.text, box, box, -1, true);
        return;
    }
    // The first call only measures and returns the page count. It is stored before the current
    // page is asked for, and the second call then draws that page with the same area and box,
    // which keeps count and drawing in agreement.
    views_town_set_detail_pages(uk_doc_draw(&doc, l.text, box, box, 0, false));
    uk_doc_draw(&doc, l.text, box, box, views_town_detail_page(), true);
}

}  // namespace

bool yes_no_rows(void *user, int row, char *label, char *hint, int size) {
    const Resources *res = static_cast<const Resources *>(user);
    // A caller may pass no Resources, in which case the current ones are used; if those are
    // missing too, the label is empty.
    if (!res) res = resources_current();
    std::snprintf(label, size_t(size), "%s",
                  res ? (row == 0 ? res->ui.prompts.yes : res->ui.prompts.no) : "");
    if (row == 0) {
        if (ml_keys_shown()) std::snprintf(hint, ML_HINT_SIZE, "Y");
    } else {
        ml_exit_hint(hint);
    }
    return true;
}

bool town_row_fn(void *user, int row, char *label, char *hint, int size) {
    const TownRows *rows = static_cast<const TownRows *>(user);
    if (!rows || !rows->game) return false;
    char text[kLabelSize];
    bool enabled = false, active = false;
    // The text is emptied on failure, since both ways of writing the label below read it.
    if (!views_town_list_row(rows->game, row, text, sizeof text, &enabled, &active)) text[0] = '\0';
    // The last row is the exit: it gets the exit hint and stays enabled whatever the view state
    // reports.
    if (row == views_town_list_rows(rows->game) - 1) {
        std::snprintf(label, size_t(size), "%s", text);
        ml_exit_hint(hint);
        return true;
    }
    // Menu rows end in " >" because they lead to a page. Contract rows get a leading space, beside
    // the place where mark_held_contract puts its dot.
    const char *format = rows->row_menu ? "%s >" : views_town_list() == TOWN_PAGE_CONTRACTS ? " %s" : "%s";
    std::snprintf(label, size_t(size), format, text);
    return enabled;
}

void modern_overlay_draw_town(Game *game, SpriteBank *bank) {
    // Everything below reads the resources through the frame without testing them again, so a game
    // without them draws nothing.
    if (!game || !game->resources) return;
    TownFrame f{};
    f.game = game;
    f.bank = bank;
    f.res = game->resources;
    f.name = views_town_display_name();
    f.town = resources_town_by_id(f.res, views_town_record_key());
    f.zone = f.town ? resources_zone_by_id(f.res, f.town->zone) : nullptr;
    uk_gold_text(game, f.gold, sizeof f.gold);
    char title[kTitleSize];
    const TemplatePair pair{"NAME", f.name};
    fill(title, sizeof title, f.res->banners.town_header, &pair, 1);
    if (views_town_visiting())
        draw_visit(f, title);
    else
        draw_arrival(f, title);
}
