// Castle reports in their town and gate forms, the count words and the
// finders of castles and wandering armies.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "world/castle_report.h"
#include "world/rules_fixture.h"

namespace {

// A test world of two castles, two troops and two villains, where one of each pair has a name and
// the other must be shown by its id. The banner texts are short templates, so whole reports can be
// written out by hand.
struct ReportWorld : RulesWorld {
    ReportWorld() {
        CastleDef &alpha = castle("alpha");
        SET_TEXT(alpha.name, "Alpha Keep");
        castle("beta");  // no name: reported by its id
        troop("peasant", "plains");
        troop("nameless", "plains").name[0] = '\0';
        villain("vex", "Baron Vex");
        villain("anon", "");
        BannerTable &b = res()->banners;
        SET_TEXT(b.town_intel_castle_under, "Castle %NAME%\n");
        SET_TEXT(b.town_intel_owner_rule, "Owner: %OWNER%\n");
        SET_TEXT(b.town_intel_owner_player, "you");
        SET_TEXT(b.town_intel_owner_none, "nobody");
        SET_TEXT(b.town_intel_owner_king, "the king");
        SET_TEXT(b.town_intel_count_named, "%LABEL% %TROOP%\n");
        SET_TEXT(b.town_intel_count_numeric, "%COUNT% %TROOP%\n");
        SET_TEXT(b.town_intel_monsters_generic, "Monsters roam.\n");
        SET_TEXT(b.town_intel_no_garrison, "No garrison.\n");
        start();
        // Row 0 is alpha and row 1 is beta, and the tests use these indexes directly. The report
        // looks its castle up by these ids, so a castle in the catalog without a row is refused.
        game_copy_id(game.castles[0].id, sizeof game.castles[0].id, "alpha");
        game_copy_id(game.castles[1].id, sizeof game.castles[1].id, "beta");
    }
    // Fills the slots from the first one on and leaves later slots as they were, so a shorter
    // second list would keep the tail of the first. The list must fit the garrison array; five
    // stacks is the longest used here.
    void garrison(int castle, std::initializer_list<std::pair<const char *, int>> slots) {
        int i = 0;
        for (const auto &[troop, count] : slots) {
            GarrisonSlot &s = game.castles[castle].garrison[i++];
            game_copy_id(s.troop_id, sizeof s.troop_id, troop);
            s.count = count;
        }
    }
    std::string report(const char *id, bool gate) {
        // Larger than the 511 characters a report can reach, so this buffer cuts nothing.
        char text[600];
        EXPECT_TRUE(gate ? GameCastleGateReport(&game, id, text, sizeof text)
                         : GameCastleReport(&game, id, text, sizeof text));
        return text;
    }
};

TEST(CastleReport, OwnerNameAndGarrisonLines) {
    struct Case {
        const char *what;
        int owner;
        const char *villain;
        bool merge;
        bool gate;
        const char *gate_owner;
        std::initializer_list<std::pair<const char *, int>> slots;
        std::string expected;
    };
    const std::string head = "Castle Alpha Keep\n";
    // Five peasants are below 20 and reach 1, so each stack reads "few". Summed, the same five
    // stacks make 25 and read "pack".
    std::string five_lines = head + "Owner: nobody\n";
    for (int i = 0; i < 5; ++i)
        five_lines += "few The peasant\n";
    // An owner value of 9 is named like the monsters, yet its empty garrison gives the plain line
    // and not the monsters' one. In the mixed garrison a blank id and a count of 0 are skipped, 3
    // gives "few" and 120 gives "horde", while -4 has no word and is printed as a number.
    const Case cases[] = {
        {"player, empty", OWNER_PLAYER, "", false, false, "", {}, head + "Owner: you\nNo garrison.\n"},
        {"monsters, empty",
         OWNER_MONSTERS,
         "",
         false,
         false,
         "",
         {},
         head + "Owner: nobody\nMonsters roam.\n"},
        {"villain", OWNER_VILLAIN, "vex", false, false, "", {}, head + "Owner: Baron Vex\nNo garrison.\n"},
        {"villain without name",
         OWNER_VILLAIN,
         "anon",
         false,
         false,
         "",
         {},
         head + "Owner: anon\nNo garrison.\n"},
        {"villain not in catalog",
         OWNER_VILLAIN,
         "ghost",
         false,
         false,
         "",
         {},
         head + "Owner: ghost\nNo garrison.\n"},
        {"king", OWNER_SPECIAL, "", false, false, "", {}, head + "Owner: the king\nNo garrison.\n"},
        {"unknown owner", 9, "", false, false, "", {}, head + "Owner: nobody\nNo garrison.\n"},
        {"five equal stacks, listed apart",
         OWNER_MONSTERS,
         "",
         false,
         false,
         "",
         {{"peasant", 5}, {"peasant", 5}, {"peasant", 5}, {"peasant", 5}, {"peasant", 5}},
         five_lines},
        {"five equal stacks, summed",
         OWNER_MONSTERS,
         "",
         true,
         false,
         "",
         {{"peasant", 5}, {"peasant", 5}, {"peasant", 5}, {"peasant", 5}, {"peasant", 5}},
         head + "Owner: nobody\npack The peasant\n"},
        {"empty and zero slots skipped, names fall back to ids",
         OWNER_MONSTERS,
         "",
         false,
         false,
         "",
         {{"", 9}, {"peasant", 0}, {"nameless", 3}, {"ghoul", 120}, {"peasant", -4}},
         head + "Owner: nobody\nfew nameless\nhorde ghoul\n-4 The peasant\n"},
        {"gate form with its own owner line",
         OWNER_PLAYER,
         "",
         false,
         true,
         "Held by %OWNER%.\n",
         {{"peasant", 1}},
         "Held by you.\nfew The peasant\n"},
        {"gate form without it reads like the town form",
         OWNER_PLAYER,
         "",
         false,
         true,
         "",
         {{"peasant", 1}},
         head + "Owner: you\nfew The peasant\n"},
        {"town form ignores the gate owner line",
         OWNER_PLAYER,
         "",
         false,
         false,
         "Held by %OWNER%.\n",
         {{"peasant", 1}},
         head + "Owner: you\nfew The peasant\n"},
    };
    for (const Case &c : cases) {
        ReportWorld w;
        w.number_names({{100, "horde"}, {20, "pack"}, {1, "few"}});
        // The flag sums equal troops in the town form as well: the summed case above has gate
        // false.
        w.res()->castle_gate_report = c.merge;
        SET_TEXT(w.res()->banners.castle_gate_owner, c.gate_owner);
        w.game.castles[0].owner = c.owner;
        game_copy_id(w.game.castles[0].villain, sizeof w.game.castles[0].villain, c.villain);
        w.garrison(0, c.slots);
        EXPECT_EQ(w.report("alpha", c.gate), c.expected) << c.what;
    }
}

// No count words are set, so the count itself is printed. Two stacks of INT_MAX and one of 7 add
// up past the range of int, and the sum has to stop at 2147483647 instead of wrapping round.
TEST(CastleReport, CastleWithoutNameAndSummedCountsPastTheIntLimit) {
    ReportWorld w;
    w.res()->castle_gate_report = 1;
    w.game.castles[1].owner = OWNER_PLAYER;
    w.garrison(1, {{"peasant", INT_MAX}, {"peasant", INT_MAX}, {"peasant", 7}});
    EXPECT_EQ(w.report("beta", false), "Castle beta\nOwner: you\n2147483647 The peasant\n");
}

TEST(CastleReport, RefusalsEmptyTheTextAndLongReportsAreCut) {
    ReportWorld w;
    char text[32];
    struct Case {
        const Game *game;
        const char *id;
        char *out;
        size_t size;
    } refused[] = {
        {nullptr, "alpha", text, sizeof text}, {&w.game, nullptr, text, sizeof text},
        {&w.game, "", text, sizeof text},      {&w.game, "gamma", text, sizeof text},
        {&w.game, "alpha", nullptr, 10},       {&w.game, "alpha", text, 0},
    };
    for (const Case &c : refused) {
        // Old text in the buffer makes the emptying visible; with an empty buffer a refusal that
        // wrote nothing would pass too.
        std::strcpy(text, "stale");
        EXPECT_FALSE(GameCastleReport(c.game, c.id, c.out, c.size));
        EXPECT_FALSE(GameCastleGateReport(c.game, c.id, c.out, c.size));
        if (c.size > 0 && c.out) {
            EXPECT_STREQ(text, "");
        }
    }
    // In the pack but not among the game's rows.
    w.game.castles[1].id[0] = '\0';
    EXPECT_FALSE(GameCastleReport(&w.game, "beta", text, sizeof text));
    Game bare = w.game;
    bare.resources = nullptr;
    EXPECT_FALSE(GameCastleReport(&bare, "alpha", text, sizeof text));

    // Eight bytes hold seven characters and the terminator. A cut report still counts as a
    // success.
    ASSERT_TRUE(GameCastleReport(&w.game, "alpha", text, 8));
    EXPECT_STREQ(text, "Castle ");

    // Every piece is at most 255 characters and the whole at most 511.
    SET_TEXT(w.res()->banners.town_intel_count_numeric, std::string(300, 'x').c_str());
    w.garrison(0, {{"peasant", 1}, {"peasant", 2}, {"peasant", 3}});
    char big[1024];
    ASSERT_TRUE(GameCastleReport(&w.game, "alpha", big, sizeof big));
    const std::string head = "Castle Alpha Keep\nOwner: you\n";
    EXPECT_EQ(std::strlen(big), 511u);
    // The two head lines take 18 + 11 = 29 characters and the first stack 255, which leaves 511 -
    // 29 - 255 = 227 for the second. The third stack finds no room. With a buffer of 1024 the
    // limit comes from the report itself.
    EXPECT_EQ(std::string(big), head + std::string(255, 'x') + std::string(511 - head.size() - 255, 'x'));
}

// The rows run from the highest number down and the first match wins: 25 is below 100 and stops at
// 20. A count of 5 under rows that end at 20 takes the last word, while 0 and below get no word in
// these rows.
TEST(CountWords, FirstRowAtOrBelowTheCountElseTheLast) {
    ReportWorld w;
    struct Case {
        std::initializer_list<std::pair<int, const char *>> rows;
        int n;
        const char *word;
    } cases[] = {
        {{{100, "horde"}, {20, "pack"}, {1, "few"}}, 25, "pack"},
        {{{100, "horde"}, {20, "pack"}, {1, "few"}}, 100, "horde"},
        {{{100, "horde"}, {20, "pack"}, {1, "few"}}, 19, "few"},
        {{{100, "horde"}, {20, "pack"}, {1, "few"}}, 0, ""},
        {{{100, "horde"}, {20, "pack"}, {1, "few"}}, -5, ""},
        {{{100, "horde"}, {20, "pack"}}, 5, "pack"},
        {{}, 50, ""},
    };
    for (const Case &c : cases) {
        // The world is shared by the cases, so this has to replace the earlier rows: the last case
        // passes none and expects no word.
        w.number_names(c.rows);
        EXPECT_STREQ(GameNumberName(&w.game, c.n), c.word) << c.n;
    }
    EXPECT_STREQ(GameNumberName(nullptr, 5), "");
}

TEST(Finders, CastlesByIdAndFoesInTheHerosZone) {
    ReportWorld w;
    Game &g = w.game;
    EXPECT_EQ(GameFindCastle(&g, "beta"), &g.castles[1]);
    EXPECT_EQ(GameFindCastleConst(&g, "alpha"), &g.castles[0]);
    EXPECT_EQ(GameFindCastle(&g, "gamma"), nullptr);
    EXPECT_EQ(GameFindCastle(&g, ""), nullptr);
    EXPECT_EQ(GameFindCastle(nullptr, "alpha"), nullptr);

    // Three armies share one id, at positions 0, 1 and 2 of the list. The hero's zone decides
    // first and list order second, so in the east the dead one at 1 is found before the living one
    // at 2.
    w.foe("west", "band", 1, 1);
    w.foe("east", "band", 2, 2).alive = false;
    w.foe("east", "band", 3, 3);
    game_copy_id(g.zone, sizeof g.zone, "east");
    EXPECT_EQ(GameFindFoe(&g, "band"), &g.foes.items[1]);  // dead ones count
    game_copy_id(g.zone, sizeof g.zone, "west");
    EXPECT_EQ(GameFindFoeConst(&g, "band"), &g.foes.items[0]);
    game_copy_id(g.zone, sizeof g.zone, "north");
    EXPECT_EQ(GameFindFoe(&g, "band"), nullptr);
    g.zone[0] = '\0';
    // With no zone set the search takes the first army with the id, whatever its zone.
    EXPECT_EQ(GameFindFoe(&g, "band"), &g.foes.items[0]);
    EXPECT_EQ(GameFindFoe(&g, "nobody"), nullptr);
    EXPECT_EQ(GameFindFoe(&g, nullptr), nullptr);
}

}  // namespace
