// The shell's pumps on the default pack: the three week-end notes through the
// real play loop in both render modes, the audience with the king from the
// legacy castle screen, the temporary death's note in each of its forms, and
// the audience placeholders and the list of troops that left.
#include "app/shell_pumps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "screens/loop_player.h"
#include "uikit/dialog.h"
#include "world/calendar.h"
#include "world/career.h"

namespace {

template <size_t N>
void set_text(char (&field)[N], const char *text) {
    std::snprintf(field, N, "%s", text);
}

void set_army(Game &g, int slot, const char *troop, int count) {
    set_text(g.army[slot].troop_id, troop);
    g.army[slot].count = count;
}

// Closes the open dialog with Space, page by page; the next note may then
// already be open.
void close_dialog(Player &player) {
    ASSERT_TRUE(dialog_is_active());
    const std::string header = dialog_header_text(), body = dialog_body_text();
    for (int i = 0;
         i < 10 && dialog_is_active() && header == dialog_header_text() && body == dialog_body_text(); ++i)
        player.press(KEY_SPACE);
    ASSERT_TRUE(!dialog_is_active() || header != dialog_header_text() || body != dialog_body_text());
}

TEST(AudienceSubstitute, FillsTheFourPlaceholdersAndKeepsTheRest) {
    Game g{};
    set_text(g.name, "Ardent");
    set_text(g.rank_title, "Baron");
    const struct {
        int count;
        const char *templ;
        const char *want;
    } cases[] = {
        {1, "Bring %NEEDED% villain%S% more.", "Bring 1 villain more."},
        {3, "Bring %NEEDED% villain%S% more.", "Bring 3 villains more."},
        {-2, "Bring %NEEDED% villain%S% more.", "Bring 0 villains more."},
        {0, "%NAME% the %RANK%!", "Ardent the Baron!"},
        {2, "%GOLD% and %name% stay, 100% sure", "%GOLD% and %name% stay, 100% sure"},
        {2, "50% of %NEEDED%%", "50% of 2%"},
        {2, "", ""},
    };
    for (const auto &c : cases) {
        char out[128];
        audience_substitute(&g, c.count, c.templ, out, sizeof out);
        EXPECT_STREQ(out, c.want) << c.templ << " with " << c.count;
    }
    char small[8];
    audience_substitute(&g, 3, "%NAME% the %RANK%", small, sizeof small);
    EXPECT_STREQ(small, "Ardent ") << "cut to the buffer, always ended";
}

TEST(TroopsLeft, JoinsTheUnpaidStacksInSlotOrder) {
    AdventureFrame f;
    ASSERT_TRUE(f.ok());
    Game &g = f.game();
    const struct {
        const char *ids[GAME_ARMY_SLOTS];
        int counts[GAME_ARMY_SLOTS];
        const char *want;
    } cases[] = {
        {{"", "", "", "", ""}, {0, 0, 0, 0, 0}, nullptr},
        {{"militia", "", "", "", ""}, {4, 0, 0, 0, 0}, "Militia"},
        {{"", "wolves", "", "peasants", ""}, {0, 3, 0, 9, 0}, "Wolves and Peasants"},
        {{"orcs", "gnomes", "nobody_knows", "", ""}, {1, 2, 3, 0, 0}, "Orcs, Gnomes and nobody_knows"},
        {{"orcs", "gnomes", "militia", "sprites", ""}, {1, 0, 3, 5, 0}, "Orcs, Militia and Sprites"},
    };
    for (const auto &c : cases) {
        for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
            set_text(g.left_unpaid[i].troop_id, c.ids[i]);
            g.left_unpaid[i].count = c.counts[i];
        }
        char out[TROOPS_LEFT_SIZE];
        EXPECT_EQ(troops_left(&g, out), c.want != nullptr);
        EXPECT_STREQ(out, c.want ? c.want : "");
    }
}

struct WeekCase {
    const char *name;
    bool modern;
    bool renewed_text;  // the pack tells of the renewed spell
    bool unpaid;        // the last stack cannot be paid and leaves
    const char *budget;
};

class WeekEnd : public testing::TestWithParam<WeekCase> {};

// A week ends (as spending it does) and its notes come one after another
// while nothing else covers the map, each after the last was closed.
TEST_P(WeekEnd, ThreeNotesInTurn) {
    const WeekCase &c = GetParam();
    AdventureFrame f(c.modern ? FrameSetup::modern_640x400() : FrameSetup());
    ASSERT_TRUE(f.ok());
    Resources *res = f.res();
    set_text(res->banners.week_spell_renewed, c.renewed_text ? "The %SPELL% spell is back." : "");
    set_text(res->banners.week_troops_left, "Unpaid, %TROOPS% went home.");
    res->unpaid_troops_leave = 1;
    Player player(f);
    Game &g = f.game();
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i)
        set_army(g, i, "", 0);
    set_army(g, 0, "peasants", 20);  // 20 a week
    if (c.unpaid) {
        set_army(g, 1, "sprites", 10);  // 10
        set_army(g, 2, "militia", 30);  // 150: more than is left
        g.gold = 0;
    } else {
        set_army(g, 2, "militia", 30);  // after an empty slot: not beside the budget
        g.gold = 500;
    }
    g.commission_weekly = 100;
    int paid = 0;
    ASSERT_EQ(GameSpendWeek(&g, &paid), 1);
    schedule_week_end(&g, paid);
    const int spell = 0;
    pending_renewed_spell_idx = spell;
    const int week = pending_week_id;

    // The view on the map holds the notes back.
    views_set(VIEW_ARMY);
    player.frames(3);
    EXPECT_EQ(pending_week_phase, 1);
    EXPECT_FALSE(dialog_is_active());
    views_set(VIEW_NONE);

    player.frame();
    ASSERT_TRUE(dialog_is_active());
    EXPECT_EQ(std::string(dialog_header_text()), "Week " + std::to_string(week));
    const TroopDef *troop = troop_by_index(pending_astrology_troop_idx);
    ASSERT_NE(troop, nullptr);
    const std::string astrology = dialog_body_text();
    EXPECT_NE(astrology.find(std::string("week of the ") + troop->name), std::string::npos) << astrology;
    const std::string renewed = std::string("The ") + spell_by_index(spell)->name + " spell is back.";
    EXPECT_EQ(astrology.find("\n\n" + renewed) != std::string::npos, c.renewed_text) << astrology;
    int face = -1;
    EXPECT_EQ(dialog_face(&face), c.modern ? FACE_TROOP : FACE_NONE);
    if (c.modern) {
        EXPECT_EQ(face, troop->index);
    }
    player.frames(5);
    EXPECT_EQ(pending_week_phase, 2) << "the budget waits for the stars to be read";

    close_dialog(player);
    ASSERT_TRUE(dialog_is_active());
    EXPECT_EQ(std::string(dialog_header_text()), "Week " + std::to_string(week) + " accounts");
    EXPECT_EQ(std::string(dialog_body_text()), c.budget);

    close_dialog(player);
    if (c.unpaid) {
        ASSERT_TRUE(dialog_is_active());
        EXPECT_STREQ(dialog_header_text(), "");
        EXPECT_STREQ(dialog_body_text(), "Unpaid, Militia went home.");
        close_dialog(player);
    }
    player.frames(3);
    EXPECT_FALSE(dialog_is_active()) << "no third note when nobody left";
    EXPECT_EQ(pending_week_phase, 0);
    EXPECT_EQ(pending_week_paid, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, WeekEnd,
                         testing::Values(
                             // Both modes line the columns up; the legacy one a glyph apart, so
                             // that long troop names and large sums keep a row on one line.
                             WeekCase{"LegacyUnpaid", false, true, true,
                                      "Purse   0 Peasants 20\n"
                                      "Wages 100 Sprites  10\n"
                                      "Boat    0\n"
                                      "Army   30\n"
                                      "Total  70\n"},
                             WeekCase{"ModernUnpaid", true, false, true,
                                      "Purse   0  Peasants 20\n"
                                      "Wages 100  Sprites  10\n"
                                      "Boat    0\n"
                                      "Army   30\n"
                                      "Total  70\n"},
                             WeekCase{"LegacyAllPaid", false, true, false,
                                      "Purse 500 Peasants 20\n"
                                      "Wages 100\n"
                                      "Boat    0\n"
                                      "Army  170\n"
                                      "Total 430\n"},
                             WeekCase{"ModernAllPaid", true, true, false,
                                      "Purse 500  Peasants 20\n"
                                      "Wages 100\n"
                                      "Boat    0\n"
                                      "Army  170\n"
                                      "Total 430\n"}),
                         [](const testing::TestParamInfo<WeekCase> &info) {
                             return std::string(info.param.name);
                         });

// The legacy king's castle: B asks for an audience; the castle's greeting
// shows at once inside the screen, and the king's answer when it closes.
TEST(KingsAudience, TheKingAnswersAfterTheGreeting) {
    AdventureFrame f;
    ASSERT_TRUE(f.ok());
    const CastleDef *home = resources_home_castle(f.res());
    ASSERT_NE(home, nullptr);
    CastleDef &castle = const_cast<CastleDef &>(*home);
    set_text(castle.audience.intro, "Welcome, %NAME% the %RANK%.");
    set_text(castle.audience.more_needed, "Bring me %NEEDED% more villain%S%, %NAME%.");
    set_text(castle.audience.rank_up, "Rise, %RANK%!");
    set_text(castle.audience.final_rank, "There is no higher rank than %RANK%.");
    Player player(f);
    Game &g = f.game();
    const std::string rank = g.rank_title;
    int needed = 0;
    Game probe{};
    ASSERT_TRUE(GameCopy(&probe, &g));
    ASSERT_EQ(GameAudienceWithKing(&probe, &needed), 0);
    GameFree(&probe);
    ASSERT_GT(needed, 1);

    set_text(pending_castle_id, home->id);
    views_set(VIEW_HOME_CASTLE);
    player.frame();
    player.press(KEY_B);
    ASSERT_TRUE(dialog_is_active());
    EXPECT_EQ(dialog_kind(), DIALOG_IN_PLACE);
    EXPECT_EQ(std::string(dialog_body_text()), "Welcome, Tester the " + rank + ".");
    const std::string answer = "Bring me " + std::to_string(needed) + " more villains, Tester.";
    EXPECT_EQ(std::string(pending_audience_message), answer);

    player.press(KEY_SPACE);
    ASSERT_TRUE(dialog_is_active());
    EXPECT_STREQ(dialog_header_text(), "");
    EXPECT_EQ(std::string(dialog_body_text()), answer);
    EXPECT_EQ(pending_audience_message[0], '\0');
    EXPECT_EQ(views_active(), VIEW_HOME_CASTLE);
    close_dialog(player);
    EXPECT_FALSE(dialog_is_active());
    EXPECT_EQ(views_active(), VIEW_HOME_CASTLE);

    // No castle: nothing at all.
    run_audience_dialog(&g, nullptr);
    EXPECT_EQ(player_io_front(&g), nullptr);
}

// A pack's answer may fill the whole of what the audience keeps (703
// characters, more than one note or one dialog holds): all of it is read,
// page after page, with nothing cut and nothing over it.
TEST(KingsAudience, ALongAnswerIsShownWhole) {
    AdventureFrame f;
    ASSERT_TRUE(f.ok());
    const CastleDef *home = resources_home_castle(f.res());
    ASSERT_NE(home, nullptr);
    CastleDef &castle = const_cast<CastleDef &>(*home);
    set_text(castle.audience.intro, "Welcome.");
    // Numbered words, each the hero's name three times over.
    std::string long_text;
    for (int n = 1; long_text.size() + 21 < sizeof castle.audience.more_needed; ++n) {
        char word[32];
        std::snprintf(word, sizeof word, "%%NAME%%%%NAME%%%%NAME%%%02d ", n);
        long_text += word;
    }
    long_text.pop_back();
    for (char *text : {castle.audience.more_needed, castle.audience.rank_up, castle.audience.final_rank})
        std::snprintf(text, sizeof castle.audience.more_needed, "%s", long_text.c_str());
    Player player(f);
    Game &g = f.game();
    set_text(g.name, "Wanderer-of-the");

    set_text(pending_castle_id, home->id);
    views_set(VIEW_HOME_CASTLE);
    player.frame();
    player.press(KEY_B);
    const std::string answer = pending_audience_message;
    ASSERT_EQ(answer.size(), sizeof pending_audience_message - 1) << "the answer fills what is kept";
    ASSERT_TRUE(dialog_is_active());
    player.press(KEY_SPACE);

    // Each note, page by page, as the player reads them.
    std::string read;
    for (int note = 1; dialog_is_active() && note < 10; ++note) {
        EXPECT_STREQ(dialog_header_text(), "") << "the answer is the body, not a header";
        const std::string body = dialog_body_text();
        if (!read.empty()) read += ' ';
        read += body;
        for (int page = 1; dialog_is_active() && dialog_body_text() == body && page < 10; ++page) {
            AdventureFrame::keep(Pixels(f.target()),
                                 "audience_long_answer_" + std::to_string(note) + "_" + std::to_string(page));
            player.press(KEY_SPACE);
        }
    }
    EXPECT_FALSE(dialog_is_active());
    EXPECT_EQ(read, answer);
}

// The defeat's note: legacy plain; modern as the class's disgraced scene,
// else with the king's portrait, else plain.
TEST(ShellTempDeath, TheNoteTakesTheFormThePackAllows) {
    for (const bool modern : {false, true}) {
        for (int form = 0; form < 3; ++form) {
            if (!modern && form > 0) continue;
            AdventureFrame f(modern ? FrameSetup::modern_640x400() : FrameSetup());
            ASSERT_TRUE(f.ok());
            Resources *res = f.res();
            Game &g = f.game();
            const ClassDef *cls = class_by_id(g.class_id);
            ASSERT_NE(cls, nullptr);
            ASSERT_NE(res->class_hero_art, nullptr);
            ClassHeroArt &art = res->class_hero_art[cls->index];
            CastleDef *home = const_cast<CastleDef *>(resources_home_castle(res));
            ASSERT_NE(home, nullptr);
            // A class with hero art, with or without its disgraced picture.
            set_text(art.tile, "classes/hero.png");
            set_text(art.disgraced, modern && form == 0 ? "classes/disgraced.png" : "");
            // The king's portrait is one the pack lists, or none.
            if (form == 1) {
                if (res->portrait_count == 0) {
                    // The record frees its lists with free().
                    res->portraits = static_cast<PortraitDef *>(std::calloc(1, sizeof(PortraitDef)));
                    ASSERT_NE(res->portraits, nullptr);
                    res->portrait_count = 1;
                    set_text(res->portraits[0].id, "king");
                }
                set_text(home->portrait, res->portraits[res->portrait_count - 1].id);
            } else {
                home->portrait[0] = '\0';
            }
            const int portrait = resources_portrait_index(res, home->portrait);
            set_army(g, 0, "orcs", 40);
            g.siege_weapons = 1;

            perform_temp_death(&g, &f.map(), &f.fog(), res);
            EXPECT_EQ(g.siege_weapons, 0);
            EXPECT_EQ(std::string(g.army[0].troop_id), std::string(res->temp_death_troop));
            const PlayerIoMessage *m = player_io_front(&g);
            ASSERT_NE(m, nullptr);
            EXPECT_STREQ(m->body, res->banners.temp_death);
            EXPECT_STREQ(m->header, "");
            const int kind = !modern     ? PIO_NOTE
                             : form == 0 ? PIO_NOTE_SCENE
                             : form == 1 ? PIO_NOTE_FACE
                                         : PIO_NOTE;
            EXPECT_EQ(m->kind, kind) << "modern " << modern << " form " << form;
            if (kind == PIO_NOTE_FACE) {
                EXPECT_EQ(m->face_kind, FACE_PORTRAIT);
                EXPECT_EQ(m->face_index, portrait);
            }
            if (kind == PIO_NOTE_SCENE) {
                EXPECT_EQ(m->face_kind, FACE_CLASS_SCENE);
                EXPECT_EQ(m->face_index, cls->index);
            }
        }
    }
}

}  // namespace
