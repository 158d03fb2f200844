// The modern castle screen's input over a hand-built world: the menus of both
// castles, the recruit pool and its stepper, garrisoning and withdrawing, the
// audience, blessing and tribute, and the location deal's record.
#include "screens/modern_castle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_keys.h"
#include "support/ui_input.h"
#include "world/rules_fixture.h"

namespace {

// Fixture with a small catalog, one royal castle ("crown") and one castle held by the player
// ("keep"). A test changes the game or the pack, enters a castle through at_home() or at_keep(),
// then feeds keys one frame at a time and reads the screen back through the module's own query
// functions. The page, cursor, stepper and message are not kept in this object: the screen
// functions hold them between calls, so a test starts by opening a castle. The expected numbers in
// the tests come from the troop costs, hit points, rank thresholds and tribute price set in the
// constructor.
class CastleWorld : public RulesWorld {
   public:
    CastleWorld() {
        // The last two numbers are hit points and cost. The order of these calls gives the catalog
        // indexes the tests use: peasant 0, archer 1, pike 2, knight 3, giant 4. The peasant
        // belongs to the plains, which keeps it out of the castle's recruit pool.
        troop("peasant", "plains", 1, 10);
        troop("archer", "castle", 2, 50);
        troop("pike", "castle", 3, 30);
        troop("knight", "castle", 10, 50);
        troop("giant", "castle", 1000, 5);
        SET_TEXT(castle("crown").flow, "audience");
        SET_TEXT(castles_named("crown")->name, "Crown Hall");
        castle("keep");
        zone("z", 4, 4, "");
        ClassDef &c = add_class("knight");
        c.rank_count = 3;
        const char *ids[3] = {"squire", "knight", "lord"};
        // Villains needed for each rank. The hero starts with none caught, so the next rank asks
        // for two.
        const int needed[3] = {0, 2, 5};
        for (int i = 0; i < 3; ++i) {
            SET_TEXT(c.ranks[i].id, ids[i]);
            SET_TEXT(c.ranks[i].name, ids[i]);
            c.ranks[i].villains_needed = needed[i];
        }
        villain("v0", "Villain 0");
        villain("v1", "Villain 1");
        villain("v2", "Villain 2");
        BannerTable &b = res()->banners;
        SET_TEXT(b.castle_menu_recruit, "Recruit");
        SET_TEXT(b.castle_menu_audience, "Audience");
        SET_TEXT(b.castle_menu_garrison, "Garrison");
        SET_TEXT(b.castle_menu_withdraw, "Withdraw");
        SET_TEXT(b.location_leave, "Leave");
        SET_TEXT(b.town_back, "Back");
        SET_TEXT(b.castle_continue, "Continue");
        SET_TEXT(b.castle_action_promotion, "Promotion");
        SET_TEXT(b.castle_action_blessing, "Blessing");
        SET_TEXT(b.castle_action_tribute, "Tribute");
        SET_TEXT(b.castle_action_audience, "Audience with the king");
        SET_TEXT(b.no_troop_slots, "no slots");
        SET_TEXT(b.cannot_garrison_last, "not the last");
        SET_TEXT(b.army_cannot_handle, "too many");
        SET_TEXT(b.town_no_gold, "no gold");
        SET_TEXT(b.castle_tribute_confirm, "Pay %GOLD% gold?");
        SET_TEXT(b.loc_joined, "%COUNT% %TROOP% join.");
        res()->tribute_cost = 300;
        // A nonzero value gives the audience page its promotion, blessing and tribute rows; tests
        // that want the single king's audience row set it to 0.
        res()->audiences = 1;
        start();
        game_copy_id(game.zone, sizeof game.zone, "z");
        game_copy_id(game.castles[0].id, sizeof game.castles[0].id, "crown");
        game_copy_id(game.castles[1].id, sizeof game.castles[1].id, "keep");
        // The keep must stay at index 1, because garrison() and the assertions on stored troops
        // address it by that index.
        game.castles[1].owner = OWNER_PLAYER;
        SET_TEXT(game.class_id, "knight");
        SET_TEXT(game.name, "Aldo");
        game.gold = 1000;
        game.leadership_current = game.leadership_base = 100;
        // A single stack on purpose: garrisoning all of it is the refused "last stack" case.
        army({{"peasant", 5}});
        // Key state outlives a fixture, so it is reset here and again in the destructor to stop
        // one test's keys from reaching the next.
        input_quiet_reset();
    }
    ~CastleWorld() { input_quiet_reset(); }

    // Gives null for an unknown id; the constructor uses the result unchecked, so the castle has
    // to be added first.
    CastleDef *castles_named(const char *id) {
        for (int i = 0; i < res()->castle_count; ++i)
            if (std::string(res()->castles[i].id) == id) return &res()->castles[i];
        return nullptr;
    }

    // Replaces the whole army. Stacks go into consecutive slots exactly as given, so {"", 0} or a
    // zero count makes a gap for testing. The list must not be longer than the army's slots, as
    // the index is not checked.
    void army(std::initializer_list<std::pair<const char *, int>> stacks) {
        for (ArmySlot &s : game.army)
            s = ArmySlot{};
        int i = 0;
        for (const auto &[id, n] : stacks) {
            game_copy_id(game.army[i].troop_id, sizeof game.army[i].troop_id, id);
            game.army[i++].count = n;
        }
    }

    // The same for the keep's garrison, whichever castle is open at the time.
    void garrison(std::initializer_list<std::pair<const char *, int>> stacks) {
        int i = 0;
        for (GarrisonSlot &s : game.castles[1].garrison)
            s = GarrisonSlot{};
        for (const auto &[id, n] : stacks) {
            GarrisonSlot &s = game.castles[1].garrison[i++];
            game_copy_id(s.troop_id, sizeof s.troop_id, id);
            s.count = n;
        }
    }

    // Opening again puts the screen back on its menu page, so tests also call this in the middle
    // to start afresh.
    void at_home() {
        SET_TEXT(game.at_home_castle, "crown");
        modern_castle_open(&game, true, "crown");
    }
    void at_keep() {
        SET_TEXT(game.at_castle, "keep");
        modern_castle_open(&game, false, "keep");
    }

    // One frame with the key pressed; what the update answered.
    bool press(int key) {
        // The key has to be put into the frame before the update reads it. True means the player
        // left the castle.
        frame_with_keys({key});
        return modern_castle_update(&game);
    }
    // For keys that should stay inside the castle; a key expected to leave goes through press() so
    // its answer can be checked.
    void presses(std::initializer_list<int> keys) {
        for (int k : keys)
            EXPECT_FALSE(press(k)) << "key " << k << " left the castle";
    }

    // Gives "text|troop id" for a troop row and the bare text for others, such as "The pike|pike"
    // and "Back". Both buffers start uninitialised, so this relies on modern_castle_row()
    // terminating them even for a row outside the page.
    std::string row(int r) {
        char text[96], id[CASTLE_TROOP_ID_SIZE];
        modern_castle_row(&game, r, text, sizeof text, id);
        return id[0] ? std::string(text) + "|" + id : std::string(text);
    }
    std::vector<std::string> rows() {
        std::vector<std::string> all;
        for (int r = 0; r < modern_castle_rows(&game); ++r)
            all.push_back(row(r));
        return all;
    }
    // Fails the test if no stepper is open.
    int stepper_value() {
        int value = -1;
        EXPECT_TRUE(modern_castle_stepper(&value, nullptr));
        return value;
    }
    // Turns the null of "no message" into an empty string so that tests can compare directly.
    std::string message() {
        const char *m = modern_castle_message();
        return m ? m : "";
    }
    // Adds up every stack of the troop, so the answer does not depend on the slot it landed in.
    int count_of(const char *id) {
        int n = 0;
        for (const ArmySlot &s : game.army)
            if (std::string(s.troop_id) == id) n += s.count;
        return n;
    }
};

using Rows = std::vector<std::string>;

TEST(ModernCastle, TheRowsOfEachPage) {
    CastleWorld w;
    w.at_home();
    EXPECT_EQ(w.rows(), (Rows{"Recruit >", "Audience >", "Leave"}));
    EXPECT_EQ(modern_castle_page(), CASTLE_PAGE_MENU);
    // Castle troops only, the cheapest first, catalog order among equal costs.
    EXPECT_EQ(modern_castle_pool_count(), 4);
    // Catalog indexes by cost: giant 5, pike 30, then archer and knight at 50 each, where the
    // archer wins the tie with index 1 against 3.
    const int pool[] = {4, 2, 1, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(modern_castle_pool_troop(i), pool[i]) << i;
    EXPECT_EQ(modern_castle_pool_troop(4), -1);
    EXPECT_EQ(modern_castle_pool_troop(-1), -1);

    w.press(KEY_ENTER);
    EXPECT_EQ(modern_castle_page(), CASTLE_PAGE_RECRUIT);
    EXPECT_EQ(w.rows(),
              (Rows{"The giant|giant", "The pike|pike", "The archer|archer", "The knight|knight", "Back"}));
    w.press(KEY_ESCAPE);
    w.presses({KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(w.rows(), (Rows{"Promotion", "Blessing", "Tribute", "Back"}));
    // Changed while the page is open: the rows are worked out from the pack at each call, so the
    // next query already shows the single audience row.
    w.res()->audiences = 0;
    EXPECT_EQ(w.rows(), (Rows{"Audience with the king", "Back"}));
    EXPECT_EQ(w.row(2), "") << "a row past the page";
    EXPECT_EQ(w.row(-1), "");

    // Slots with no id and slots with a troop but a count of zero must both be skipped, so four
    // slots give two troop rows, and a row number is not a slot number.
    w.army({{"peasant", 5}, {"", 0}, {"pike", 0}, {"archer", 2}});
    w.garrison({{"", 0}, {"knight", 4}, {"pike", 0}, {"archer", 1}});
    w.at_keep();
    EXPECT_EQ(w.rows(), (Rows{"Garrison >", "Withdraw >", "Leave"}));
    w.press(KEY_ENTER);
    EXPECT_EQ(modern_castle_page(), CASTLE_PAGE_GARRISON);
    EXPECT_EQ(w.rows(), (Rows{"The peasant|peasant", "The archer|archer", "Back"}));
    w.presses({KEY_ESCAPE, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(modern_castle_page(), CASTLE_PAGE_WITHDRAW);
    EXPECT_EQ(w.rows(), (Rows{"The knight|knight", "The archer|archer", "Back"}));

    // A castle the game does not hold has nothing to withdraw.
    modern_castle_open(&w.game, false, "nowhere");
    w.presses({KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(w.rows(), (Rows{"Back"}));
}

TEST(ModernCastle, TheMenuMovesWrapsAndLeaves) {
    CastleWorld w;
    w.at_home();
    w.press(KEY_UP);
    EXPECT_EQ(modern_castle_cursor(), 2) << "up from the first row wraps";
    w.press(KEY_DOWN);
    EXPECT_EQ(modern_castle_cursor(), 0);
    w.press(KEY_KP_2);
    EXPECT_EQ(modern_castle_cursor(), 1);
    w.press(KEY_KP_8);
    EXPECT_EQ(modern_castle_cursor(), 0);
    w.press(KEY_LEFT);
    EXPECT_EQ(modern_castle_cursor(), 0) << "only up and down move";
    EXPECT_TRUE(w.press(KEY_ESCAPE)) << "Esc on the menu leaves";
    w.at_home();
    w.presses({KEY_UP});
    EXPECT_TRUE(w.press(KEY_SPACE)) << "the leave row";
    w.at_home();
    w.presses({KEY_ENTER, KEY_ESCAPE});
    EXPECT_EQ(modern_castle_page(), CASTLE_PAGE_MENU);
    EXPECT_EQ(modern_castle_cursor(), 0) << "the menu keeps its cursor";
    // With leadership 100 the recruit page opens on row 1, the pike, since the giant is out of
    // reach. The first Up goes to row 0, the second wraps to row 4, which is Back.
    w.presses({KEY_ENTER, KEY_UP, KEY_UP, KEY_ENTER});
    EXPECT_EQ(modern_castle_page(), CASTLE_PAGE_MENU) << "the Back row";
}

TEST(ModernCastle, TheRecruitPageStartsOnTheCheapestTroopOnOffer) {
    struct Case {
        const char *what;
        int leadership;
        // Row the page should open on. Rows 0 to 3 are giant, pike, archer and knight; row 4 is
        // Back, used when nothing can be offered.
        int cursor;
    };
    // A troop is on offer once leadership reaches six times its hit points: giant 6000, pike 18,
    // archer 12, knight 60. At 18 the cheaper giant is passed over, and at 11 even the archer is
    // one short.
    const Case cases[] = {
        {"six times the giant's hit points", 6000, 0},
        {"the pike is the cheapest the castle offers", 18, 1},
        {"only the archer", 12, 2},
        {"nothing on offer", 11, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CastleWorld w;
        w.game.leadership_current = c.leadership;
        w.at_home();
        w.press(KEY_ENTER);
        EXPECT_EQ(modern_castle_cursor(), c.cursor);
        // Index 1 is the archer's place in the catalog, not its row on the page.
        EXPECT_EQ(modern_castle_troop_offered(&w.game, 1), c.leadership >= 12);
    }
}

TEST(ModernCastle, RecruitingThroughTheStepper) {
    struct Case {
        const char *what;
        int gold;
        int leadership;
        int archers_before;
        int row;  // of the recruit page
        std::vector<int> keys;
        bool stepper;
        // Checked against both the stepper's value and its maximum, because a recruit stepper
        // opens at the most that can be bought.
        int value;
        std::string message;
        int archers;
        int gold_after;
    };
    // The limit is the smaller of what gold and leadership allow. 120 gold at 50 each buys 2 and
    // leaves 20; leadership 12 at 2 hit points each allows 6, and the five peasants in the army do
    // not lower that. Six archers already there use up the 12, which gives "too many" instead of a
    // stepper.
    const Case cases[] = {
        {"120 gold at 50 a head opens at 2 of 2", 120, 1000, 0, 2, {}, true, 2, "", 0, 120},
        {"confirmed", 120, 1000, 0, 2, {KEY_ENTER}, false, 0, "", 2, 20},
        {"one less, by keypad Enter", 120, 1000, 0, 2, {KEY_LEFT, KEY_KP_ENTER}, false, 0, "", 1, 70},
        {"Esc closes without buying", 120, 1000, 0, 2, {KEY_ESCAPE}, false, 0, "", 0, 120},
        {"the leadership caps it", 5000, 12, 0, 2, {}, true, 6, "", 0, 5000},
        {"no gold reserve is kept", 300, 1000, 0, 2, {KEY_SPACE}, false, 0, "", 6, 0},
        {"too little gold for one", 40, 1000, 0, 2, {}, false, 0, "no gold", 0, 40},
        {"no leadership left for one", 1000, 12, 6, 2, {}, false, 0, "too many", 6, 1000},
        {"a troop not on offer does nothing", 1000, 12, 0, 0, {}, false, 0, "", 0, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CastleWorld w;
        w.game.gold = c.gold;
        w.game.leadership_current = c.leadership;
        if (c.archers_before > 0) w.army({{"archer", c.archers_before}});
        w.at_home();
        w.press(KEY_ENTER);
        // The page opens on the cheapest troop on offer, not on row 0, so the wanted row is
        // reached by stepping down. For the giant at leadership 12 this goes from row 2 through 3
        // and 4 and wraps to 0.
        while (modern_castle_cursor() != c.row)
            w.press(KEY_DOWN);
        w.press(KEY_ENTER);
        for (int k : c.keys)
            w.press(k);
        int value = 0, max = 0;
        EXPECT_EQ(modern_castle_stepper(&value, &max), c.stepper);
        if (c.stepper) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(max, c.value);
        }
        EXPECT_EQ(w.message(), c.message);
        EXPECT_EQ(w.count_of("archer"), c.archers);
        EXPECT_EQ(w.game.gold, c.gold_after);
        EXPECT_EQ(modern_castle_page(), CASTLE_PAGE_RECRUIT);
    }
}

TEST(ModernCastle, TheStepperKeys) {
    CastleWorld w;
    // The second stack keeps the peasants from being the army's last, so that moving them is
    // allowed.
    w.army({{"peasant", 20}, {"archer", 1}});
    w.at_keep();
    w.presses({KEY_ENTER, KEY_ENTER});
    EXPECT_EQ(w.stepper_value(), 20) << "a stack's whole count";
    // Left and Right move by 1, Up and Down by 10, Home and End go to the limits. Results are held
    // within 1 to 20: Up from 12 would be 22 and stops at 20, and Left or Down at 1 stays at 1.
    const std::pair<int, int> steps[] = {{KEY_HOME, 1},  {KEY_RIGHT, 2}, {KEY_UP, 12},  {KEY_UP, 20},
                                         {KEY_DOWN, 10}, {KEY_LEFT, 9},  {KEY_END, 20}, {KEY_HOME, 1},
                                         {KEY_LEFT, 1},  {KEY_DOWN, 1}};
    // The comma operator runs the key press first and then reads the value it left.
    for (const auto &[key, value] : steps)
        EXPECT_EQ((w.press(key), w.stepper_value()), value) << "key " << key;
    // Four steps up from 1 make 5, so 5 of the 20 peasants move and 15 stay.
    for (int i = 0; i < 4; ++i)
        w.press(KEY_RIGHT);
    w.press(KEY_ENTER);
    EXPECT_FALSE(modern_castle_stepper(nullptr, nullptr));
    EXPECT_EQ(w.count_of("peasant"), 15);
    EXPECT_EQ(w.game.castles[1].garrison[0].count, 5);
    EXPECT_EQ(w.message(), "");
}

TEST(ModernCastle, GarrisonAndWithdraw) {
    CastleWorld w;
    // Garrisoning the last stack is refused; the message holds the page until
    // any key clears it.
    w.at_keep();
    // The first Enter opens the garrison page, the second the stepper at 5, and the third
    // confirms. The refusal comes only at that confirmation.
    w.presses({KEY_ENTER, KEY_ENTER, KEY_ENTER});
    EXPECT_EQ(w.message(), "not the last");
    EXPECT_EQ(w.count_of("peasant"), 5);
    w.press(KEY_DOWN);
    EXPECT_EQ(w.message(), "");
    EXPECT_EQ(modern_castle_cursor(), 0) << "the key that cleared the message did nothing else";
    EXPECT_EQ(modern_castle_page(), CASTLE_PAGE_GARRISON);

    // Moving a whole stack shortens the page; the cursor follows.
    w.army({{"peasant", 5}, {"archer", 3}});
    // The stepper opens at the full 3, so confirming at once moves the whole archer stack. Only
    // the peasants and Back remain, and cursor 1 now stands on Back.
    w.presses({KEY_DOWN, KEY_ENTER, KEY_ENTER});
    EXPECT_EQ(w.count_of("archer"), 0);
    EXPECT_EQ(modern_castle_rows(&w.game), 2);
    EXPECT_EQ(modern_castle_cursor(), 1);

    // Withdrawing into a full army finds no slot.
    w.army({{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}});
    // Escape returns to the menu with its cursor still on Garrison, so one Down reaches Withdraw.
    w.presses({KEY_ESCAPE, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(modern_castle_page(), CASTLE_PAGE_WITHDRAW);
    w.presses({KEY_ENTER, KEY_ENTER});
    EXPECT_EQ(w.message(), "no slots");
    // This key is used up by clearing the message; without it the next Enter would not open the
    // stepper.
    w.press(KEY_SPACE);
    w.army({{"peasant", 5}});
    // The refused withdrawal left all 3 archers in the garrison, so the stepper opens at 3 and one
    // Left makes it 2, leaving 1 behind.
    w.presses({KEY_ENTER, KEY_LEFT, KEY_ENTER});
    EXPECT_EQ(w.count_of("archer"), 2);
    EXPECT_EQ(w.game.castles[1].garrison[0].count, 1);
}

TEST(ModernCastle, TheAudienceWithTheKing) {
    CastleWorld w;
    w.res()->audiences = 0;
    w.at_home();
    w.presses({KEY_DOWN, KEY_ENTER, KEY_ENTER});
    int value = -1, rank = -1;
    EXPECT_EQ(modern_castle_audience(&value, &rank), 1) << "more villains needed";
    EXPECT_EQ(value, 2);
    EXPECT_EQ(modern_castle_page(), CASTLE_PAGE_AUDIENCE);
    w.press(KEY_Z);
    EXPECT_EQ(modern_castle_audience(nullptr, nullptr), 0) << "any key clears the result";

    // Two villains meet the second rank's threshold exactly, which is enough for promotion to rank
    // index 1.
    w.game.villains_caught[0] = w.game.villains_caught[1] = true;
    w.press(KEY_ENTER);
    EXPECT_EQ(modern_castle_audience(&value, &rank), 2);
    EXPECT_EQ(rank, 1);
    EXPECT_EQ(modern_castle_page(), CASTLE_PAGE_RESULT) << "a rank gained";
    EXPECT_EQ(w.rows(), (Rows{"Continue"}));
    // Any key leaves the result page, not just Enter on Continue. It goes back to the audience
    // page and clears the answer, while the rank gained stays in the game.
    w.press(KEY_Q);
    EXPECT_EQ(modern_castle_page(), CASTLE_PAGE_AUDIENCE);
    EXPECT_EQ(modern_castle_audience(nullptr, nullptr), 0);
    EXPECT_EQ(w.game.rank_index, 1);
}

TEST(ModernCastle, BlessingAndTribute) {
    CastleWorld w;
    w.artifact("a0", 0);
    w.at_home();
    // Down and Enter open the audience page; the second pair chooses Blessing, its row 1.
    w.presses({KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_ENTER});
    int result = -1, detail = -1, gains[3] = {-1, -1, -1};
    EXPECT_EQ(modern_castle_audience_result(&result, &detail, gains), CASTLE_ANSWER_BLESSING);
    EXPECT_EQ(result, 2) << "an artifact is missing";
    EXPECT_EQ(detail, 1);
    // Enter only clears the answer here and does not ask for the blessing again, so the cursor is
    // still on Blessing and one Down reaches Tribute.
    w.press(KEY_ENTER);
    EXPECT_EQ(modern_castle_audience_result(&result, nullptr, nullptr), CASTLE_ANSWER_NONE);

    // Too little gold: refused at once, nothing asked.
    w.game.gold = 299;
    w.presses({KEY_DOWN, KEY_ENTER});
    // The detail of a refused tribute is the gold still missing: 300 less 299 is 1.
    EXPECT_EQ(modern_castle_audience_result(&result, &detail, nullptr), CASTLE_ANSWER_TRIBUTE);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(detail, 1);
    char text[64];
    EXPECT_FALSE(modern_castle_take_confirm(&w.game, text, sizeof text));
    // The buffer was never initialised, so this also checks that a call with no question pending
    // writes an empty string.
    EXPECT_STREQ(text, "");
    w.press(KEY_SPACE);

    // Exactly the price: the question waits for the play loop, once.
    w.game.gold = 300;
    w.press(KEY_ENTER);
    EXPECT_EQ(w.game.gold, 300) << "nothing is paid before a yes";
    ASSERT_TRUE(modern_castle_take_confirm(&w.game, text, sizeof text));
    EXPECT_STREQ(text, "Pay 300 gold?");
    EXPECT_FALSE(modern_castle_take_confirm(&w.game, text, sizeof text));
    modern_castle_confirm_yes(&w.game);
    EXPECT_EQ(modern_castle_audience_result(&result, &detail, nullptr), CASTLE_ANSWER_TRIBUTE);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(w.game.gold, 0);
    EXPECT_EQ(w.game.tributes, 1);
    // Called without a new question, to show that the price is checked again at the yes and not
    // only when asking. With 0 gold the whole 300 is missing.
    modern_castle_confirm_yes(&w.game);
    EXPECT_EQ(modern_castle_audience_result(&result, &detail, nullptr), CASTLE_ANSWER_TRIBUTE);
    EXPECT_EQ(result, 2) << "a second yes with no gold left";
    EXPECT_EQ(detail, 300);
}

TEST(ModernCastle, GalleryHooksSetTheState) {
    CastleWorld w;
    w.at_home();
    // The arguments are page, cursor, stepper value and stepper maximum. The menu's own cursor is
    // kept apart and stays at 0.
    modern_castle_gallery(CASTLE_PAGE_RECRUIT, 2, 7, 9);
    EXPECT_EQ(modern_castle_page(), CASTLE_PAGE_RECRUIT);
    EXPECT_EQ(modern_castle_cursor(), 2);
    EXPECT_EQ(modern_castle_menu_cursor(), 0);
    int value = 0, max = 0;
    EXPECT_TRUE(modern_castle_stepper(&value, &max));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(max, 9);
    // Zeros for value and maximum leave the stepper closed.
    modern_castle_gallery(CASTLE_PAGE_MENU, 1, 0, 0);
    EXPECT_FALSE(modern_castle_stepper(nullptr, nullptr));
    EXPECT_EQ(modern_castle_cursor(), 1);
    modern_castle_gallery_audience(2, 0, 3);
    int rank = 0;
    EXPECT_EQ(modern_castle_audience(&value, &rank), 2);
    EXPECT_EQ(rank, 3);
    modern_castle_gallery_answer(CASTLE_ANSWER_TRIBUTE, 1, 5, 6, 7);
    int result = 0, gains[3];
    EXPECT_EQ(modern_castle_audience_result(&result, nullptr, gains), CASTLE_ANSWER_TRIBUTE);
    EXPECT_EQ(gains[2], 7);
    // The gallery calls set only what is shown; the castle and the home flag are still those given
    // by at_home().
    EXPECT_STREQ(modern_castle_id(), "crown");
    EXPECT_TRUE(modern_castle_is_home());
}

TEST(LocationDeal, TheBracketAndTheOutcomeText) {
    CastleWorld w;
    char text[320];
    loc_deal_clear();
    loc_deal_done(&w.game, 3, "archer");
    EXPECT_FALSE(loc_deal_pending()) << "no bracket was begun";

    // Gold spent: three joined, shown alone without a leading newline.
    EXPECT_EQ(loc_deal_begin(&w.game), 1000);
    EXPECT_TRUE(loc_deal_revealed()) << "a begun bracket needs no reveal";
    // 1000 down to 850 counts as a purchase. The amount spent does not set the number joined: the
    // 3 is passed in.
    w.game.gold = 850;
    loc_deal_done(&w.game, 3, "archer");
    EXPECT_TRUE(loc_deal_pending());
    loc_deal_text(&w.game, text, sizeof text);
    EXPECT_STREQ(text, "3 The archer join.");
    // The absorbed message goes before the joined line, and the newline appears only when both are
    // there.
    loc_deal_absorb("The archers are glad.");
    loc_deal_text(&w.game, text, sizeof text);
    EXPECT_STREQ(text, "The archers are glad.\n3 The archer join.");

    // Nothing bought when the gold did not go down.
    loc_deal_begin(&w.game);
    // Gold is 850 at both ends of this bracket, so the 3 is ignored. The empty text also shows
    // that beginning a bracket drops the message absorbed earlier.
    loc_deal_done(&w.game, 3, "archer");
    loc_deal_text(&w.game, text, sizeof text);
    EXPECT_STREQ(text, "");

    // A note without a bracket waits to be revealed; a clear forgets it all.
    loc_deal_clear();
    loc_deal_absorb("You already know the rites.");
    EXPECT_TRUE(loc_deal_pending());
    EXPECT_FALSE(loc_deal_revealed());
    loc_deal_reveal();
    EXPECT_TRUE(loc_deal_revealed());
    *loc_deal_cursor() = 1;
    // The cursor is part of the record, so clearing puts it back to 0 as well.
    loc_deal_clear();
    EXPECT_FALSE(loc_deal_pending());
    EXPECT_EQ(*loc_deal_cursor(), 0);

    // A message that fills the buffer leaves no room for the joined line.
    loc_deal_begin(&w.game);
    w.game.gold = 10;
    loc_deal_done(&w.game, 2, "nobody");
    loc_deal_absorb(std::string(400, 'm').c_str());
    char small[40];
    loc_deal_text(&w.game, small, sizeof small);
    // 40 bytes hold 39 characters and the terminator; the text is cut there and nothing of the
    // joined line follows.
    EXPECT_EQ(std::string(small), std::string(39, 'm'));
    // An empty message replaces the long one but leaves the purchase in the record, so the joined
    // line stands alone again, without a newline.
    loc_deal_absorb("");
    loc_deal_text(&w.game, text, sizeof text);
    EXPECT_STREQ(text, "2 nobody join.") << "an unknown troop goes by its id";
    // The record lives outside the fixture, so it is cleared for whatever test runs next.
    loc_deal_clear();
}

}  // namespace
