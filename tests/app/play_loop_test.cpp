// The real play loop in process: the program road's steps over the default
// pack in a window of the dummy video driver, with the platform's injected
// clock and input, from a new game to the shut-down.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adventure/pending_flows.h"
#include "app/cli.h"
#include "app/fast_quit.h"
#include "app/menu_actions.h"
#include "app/shell_run.h"
#include "audio/audio.h"
#include "gfx/layout.h"
#include "gfx/tile_cache.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "pack/pack_stack.h"
#include "platform/platform_image.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "platform/platform_render.h"
#include "platform/platform_window.h"
#include "resources/resources.h"
#include "screens/legacy_view_renderer.h"
#include "screens/views.h"
#include "screens/world_map.h"
#include "support/complete_pack.h"
#include "support/headless.h"
#include "support/startup_pack.h"
#include "support/temp_dir.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "uikit/ui_services.h"
#include "world/fog.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"
#include "save/save_game.h"
#include "save/save_paths.h"
#include "adventure/player_io.h"
#include "world/rule_tables.h"

namespace {

const std::string kPack = TALLOWMARK_BINARY_DIR "/assets/garnovel";

class PlayLoopTest : public testing::Test {
   protected:
    void SetUp() override {
        cwd_ = std::make_unique<ScopedCwd>(dir_.path());
        views_set(VIEW_NONE);
        dialog_dismiss();
        prompt_dismiss();
        pending_reset();
        platform_input_reset();
        platform_clock_inject(true);
    }
    void TearDown() override {
        if (shell_) {
            if (platform_window_is_open()) shell_shutdown(shell_);
            shell_process_free(shell_);
        }
        platform_clock_inject(false);
        platform_input_reset();
    }

    // The process up to its first frame; false with a failure when a step refused.
    // The start-up pages are played through to a new game of the first class
    // for "Demo", or by the keys given (one every ten frames).
    bool start(std::vector<std::string> extra = {}, std::vector<int> keys = {}) {
        args_ = {"tallowmark", "--pack", kPack, "--seed", "1"};
        args_.insert(args_.end(), extra.begin(), extra.end());
        for (std::string &a : args_) argv_.push_back(a.data());
        CliOptions options;
        if (cli_parse(static_cast<int>(argv_.size()), argv_.data(), &options) != -1) return false;
        shell_ = shell_process_new(&options);
        testing::internal::CaptureStdout();
        int opened = shell_open(shell_);
        // On a clock that moves with each of the pages' frames.
        platform_clock_frame_step(0.05);
        if (keys.empty()) {
            startup_script_legacy_new_game("demo");
        } else {
            for (int key : keys) {
                platform_inject_wait(10);
                press(key);
            }
            platform_inject_wait(5000);
            platform_inject_close();
        }
        int begun = opened == -1 ? shell_game_run_begin(shell_) : opened;
        platform_clock_frame_step(0.0);
        platform_input_reset();
        started_out_ = testing::internal::GetCapturedStdout();
        return opened == -1 && begun == -1;
    }

    // Only the pack, the resources and the window.
    bool open_only(std::vector<std::string> extra) {
        args_ = {"tallowmark", "--pack", kPack};
        args_.insert(args_.end(), extra.begin(), extra.end());
        for (std::string &a : args_) argv_.push_back(a.data());
        CliOptions options;
        if (cli_parse(static_cast<int>(argv_.size()), argv_.data(), &options) != -1) return false;
        shell_ = shell_process_new(&options);
        testing::internal::CaptureStdout();
        int opened = shell_open(shell_);
        started_out_ = testing::internal::GetCapturedStdout();
        return opened == -1;
    }

    // One frame 1/60 s after the last; false when the loop has ended.
    bool frame() {
        platform_clock_advance(1.0 / 60.0);
        return shell_frame(shell_);
    }
    bool frames(int n) {
        for (int i = 0; i < n; ++i)
            if (!frame()) return false;
        return true;
    }
    // The key goes down and up before the next poll: one press in the frame after.
    static void press(int key) {
        platform_inject_key(key, true);
        platform_inject_key(key, false);
    }
    // Ctrl stays held through the frame in which Q is read.
    void hold_control_and_press_q() {
        platform_inject_key(KEY_LEFT_CONTROL, true);
        press(KEY_Q);
        ASSERT_TRUE(frames(2));
        platform_inject_key(KEY_LEFT_CONTROL, false);
        ASSERT_TRUE(frames(1));
    }
    // Pages through the dialog the new game opens until it is gone.
    void dismiss_dialog() {
        for (int i = 0; i < 10 && dialog_is_active(); ++i) {
            press(KEY_SPACE);
            frames(2);
        }
        ASSERT_FALSE(dialog_is_active());
    }
    static bool free_square(const Map *map, int x, int y) {
        const MapTile *t = MapGetTile(map, x, y);
        return t && t->interaction == 0 && adventure_walkable_on_foot(t);
    }
    // Steps over squares the hero can walk on foot that hold nothing that
    // would stop him, never the same square twice.
    bool clear_path(int steps, std::vector<std::pair<int, int>> *path) {
        const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        std::vector<std::pair<int, int>> seen = {{shell_->game.x, shell_->game.y}};
        auto search = [&](auto &&self, int x, int y, int left) -> bool {
            if (left == 0) return true;
            for (const auto &d : dirs) {
                int nx = x + d[0], ny = y + d[1];
                if (!free_square(&shell_->map, nx, ny)) continue;
                if (std::find(seen.begin(), seen.end(), std::make_pair(nx, ny)) != seen.end()) continue;
                seen.emplace_back(nx, ny);
                path->emplace_back(d[0], d[1]);
                if (self(self, nx, ny, left - 1)) return true;
                path->pop_back();
            }
            return false;
        };
        return search(search, shell_->game.x, shell_->game.y, steps);
    }

    TempDir dir_;
    ScopedEnv data_{"XDG_DATA_HOME", dir_.path().c_str()};
    ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
    std::unique_ptr<ScopedEnv> audio_ = std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", "dummy");
    std::unique_ptr<ScopedCwd> cwd_;
    std::vector<std::string> args_;
    std::vector<char *> argv_;
    ShellProcess *shell_ = nullptr;
    std::string started_out_;
};

TEST_F(PlayLoopTest, ANewGameWalksAndTheCloseButtonShutsEverythingDown) {
    ASSERT_TRUE(start()) << started_out_;
    EXPECT_NE(started_out_.find("[main] seed: 1\n"), std::string::npos) << started_out_;
    EXPECT_EQ(started_out_.find("(derived)"), std::string::npos);
    const Resources *res = shell_->resources;
    EXPECT_EQ(frame_host_window_width(), g_layout.design_w * g_layout.window_scale);
    EXPECT_EQ(frame_host_window_height(), g_layout.design_h * g_layout.window_scale);
    Game &g = shell_->game;
    EXPECT_EQ(g.seed_index, 1);
    EXPECT_STREQ(g.name, "Demo");
    EXPECT_TRUE(FogSeen(&shell_->fog, g.x, g.y));
    EXPECT_EQ(g.last_x, g.x);
    EXPECT_EQ(g.last_y, g.y);

    // Keys are held back for 0.3 s; the new game's note becomes the dialog.
    press(KEY_SPACE);
    ASSERT_TRUE(frames(20));
    ASSERT_TRUE(dialog_is_active());
    EXPECT_NE(std::string(dialog_body_text()).find("A new game is being created"), std::string::npos);
    dismiss_dialog();

    std::vector<std::pair<int, int>> path;
    ASSERT_TRUE(clear_path(3, &path));
    for (const auto &[dx, dy] : path) {
        const int x0 = g.x, y0 = g.y;
        press(dx > 0 ? KEY_RIGHT : dx < 0 ? KEY_LEFT : dy > 0 ? KEY_DOWN : KEY_UP);
        ASSERT_TRUE(frames(2));
        EXPECT_EQ(g.x, x0 + dx);
        EXPECT_EQ(g.y, y0 + dy);
        EXPECT_FALSE(prompt_is_active());
    }
    EXPECT_TRUE(FogSeen(&shell_->fog, g.x, g.y));
    // The flag is set on the next animation tick, which comes within a
    // quarter second at the pack's delay of 4, before the step is old.
    ASSERT_TRUE(frames(15));
    EXPECT_EQ(g.hero_moving, g.options[3] != 0);
    // The flag is worked out on animation ticks, at most 0.5 s apart.
    ASSERT_TRUE(frames(60));
    EXPECT_FALSE(g.hero_moving);

    platform_inject_close();
    EXPECT_FALSE(frame());
    EXPECT_FALSE(shell_game_run_end(shell_));
    EXPECT_EQ(shell_shutdown(shell_), 0);
    EXPECT_FALSE(platform_window_is_open());
    EXPECT_EQ(platform_texture_count(), 0);
    EXPECT_EQ(tile_cache_count(), 0);
    EXPECT_EQ(resources_current(), nullptr);
    EXPECT_EQ(pack_stack_count(), 0);
    EXPECT_EQ(shell_->map.width, 0);
    EXPECT_EQ(g.zone_count, 0);
    EXPECT_EQ(shell_->fog.cells, nullptr);
    EXPECT_EQ(g.resources, res);  // GameFree keeps the pack pointer
}

TEST_F(PlayLoopTest, QuickQuitOnTheDialogAsksAndYesEndsTheLoop) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(frames(20));
    ASSERT_TRUE(dialog_is_active());
    hold_control_and_press_q();
    EXPECT_FALSE(dialog_is_active());
    ASSERT_TRUE(main_fast_quit_active());
    // N keeps playing; the question then needs Ctrl+Q again.
    press(KEY_N);
    ASSERT_TRUE(frames(2));
    EXPECT_FALSE(main_fast_quit_active());
    EXPECT_FALSE(shell_->quit);
    // Ctrl+Q on the next dialog, then Y: the loop ends.
    open_dialog("Note", "Something happened.");
    hold_control_and_press_q();
    ASSERT_TRUE(main_fast_quit_active());
    press(KEY_Y);
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
    EXPECT_TRUE(shell_->quit);
    EXPECT_FALSE(shell_game_run_end(shell_));
    EXPECT_EQ(shell_shutdown(shell_), 0);
}

// What a run leaves open when the player asks for a new game (as the game
// menu's New Game does) is gone before the next run begins.
TEST_F(PlayLoopTest, ANewGameRunBeginsWithNothingTheLastLeftOpen) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(frames(20));
    dismiss_dialog();
    fast_quit_open();
    fast_quit_set_save_message(true);
    views_push(VIEW_ARMY);
    prompt_yes_no_open("Search", "Search here?");
    pending_flow = FLOW_SEARCH;
    open_dialog("Note", "Something happened.");
    toast_show("Saved");
    shell_->quit = true;
    shell_->new_game_requested = true;
    EXPECT_FALSE(frame());
    ASSERT_TRUE(shell_game_run_end(shell_));
    EXPECT_FALSE(fast_quit_is_active());
    EXPECT_FALSE(fast_quit_save_message_open());
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_FALSE(prompt_is_active());
    EXPECT_EQ(pending_flow, FLOW_NONE);
    EXPECT_FALSE(dialog_is_active());
    EXPECT_EQ(toast_text_current(), nullptr);
    EXPECT_EQ(shell_shutdown(shell_), 0);
}

// A touch run shut down leaves the process as it began: a window opened
// after it is no touch device, and no view is open.
TEST_F(PlayLoopTest, TheShutDownLeavesNothingOfTheRunBehind) {
    ASSERT_TRUE(start({"--touch"}));
    ASSERT_TRUE(input_touch_device());
    ASSERT_TRUE(frames(20));
    views_push(VIEW_ARMY);
    platform_inject_close();
    EXPECT_FALSE(frame());
    EXPECT_FALSE(shell_game_run_end(shell_));
    EXPECT_EQ(shell_shutdown(shell_), 0);
    EXPECT_FALSE(input_touch_device());
    EXPECT_FALSE(input_touch_active());
    EXPECT_EQ(input_last_device(), INPUT_DEVICE_KEYBOARD);
    EXPECT_EQ(views_active(), VIEW_NONE);
}

// Ctrl+Q is read from the modifiers that came with Q's own key event: a
// chord pressed and let go between two frames (a key macro, a fast typist, a
// remote desktop) asks the quit question on the map and on a dialog, where Q
// alone would save at once; Ctrl let go before Q was pressed leaves Q alone.
TEST_F(PlayLoopTest, CtrlQCountsByTheModifiersOfItsOwnPress) {
    struct Key {
        int key;
        bool down;
    };
    const std::vector<Key> chord = {
        {KEY_LEFT_CONTROL, true}, {KEY_Q, true}, {KEY_Q, false}, {KEY_LEFT_CONTROL, false}};
    const std::vector<Key> let_go_with_q = {{KEY_Q, true}, {KEY_Q, false}, {KEY_RIGHT_CONTROL, false}};
    const std::vector<Key> tapped_first = {
        {KEY_LEFT_CONTROL, true}, {KEY_LEFT_CONTROL, false}, {KEY_Q, true}, {KEY_Q, false}};
    struct Case {
        const char *name;
        bool on_dialog;
        std::vector<Key> before;  // a frame of their own first
        std::vector<Key> keys;
        bool asks;
    } cases[] = {
        {"the chord inside one frame, on the map", false, {}, chord, true},
        {"the chord inside one frame, on a dialog", true, {}, chord, true},
        {"Ctrl held from the frame before, let go with Q, on the map",
         false,
         {{KEY_RIGHT_CONTROL, true}},
         let_go_with_q,
         true},
        {"Ctrl held from the frame before, let go with Q, on a dialog",
         true,
         {{KEY_RIGHT_CONTROL, true}},
         let_go_with_q,
         true},
        {"Ctrl tapped before Q: the quick save", false, {}, tapped_first, false},
    };
    ASSERT_TRUE(start());
    ASSERT_TRUE(frames(20));
    dismiss_dialog();
    char save[512];
    ASSERT_TRUE(SavePathGetSlot(shell_->resources->pack_id, 0, save, sizeof save));
    for (const Case &c : cases) {
        std::remove(save);
        if (c.on_dialog) open_dialog("Note", "Something happened.");
        for (const Key &k : c.before)
            platform_inject_key(k.key, k.down);
        ASSERT_TRUE(frames(1));
        for (const Key &k : c.keys)
            platform_inject_key(k.key, k.down);
        ASSERT_TRUE(frames(2));
        EXPECT_EQ(main_fast_quit_active(), c.asks) << c.name;
        EXPECT_EQ(path_exists(save), !c.asks) << c.name;
        if (c.asks) {
            press(KEY_N);
            ASSERT_TRUE(frames(2));
            EXPECT_FALSE(main_fast_quit_active()) << c.name;
        }
        dismiss_dialog();
        EXPECT_FALSE(shell_->quit) << c.name;
    }
}

// Alt+Enter toggles full screen and takes its Enter: the dialog on the map,
// an open view and an open prompt, each of which Enter alone would answer,
// all stay as they were, both ways. Alt held from an earlier frame counts as
// much as Alt and Enter inside one frame.
TEST_F(PlayLoopTest, AltEnterTogglesFullScreenAndNothingElseSeesTheEnter) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(frames(20));
    ASSERT_TRUE(dialog_is_active());
    const std::string first_page = dialog_body_text();
    struct Cover {
        const char *name;
        void (*open)();
        bool (*still_open)();
        void (*close)();
    } covers[] = {
        {"the new game's dialog", [] {}, [] { return dialog_is_active(); }, [] {}},
        {"the army view", [] { views_push(VIEW_ARMY); }, [] { return views_active() == VIEW_ARMY; },
         [] { views_set(VIEW_NONE); }},
        {"a yes/no prompt", [] { prompt_yes_no_open(nullptr, "Leave?"); }, [] { return prompt_is_active(); },
         [] {}},
    };
    for (const Cover &c : covers) {
        c.open();
        ASSERT_TRUE(frames(1));
        ASSERT_TRUE(c.still_open()) << c.name;
        const bool before = frame_host_window_fullscreen();
        // Alt and Enter down and up between two frames.
        platform_inject_key(KEY_LEFT_ALT, true);
        press(KEY_ENTER);
        platform_inject_key(KEY_LEFT_ALT, false);
        ASSERT_TRUE(frames(2));
        EXPECT_NE(frame_host_window_fullscreen(), before) << c.name;
        EXPECT_TRUE(c.still_open()) << c.name;
        // Back, with Alt held from the frame before.
        platform_inject_key(KEY_RIGHT_ALT, true);
        ASSERT_TRUE(frames(1));
        press(KEY_ENTER);
        ASSERT_TRUE(frames(2));
        platform_inject_key(KEY_RIGHT_ALT, false);
        ASSERT_TRUE(frames(1));
        EXPECT_EQ(frame_host_window_fullscreen(), before) << c.name;
        EXPECT_TRUE(c.still_open()) << c.name;
        if (dialog_is_active()) {
            EXPECT_EQ(first_page, dialog_body_text()) << "the dialog kept its page";
            dismiss_dialog();
        }
        c.close();
    }
    // The next key still reaches the prompt.
    press(KEY_N);
    ASSERT_TRUE(frames(2));
    EXPECT_FALSE(prompt_is_active());
}

TEST_F(PlayLoopTest, TheHudFlagComesBackWhenTheLastCoverGoes) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(frames(20));
    dismiss_dialog();
    ASSERT_TRUE(frames(1));
    Game &g = shell_->game;
    for (bool before : {true, false}) {
        g.hud_visible = before;
        views_push(VIEW_ARMY);
        views_push(VIEW_CHARACTER);
        ASSERT_TRUE(frames(1));
        EXPECT_FALSE(g.hud_visible);
        press(KEY_SPACE);
        ASSERT_TRUE(frames(2));
        EXPECT_EQ(views_active(), VIEW_ARMY);
        EXPECT_FALSE(g.hud_visible);
        press(KEY_SPACE);
        // The cover is looked at before the input: one frame later it is gone.
        ASSERT_TRUE(frames(3));
        EXPECT_EQ(views_active(), VIEW_NONE);
        EXPECT_EQ(g.hud_visible, before);
    }
}

// The player showed the whole continent on the world map (and left the
// modern map on a place, in its goto mode); whichever way the next game
// starts, its world map shows as a fresh process shows it.
TEST_F(PlayLoopTest, ANewOrLoadedGameShowsTheHerosOwnMapAgain) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(frames(20));
    dismiss_dialog();
    ASSERT_FALSE(views_render_worldmap_whole());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(menu_save(&shell_->menu_context)) << "a game for the loads";
    testing::internal::GetCapturedStdout();
    const int slot = shell_->menu_context.slot;

    auto new_run = [&](StartKind kind) {
        shell_->new_game_requested = true;
        EXPECT_TRUE(shell_game_run_end(shell_));
        shell_->request = StartRequest{kind, slot, "", "Keeper", DIFFICULTY_NORMAL};
        EXPECT_EQ(shell_start_game(shell_), -1);
    };
    struct Start {
        const char *how;
        std::function<void()> run;
    } const starts[] = {
        {"the menu's new game", [&] { EXPECT_TRUE(menu_new(&shell_->menu_context)); }},
        {"the menu's load", [&] { EXPECT_TRUE(menu_load(&shell_->menu_context)); }},
        {"a new game run", [&] { new_run(START_NEW_GAME); }},
        {"a loaded game run", [&] { new_run(START_LOAD); }},
    };
    for (const Start &start : starts) {
        SCOPED_TRACE(start.how);
        Game &g = shell_->game;
        const int zone = resources_zone_index(shell_->resources, g.zone);
        ASSERT_GE(zone, 0);
        g.orbs_found[zone] = true;
        press(KEY_M);
        ASSERT_TRUE(frames(2));
        ASSERT_EQ(views_active(), VIEW_WORLD_MAP);
        press(KEY_SPACE);
        ASSERT_TRUE(frames(2));
        ASSERT_TRUE(views_render_worldmap_whole()) << "Space showed the whole continent";
        press(KEY_ESCAPE);
        ASSERT_TRUE(frames(2));
        ASSERT_EQ(views_active(), VIEW_NONE);

        // The modern map's place and goto cursors of the game before.
        modern_worldmap_gallery(2);
        modern_worldmap_goto_gallery(3, 4, false);

        testing::internal::CaptureStdout();
        start.run();
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(views_render_worldmap_whole());
        EXPECT_EQ(modern_worldmap_cursor(), 0);
        EXPECT_FALSE(modern_worldmap_goto_mode());
        ASSERT_TRUE(frames(20));
        dismiss_dialog();
        player_io_reset(&shell_->game);
        if (const char *dir = std::getenv("TALLOWMARK_FRAME_DIR")) {
            // The world map as the next game first shows it.
            shell_->game.orbs_found[resources_zone_index(shell_->resources, shell_->game.zone)] = true;
            press(KEY_M);
            ASSERT_TRUE(frames(2));
            Pixels shown(shell_->target);
            std::string name = std::string(dir) + "/loop_legacy_world_map_after_" + start.how + ".png";
            std::replace(name.begin(), name.end(), ' ', '_');
            name.erase(std::remove(name.begin(), name.end(), '\''), name.end());
            platform_png_write(name.c_str(), shown.image());
            press(KEY_ESCAPE);
            ASSERT_TRUE(frames(2));
        }
    }
}

TEST_F(PlayLoopTest, AnyKeyAfterTheLastDayQuits) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(frames(20));
    dismiss_dialog();
    shell_->game.days_left = 0;
    ASSERT_TRUE(frames(3));
    press(KEY_RIGHT);
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
    EXPECT_TRUE(shell_->quit);
    EXPECT_FALSE(shell_game_run_end(shell_));
    EXPECT_EQ(shell_shutdown(shell_), 0);
}

TEST_F(PlayLoopTest, WithoutAnAudioDeviceTheSoundSettingsReadZero) {
    audio_.reset();  // restore the environment before setting it again
    audio_ = std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", "no-such-driver");
    ASSERT_TRUE(start());
    for (int i = 0; i < 600 && audio_status() == AUDIO_PENDING; ++i) ASSERT_TRUE(frame());
    ASSERT_EQ(audio_status(), AUDIO_NO_DEVICE);
    ASSERT_TRUE(frame());
    const Game &g = shell_->game;
    EXPECT_EQ(g.options[1], 0);
    EXPECT_EQ(g.options[5], 0);
    EXPECT_EQ(g.options[6], 0);
    EXPECT_TRUE(shell_->audio_settled);
}

TEST_F(PlayLoopTest, ALoadedSaveIsPlayedAndARefusedOneStartsNothing) {
    ASSERT_TRUE(open_only({}));
    auto slot_path = [&](int slot) {
        char path[512];
        EXPECT_TRUE(SavePathGetSlot(shell_->resources->pack_id, slot, path, sizeof path));
        return std::string(path);
    };
    // A game of world 5 at its start, saved in slot 4.
    {
        Game saved{};
        saved.resources = shell_->resources;
        Map map{};
        Fog fog{};
        GameInitSeeded(&saved, "Keeper", 0, DIFFICULTY_HARD, 0, 5);
        ASSERT_TRUE(GameReloadZoneMap(&saved, &map, saved.zone));
        FogRevealFor(shell_->resources, &fog, &map, saved.x, saved.y);
        saved.gold = 4321;
        ASSERT_EQ(SaveGameWrite(slot_path(4).c_str(), &saved, &map, &fog), 0);
        GameFree(&saved);
        MapFree(&map);
        FogFree(&fog);
    }
    const std::string good = read_file_text(slot_path(4));

    shell_->request = StartRequest{START_LOAD, 4, "", "", 0};
    testing::internal::CaptureStdout();
    EXPECT_EQ(shell_start_game(shell_), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("failed"), std::string::npos) << out;
    Game &g = shell_->game;
    EXPECT_STREQ(g.name, "Keeper");
    EXPECT_EQ(g.gold, 4321);
    EXPECT_EQ(g.seed_index, 5);
    EXPECT_EQ(std::string(shell_->map.zone_id), std::string(g.zone));
    EXPECT_TRUE(FogSeen(&shell_->fog, g.x, g.y));
    EXPECT_EQ(shell_->menu_context.slot, 4);
    EXPECT_TRUE(shell_->menu_context.slot_own);
    const PlayerIoMessage *note = player_io_front(&g);
    ASSERT_NE(note, nullptr);
    EXPECT_NE(std::string(note->body).find("Keeper the "), std::string::npos);
    EXPECT_NE(std::string(note->body).find("Please wait while I prepare a suitable environment"), std::string::npos);
    MapFree(&shell_->map);
    FogFree(&shell_->fog);
    GameFree(&g);

    // A refused save starts no game: the window says why (the pack's
    // load-failed text with the reason that fits) and the picker comes back.
    auto edited = [&](const char *member, const char *key, double value) {
        cJSON *doc = cJSON_Parse(good.c_str());
        cJSON_ReplaceItemInObjectCaseSensitive(cJSON_GetObjectItemCaseSensitive(doc, member), key,
                                               cJSON_CreateNumber(value));
        char *text = cJSON_Print(doc);
        std::string t = text;
        cJSON_free(text);
        cJSON_Delete(doc);
        return t;
    };
    struct Case {
        const char *name;
        int slot;
        std::string text;  // none: no file
        const char *reason;
    };
    const Case cases[] = {
        {"cut short", 3, "{\"version\": 11, \"gold\": ", "parse error"},
        {"no save at all", 7, "", "I/O error"},
        {"gold below zero", 2, edited("stats", "gold", -100), "stats.gold is -100, outside 0 to 2147483647"},
        {"the hero off the map", 1, edited("position", "x", 9999), "position.x is 9999, outside 0 to 63"},
        {"another pack's", 0, std::string(good).insert(1, "\"pack_id\": \"elsewhere\", "),
         "save belongs to a different game pack"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty()) {
            FILE *f = fopen(slot_path(c.slot).c_str(), "w");
            ASSERT_NE(f, nullptr);
            fputs(c.text.c_str(), f);
            fclose(f);
        }
        shell_->request = StartRequest{START_LOAD, c.slot, "", "", 0};
        testing::internal::CaptureStdout();
        EXPECT_EQ(shell_start_game(shell_), SHELL_LOAD_REFUSED);
        out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Load slot " + std::to_string(c.slot) + " failed: "), std::string::npos) << out;
        EXPECT_FALSE(shell_->game_alive);
        EXPECT_EQ(g.zone_fog, nullptr) << "no game was left behind";
        EXPECT_EQ(std::string(shell_->load_refusal),
                  std::string("Load failed: ") + c.reason);
        if (!c.text.empty()) {
            EXPECT_EQ(read_file_text(slot_path(c.slot)), c.text) << "the refused file is kept as it was";
        }
    }
}

// A new game of world 5 for the hero, changed as asked and saved in the slot
// with the pack loaded on its own, before the program opens it; its path.
std::string write_pack_save(int slot, const char *hero, const std::function<void(Game *)> &change) {
    ScopedResources pack;
    PackLoad load = complete_pack_load(kPack, pack.get(), true);
    EXPECT_TRUE(load.ok) << load.out;
    char path[512] = "";
    EXPECT_TRUE(SavePathGetSlot(pack->pack_id, slot, path, sizeof path));
    Game saved{};
    saved.resources = pack.get();
    Map map{};
    Fog fog{};
    GameInitSeeded(&saved, hero, 0, DIFFICULTY_NORMAL, 0, 5);
    EXPECT_TRUE(GameReloadZoneMap(&saved, &map, saved.zone));
    change(&saved);
    EXPECT_EQ(SaveGameWrite(path, &saved, &map, &fog), 0);
    GameFree(&saved);
    MapFree(&map);
    FogFree(&fog);
    pack_stack_clear();
    return path;
}

// At start-up a save the picker lists but the reader refuses says why in the
// window and brings the picker back: no game starts that was not asked for,
// and the file stays as it was. Here the player then starts a new game, in a
// slot of its own.
TEST_F(PlayLoopTest, ARefusedLoadAtStartSaysWhyAndReturnsToThePicker) {
    const std::string path_1 = write_pack_save(1, "Broken", [](Game *) {});
    std::string refused = read_file_text(path_1);
    refused.replace(refused.find("\"gold\":\t"), std::string("\"gold\":\t").size(), "\"gold\":\t-");
    FILE *f = fopen(path_1.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(refused.c_str(), f);
    fclose(f);
    // The openers, the load key, Enter on slot 1; a key on the page that says
    // why, Escape on the picker, then a new game of the first class.
    ASSERT_TRUE(start({}, {KEY_SPACE, KEY_SPACE, KEY_SPACE, KEY_L, KEY_ENTER, KEY_SPACE, KEY_ESCAPE, KEY_A,
                           KEY_ENTER, KEY_ENTER, KEY_SPACE}))
        << started_out_;
    EXPECT_NE(started_out_.find("Load slot 1 failed: parse error"), std::string::npos) << started_out_;
    EXPECT_NE(started_out_.find("stats.gold is -"), std::string::npos) << started_out_;
    EXPECT_TRUE(shell_->game.seed_from_catalog) << "a new game of world 1";
    EXPECT_EQ(shell_->game.seed_index, 1);
    EXPECT_EQ(shell_->menu_context.slot, 0) << "the first free slot";
    EXPECT_FALSE(shell_->menu_context.slot_own);
    EXPECT_EQ(read_file_text(path_1), refused);
}

// A save of a game whose days had run out shows the lose screen, as the game
// did when they ran out, and ends only when the player leaves it.
TEST_F(PlayLoopTest, ALoadedGameWithoutDaysShowsTheLoseScreen) {
    write_pack_save(2, "Late", [](Game *g) { g->days_left = 0; });
    // The splashes and the credits, then the load key and the slot the
    // picker opens on.
    ASSERT_TRUE(start({}, {KEY_SPACE, KEY_SPACE, KEY_SPACE, KEY_L, KEY_ENTER}));
    EXPECT_STREQ(shell_->game.name, "Late");
    // The note of the loaded game, then the lose screen; a key leaves each.
    for (int i = 0; i < 20 && views_active() != VIEW_END_LOST; ++i) {
        press(KEY_SPACE);
        ASSERT_TRUE(frames(2)) << "the first key does not end the program";
    }
    EXPECT_EQ(views_active(), VIEW_END_LOST);
    EXPECT_FALSE(shell_->quit);
}

// Without an audio device the settings read 0 in play, yet a save keeps the
// ones the player had.
TEST_F(PlayLoopTest, WithoutAnAudioDeviceASaveKeepsTheSoundSettings) {
    audio_.reset();
    audio_ = std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", "no-such-driver");
    ASSERT_TRUE(start());
    for (int i = 0; i < 600 && audio_status() == AUDIO_PENDING; ++i) ASSERT_TRUE(frame());
    ASSERT_EQ(audio_status(), AUDIO_NO_DEVICE);
    ASSERT_TRUE(frame());
    const Game &g = shell_->game;
    ASSERT_EQ(g.options[1], 0);
    const MenuContext &menu = shell_->menu_context;
    ASSERT_TRUE(menu.audio_muted);
    EXPECT_TRUE(menu.audio_kept[0] != 0 || menu.audio_kept[1] != 0 || menu.audio_kept[2] != 0)
        << "the pack's settings make some sound";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(menu_save(&shell_->menu_context));
    testing::internal::GetCapturedStdout();
    char path[512];
    ASSERT_TRUE(SavePathGetSlot(shell_->resources->pack_id, 0, path, sizeof path));
    Game read{};
    read.resources = shell_->resources;
    Fog fog{shell_->fog.width, shell_->fog.height, nullptr};
    ASSERT_EQ(SaveGameRead(path, &read, &shell_->map, &fog), 0);
    EXPECT_EQ(read.options[1], menu.audio_kept[0]);
    EXPECT_EQ(read.options[5], menu.audio_kept[1]);
    EXPECT_EQ(read.options[6], menu.audio_kept[2]);
    GameFree(&read);
    FogFree(&fog);
}

// The run's start request names the slot the menu's Save and Load use: the
// loaded one, or the free one a new game was started in.
TEST_F(PlayLoopTest, TheRunsSlotIsWhereTheMenuSaves) {
    ASSERT_TRUE(open_only({}));
    auto slot_path = [&](int slot) {
        char path[512];
        EXPECT_TRUE(SavePathGetSlot(shell_->resources->pack_id, slot, path, sizeof path));
        return std::string(path);
    };
    shell_->request = StartRequest{START_NEW_GAME, 6, "", "Keeper", DIFFICULTY_NORMAL};
    testing::internal::CaptureStdout();
    ASSERT_EQ(shell_start_game(shell_), -1);
    testing::internal::GetCapturedStdout();
    Game &g = shell_->game;
    EXPECT_EQ(shell_->menu_context.slot, 6);
    EXPECT_EQ(shell_->menu_context.game, &g);
    EXPECT_EQ(shell_->menu_context.start_x, g.x);
    EXPECT_STREQ(shell_->menu_context.start_zone, g.zone);
    g.gold = 4242;
    EXPECT_TRUE(menu_save(&shell_->menu_context));
    MapFree(&shell_->map);
    FogFree(&shell_->fog);
    GameFree(&g);

    shell_->request = StartRequest{START_LOAD, 6, "", "", 0};
    testing::internal::CaptureStdout();
    ASSERT_EQ(shell_start_game(shell_), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(g.gold, 4242);
    EXPECT_EQ(shell_->menu_context.slot, 6);
    EXPECT_FALSE(path_exists(slot_path(0))) << "nothing went to slot 0";
    SaveHeader header;
    ASSERT_EQ(SaveGameReadHeader(slot_path(6).c_str(), &header), 0);
    EXPECT_EQ(header.gold, 4242);
}

// Walking into a wandering band: the question, the battle fought on screen
// with the keyboard (the hero's stack waits each turn and the band comes to
// it), the victory dialog, and play going on after it.
TEST_F(PlayLoopTest, WalkingIntoABandFightsItOnScreenAndPlayGoesOn) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(frames(20));
    dismiss_dialog();
    Game &g = shell_->game;
    const Foe *foe = nullptr;
    int from_x = 0, from_y = 0;
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int i = 0; i < g.foes.count && !foe; ++i) {
        const Foe &f = g.foes.items[i];
        if (!f.alive || f.friendly || f.requires_troop[0] || std::strcmp(f.zone, g.zone) != 0) continue;
        for (const auto &d : dirs)
            if (free_square(&shell_->map, f.x + d[0], f.y + d[1])) {
                foe = &f;
                from_x = f.x + d[0];
                from_y = f.y + d[1];
                break;
            }
    }
    ASSERT_NE(foe, nullptr) << "no band stands free on the first continent";
    const std::string foe_id = foe->id;
    const int foe_x = foe->x, foe_y = foe->y;
    g.x = g.last_x = from_x;
    g.y = g.last_y = from_y;
    FogRevealFor(shell_->resources, &shell_->fog, &shell_->map, g.x, g.y);
    for (ArmySlot &a : g.army)
        a = ArmySlot{};
    game_copy_id(g.army[0].troop_id, sizeof g.army[0].troop_id, "dragons");
    g.army[0].count = 40;
    g.leadership_current = g.leadership_base = 1000000;
    const int gold = g.gold;

    press(foe_x > g.x ? KEY_RIGHT : foe_x < g.x ? KEY_LEFT : foe_y > g.y ? KEY_DOWN : KEY_UP);
    ASSERT_TRUE(frames(2));
    ASSERT_TRUE(prompt_is_active()) << "no question at the band";
    ASSERT_EQ(pending_flow, FLOW_FOE_HOSTILE);

    // Yes, then the battle's frames run inside the next frame of the loop.
    platform_clock_frame_step(1.0 / 60.0);
    press(KEY_Y);
    for (int i = 0; i < 200; ++i) {
        platform_inject_wait(40);
        press(KEY_SPACE);
    }
    platform_inject_key(KEY_ENTER, true);
    platform_inject_key(KEY_ENTER, false);
    // The first frame takes the Y in at its end, the second answers with it.
    ASSERT_TRUE(frames(2));
    platform_clock_frame_step(0.0);
    platform_input_reset();

    const Foe *after = nullptr;
    for (int i = 0; i < g.foes.count && !after; ++i)
        if (foe_id == g.foes.items[i].id && std::strcmp(g.foes.items[i].zone, g.zone) == 0) after = &g.foes.items[i];
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->alive) << "the band was beaten";
    EXPECT_GT(g.gold, gold) << "the spoils";
    EXPECT_STREQ(g.army[0].troop_id, "dragons");
    EXPECT_FALSE(prompt_is_active());
    EXPECT_EQ(pending_flow, FLOW_NONE);

    // Play goes on: the hero walks again.
    dismiss_dialog();
    std::vector<std::pair<int, int>> path;
    ASSERT_TRUE(clear_path(1, &path));
    const int x0 = g.x, y0 = g.y;
    const auto [dx, dy] = path[0];
    press(dx > 0 ? KEY_RIGHT : dx < 0 ? KEY_LEFT : dy > 0 ? KEY_DOWN : KEY_UP);
    ASSERT_TRUE(frames(2));
    EXPECT_EQ(g.x, x0 + dx);
    EXPECT_EQ(g.y, y0 + dy);
}

}  // namespace
