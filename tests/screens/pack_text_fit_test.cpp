// The default pack's texts in the fixed legacy boxes that show them, laid out
// by each screen's own layout: every line inside its box and clear of the
// box's picture, and every word of the text placed. Placeholders are filled
// with the longest names the pack's catalogs hold and with large figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "app/fast_quit.h"
#include "app/shell_pumps.h"
#include "gfx/text.h"
#include "gfx/text_box.h"
#include "platform/platform_keys.h"
#include "resources/resources.h"
#include "save/save_game.h"
#include "screens/chrome.h"
#include "screens/legacy_overlay.h"
#include "screens/legacy_view_renderer.h"
#include "screens/location_screens.h"
#include "screens/new_game_pages.h"
#include "screens/save_picker.h"
#include "screens/view_screen.h"
#include "screens/views.h"
#include "support/ui_input.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "uikit/prompt_draw.h"
#include "uikit/save_slots.h"
#include "world/castle_report.h"
#include "world/game.h"

namespace {

// A screen's text as laid out: one box a page, and the texts that must
// appear whole across the pages.
struct Laid {
    // Kept in showing order, since misfit strings the words of the pages together and searches
    // them in that order.
    std::vector<TextBox> pages;
    // Each text is looked for on its own from the first page on, so their order here does not
    // matter. One appearance is enough for a text, however many rows repeat it, and an empty text
    // has no words to miss.
    std::vector<std::string> whole;
};

// Splits at any whitespace, newlines included, so a text compares equal to its laid-out lines
// wherever the layout chose to wrap it.
std::vector<std::string> words_of(const std::string &text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// A picture of zero width counts as no picture. The comparisons are strict, so touching edges are
// no overlap: with a picture at x 10 and 5 wide, a line starting at 15 is clear of it and one
// starting at 14 is not.
bool overlaps(const BoxLine &line, const BoxRect &r, int line_h) {
    return r.w > 0 && line.x < r.x + r.w && r.x < line.x + line.w && line.y < r.y + r.h && r.y < line.y + line_h;
}

// Glyphs of two lines of a page that fall on one spot (the bitmap font puts
// character i of a line i glyph widths in).
void clashes(const TextBox &page, std::ostringstream &why) {
    const int gw = bfont_glyph_w(), line_h = bfont_glyph_h();
    for (size_t i = 0; i < page.lines.size(); ++i)
        for (size_t j = i + 1; j < page.lines.size(); ++j) {
            const BoxLine &a = page.lines[i], &b = page.lines[j];
            // Lines a full glyph height apart share no pixel row, so only pairs closer than that
            // need their characters compared.
            if (std::abs(a.y - b.y) >= line_h) continue;
            bool hit = false;
            // Characters are compared one by one rather than by line width, so columns padded with
            // spaces may lie across each other as long as no two inked glyphs meet. With glyphs 8
            // wide, characters at x 16 and 20 clash (4 < 8), while 16 and 24 just touch and pass.
            // The hit flag ends both loops, giving one message a pair.
            for (size_t ca = 0; ca < a.text.size() && !hit; ++ca)
                for (size_t cb = 0; cb < b.text.size() && !hit; ++cb)
                    hit = a.text[ca] != ' ' && b.text[cb] != ' ' && std::abs(a.x + int(ca) * gw - (b.x + int(cb) * gw)) < gw;
            if (hit) why << "  \"" << a.text << "\" runs into \"" << b.text << "\"\n";
        }
}

// What is wrong with the layout; empty when it holds its texts whole.
std::string misfit(const Laid &laid) {
    const int line_h = bfont_glyph_h();
    std::ostringstream why;
    std::vector<std::string> placed;
    for (const TextBox &page : laid.pages) {
        clashes(page, why);
        const BoxRect &b = page.box;
        for (const BoxLine &line : page.lines) {
            // A line of spaces draws nothing and holds no words, so its position is of no
            // interest.
            if (line.text.find_first_not_of(' ') == std::string::npos) continue;
            // Touching the box's edge is allowed; the right and bottom limits are the first pixel
            // beyond the box.
            if (line.x < b.x || line.x + line.w > b.x + b.w || line.y < b.y || line.y + line_h > b.y + b.h)
                why << "  outside its box: \"" << line.text << "\"\n";
            if (overlaps(line, page.picture, line_h)) why << "  over the picture: \"" << line.text << "\"\n";
            // Words of a badly placed line are still collected, so such a line is reported for its
            // position and not a second time as missing.
            for (const std::string &w : words_of(line.text))
                placed.push_back(w);
        }
    }
    // Every word of a text in its order (a paged box repeats its header on
    // every page, so the words need not follow each other directly).
    for (const std::string &text : laid.whole) {
        auto at = placed.begin();
        for (const std::string &w : words_of(text)) {
            // The search runs on from the last match and skips words in between. With "A B A C"
            // placed, the text "A C" takes the first A and then the C, while "C B" fails because
            // no B follows the C.
            at = std::find(at, placed.end(), w);
            if (at == placed.end()) {
                why << "  \"" << w << "\" of \"" << text << "\" is not placed\n";
                // Only the first missing word is named. Leaving here also keeps the step below
                // from moving the iterator past the end.
                break;
            }
            // Stepping past the match makes a word that occurs twice in the text need two
            // placements.
            ++at;
        }
    }
    return why.str();
}

// Lists each page's box and line positions for the failure message, so a misfit can be understood
// without drawing the screen.
std::string dump(const Laid &laid) {
    std::ostringstream out;
    for (size_t p = 0; p < laid.pages.size(); ++p) {
        const BoxRect &b = laid.pages[p].box;
        out << "\npage " << p + 1 << ", box " << b.x << "," << b.y << " " << b.w << "x" << b.h << ":\n";
        for (const BoxLine &line : laid.pages[p].lines)
            out << "  " << line.x << "," << line.y << " \"" << line.text << "\"\n";
    }
    return out.str();
}

// Null entries are skipped, and of equally long texts the first is kept. Length is counted in
// bytes.
std::string longest(std::initializer_list<const char *> texts) {
    std::string best;
    for (const char *t : texts)
        if (t && std::strlen(t) > best.size()) best = t;
    return best;
}

// The longest value each placeholder can take in the default pack.
struct Values {
    // The hero's name is fixed here because the player chooses it and no catalog lists it; the
    // other strings start empty and grow in the constructor.
    std::string troop, villain, castle, town, zone, artifact, spell, class_name, rank, label, hero = "Wilhelmina";
    std::string sign_title, sign_body, name;
    // Built from the c_str() of the strings above, so those must have their final values before
    // this list is filled.
    std::vector<TemplatePair> pairs;

    explicit Values(const Resources *r) {
        // Replaces the kept text only with a strictly longer one, so the first of equals stays and
        // a null leaves it alone.
        auto keep = [](std::string *best, const char *t) {
            if (t && std::strlen(t) > best->size()) *best = t;
        };
        for (int i = 0; i < r->troop_count; ++i) keep(&troop, r->troops[i].name);
        for (int i = 0; i < r->villain_count; ++i) keep(&villain, r->villains[i].name);
        for (int i = 0; i < r->castle_count; ++i) keep(&castle, r->castles[i].name);
        for (int i = 0; i < r->town_count; ++i) keep(&town, r->towns[i].name);
        for (int i = 0; i < r->zone_count; ++i) keep(&zone, r->zones[i].name);
        for (int i = 0; i < r->artifact_count; ++i) keep(&artifact, r->artifacts[i].name);
        for (int i = 0; i < r->spell_count; ++i) keep(&spell, r->spells[i].name);
        for (int i = 0; i < r->class_count; ++i) {
            keep(&class_name, r->classes[i].name);
            for (const ClassRank &cr : r->classes[i].ranks) keep(&rank, cr.name);
        }
        for (int i = 0; i < r->combat.number_name_count; ++i) keep(&label, r->combat.number_name_labels[i]);
        for (int z = 0; z < r->zone_count; ++z)
            for (int s = 0; s < r->zones[z].sign_count; ++s) {
                keep(&sign_title, r->zones[z].signs[s].title);
                keep(&sign_body, r->zones[z].signs[s].body);
            }
        // NAME gets the longest of the four kinds of name, so a template is tested with the widest
        // of them whichever kind it shows.
        name = longest({hero.c_str(), castle.c_str(), villain.c_str(), town.c_str()});
        // Some figures here are repeated by the status line test, which sets days_left to 900 and
        // time_stop to 99 and expects the text filled from this list. Change them together.
        pairs = {{"AMOUNT", "9999"},   {"ARTIFACT", artifact.c_str()}, {"ATK", troop.c_str()},
                 {"BODY", sign_body.c_str()}, {"CAP", "9999"},       {"CASTLE", castle.c_str()},
                 {"CLASS", class_name.c_str()}, {"COST", "9999"},      {"COUNT", "9999"},
                 {"DAYS", "900"},      {"GOLD", "999999"},           {"HERO", hero.c_str()},
                 {"INDEX", "5"},       {"LABEL", label.c_str()},     {"LEAD", "9999"},
                 {"LEADERSHIP", "9999"}, {"LEFT", "99"},              {"MAX", "9999"},
                 {"NAME", name.c_str()}, {"OWNER", villain.c_str()}, {"POINTS", "9999"},
                 {"QTY", "9999"},      {"RANK", rank.c_str()},       {"REASON", "the disk is full"},
                 {"REWARD", "99999"},  {"S", "s"},                   {"SIEGE_COST", "9999"},
                 {"SLOT", "10"},       {"SPELL", spell.c_str()},     {"SPELL_COST", "9999"},
                 {"STEPS", "99"},      {"TARGET", villain.c_str()},  {"TGT", troop.c_str()},
                 {"TITLE", sign_title.c_str()}, {"TOWN", town.c_str()}, {"TROOP", troop.c_str()},
                 {"VALUE", villain.c_str()}, {"VILLAIN", villain.c_str()}, {"WEEK", "180"},
                 {"X", "63"},          {"Y", "63"},                  {"ZONE", zone.c_str()}};
    }
    // Expands a template with the worst-case values into a 1024-byte buffer and returns a string
    // of its own, so callers may keep the result after the buffer is gone.
    std::string fill(const char *templ) const {
        char out[1024];
        resources_format_template(out, sizeof out, templ, pairs.data(), static_cast<int>(pairs.size()));
        return out;
    }
};

// The pack's troops, the longest names first.
std::vector<const TroopDef *> troops_longest_first(const Resources *r) {
    std::vector<const TroopDef *> troops;
    for (int i = 0; i < r->troop_count; ++i)
        troops.push_back(&r->troops[i]);
    // The stable sort leaves names of equal length in catalog order, so the chosen stacks do not
    // vary from run to run.
    std::stable_sort(troops.begin(), troops.end(),
                     [](const TroopDef *a, const TroopDef *b) { return std::strlen(a->name) > std::strlen(b->name); });
    return troops;
}

// Every page of the open dialog, laid out in its box.
Laid dialog_pages(const std::string &header, const std::string &body, bool centred) {
    Laid laid;
    // The kind given here and the flag given to the layout below both follow from centred, so the
    // dialog opened and the box measured are of the same sort.
    open_dialog_kind(header.c_str(), body.c_str(), centred ? 5 : 1);
    // The first page is laid out before any advance, so a dialog of one page still yields a box. A
    // true result from dialog_advance means another page is now showing.
    do {
        TextBox page;
        legacy_overlay_dialog_layout(centred, &page);
        laid.pages.push_back(page);
    } while (dialog_advance());
    // Leaves no dialog behind, since the next case opens its own in the same shared state.
    dialog_dismiss();
    laid.whole = {header, body};
    return laid;
}

// Names the kinds of prompt that question can open. The two numeric kinds differ only in the
// number passed on, 5 or 3, and the hint a case expects has to agree with it.
enum class Ask { YesNo, Numeric5, Numeric3, AB, Number };

// Opens the real prompt, lays out what it shows as a single page, and closes it again, so the text
// passes through the prompt code and not straight to the layout.
Laid question(Ask ask, const std::string &header, const std::string &body) {
    switch (ask) {
        case Ask::YesNo:
            prompt_yes_no_open(header.c_str(), body.c_str());
            break;
        case Ask::Numeric5:
            prompt_numeric_open(header.c_str(), body.c_str(), 5);
            break;
        case Ask::Numeric3:
            prompt_numeric_open(header.c_str(), body.c_str(), 3);
            break;
        case Ask::AB:
            prompt_ab_open(header.c_str(), body.c_str());
            break;
        case Ask::Number:
            prompt_text_input_open(header.c_str(), body.c_str(), 4, 9999);
            break;
    }
    Laid laid;
    // Taken while the prompt is open; the dismissal waits until the box has been built from this
    // view.
    const PromptView view = prompt_view();
    TextBox box;
    legacy_prompt_layout(&view, &box);
    laid.pages.push_back(box);
    laid.whole = {header, body};
    prompt_dismiss();
    return laid;
}

// One layout to check. The work is a function because the cases of a test share one game, one
// dialog and one prompt: each sets up its state just before it is measured, when expect_fit runs
// it. Whatever a case captures by reference must therefore live until that call.
struct Case {
    std::string name;
    std::function<Laid()> lay_out;
};

class LegacyBoxes : public testing::Test {
   protected:
    ViewScreen s{ViewMode::Legacy};
    // These calls take no object of the fixture: the dialog, prompt, view and pending state
    // outlive a test. Clearing them here also covers a test that an ASSERT ended halfway.
    void TearDown() override {
        dialog_dismiss();
        prompt_dismiss();
        views_set(VIEW_NONE);
        screen_end_game_open(0, nullptr);
        pending_reset();
    }
    // Runs the cases in order. A misfit is recorded and the next case still runs, but a layout
    // without pages ends the whole list.
    void expect_fit(const std::vector<Case> &cases) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const Laid laid = c.lay_out();
            // With no pages and no words to look for, misfit would find nothing wrong, so an empty
            // layout is refused first.
            ASSERT_FALSE(laid.pages.empty());
            EXPECT_EQ(misfit(laid), "") << c.name << dump(laid);
        }
    }
};

TEST_F(LegacyBoxes, EndScreensCreateGamePageAndSavePicker) {
    VIEW_SCREEN_OR_SKIP(s);
    const Resources *r = s.res();
    const Values v(r);
    SpriteBank *bank = s.sprites();
    // misfit passes over a picture of zero width, so the win picture is required up front before
    // its layout is taken as tested.
    ASSERT_NE(bank->ending_win.id, 0u) << "the default pack has its ending pictures";
    // The end screen is opened with its body first, because the layout call receives only the
    // sprites and the box and takes the text from the open screen.
    auto end_screen = [bank](int won, const char *body) {
        screen_end_game_open(won, body);
        Laid laid;
        TextBox box;
        screen_end_game_legacy_layout(bank, &box);
        laid.pages.push_back(box);
        laid.whole = {body};
        return laid;
    };
    // The flag picks the page: false for entering the name, true for choosing the difficulty. Both
    // must show the four difficulty labels, but the select hint is expected on the second only.
    auto create_game = [r, &v](bool difficulty) {
        Laid laid;
        TextBox box;
        create_game_legacy_layout(r, v.class_name.c_str(), v.hero.c_str(), difficulty, 3, &box);
        laid.pages.push_back(box);
        laid.whole = {v.class_name, v.hero, r->ui.startup.new_game_table_header};
        for (int i = 0; i < 4; ++i)
            laid.whole.push_back(r->ui.difficulty[i].label);
        if (difficulty) laid.whole.push_back(r->ui.startup.new_game_select_hint);
        return laid;
    };
    // Puts all slots in the same state, so the list is at its fullest for that state, and then
    // expects the texts belonging to it.
    auto save_picker = [r, &v](int state) {
        SaveSlotList slots{};
        for (int i = 0; i < SAVE_SLOT_COUNT; ++i) {
            SaveHeader &h = slots.headers[i];
            slots.state[i] = state;
            h.valid = state == SAVE_SLOT_USED;
            // snprintf cuts a name that is too long for the header's field, yet the full name is
            // expected below, so the longest values have to fit the save fields as well as the
            // box.
            std::snprintf(h.name, sizeof h.name, "%s", v.hero.c_str());
            std::snprintf(h.rank_title, sizeof h.rank_title, "%s", v.rank.c_str());
            h.days_left = 900;
        }
        Laid laid;
        TextBox box;
        save_picker_legacy_layout(&slots, 0, &box);
        laid.pages.push_back(box);
        laid.whole = {r->ui.startup.save_picker_title, r->ui.startup.save_picker_new_game,
                      r->ui.startup.controls_hint};
        if (state == SAVE_SLOT_USED) laid.whole.insert(laid.whole.end(), {v.hero, v.rank});
        if (state == SAVE_SLOT_FREE) laid.whole.push_back(r->ui.startup.save_picker_empty);
        if (state == SAVE_SLOT_UNREADABLE) laid.whole.push_back(saveslots_unreadable_label());
        return laid;
    };
    expect_fit({
        {"win screen", [&] { return end_screen(1, r->win.body); }},
        {"lose screen", [&] { return end_screen(0, r->lose.body); }},
        {"create-game page, name", [&] { return create_game(false); }},
        {"create-game page, difficulty", [&] { return create_game(true); }},
        {"save picker, every slot used", [&] { return save_picker(SAVE_SLOT_USED); }},
        {"save picker, every slot free", [&] { return save_picker(SAVE_SLOT_FREE); }},
        {"save picker, every slot unreadable", [&] { return save_picker(SAVE_SLOT_UNREADABLE); }},
    });
}

TEST_F(LegacyBoxes, SpellsAndContractViewsHoldTheirNames) {
    VIEW_SCREEN_OR_SKIP(s);
    s.showcase();
    const Resources *r = s.res();
    Game *g = s.game();
    std::vector<Case> cases;
    // All spell names are expected in one box, since this view is laid out as a single page.
    cases.push_back({"spells", [r, g] {
                         Laid laid;
                         TextBox box;
                         legacy_views_spells_layout(g, &box);
                         laid.pages.push_back(box);
                         for (int i = 0; i < r->spell_count; ++i)
                             laid.whole.push_back(r->spells[i].name);
                         return laid;
                     }});
    for (int i = 0; i < r->villain_count; ++i) {
        const VillainDef &v = r->villains[i];
        // v refers to the entry in the pack's own array, so capturing it by reference stays valid
        // after this loop step ends.
        cases.push_back({std::string("contract ") + v.id, [r, g, &v] {
                             // Set inside the case and not in the loop: the cases run later on one
                             // shared game, and setting it outside would leave the last villain's
                             // contract for all of them.
                             std::snprintf(g->active_contract, sizeof g->active_contract, "%s", v.id);
                             Laid laid;
                             TextBox box;
                             legacy_views_contract_layout(g, &box);
                             laid.pages.push_back(box);
                             laid.whole.push_back(v.name);
                             // A villain without a description is held to its name alone.
                             if (const VillainDesc *d = resources_villain_desc(r, v.id))
                                 laid.whole.insert(laid.whole.end(), {d->alias, d->features, d->crimes});
                             return laid;
                         }});
    }
    expect_fit(cases);
}

TEST_F(LegacyBoxes, WeekEndBudgetKeepsEveryRowOnOneLine) {
    VIEW_SCREEN_OR_SKIP(s);
    const Resources *r = s.res();
    Game *g = s.game();
    // Five stacks of the pack's longest names, six-digit accounts.
    const std::vector<const TroopDef *> troops = troops_longest_first(r);
    // Takes one troop a slot from the front of the sorted list, so the pack must have at least
    // GAME_ARMY_SLOTS troops.
    for (int slot = 0; slot < GAME_ARMY_SLOTS; ++slot) {
        std::snprintf(g->army[slot].troop_id, sizeof g->army[slot].troop_id, "%s", troops[size_t(slot)]->id);
        g->army[slot].count = 99;
    }
    g->last_week_on_hand = 284595;
    g->last_commission = 4000;
    g->last_week_boat = 500;
    g->last_week_army = 99999;
    g->gold = 189096;
    // The pending week end is set by hand before the pumps run, so the dialog measured below is
    // built by the game's own path and not by text made up here.
    pending_week_phase = 2;
    pending_week_id = 180;
    player_io_reset(g);
    // The order matters: the week end is pumped first, then the note, and only after both succeed
    // are the dialog's header and body read. The reset before them drops anything left waiting.
    ASSERT_TRUE(pump_week_end_dialog(g));
    ASSERT_TRUE(shell_pump_note(g));
    const std::string header = dialog_header_text(), body = dialog_body_text();
    TextBox box;
    legacy_overlay_dialog_layout(false, &box);
    // Rows are counted by their newlines, so the body is taken to end each row with one. A body of
    // "a\nb\n" gives 2 rows, and with the header the box must hold exactly 3 lines.
    int rows = 0;
    for (const char *p = body.c_str(); *p; ++p)
        rows += *p == '\n';
    // The header's line and one line a row: a row that wrapped would push
    // its figures onto a line of their own.
    EXPECT_EQ(static_cast<int>(box.lines.size()), 1 + rows) << body;
    // The line count alone would not notice a row that is cut short or leaves the box, so the
    // usual check runs too.
    EXPECT_EQ(misfit(Laid{{box}, {header, body}}), "");
    player_io_reset(g);
}

TEST_F(LegacyBoxes, DialogsHoldEveryHeaderAndBannerOfThePack) {
    VIEW_SCREEN_OR_SKIP(s);
    const Resources *r = s.res();
    const Values v(r);
    const BannerTable &b = r->banners;
    std::vector<Case> cases;
    // Headers take one line of the box.
    const struct {
        // The names serve the failure messages. The rows made by the key-list macros take name and
        // field from the same key, so a key added to a list is tested without an edit here.
        const char *name;
        const char *text;
    } headers[] = {
#define TITLE_ROW(key, width, required) {"title " #key, r->ui.dialog_titles.key},
        LOCALE_DIALOG_TITLES_KEYS(TITLE_ROW)
#undef TITLE_ROW
        {"artifact_found", b.artifact_found},
        {"castle_header", b.castle_header},
        {"capture_title", b.capture_title},
        {"encounter_join_title", b.encounter_join_title},
        {"astrology_header", b.astrology_header},
        {"budget_header", b.budget_header},
        {"save_done_title", b.save_done_title},
        {"troop as header", v.troop.c_str()},
        {"win header", r->win.header},
        {"lose header", r->lose.header},
    };
    // The header is laid out with an empty body, so a complaint can only concern the header. The
    // row is captured by copy, the values by reference because they last until expect_fit.
    for (const auto &h : headers)
        cases.push_back({std::string("header ") + h.name, [&v, h] { return dialog_pages(v.fill(h.text), "", false); }});
    // Every banner as a body, paged.
    const struct {
        const char *name;
        const char *text;
    } bodies[] = {
#define BANNER_ROW(key, required) {#key, b.key},
        LOCALE_BANNER_KEYS(BANNER_ROW)
#undef BANNER_ROW
    };
    // The short fixed header is there because a paged box repeats its header on each page, which
    // leaves the body the room it really has.
    for (const auto &body : bodies)
        cases.push_back({std::string("body ") + body.name,
                         [&v, body] { return dialog_pages("Header", v.fill(body.text), false); }});
    for (int z = 0; z < r->zone_count; ++z)
        for (int i = 0; i < r->zones[z].sign_count; ++i) {
            const ZoneSign &sign = r->zones[z].signs[i];
            // Signs are filled with their own title and body instead of the longest values, so
            // each is tested just as the pack pairs them.
            const TemplatePair pairs[] = {{"TITLE", sign.title}, {"BODY", sign.body}};
            char text[700];
            // A sign whose body starts with the terminator has no body and uses the title-only
            // template; the others use the one with a body.
            resources_format_template(text, sizeof text, sign.body[0] ? b.signpost_with_body : b.signpost_title_only,
                                      pairs, 2);
            // The case owns a string copy, because the text buffer belongs to this loop step and
            // is gone when the case runs.
            cases.push_back({std::string("sign ") + sign.id, [t = std::string(text)] { return dialog_pages("", t, false); }});
        }
    // The one centred dialog of this test; the flag changes both how the dialog is opened and how
    // it is laid out.
    cases.push_back({"combat victory, centred", [&v, r, &b] {
                         return dialog_pages(r->ui.dialog_titles.combat_victory, v.fill(b.combat_victory_named), true);
                     }});
    expect_fit(cases);
}

TEST_F(LegacyBoxes, QuestionsHoldTheirTextAndHint) {
    VIEW_SCREEN_OR_SKIP(s);
    const Resources *r = s.res();
    const Values v(r);
    const BannerTable &b = r->banners;
    const DialogTitleTexts &t = r->ui.dialog_titles;
    Game *g = s.game();
    // The report of a castle whose garrison is five big stacks of the
    // pack's longest names, followed by the siege question, as the rules ask it.
    const std::vector<const TroopDef *> troops = troops_longest_first(r);
    ASSERT_GT(g->castle_count, 0);
    // A reference into the game itself, so the garrison written below is what the gate report
    // reads through the castle's id.
    Castle &c = g->castles[0];
    for (int slot = 0; slot < GAME_ARMY_SLOTS; ++slot) {
        std::snprintf(c.garrison[slot].troop_id, sizeof c.garrison[slot].troop_id, "%s", troops[size_t(slot)]->id);
        c.garrison[slot].count = 600;
    }
    char report[1024];
    ASSERT_TRUE(GameCastleGateReport(g, c.id, report, sizeof report));
    const std::string siege = std::string(report) + "\n" + b.castle_siege_ask;
    std::string rows;
    // Five rows, numbered 1 to 5, each with the longest zone name. They are joined without a
    // separator, so any line break between them comes from the row template.
    for (int i = 1; i <= 5; ++i) {
        const std::string index = std::to_string(i);
        const TemplatePair pairs[] = {{"INDEX", index.c_str()}, {"ZONE", v.zone.c_str()}};
        char row[96];
        resources_format_template(row, sizeof row, b.body_navigate_row, pairs, 2);
        rows += row;
    }
    // Adds the hint to the texts that must be placed. In a case without it, the hint line is still
    // checked for box, picture and clashes, but its wording is not.
    auto with_hint = [](Laid laid, const char *hint) {
        laid.whole.push_back(hint);
        return laid;
    };
    const PromptTexts &p = r->ui.prompts;
    char range[32];
    // The count 3 matches the 3 that Numeric3 opens its prompt with, so the hint expected here is
    // the one the prompt builds.
    const TemplatePair three{"COUNT", "3"};
    resources_format_template(range, sizeof range, p.numeric_range_hint, &three, 1);
    const std::string range_hint = range;
    expect_fit({
        {"search", [&] { return with_hint(question(Ask::YesNo, t.search, v.fill(b.body_search)), p.yes_no_hint); }},
        {"siege after a gate report",
         [&] { return with_hint(question(Ask::YesNo, v.fill(b.castle_header), siege), p.yes_no_hint); }},
        {"siege of monsters",
         [&] { return question(Ask::YesNo, v.fill(b.castle_header), v.fill(b.castle_siege_monsters)); }},
        {"dismiss the last stack", [&] { return question(Ask::YesNo, t.dismiss_last, v.fill(b.body_dismiss_last)); }},
        {"tribute", [&] { return question(Ask::YesNo, "", v.fill(b.castle_tribute_confirm)); }},
        {"alcove", [&] { return question(Ask::YesNo, t.alcove_offer, v.fill(b.alcove_offer)); }},
        {"contract", [&] { return question(Ask::YesNo, v.fill(b.town_header), v.fill(b.town_contract_confirm)); }},
        {"boat", [&] { return question(Ask::YesNo, v.fill(b.town_header), v.fill(b.town_confirm_boat_rent)); }},
        {"siege weapons", [&] { return question(Ask::YesNo, v.fill(b.town_header), v.fill(b.town_confirm_siege)); }},
        {"spell", [&] { return question(Ask::YesNo, v.fill(b.town_header), v.fill(b.town_confirm_spell)); }},
        {"troops join", [&] {
             return question(Ask::YesNo, v.fill(b.encounter_join_title), v.fill(b.encounter_join_named));
         }},
        {"dismiss a stack",
         [&] { return with_hint(question(Ask::Numeric5, t.dismiss_army, v.fill(b.body_dismiss_pick)), p.numeric_5_hint); }},
        {"set sail", [&] { return with_hint(question(Ask::Numeric3, t.navigate, rows), range_hint.c_str()); }},
        {"chest", [&] { return question(Ask::AB, "", v.fill(b.chest_gold)); }},
        {"recruit at a dwelling",
         [&] { return with_hint(question(Ask::Number, v.troop, v.fill(b.dwelling_recruit_prompt)), p.text_hint); }},
    });
}

TEST_F(LegacyBoxes, StatusLineHoldsItsTexts) {
    VIEW_SCREEN_OR_SKIP(s);
    const Resources *r = s.res();
    const Values v(r);
    Game *g = s.game();
    // With a null text the layout picks the line from the game's state, as the first cases rely
    // on; with a text it lays out that one. The second argument is what must be found in the box.
    auto status = [g](const char *text, const std::string &whole) {
        TextBox box;
        chrome_status_layout(g, text, &box);
        return Laid{{box}, {whole}};
    };
    // The legacy quick-quit question stands in the status line until N
    // answers it.
    auto close_quick_quit = [] {
        // Without an open question the N key would be fed to a tick that has nothing to answer, so
        // the helper does nothing and may be called freely.
        if (!fast_quit_is_active()) return;
        // The key has to be down in the current frame before the tick reads it, and the quiet
        // frame afterwards keeps the N from reaching a later case.
        frame_with_keys({KEY_N});
        fast_quit_tick();
        frame_quiet();
    };
    // A question left open would take over the status line in the cases below, so it is closed
    // first and its absence asserted.
    close_quick_quit();
    ASSERT_FALSE(main_fast_quit_active());
    std::vector<Case> cases = {
        {"quick-quit question",
         [&] {
             fast_quit_open();
             // Laid out while the question stands; closing it first would bring back the ordinary
             // status text.
             Laid laid = status(nullptr, r->ui.ui.quit_to_dos_prompt);
             close_quick_quit();
             return laid;
         }},
        {"days left",
         [&] {
             g->days_left = 900;
             // Time stop has a status text of its own, so it is set to zero for the days-left line
             // to appear.
             g->time_stop = 0;
             return status(nullptr, v.fill(r->banners.status_days_left));
         }},
        {"time stop",
         [&] {
             g->time_stop = 99;
             Laid laid = status(nullptr, v.fill(r->banners.status_time_stop));
             // Put back because the later cases use the same game.
             g->time_stop = 0;
             return laid;
         }},
        {"exit hint",
         [&] {
             // The exit hint depends on an open dialog, so a minimal one is opened and kept until
             // the line has been laid out.
             open_dialog("", "x");
             Laid laid = status(nullptr, r->ui.ui.press_esc_to_exit);
             dialog_dismiss();
             return laid;
         }},
    };
    for (int i = 0; i < COMBAT_LOG_SLOT_COUNT; ++i) {
        // The filled line is both the text given to the layout and the text expected back. The
        // case copies it, as this string ends with the loop step, and its name carries the text so
        // a failure shows which message was too long.
        const std::string line = v.fill(r->combat_log[i]);
        cases.push_back({"combat log " + std::to_string(i) + ": " + line, [&, line] { return status(line.c_str(), line); }});
    }
    expect_fit(cases);
}

}  // namespace
