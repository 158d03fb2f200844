// The game menu's callbacks on the default pack: save and load through the
// legacy menu into a real save folder, every way a save or a load can fail
// (and that a failure leaves the game as it was), putting the hero back for a
// new game, quitting, the saves of a machine without sound, and the cheats.
#include "app/menu_actions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "adventure/player_io.h"
#include "save/save_game.h"
#include "save/save_paths.h"
#include "screens/loop_player.h"
#include "support/scoped_save_dir.h"
#include "uikit/ui_services.h"
#include "world/zone_travel.h"

namespace {

// Calls the menu's save, load, new-game and quit callbacks and the debug cheats on a live
// adventure frame, then reads the outcome from the toast, the note queue, the slot files and the
// game itself. The fixture's context points at the frame's own game, map and fog, so a callback
// changes the very state the test inspects; only the first test goes through key presses and the
// player's own context. Where a callback returns true the menu closes: a failed save still does, a
// failed load does not. Cheats return 1 when they end the game and 0 otherwise.
template <size_t N>
void set_text(char (&field)[N], const char *text) {
    std::snprintf(field, N, "%s", text);
}

// Asks for the path on each call, so the answer follows the save folder override in force at that
// moment.
std::string slot_path(const Resources *res, int slot) {
    char path[1024];
    EXPECT_TRUE(SavePathGetSlot(res->pack_id, slot, path, sizeof path));
    return path;
}

// No toast reads as an empty string, because a std::string must not be built from a null pointer.
std::string toast() {
    const char *t = toast_text_current();
    return t ? t : "";
}

class MenuActionsTest : public testing::Test {
   protected:
    void SetUp() override {
        // A failed assertion returns from SetUp, so the context is not filled from a frame that
        // did not load.
        ASSERT_TRUE(f_.ok());
        Game &g = f_.game();
        // The hero's present square is kept as the start that menu_new returns to. The slot is 0
        // until a test changes it.
        context_ = MenuContext{&g, &f_.map(), &f_.fog(), f_.res(), g.x, g.y, &quit_, true, 0};
        // The zone is copied as text, so it still names the start continent after the game has
        // moved to another.
        set_text(context_.start_zone, g.zone);
    }
    // The toast outlives the fixture. Text left by one test would break the next one that expects
    // none, such as the modern save.
    void TearDown() override { toast_show(""); }

    AdventureFrame f_;
    ScopedSaveDir saves_;
    bool quit_ = false;
    MenuContext context_{};
};

// The legacy menu's Options page: Save and Load go to the slot the run was
// started from.
TEST_F(MenuActionsTest, LegacyMenuSavesAndLoadsTheRunsSlot) {
    const MenuActions actions{menu_save, menu_load, menu_new, menu_quit};
    Player player(f_, &actions);
    // A slot other than 0 lets the file checks below tell the run's slot from the default one.
    player.menu_.slot = 3;
    Game &g = f_.game();
    g.gold = 777;
    // Walks from the top of the menu: one step down to Options, Enter, then the given number of
    // steps on that page and Enter again. 0 steps reach Save and 1 reaches Load. The counts hold
    // only while the menu opens on its first row and Options on Save.
    auto options_entry = [&](int down) {
        views_set(VIEW_GAME_MENU);
        player.frame();
        player.press(KEY_DOWN);  // Options
        player.press(KEY_ENTER);
        for (int i = 0; i < down; ++i)
            player.press(KEY_DOWN);
        player.press(KEY_ENTER);
    };
    options_entry(0);  // Save
    EXPECT_EQ(views_active(), VIEW_NONE) << "a done save closes the menu";
    EXPECT_EQ(toast(), f_.res()->ui.toasts.save_ok);
    EXPECT_TRUE(path_exists(slot_path(f_.res(), 3)));
    EXPECT_FALSE(path_exists(slot_path(f_.res(), 0)));

    // Gold and position are spoiled after the save, so the 777 and the start square seen below can
    // only come from the file.
    g.gold = 1;
    g.x += 1;
    options_entry(1);  // Load
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_EQ(toast(), f_.res()->ui.toasts.load_ok);
    EXPECT_EQ(g.gold, 777);
    EXPECT_EQ(g.x, player.menu_.start_x);
    // The previous position must follow the loaded one, or it would still name a square from
    // before the load.
    EXPECT_EQ(g.last_x, g.x);
    EXPECT_EQ(g.last_y, g.y);

    // A refused load keeps the menu open on its page.
    ASSERT_EQ(std::remove(slot_path(f_.res(), 3).c_str()), 0);
    options_entry(1);
    EXPECT_EQ(views_active(), VIEW_GAME_MENU);
    EXPECT_EQ(toast(), "Load failed: I/O error");
}

TEST_F(MenuActionsTest, SaveFailuresAreToldAndStillCloseTheMenu) {
    const Resources *res = f_.res();
    // The slot's folder cannot be made: a file stands where it would go.
    {
        TempDir other;
        other.write("file", "x");
        // A folder cannot be made below a plain file, so the save fails before there is a slot to
        // write to. That gives the "cancelled" toast, not the "Save failed" one with a reason.
        SavePathSetDirOverride((other.path() + "/file/saves").c_str());
        EXPECT_TRUE(menu_save(&context_));
        EXPECT_EQ(toast(), res->ui.toasts.save_cancelled);
        // Put back while the other folder still exists; the cases that follow need the fixture's
        // own save folder.
        SavePathSetDirOverride(saves_.dir().path().c_str());
    }
    // The file cannot be written: the slot is a folder.
    saves_.dir().mkdir("save_0.dat");
    // Makes sure the folder just made has exactly the name of slot 0's file. Under another name it
    // would not be in the way, and the save would succeed.
    ASSERT_TRUE(path_exists(slot_path(res, 0)));
    EXPECT_TRUE(menu_save(&context_));
    EXPECT_EQ(toast(), std::string("Save failed: ") + SaveResultText(1));
    // Modern: no note of a save that was not made.
    Resources *modern = f_.res();
    // The mode is changed in the frame's shared resources, so it is switched for the one call and
    // then set back.
    modern->render.mode = RENDER_MODERN;
    EXPECT_TRUE(menu_save(&context_));
    modern->render.mode = RENDER_LEGACY;
    EXPECT_EQ(player_io_front(&f_.game()), nullptr);
    EXPECT_EQ(toast(), std::string("Save failed: ") + SaveResultText(1));
    // A slot outside the save paths.
    context_.slot = -1;
    EXPECT_TRUE(menu_save(&context_));
    EXPECT_EQ(toast(), res->ui.toasts.save_cancelled);
}

TEST_F(MenuActionsTest, ModernSaveIsToldInItsOwnNote) {
    Resources *res = f_.res();
    res->render.mode = RENDER_MODERN;
    context_.slot = 4;
    EXPECT_TRUE(menu_save(&context_));
    res->render.mode = RENDER_LEGACY;
    EXPECT_TRUE(path_exists(slot_path(res, 4)));
    const PlayerIoMessage *m = player_io_front(&f_.game());
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->header, res->banners.save_done_title);
    const Game &g = f_.game();
    // Slots count from 0 in the code and from 1 in the text, so slot 4 is told as "Slot 5".
    EXPECT_EQ(std::string(m->body), "Slot 5: Tester the " + std::string(g.rank_title) + ", " +
                                        std::to_string(g.days_left) + " days left.");
    EXPECT_EQ(toast(), "") << "no toast beside the note";
}

// Whatever stops a load leaves the game, its fog and its map as they were.
TEST_F(MenuActionsTest, LoadFailuresLeaveTheGameAsItWas) {
    Game &g = f_.game();
    Resources *res = f_.res();
    context_.slot = 2;
    // A good file comes first, so that the first failure below is due to the map alone.
    ASSERT_TRUE(menu_save(&context_));
    // Changed after the save, so the game differs from the file and a load that got only partly
    // through would show.
    g.gold = 31337;
    const uint32_t before = GameFingerprint(&g, GAME_FNV_BASIS);
    const std::string zone = g.zone;
    // A copy of the tile, not the pointer, since a load that replaced the map would change what
    // the pointer shows.
    const MapTile tile = *MapGetTile(&f_.map(), g.x, g.y);
    const int seen = f_.fog().cells[g.y * f_.fog().width + g.x];
    // The fingerprint is taken of the game alone, so the map and the fog are checked apart from
    // it, on the hero's square.
    auto unchanged = [&](const char *what) {
        EXPECT_EQ(GameFingerprint(&g, GAME_FNV_BASIS), before) << what;
        EXPECT_EQ(g.gold, 31337) << what;
        EXPECT_EQ(std::string(f_.map().zone_id), zone) << what;
        EXPECT_EQ(MapGetTile(&f_.map(), g.x, g.y)->terrain, tile.terrain) << what;
        EXPECT_EQ(f_.fog().cells[g.y * f_.fog().width + g.x], seen) << what;
    };

    // The continent of the save cannot be loaded.
    ZoneDef *def = const_cast<ZoneDef *>(resources_zone_by_id(res, g.zone));
    ASSERT_NE(def, nullptr);
    const std::string map_path = def->map;
    set_text(def->map, "maps/no_such_map.bin");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(menu_load(&context_));
    testing::internal::GetCapturedStdout();
    // Without this the next load could fail on the map again instead of on the damaged file.
    set_text(def->map, map_path.c_str());
    EXPECT_EQ(toast(), "Load failed: " + zone);
    unchanged("zone");

    // A damaged file.
    FILE *file = std::fopen(slot_path(res, 2).c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The text breaks off where the value of gold should stand, so the file opens but cannot be
    // parsed.
    std::fputs("{\"version\": 11, \"gold\": ", file);
    std::fclose(file);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(menu_load(&context_));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(toast(), std::string("Load failed: ") + SaveResultText(SAVE_PARSE_ERROR));
    unchanged("damaged");

    // No file, and no slot.
    context_.slot = 6;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(menu_load(&context_));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(toast(), std::string("Load failed: ") + SaveResultText(SAVE_IO_ERROR));
    // Slot 6 has a path but no file, which is an I/O error. Slot 10 is refused before any file is
    // tried, hence the other toast.
    context_.slot = 10;
    EXPECT_FALSE(menu_load(&context_));
    EXPECT_EQ(toast(), res->ui.toasts.load_cancelled);
    unchanged("missing");
}

// A load replaces the questions of the game left behind.
TEST_F(MenuActionsTest, ALoadDropsTheOldGamesPendingNotes) {
    context_.slot = 1;
    // The save is made before the notes are set, and the notes are kept outside the game.
    // Replacing the game alone would leave them, so the load has to clear them itself.
    ASSERT_TRUE(menu_save(&context_));
    schedule_week_end(&f_.game(), 100);
    set_text(pending_audience_message, "The king is waiting.");
    ASSERT_TRUE(menu_load(&context_));
    EXPECT_EQ(pending_week_phase, 0);
    EXPECT_EQ(pending_audience_message[0], '\0');
}

// The legacy new game puts the hero back where the run began, on its
// continent, on foot and without a boat, with the fog closed around him.
TEST_F(MenuActionsTest, NewGamePutsTheHeroBackOnTheStartContinent) {
    Game &g = f_.game();
    const Resources *res = f_.res();
    ASSERT_GE(res->zone_count, 2);
    const std::string start_zone = g.zone;
    // Picks a continent that is not the start one: the first in the catalog, or the second if the
    // hero starts on the first.
    const char *other = std::strcmp(res->zones[0].id, g.zone) == 0 ? res->zones[1].id : res->zones[0].id;
    // The first round moves the hero one square on the start continent; the second takes him to
    // another one, so the map has to be loaded again as well.
    for (const bool elsewhere : {false, true}) {
        if (elsewhere) {
            ASSERT_TRUE(GameSwitchZone(&g, &f_.map(), &f_.fog(), other));
        } else {
            g.x = context_.start_x + 1;
        }
        // A boat on the hero's square and boat travel give the new game something to undo.
        // Afterwards -1, -1 stands for no boat position.
        g.has_boat = true;
        g.boat_x = g.x;
        g.boat_y = g.y;
        g.travel_mode = TRAVEL_BOAT;
        EXPECT_TRUE(menu_new(&context_));
        EXPECT_EQ(std::string(g.zone), start_zone) << elsewhere;
        EXPECT_EQ(std::string(f_.map().zone_id), start_zone) << elsewhere;
        EXPECT_EQ(g.x, context_.start_x);
        EXPECT_EQ(g.y, context_.start_y);
        EXPECT_EQ(g.travel_mode, TRAVEL_FOOT);
        EXPECT_FALSE(g.has_boat);
        EXPECT_EQ(g.boat_x, -1);
        EXPECT_EQ(g.boat_y, -1);
        EXPECT_TRUE(FogSeen(&f_.fog(), g.x, g.y));
        EXPECT_FALSE(FogSeen(&f_.fog(), g.x + 20, g.y + 20)) << "the fog was cleared";
        EXPECT_EQ(toast(), res->ui.toasts.new_game);
    }
    // Two new games must leave the quit flag alone. Only menu_quit sets it, through the pointer in
    // the context.
    EXPECT_FALSE(quit_);
    EXPECT_TRUE(menu_quit(&context_));
    EXPECT_TRUE(quit_);
}

// Without a device the settings read 0, but a save keeps the player's, and a
// load mutes the loaded ones again.
TEST_F(MenuActionsTest, SavesKeepTheAudioSettingsOfAMutedGame) {
    Game &g = f_.game();
    // Entries 1, 5 and 6 are the ones muting sets to 0. They get values other than 0 here, so that
    // the kept ones can be told from muted ones in the file.
    g.options[1] = 1;
    g.options[5] = 1;
    g.options[6] = 7;
    menu_mute_audio_options(&context_);
    EXPECT_EQ(g.options[1], 0);
    EXPECT_EQ(g.options[5], 0);
    EXPECT_EQ(g.options[6], 0);
    menu_mute_audio_options(&context_);  // a second notice keeps what was kept
    context_.slot = 0;
    ASSERT_TRUE(menu_save(&context_));
    EXPECT_EQ(g.options[6], 0) << "still muted after the save";

    Game read{};
    // The game read from the file needs its resources set beforehand. The fog starts with the
    // frame's size and no cells. The test owns both and frees them below.
    read.resources = f_.res();
    Fog fog{f_.fog().width, f_.fog().height, nullptr};
    ASSERT_EQ(SaveGameRead(slot_path(f_.res(), 0).c_str(), &read, &f_.map(), &fog), 0);
    EXPECT_EQ(read.options[1], 1);
    EXPECT_EQ(read.options[5], 1);
    EXPECT_EQ(read.options[6], 7);
    // A value other than the 7 kept so far. It goes to slot 1, is loaded and muted, saved to slot
    // 2 and read back as 3; a 7 there would mean that the load did not replace the kept settings.
    read.options[6] = 3;
    ASSERT_EQ(SaveGameWrite(slot_path(f_.res(), 1).c_str(), &read, &f_.map(), &fog), 0);
    GameFree(&read);
    FogFree(&fog);

    context_.slot = 1;
    ASSERT_TRUE(menu_load(&context_));
    EXPECT_EQ(g.options[6], 0) << "the loaded settings are muted too";
    context_.slot = 2;
    ASSERT_TRUE(menu_save(&context_));
    Game again{};
    again.resources = f_.res();
    Fog fog2{f_.fog().width, f_.fog().height, nullptr};
    ASSERT_EQ(SaveGameRead(slot_path(f_.res(), 2).c_str(), &again, &f_.map(), &fog2), 0);
    EXPECT_EQ(again.options[6], 3) << "and kept as loaded";
    GameFree(&again);
    FogFree(&fog2);
}

// ---------------------------------------------------------------- cheats

TEST_F(MenuActionsTest, CheatsChangeTheGameAndSaySo) {
    Game &g = f_.game();
    Resources *res = f_.res();
    const struct {
        int index;
        const char *note;
    } cases[] = {
        {0, "Gold +50000"},       {1, "Leadership +100"},       {2, "Magic boosted"},
        {3, "+1 of every spell"}, {4, "Siege weapons granted"}, {5, "Flight granted"},
    };
    // The cheats add up on one game, so each result is compared with a copy taken at the start of
    // its own round, not with fixed values.
    for (const auto &c : cases) {
        Game before{};
        ASSERT_TRUE(GameCopy(&before, &g));
        // Empties the queue, so that the note in front is the one from this cheat.
        player_io_reset(&g);
        EXPECT_EQ(cheat_apply(c.index, &g, &f_.map(), &f_.fog(), res, &f_.sprites(), &f_.target()), 0);
        const PlayerIoMessage *m = player_io_front(&g);
        ASSERT_NE(m, nullptr) << c.index;
        EXPECT_STREQ(m->header, "Debug");
        EXPECT_STREQ(m->body, c.note);
        switch (c.index) {
            case 0:
                EXPECT_EQ(g.gold, before.gold + 50000);
                break;
            case 1:
                EXPECT_EQ(g.leadership_base, before.leadership_base + 100);
                EXPECT_EQ(g.leadership_current, before.leadership_current + 100);
                break;
            case 2:
                EXPECT_EQ(g.spell_power, before.spell_power + 1);
                EXPECT_EQ(g.max_spells, before.max_spells + 1);
                break;
            case 3:
                // With no spells the loop would check nothing and still pass.
                ASSERT_GT(g.spell_count, 0);
                for (int i = 0; i < g.spell_count; ++i)
                    EXPECT_EQ(g.spell_charges[i], before.spell_charges[i] + 1) << "spell " << i;
                break;
            case 4:
                EXPECT_EQ(g.siege_weapons, 1);
                break;
            case 5:
                EXPECT_EQ(g.mount, MOUNT_FLY);
                break;
        }
        // The copy owns memory of its own and is freed in each round.
        GameFree(&before);
    }
    // Gold stops at the largest amount.
    g.gold = 2147483000;
    // 2147483000 + 50000 would be 2147533000, past the largest 32-bit value, so the sum stops at
    // 2147483647 and does not wrap to a negative amount.
    cheat_apply(0, &g, &f_.map(), &f_.fog(), res, &f_.sprites(), &f_.target());
    EXPECT_EQ(g.gold, 2147483647);

    // Unknown cheats do nothing and have no texts.
    player_io_reset(&g);
    // Valid cheats run from 0 to 9, so these values lie just below, just above and far above the
    // range.
    for (int index : {-1, 10, 99}) {
        EXPECT_EQ(cheat_apply(index, &g, &f_.map(), &f_.fog(), res, &f_.sprites(), &f_.target()), 0);
        EXPECT_STREQ(cheat_label(index), "");
        EXPECT_STREQ(cheat_desc(index), "");
    }
    EXPECT_EQ(player_io_front(&g), nullptr);
    EXPECT_STREQ(cheat_label(6), "Reveal a zone");
    EXPECT_STREQ(cheat_desc(9), "Ends the game as a defeat.");
}

TEST_F(MenuActionsTest, RevealAndClearUntilNothingIsLeft) {
    Game &g = f_.game();
    Resources *res = f_.res();
    // Reveal: one continent at a time, in catalog order.
    int unknown = 0;
    for (int i = 0; i < g.zone_count; ++i)
        unknown += g.zones_discovered[i] ? 0 : 1;
    ASSERT_GT(unknown, 0);
    // Goes one round past the number of unknown continents: with 3 unknown there are 4 rounds, and
    // the last finds nothing left to reveal.
    for (int n = 0; n <= unknown; ++n) {
        // The expected continent is worked out before the cheat runs, since the cheat marks it as
        // known. The game's flags and the catalog's zones share their index.
        int first = -1;
        for (int i = 0; i < g.zone_count && first < 0; ++i)
            if (!g.zones_discovered[i]) first = i;
        player_io_reset(&g);
        cheat_apply(6, &g, &f_.map(), &f_.fog(), res, &f_.sprites(), &f_.target());
        const PlayerIoMessage *m = player_io_front(&g);
        ASSERT_NE(m, nullptr);
        if (first >= 0) {
            EXPECT_TRUE(g.zones_discovered[first]);
            EXPECT_EQ(std::string(m->body), std::string("Revealed: ") + res->zones[first].id);
        } else {
            EXPECT_STREQ(m->body, "All zones already known");
        }
    }
    // Clear the fog: the cells still unseen, then none.
    const Fog &fog = f_.fog();
    int unseen = 0;
    for (int y = 0; y < fog.height; ++y)
        for (int x = 0; x < fog.width; ++x)
            unseen += FogSeen(&fog, x, y) ? 0 : 1;
    ASSERT_GT(unseen, 0);
    // The count in the note is of cells that were still unseen, so a second clearing right after
    // the first reports 0.
    for (int expected : {unseen, 0}) {
        player_io_reset(&g);
        cheat_apply(7, &g, &f_.map(), &f_.fog(), res, &f_.sprites(), &f_.target());
        EXPECT_EQ(std::string(player_io_front(&g)->body),
                  "Map fog cleared (" + std::to_string(expected) + " tiles)");
    }
}

TEST_F(MenuActionsTest, WinAndLoseEndTheGame) {
    Game &g = f_.game();
    Resources *res = f_.res();
    // Without a sprite bank the end cartoon has nothing to show.
    EXPECT_EQ(cheat_apply(8, &g, &f_.map(), &f_.fog(), res, nullptr, &f_.target()), 1);
    EXPECT_TRUE(g.game_over);
    const PlayerIoMessage *m = player_io_front(&g);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->channel, PIO_CHANNEL_SCREEN);
    EXPECT_EQ(m->view_id, VIEW_END_WON);

    // The win's note and its flag are removed first; otherwise the front of the queue would still
    // be the won ending.
    player_io_reset(&g);
    g.game_over = false;
    EXPECT_EQ(cheat_apply(9, &g, &f_.map(), &f_.fog(), res, &f_.sprites(), &f_.target()), 1);
    m = player_io_front(&g);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->view_id, VIEW_END_LOST);
}

}  // namespace
