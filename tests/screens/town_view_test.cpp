// The town view over a town of the default pack: the legacy rows that act at
// once, the modern arrival scene, menu and pages with their confirmations,
// taken through the real play loop, and the services' results.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/player_io.h"
#include "input/touch.h"
#include "platform/platform_keys.h"
#include "resources/resources.h"
#include "screens/town_view.h"
#include "screens/view_screen.h"
#include "screens/views.h"
#include "support/touch_frames.h"
#include "support/ui_input.h"
#include "uikit/prompt.h"
#include "world/calendar.h"
#include "world/castle_report.h"
#include "world/towns.h"

namespace {

// Fills a banner template the way the game does, so expectations follow the pack's wording. A pair
// may point into a temporary such as number(n).c_str(), because a temporary lives to the end of
// the full expression that calls this.
std::string fill(const char *templ, std::vector<TemplatePair> pairs) {
    char out[512];
    resources_format_template(out, sizeof out, templ, pairs.data(), static_cast<int>(pairs.size()));
    return out;
}

std::string number(int n) {
    return std::to_string(n);
}

// The hero stands in the first town of his continent, with gold to spend.
class Town : public testing::TestWithParam<ViewMode> {
   protected:
    // Puts the game into the state the tests share and opens the town last, since enter() reads
    // the town pointer found here. A skip or a failed assertion leaves town null, so a derived
    // SetUp must check before going on.
    void SetUp() override {
        VIEW_SCREEN_OR_SKIP(s);
        const ZoneDef *zone = resources_zone_by_id(s.res(), g()->zone);
        ASSERT_NE(zone, nullptr);
        town = resources_zone_town(s.res(), zone, 0);
        ASSERT_NE(town, nullptr);
        g()->gold = 20000;
        g()->knows_magic = true;
        // Three charges is the cap that the "at the spell's cap" case reaches by holding exactly
        // 3.
        g()->max_spells = 3;
        enter();
    }
    // Which view is active is kept outside the fixture, so an open town would carry over into the
    // next test.
    void TearDown() override { views_set(VIEW_NONE); }

    Game *g() { return s.game(); }
    const BannerTable &b() { return s.res()->banners; }

    // Opens the town afresh. The tests call it again between cases to put the cursor on the first
    // row, drop a shown result and, in modern mode, return to the arrival scene. The dock's cell
    // is an argument, so a test can move the dock without changing the town's definition.
    void enter(int boat_x, int boat_y) {
        game_copy_id(g()->at_town, sizeof g()->at_town, town->id);
        GameTouchTown(g(), town->id);
        views_open_town(town->name, town->id, boat_x, boat_y);
        views_set(VIEW_TOWN);
    }
    void enter() { enter(town->boat_x, town->boat_y); }

    // One frame of the view with these keys.
    bool key(int k) {
        // Feeds one frame holding only this key straight to the view and returns whether the view
        // used it. No play loop runs here, so a question raised by the key stays pending until a
        // test takes it.
        s.keys({k});
        return views_town_update(g());
    }

    ViewScreen s{GetParam()};
    // Points into the resources held through s, so it is valid only while s lives.
    const TownDef *town = nullptr;
};

using TownLegacy = Town;
using TownModern = Town;

// Five rows, numbered 0 to 4 from A to E, with the cursor starting at 0. Up from 0 wraps to 4;
// keypad 2, 2, 8 goes 0, 1, 2, 1. A letter moves the cursor to its row and acts in the same frame,
// whereas the arrows only move.
TEST_P(TownLegacy, RowsMoveWrapAndAct) {
    struct Case {
        const char *what;
        std::vector<int> keys;
        int cursor;
        bool result_shown;
    } cases[] = {
        {"up from row A goes to row E", {KEY_UP}, 4, false},
        {"W is up too", {KEY_W}, 4, false},
        {"down and S", {KEY_DOWN, KEY_S}, 2, false},
        {"keypad 2 and 8", {KEY_KP_2, KEY_KP_2, KEY_KP_8}, 1, false},
        {"C shows the information at once", {KEY_C}, 2, true},
        {"enter acts on the cursor row", {KEY_DOWN, KEY_DOWN, KEY_ENTER}, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        enter();
        for (int k : c.keys)
            EXPECT_TRUE(key(k));
        EXPECT_EQ(views_town_cursor(), c.cursor);
        // An empty information text is how the view says that no result is shown.
        EXPECT_EQ(views_town_info_text()[0] != '\0', c.result_shown);
    }
    enter();
    // An unknown key is reported as unused. Escape with no result shown closes the view, and the
    // cursor then reads -1 instead of a row.
    EXPECT_FALSE(key(KEY_X)) << "a key the rows do not use";
    EXPECT_TRUE(key(KEY_ESCAPE));
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_EQ(views_town_cursor(), -1);
}

// A shown result swallows the next key. C leaves the cursor on row 2, the first A only clears the
// text, and the second A takes the contract. The cursor still at 2 after the first A shows that
// the letter did not reach the rows.
TEST_P(TownLegacy, AKeyOnAShownResultOnlyHidesIt) {
    ASSERT_TRUE(key(KEY_C));
    char intel[512];
    views_town_intel_text(g(), intel, sizeof intel);
    EXPECT_STREQ(views_town_info_text(), intel);
    // A copy is needed, as taking a contract writes into the same buffer.
    char before[24];
    std::snprintf(before, sizeof before, "%s", g()->active_contract);
    EXPECT_TRUE(key(KEY_A)) << "every frame with a result counts as used";
    EXPECT_STREQ(views_town_info_text(), "");
    EXPECT_STREQ(g()->active_contract, before) << "A only hid the result";
    EXPECT_EQ(views_town_cursor(), 2);
    EXPECT_TRUE(key(KEY_A));
    EXPECT_STRNE(views_town_info_text(), "") << "now A takes a contract";
}

// A purchase adds one charge and takes the spell's cost, while a refusal changes neither and only
// shows its reason.
TEST_P(TownLegacy, BuyingTheTownsSpell) {
    const SpellDef *spell = views_town_spell(g());
    ASSERT_NE(spell, nullptr);
    const int charges = g()->spell_charges[spell->index];
    const int gold = g()->gold;
    ASSERT_TRUE(key(KEY_D));
    EXPECT_EQ(g()->spell_charges[spell->index], charges + 1);
    EXPECT_EQ(g()->gold, gold - spell->cost);
    // Read after the purchase, because the message tells how many more charges fit now. The plural
    // ending is dropped for exactly 1, so 0 and 2 both get the "s".
    const int left = GameSpellRoom(g(), spell->index);
    EXPECT_EQ(std::string(views_town_info_text()),
              fill(b().town_spell_can_learn,
                   {{"LEFT", number(left).c_str()}, {"S", left == 1 ? "" : "s"}, {"SPELL", spell->name}}));

    struct Case {
        const char *what;
        int gold, charges;
        // Null stands for the cap message, which names the spell and so has to be built inside the
        // loop.
        const char *text;
    } cases[] = {
        {"without the gold", 10, 0, b().town_no_gold},
        {"at the spell's cap", 20000, 3, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without reopening, the result of the purchase before would still be shown and D would
        // only hide it.
        enter();
        g()->gold = c.gold;
        g()->spell_charges[spell->index] = c.charges;
        ASSERT_TRUE(key(KEY_D));
        EXPECT_EQ(g()->spell_charges[spell->index], c.charges);
        EXPECT_EQ(g()->gold, c.gold);
        const std::string want = c.text ? c.text : fill(b().town_spell_at_cap, {{"SPELL", spell->name}});
        EXPECT_EQ(std::string(views_town_info_text()), want);
    }
}

// One row both rents and returns, depending on has_boat and on how the hero travels: no boat
// rents, a boat while on foot is given back, and a boat being sailed is refused with a text.
TEST_P(TownLegacy, RentingAndReturningTheBoat) {
    const int rent = GameBoatCost(g());
    const int gold = g()->gold;
    ASSERT_TRUE(key(KEY_B));
    EXPECT_TRUE(g()->has_boat);
    EXPECT_EQ(g()->boat_x, town->boat_x);
    EXPECT_EQ(g()->boat_y, town->boat_y);
    EXPECT_STREQ(g()->boat_zone, g()->zone);
    EXPECT_EQ(g()->gold, gold - rent);
    EXPECT_STREQ(views_town_info_text(), "") << "a rented boat shows no text";
    char row[96];
    // With a boat rented the same row now offers to cancel it, so the text has to be read after
    // the key.
    ASSERT_TRUE(views_town_row_text(g(), TOWN_ROW_BOAT, row, sizeof row));
    EXPECT_EQ(std::string(row), fill(b().town_row_boat_cancel, {}));

    g()->travel_mode = TRAVEL_BOAT;
    ASSERT_TRUE(key(KEY_B));
    EXPECT_TRUE(g()->has_boat);
    EXPECT_STREQ(views_town_info_text(), b().town_boat_vacate_first);
    // With a text shown, Escape hides it and leaves the town open, which lets the next B act on
    // the row.
    ASSERT_TRUE(key(KEY_ESCAPE));  // hides the text
    g()->travel_mode = TRAVEL_FOOT;
    ASSERT_TRUE(key(KEY_B));
    EXPECT_FALSE(g()->has_boat);
    EXPECT_STREQ(views_town_info_text(), "") << "a returned boat shows no text";

    // Gold equal to the rent is the boundary: the comparison is strict, so the hero must keep at
    // least one coin after paying.
    g()->gold = rent;  // the rules want more than the price
    ASSERT_TRUE(key(KEY_B));
    EXPECT_FALSE(g()->has_boat);
    EXPECT_STREQ(views_town_info_text(), b().town_no_gold);
}

// The contract result is checked against the villain the game actually chose, so the test does not
// depend on which one the cycle offers first. The siege cases then cover a purchase, a second
// purchase and a lack of gold.
TEST_P(TownLegacy, ContractAndSiegeWeapons) {
    ASSERT_TRUE(key(KEY_A));
    ASSERT_TRUE(g()->active_contract[0]) << "the cycle has a villain to hunt";
    const VillainDef *v = villain_by_id(g()->active_contract);
    ASSERT_NE(v, nullptr);
    // The message names the zone, or gives its id when the zone is not found or has no name.
    const ZoneDef *zone = resources_zone_by_id(s.res(), v->zone);
    EXPECT_EQ(std::string(views_town_info_text()),
              fill(b().town_contract_new, {{"VILLAIN", v->name},
                                           {"REWARD", number(v->reward).c_str()},
                                           {"ZONE", zone && zone->name[0] ? zone->name : v->zone}}));
    // Enter clears the contract result here; it does not act on the cursor row.
    ASSERT_TRUE(key(KEY_ENTER));

    struct Case {
        const char *what;
        int gold;
        int owned_before;
        const char *text;
        int owned_after;
    } cases[] = {
        {"bought", 20000, 0, b().town_siege_purchased, 1},
        {"already owned", 20000, 1, b().town_siege_already, 1},
        {"too little gold", 5, 0, b().town_no_gold, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        enter();
        g()->gold = c.gold;
        g()->siege_weapons = c.owned_before;
        ASSERT_TRUE(key(KEY_E));
        EXPECT_EQ(g()->siege_weapons, c.owned_after);
        EXPECT_STREQ(views_town_info_text(), c.text);
    }
}

// The expected texts are built from the same costs the rules use, so a change of prices in the
// pack does not break the test.
TEST_P(TownLegacy, RowTextsFollowTheGame) {
    const SpellDef *spell = views_town_spell(g());
    ASSERT_NE(spell, nullptr);
    const std::string rent = number(GameBoatCost(g()));
    const std::string siege = number(s.res()->siege_cost);
    const std::string cost = number(spell->cost);
    // The order must be that of the row indices, 0 for the contract to 4 for the siege weapons,
    // because the loop compares by index.
    const std::string want[TOWN_ROWS] = {
        fill(b().town_row_contract, {}),
        fill(b().town_row_boat_rent, {{"COST", rent.c_str()}}),
        fill(b().town_row_info, {}),
        fill(b().town_row_spell, {{"SPELL", spell->name}, {"SPELL_COST", cost.c_str()}}),
        fill(b().town_row_siege_buy, {{"SIEGE_COST", siege.c_str()}}),
    };
    char row[96];
    for (int r = 0; r < TOWN_ROWS; ++r) {
        ASSERT_TRUE(views_town_row_text(g(), r, row, sizeof row));
        EXPECT_EQ(std::string(row), want[r]) << r;
    }
    // Row 5 is the first index past the last row and has to be refused.
    EXPECT_FALSE(views_town_row_text(g(), 5, row, sizeof row));
    g()->siege_weapons = 1;
    views_town_row_text(g(), TOWN_ROW_SIEGE, row, sizeof row);
    EXPECT_STREQ(row, b().town_row_siege_owned);
    // Closing the town makes the row texts fail and empties the display name, yet views_town_name
    // still gives the name of the town last opened.
    views_set(VIEW_NONE);
    EXPECT_FALSE(views_town_row_text(g(), 0, row, sizeof row)) << "only while the town is shown";
    EXPECT_STREQ(views_town_display_name(), "");
    EXPECT_STREQ(views_town_name(), town->name);
}

TEST_P(TownLegacy, TheRowsAreTapTilesAndATapHidesAResult) {
    // The town screen's rows press their letters.
    s.quiet_frame();
    int x, y, w, h;
    // The rectangle comes from the frame just drawn and is kept for both taps, so the second tap
    // hits the very place of row C although the result is shown by then.
    ASSERT_TRUE(touch_last_key_rect(KEY_C, &x, &y, &w, &h));
    s.frame();
    s.tap(x + w / 2, y + h / 2);
    EXPECT_TRUE(views_town_update(g()));
    EXPECT_EQ(views_town_cursor(), 2);
    EXPECT_STRNE(views_town_info_text(), "");
    // With the result shown the rows take no taps; a tap anywhere is Enter.
    frame_quiet();
    // A frame without input still counts as used while a result is up, and it leaves the result
    // standing.
    EXPECT_TRUE(views_town_update(g())) << "a shown result takes the frame";
    s.frame();
    s.tap(x + w / 2, y + h / 2);
    EXPECT_TRUE(views_town_update(g()));
    EXPECT_STREQ(views_town_info_text(), "");
    EXPECT_EQ(views_town_cursor(), 2);
}

TEST_P(TownLegacy, InformationOfTheThreeKinds) {
    // The view reads the town's definition from the resources, so the test edits it in place to
    // reach each kind of information. The copy is put back at the end for whoever reads the table
    // next.
    TownDef *def = const_cast<TownDef *>(town);
    const TownDef kept = *def;
    char text[512];
    // The castle the town watches, as the rules report it.
    views_town_intel_text(g(), text, sizeof text);
    char report[512] = "";
    ASSERT_TRUE(GameCastleReport(g(), town->intel_castle, report, sizeof report));
    EXPECT_STREQ(text, report);
    // An informant who knows of an artifact.
    def->intel_artifact = 1;
    views_town_intel_text(g(), text, sizeof text);
    char zone[32];
    int ax, ay;
    // Whether the informant knows of an artifact depends on the game's own placement, so both
    // answers are accepted, each with its own text.
    if (GameTownArtifactIntel(g(), town->id, zone, sizeof zone, &ax, &ay)) {
        const ZoneDef *z = resources_zone_by_id(s.res(), zone);
        EXPECT_EQ(std::string(text), fill(b().town_intel_artifact, {{"ZONE", z && z->name[0] ? z->name : zone},
                                                                    {"X", number(ax).c_str()},
                                                                    {"Y", number(ay).c_str()}}));
    } else {
        EXPECT_STREQ(text, b().town_intel_artifact_none);
    }
    // Nobody who knows anything.
    def->intel_artifact = 0;
    // With no artifact flag and an empty castle id there is nothing left to report, which is the
    // third kind.
    def->intel_castle[0] = '\0';
    views_town_intel_text(g(), text, sizeof text);
    EXPECT_STREQ(text, b().town_intel_unavailable);
    *def = kept;
}

// The rule is switched on through the resources and the hero's rites are cleared. The legacy row
// stays enabled and D answers with directions to the alcove of the town's zone instead of selling
// the spell.
TEST_P(TownLegacy, WithoutRitesTheTempleSendsTheHeroToTheAlcove) {
    s.res()->rites_per_zone = 1;
    // The flags may be absent, hence the null test inside the loop condition.
    for (int i = 0; g()->zone_rites && i < g()->zone_count; ++i)
        g()->zone_rites[i] = false;
    EXPECT_TRUE(views_town_row_enabled(g(), TOWN_ROW_SPELL)) << "legacy rows are always enabled";
    ASSERT_TRUE(key(KEY_D));
    char rites[256];
    views_town_rites_text(g(), rites, sizeof rites);
    EXPECT_STREQ(views_town_info_text(), rites);
    const ZoneDef *zone = resources_zone_by_id(s.res(), town->zone);
    EXPECT_EQ(std::string(rites),
              fill(b().town_temple_needs_rites, {{"HERO", g()->name},
                                                 {"ZONE", zone->name[0] ? zone->name : zone->id},
                                                 {"X", number(zone->magic_alcove_x).c_str()},
                                                 {"Y", number(zone->magic_alcove_y).c_str()}}));
    // Switched off again, as the setting belongs to the resources and not to the game under test.
    s.res()->rites_per_zone = 0;
}

INSTANTIATE_TEST_SUITE_P(Default, TownLegacy, testing::Values(ViewMode::Legacy));

// ---------------------------------------------------------------- modern

TEST_P(TownModern, TheArrivalSceneComesFirst) {
    EXPECT_FALSE(views_town_visiting());
    struct Case {
        const char *what;
        std::vector<int> keys;
        bool visiting;
        bool open;
    } cases[] = {
        {"enter visits", {KEY_ENTER}, true, true},
        {"the second row leaves", {KEY_DOWN, KEY_ENTER}, false, false},
        {"escape leaves", {KEY_ESCAPE}, false, false},
        {"escape on the menu goes back to the scene", {KEY_ENTER, KEY_ESCAPE}, false, true},
        {"the menu's back row goes back to the scene", {KEY_ENTER, KEY_UP, KEY_ENTER}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Some cases close the view, so each one needs the town opened again.
        enter();
        for (int k : c.keys)
            EXPECT_TRUE(key(k)) << "every frame of the scene counts as used";
        EXPECT_EQ(views_town_visiting(), c.visiting);
        EXPECT_EQ(views_active() == VIEW_TOWN, c.open);
    }
}

// The modern menu has the five services and a Back row, so Up from 0 lands on Back and Down
// returns to 0. W and S are reported as unused here, unlike in the legacy rows; the pad moves the
// cursor as the arrows do.
TEST_P(TownModern, TheMenuWrapsOverSixRowsAndIgnoresWAndS) {
    ASSERT_TRUE(key(KEY_ENTER));
    ASSERT_EQ(views_town_list(), TOWN_PAGE_MENU);
    EXPECT_EQ(views_town_list_rows(g()), TOWN_MENU_ROWS);
    EXPECT_TRUE(key(KEY_UP));
    EXPECT_EQ(views_town_list_cursor(), TOWN_ROW_BACK);
    EXPECT_TRUE(key(KEY_DOWN));
    EXPECT_EQ(views_town_list_cursor(), 0);
    EXPECT_FALSE(key(KEY_S));
    EXPECT_FALSE(key(KEY_W));
    EXPECT_EQ(views_town_list_cursor(), 0);
    s.pad({PAD_DPAD_DOWN});
    EXPECT_TRUE(views_town_update(g()));
    EXPECT_EQ(views_town_list_cursor(), 1);
    char label[96];
    // Both start at the opposite of the expected answer, so the checks pass only if the call
    // writes them.
    bool enabled = false, active = true;
    ASSERT_TRUE(views_town_list_row(g(), TOWN_ROW_BACK, label, sizeof label, &enabled, &active));
    EXPECT_STREQ(label, b().town_back);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(active);
    ASSERT_TRUE(views_town_menu_label(g(), TOWN_ROW_SPELL, label, sizeof label));
    EXPECT_STREQ(label, b().town_menu_spell);
}

TEST_P(TownModern, TheBoatRowNeedsTheDockWithinFourCells) {
    struct Case {
        // The dock's offset from the town's cell. An offset of 4,-4 is near enough while 5,0 is
        // not, so the limit of four holds for each axis by itself and not for the sum.
        int dx, dy;
        bool enabled;
    } cases[] = {{0, 0, true}, {4, -4, true}, {5, 0, false}, {0, -5, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        enter(town->x + c.dx, town->y + c.dy);
        EXPECT_EQ(views_town_row_enabled(g(), TOWN_ROW_BOAT), c.enabled);
        EXPECT_EQ(views_town_boat_available(g()), c.enabled);
        // Opening a disabled row does nothing, so the list stays on the menu.
        town_open(g(), TOWN_ROW_BOAT);
        EXPECT_EQ(views_town_list(), c.enabled ? TOWN_PAGE_BOAT : TOWN_PAGE_MENU);
    }
    enter(-1, -1);
    EXPECT_FALSE(views_town_row_enabled(g(), TOWN_ROW_BOAT)) << "a town without a dock";
}

// Up and Down first turn the pages of the selected row's detail text and move the cursor only at
// its ends. With three pages, Down goes through pages 0, 1, 2 and then to the next row at page 0.
TEST_P(TownModern, DetailPagesTurnBeforeTheRowsMove) {
    ASSERT_TRUE(key(KEY_ENTER));
    town_open(g(), TOWN_ROW_INFO);
    ASSERT_EQ(views_town_list(), TOWN_PAGE_INFO);
    // The information row is text only: the cursor starts on Back.
    EXPECT_EQ(views_town_list_cursor(), 1);
    town_open(g(), TOWN_ROW_SIEGE);
    ASSERT_EQ(views_town_list(), TOWN_PAGE_SIEGE);
    EXPECT_EQ(views_town_list_cursor(), 0);
    EXPECT_EQ(views_town_set_detail_pages(3), 3);
    EXPECT_TRUE(key(KEY_DOWN));
    EXPECT_EQ(views_town_detail_page(), 1);
    EXPECT_TRUE(key(KEY_DOWN));
    EXPECT_EQ(views_town_detail_page(), 2);
    EXPECT_EQ(views_town_list_cursor(), 0);
    EXPECT_TRUE(key(KEY_DOWN)) << "past the last page the cursor moves";
    EXPECT_EQ(views_town_list_cursor(), 1);
    EXPECT_EQ(views_town_detail_page(), 0);
    EXPECT_TRUE(key(KEY_UP)) << "up on the first page opens the previous row at its last page";
    EXPECT_EQ(views_town_list_cursor(), 0);
    // The view cannot know the previous row's page count before its text is laid out, so it holds
    // a number past the end. Setting the count to 3 then brings 1000 down to 2, the last page.
    EXPECT_EQ(views_town_detail_page(), 1000);
    EXPECT_EQ(views_town_set_detail_pages(3), 3);
    EXPECT_EQ(views_town_detail_page(), 2);
    // A count of 0 is taken as one page, which also brings the page back to 0.
    EXPECT_EQ(views_town_set_detail_pages(0), 1);
    EXPECT_EQ(views_town_detail_page(), 0);
    EXPECT_TRUE(key(KEY_ESCAPE));
    EXPECT_EQ(views_town_list(), TOWN_PAGE_MENU);
}

// A service that must be refused skips its question: no confirmation is pending, the reason
// appears as the result and the boat is kept.
TEST_P(TownModern, TheBoatPageWhileSailingAsksNothing) {
    g()->has_boat = true;
    g()->travel_mode = TRAVEL_BOAT;
    ASSERT_TRUE(key(KEY_ENTER));
    town_open(g(), TOWN_ROW_BOAT);
    ASSERT_EQ(views_town_list(), TOWN_PAGE_BOAT);
    ASSERT_TRUE(key(KEY_ENTER));
    char text[320];
    EXPECT_EQ(views_town_take_confirm(g(), text, sizeof text), TOWN_CONFIRM_NONE);
    EXPECT_STREQ(views_town_info_text(), b().town_boat_vacate_first);
    EXPECT_TRUE(g()->has_boat);
}

TEST_P(TownModern, ATappedRowOpensItsPage) {
    ASSERT_TRUE(key(KEY_ENTER));
    // The town page's rows (drawn by the town overlay) tap as list 7.
    auto tap = [&](int row) {
        frame_quiet();
        // Each row is a tile 40 high, tapped at its middle: row 3 spans 120 to 160 and is tapped
        // at 140. The tiles are placed by the test because the view's update alone draws none.
        ui_tile_row(0, 40 * row, 200, 40, TOWN_TOUCH_LIST, row);
        s.tap(100, 40 * row + 20);
        return views_town_update(g());
    };
    EXPECT_TRUE(tap(TOWN_ROW_SPELL));
    EXPECT_EQ(views_town_list(), TOWN_PAGE_TEMPLE);
    EXPECT_TRUE(tap(0));
    char text[320];
    // Taking the confirmation clears the way for the next tap; in the game the play loop does this
    // and asks the question.
    EXPECT_EQ(views_town_take_confirm(g(), text, sizeof text), TOWN_CONFIRM_SPELL);
    EXPECT_TRUE(tap(1)) << "the Back row";
    EXPECT_EQ(views_town_list(), TOWN_PAGE_MENU);
    EXPECT_TRUE(tap(TOWN_ROW_BACK));
    EXPECT_FALSE(views_town_visiting());
}

// The confirmations through the play loop: the question drawn in place, its
// answer, and the result as a dialog.
class TownModernLoop : public Town {
   protected:
    void SetUp() override {
        Town::SetUp();
        // A skip or fatal failure in the base only returns from that function, so without this
        // check the loop would be built on a screen that is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        rig = std::make_unique<ViewLoop>(s);
        ASSERT_TRUE(rig->frames(2));
    }
    void TearDown() override {
        // The loop was built on s, so it goes before the base closes the view.
        rig.reset();
        Town::TearDown();
    }
    // Runs two frames after the key, so a test can look at the question or its result as soon as
    // this returns.
    void press(int k) {
        ViewLoop::press(k);
        ASSERT_TRUE(rig->frames(2));
    }
    std::unique_ptr<ViewLoop> rig;
};

TEST_P(TownModernLoop, TakingAnotherContractIsAskedAndOnlyYesTakesIt) {
    ASSERT_GE(views_town_contract_slot(g(), 1), 0) << "the cycle offers two villains";
    const int first = views_town_contract_slot(g(), 0);
    // Making the first listed villain the active one gives row 0 as the current contract and row 1
    // as another to switch to.
    game_copy_id(g()->active_contract, sizeof g()->active_contract, g()->contract_cycle[first]);
    press(KEY_ENTER);  // visit
    press(KEY_ENTER);  // contracts
    ASSERT_EQ(views_town_list(), TOWN_PAGE_CONTRACTS);
    EXPECT_EQ(views_town_list_cursor(), 0) << "on the active contract";
    bool active = false;
    views_town_list_row(g(), 0, nullptr, 0, nullptr, &active);
    EXPECT_TRUE(active);
    press(KEY_ENTER);
    EXPECT_FALSE(prompt_is_active()) << "the active contract asks nothing";

    press(KEY_DOWN);
    ASSERT_EQ(views_town_list_cursor(), 1);
    // Copied before any answer, so the later comparisons do not depend on what the cycle or the
    // list holds after the contract is taken.
    const std::string other = g()->contract_cycle[views_town_contract_slot(g(), 1)];
    press(KEY_ENTER);
    ASSERT_TRUE(prompt_is_active());
    EXPECT_EQ(prompt_req_kind(), 8) << "asked in place";
    press(KEY_N);
    EXPECT_FALSE(prompt_is_active());
    EXPECT_STRNE(g()->active_contract, other.c_str()) << "no keeps the contract";

    press(KEY_ENTER);
    ASSERT_TRUE(prompt_is_active());
    press(KEY_Y);
    EXPECT_FALSE(prompt_is_active());
    EXPECT_STREQ(g()->active_contract, other.c_str());
    EXPECT_TRUE(views_town_result_dialog());
    const VillainDef *v = villain_by_id(other.c_str());
    ASSERT_NE(v, nullptr);
    EXPECT_NE(std::string(views_town_info_text()).find(v->name), std::string::npos);
    press(KEY_SPACE);
    EXPECT_FALSE(views_town_result_dialog());
    EXPECT_EQ(views_town_list(), TOWN_PAGE_MENU) << "the dialog closes to the menu";
}

// Each service goes the same way: open its page, Enter asks, Y carries it out and shows a dialog,
// and one more key closes the dialog to the menu. The boat goes through it twice, since its
// question depends on whether a boat is held.
TEST_P(TownModernLoop, BuyingTheSpellAndTheBoatWithTheirQuestions) {
    const SpellDef *spell = views_town_spell(g());
    ASSERT_NE(spell, nullptr);
    const int charges = g()->spell_charges[spell->index];
    press(KEY_ENTER);
    for (int i = 0; i < TOWN_ROW_SPELL; ++i)
        press(KEY_DOWN);
    press(KEY_ENTER);
    ASSERT_EQ(views_town_list(), TOWN_PAGE_TEMPLE);
    press(KEY_ENTER);
    ASSERT_TRUE(prompt_is_active());
    EXPECT_EQ(std::string(prompt_body_text()),
              fill(b().town_confirm_spell, {{"SPELL", spell->name}, {"SPELL_COST", number(spell->cost).c_str()}}));
    press(KEY_Y);
    EXPECT_EQ(g()->spell_charges[spell->index], charges + 1);
    EXPECT_TRUE(views_town_result_dialog());
    press(KEY_ENTER);

    // The boat, rented and given back.
    ASSERT_EQ(views_town_list(), TOWN_PAGE_MENU);
    const bool dock = views_town_boat_available(g());
    ASSERT_TRUE(dock) << "the first town has its dock by the gate";
    ASSERT_EQ(views_town_list_cursor(), TOWN_ROW_SPELL) << "the menu keeps its row";
    // Two steps up lead from the spell row, 3, to the boat row, 1.
    press(KEY_UP);
    press(KEY_UP);
    ASSERT_EQ(views_town_list_cursor(), TOWN_ROW_BOAT);
    press(KEY_ENTER);
    ASSERT_EQ(views_town_list(), TOWN_PAGE_BOAT);
    press(KEY_ENTER);
    ASSERT_TRUE(prompt_is_active());
    EXPECT_EQ(std::string(prompt_body_text()),
              fill(b().town_confirm_boat_rent, {{"COST", number(GameBoatCost(g())).c_str()}}));
    press(KEY_Y);
    EXPECT_TRUE(g()->has_boat);
    // Unlike the legacy row, the modern page confirms a rented or returned boat with a text.
    EXPECT_STREQ(views_town_info_text(), b().town_boat_rented);
    press(KEY_ENTER);  // closes the result
    ASSERT_EQ(views_town_list_cursor(), TOWN_ROW_BOAT);
    press(KEY_ENTER);
    ASSERT_EQ(views_town_list(), TOWN_PAGE_BOAT);
    press(KEY_ENTER);
    ASSERT_TRUE(prompt_is_active());
    EXPECT_STREQ(prompt_body_text(), b().town_confirm_boat_cancel);
    press(KEY_Y);
    EXPECT_FALSE(g()->has_boat);
    EXPECT_STREQ(views_town_info_text(), b().town_boat_returned);
}

// In modern mode missing rites disable the row itself, so its page cannot be opened. The single
// flag at the index of the town's zone is enough to enable it again.
TEST_P(TownModern, TheTempleWaitsForTheRites) {
    s.res()->rites_per_zone = 1;
    for (int i = 0; g()->zone_rites && i < g()->zone_count; ++i)
        g()->zone_rites[i] = false;
    EXPECT_FALSE(views_town_row_enabled(g(), TOWN_ROW_SPELL));
    town_open(g(), TOWN_ROW_SPELL);
    EXPECT_EQ(views_town_list(), TOWN_PAGE_MENU);
    const int zone = resources_zone_index(s.res(), town->zone);
    ASSERT_GE(zone, 0);
    g()->zone_rites[zone] = true;
    EXPECT_TRUE(views_town_row_enabled(g(), TOWN_ROW_SPELL));
    s.res()->rites_per_zone = 0;
}

// The return value tells whether the demo has nothing more to do. Towards row 3 the calls move the
// cursor to 1, 2 and 3, and only the third answers true. An impossible row or a closed town also
// answers true, so a caller waiting for it does not wait forever.
TEST_P(TownModern, TheDemoWalksTheCursorOneRowACall) {
    EXPECT_FALSE(views_town_demo_step_cursor(3));
    EXPECT_TRUE(views_town_visiting()) << "past the arrival scene";
    EXPECT_EQ(views_town_cursor(), 1);
    EXPECT_FALSE(views_town_demo_step_cursor(3));
    EXPECT_TRUE(views_town_demo_step_cursor(3));
    EXPECT_EQ(views_town_cursor(), 3);
    EXPECT_TRUE(views_town_demo_step_cursor(3));
    EXPECT_TRUE(views_town_demo_step_cursor(9)) << "no such row";
    views_set(VIEW_NONE);
    EXPECT_TRUE(views_town_demo_step_cursor(0)) << "no town";
}

// Sets page, cursor, text and dialog flag with no keys involved. A row of -1 selects the menu and
// a null text clears the result; the scene call goes back before the visit and places the scene's
// own cursor.
TEST_P(TownModern, TheGallerySetsPagesDirectly) {
    views_gallery_town(g(), TOWN_ROW_BOAT, 1, "Shown", true);
    EXPECT_EQ(views_town_list(), TOWN_PAGE_BOAT);
    EXPECT_EQ(views_town_list_cursor(), 1);
    EXPECT_STREQ(views_town_info_text(), "Shown");
    EXPECT_TRUE(views_town_result_dialog());
    EXPECT_TRUE(views_town_visiting());
    views_gallery_town(g(), -1, 4, nullptr, false);
    EXPECT_EQ(views_town_list(), TOWN_PAGE_MENU);
    EXPECT_EQ(views_town_list_cursor(), 4);
    EXPECT_STREQ(views_town_info_text(), "");
    views_gallery_town_scene(1);
    EXPECT_FALSE(views_town_visiting());
    EXPECT_EQ(views_town_scene_cursor(), 1);
}

INSTANTIATE_TEST_SUITE_P(Default, TownModern, testing::Values(ViewMode::Modern));
INSTANTIATE_TEST_SUITE_P(Default, TownModernLoop, testing::Values(ViewMode::Modern));

}  // namespace
