// The start-up flow driven headless by scripted input, frame by frame on a
// clock the test moves on a twentieth of a second per frame: the roads of both
// render modes to each of their outcomes (a new game with class, name and
// difficulty; a loaded slot; quit), the ways back between the pages, the keys
// held back when a page opens, and a closed window ending every page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gfx/layout.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "platform/platform_window.h"
#include "resources/resources.h"
#include "screens/class_select.h"
#include "screens/new_game_pages.h"
#include "screens/save_picker.h"
#include "screens/splash_credits.h"
#include "screens/startup_flow.h"
#include "screens/startup_frame.h"
#include "support/startup_pack.h"
#include "support/ui_input.h"
#include "world/game.h"

namespace {

// Events the platform delivers later: each step waits that many polls after
// the one before it. The pages hold keys back for a quarter second (five
// frames), so a step ten polls on always lands on the page the step before
// opened.
class Script {
   public:
    static constexpr int kGap = 10;

    Script &key(int code, int after = kGap) {
        platform_inject_wait(after);
        platform_inject_key(code, true);
        platform_inject_key(code, false);
        return *this;
    }
    Script &keys(std::initializer_list<int> codes) {
        for (int c : codes)
            key(c);
        return *this;
    }
    Script &text(const char *utf8, int after = kGap) {
        platform_inject_wait(after);
        platform_inject_text(utf8);
        return *this;
    }
    Script &pad(int button, int after = kGap) {
        platform_inject_pad_connected(true);
        platform_inject_wait(after);
        platform_inject_pad_button(button, true);
        platform_inject_pad_button(button, false);
        return *this;
    }
    Script &tap(int window_x, int window_y, int after = kGap) {
        platform_inject_wait(after);
        platform_inject_touch(true, float(window_x), float(window_y));
        platform_inject_wait(1);
        platform_inject_touch(false, float(window_x), float(window_y));
        return *this;
    }
    Script &wait(int polls) {
        platform_inject_wait(polls);
        return *this;
    }
    Script &close(int after = kGap) {
        platform_inject_wait(after);
        platform_inject_close();
        return *this;
    }
    // A close far behind the script, so that a flow that stops reading
    // still ends; it is left over when the flow ended by the script.
    Script &guard() {
        const int before = platform_injected_pending();
        close(2000);
        guard_entries_ = platform_injected_pending() - before;
        return *this;
    }
    // The script was read to its end, and the guard not reached.
    bool ended_by_script() const { return platform_injected_pending() == guard_entries_; }

   private:
    int guard_entries_ = 0;
};

struct FlowRun {
    bool result;
    StartRequest request;
};

FlowRun run_flow(StartupScene &scene, bool skip_splash = false) {
    FlowRun run{};
    std::memset(&run.request, 0x5a, sizeof run.request);
    run.result = startup_flow(scene.res(), scene.sprites(), scene.target(), &run.request, skip_splash);
    return run;
}

StartupPackOptions modern_pack() {
    StartupPackOptions o;
    o.modern = true;
    o.title_layers = false;  // the animated title plays once per process; one test watches it
    return o;
}

StartupPackOptions legacy_pack() {
    StartupPackOptions o;
    o.modern = false;
    return o;
}

// The legacy splashes and credits passed with a key each.
Script &legacy_openers(Script &s) {
    return s.keys({KEY_SPACE, KEY_SPACE, KEY_SPACE});
}

// ---------------------------------------------------------------- outcomes

// One road through the pages: the pack, the saves, the script and the request
// it ends with.
struct Road {
    const char *name;
    StartupPackOptions pack;
    std::vector<SlotSave> saves;
    bool skip_splash;
    std::function<void(Script &, StartupScene &)> script;
    bool result;
    int kind;
    int slot;
    const char *class_id;
    const char *hero;
    int difficulty;
};

void drive(const Road &r) {
    SCOPED_TRACE(r.name);
    StartupScene scene(r.pack, r.saves);
    ASSERT_TRUE(scene.ok());
    Script s;
    r.script(s, scene);
    s.guard();
    testing::internal::CaptureStdout();
    const FlowRun run = run_flow(scene, r.skip_splash);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.result, r.result);
    EXPECT_TRUE(s.ended_by_script());
    EXPECT_EQ(run.request.kind, r.kind);
    if (r.kind == START_LOAD) {
        EXPECT_EQ(run.request.slot, r.slot);
    }
    if (r.kind != START_NEW_GAME) return;
    EXPECT_EQ(run.request.slot, r.slot);
    EXPECT_STREQ(run.request.class_id, r.class_id);
    EXPECT_STREQ(run.request.hero_name, r.hero);
    EXPECT_EQ(run.request.difficulty, r.difficulty);
}

StartupPackOptions with_intro() {
    StartupPackOptions o = modern_pack();
    o.intro = true;
    return o;
}

void write_damaged_save(const StartupScene &scene, int slot) {
    const std::string path = scene.saves_dir() + "/save_" + std::to_string(slot) + ".dat";
    FILE *f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("{\"version\": 11, \"character\": {\"name\": ", f);
    std::fclose(f);
}

TEST(StartupRoads, EveryRoadToANewGame) {
    const std::vector<SlotSave> none;
    const Road roads[] = {
        {"legacy: the splashes, a letter, a name and a difficulty", legacy_pack(), none, false,
         [](Script &s, StartupScene &) {
             legacy_openers(s).key(KEY_B).text("wynn").key(KEY_ENTER).key(KEY_DOWN).key(KEY_ENTER).key(
                 KEY_SPACE);
         },
         true, START_NEW_GAME, 0, "paladin", "Wynn", DIFFICULTY_HARD},
        // With skip splash the class choice comes first; an empty name is
        // the pack's default.
        {"legacy: skip splash", legacy_pack(), none, true,
         [](Script &s, StartupScene &) {
             s.keys({KEY_D, KEY_ENTER, KEY_ENTER, KEY_SPACE});
         },
         true, START_NEW_GAME, 0, "barbarian", "Hero", DIFFICULTY_NORMAL},
        {"legacy: taps on a class column and a difficulty row", legacy_pack(), none, true,
         [](Script &s, StartupScene &scene) {
             const Texture picture = scene.sprites()->class_picker;
             const int column_w = picture.width / 4;
             const int x = (320 - picture.width) / 2 + 2 * column_w + column_w / 2;
             const int y = (200 - picture.height) / 2 + picture.height / 2;
             // Line 8 of a box twelve lines of eight pixels high: impossible.
             const int row_y = (200 - 12 * 8) / 2 + 8 * 8 + 2;
             s.tap(scene.wx(x), scene.wy(y))
                 .key(KEY_ENTER)
                 .tap(scene.wx(160), scene.wy(row_y))
                 .key(KEY_SPACE);
         },
         true, START_NEW_GAME, 0, "sorceress", "Hero", DIFFICULTY_IMPOSSIBLE},
        // The picker's new-game row after a way back: no class (the first
        // one plays), the first free slot; a damaged save is no free slot.
        {"legacy: the save picker's new-game row",
         legacy_pack(),
         {{0, "Corwin", 3}},
         true,
         [](Script &s, StartupScene &scene) {
             write_damaged_save(scene, 1);
             s.keys({KEY_B, KEY_ESCAPE, KEY_L, KEY_UP, KEY_SPACE})
                 .text("lio")
                 .keys({KEY_ENTER, KEY_ENTER, KEY_SPACE});
         },
         true,
         START_NEW_GAME,
         2,
         "",
         "Lio",
         DIFFICULTY_NORMAL},
        {"legacy: a free slot in the picker",
         legacy_pack(),
         {{0, "Corwin", 3}},
         true,
         [](Script &s, StartupScene &) {
             s.keys({KEY_L, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_SPACE});
         },
         true,
         START_NEW_GAME,
         2,
         "",
         "Hero",
         DIFFICULTY_NORMAL},
        // Modern: Right highlights the first class, Right again the second.
        {"modern: the splash, New adventure, a class, hard and a name", modern_pack(), none, false,
         [](Script &s, StartupScene &) {
             s.keys({KEY_SPACE, KEY_ENTER, KEY_RIGHT, KEY_RIGHT, KEY_ENTER, KEY_DOWN, KEY_ENTER})
                 .text("tamsin")
                 .key(KEY_ENTER);
         },
         true, START_NEW_GAME, 0, "mystic", "Tamsin", DIFFICULTY_HARD},
        // Back from the name page the difficulty page's cursor is on the
        // difficulty chosen before, and the name typed is gone.
        {"modern: back from the name page", modern_pack(), none, true,
         [](Script &s, StartupScene &) {
             s.keys({KEY_ENTER, KEY_LEFT, KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ENTER})
                 .text("zed")
                 .keys({KEY_ESCAPE, KEY_ENTER, KEY_ENTER});
         },
         true, START_NEW_GAME, 0, "herald", "Hero", DIFFICULTY_IMPOSSIBLE},
        // The introduction (9 s) watched to its end leads into the class
        // choice, where after two seconds Enter chooses the first class.
        {"modern: the introduction first", with_intro(), none, true,
         [](Script &s, StartupScene &) {
             s.key(KEY_ENTER).wait(245).keys({KEY_ENTER, KEY_ENTER, KEY_ENTER});
         },
         true, START_NEW_GAME, 0, "ranger", "Hero", DIFFICULTY_NORMAL},
    };
    for (const Road &r : roads)
        drive(r);
}

TEST(StartupRoads, EveryRoadToASavedGame) {
    const std::vector<SlotSave> saves = {{1, "Corwin", 3}, {3, "Maud", 9}};
    const Road roads[] = {
        // The picker opens on the first used slot; two rows down is slot 3.
        {"legacy: the save picker", legacy_pack(), saves, false,
         [](Script &s, StartupScene &) {
             legacy_openers(s).keys({KEY_L, KEY_DOWN, KEY_KP_2, KEY_ENTER});
         },
         true, START_LOAD, 3, "", "", 0},
        // The load page opens on slot 1; slot 2 is free and Enter there does
        // nothing.
        {"modern: the load page", modern_pack(), saves, true,
         [](Script &s, StartupScene &) {
             s.keys({KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_ENTER});
         },
         true, START_LOAD, 3, "", "", 0},
        // The modern page offers the first five slots: a save in slot 7 is
        // not there, and the page's Back comes back to the title menu.
        {"modern: a save beyond the first five",
         modern_pack(),
         {{7, "Later", 2}},
         true,
         [](Script &s, StartupScene &) {
             s.keys({KEY_DOWN, KEY_ENTER, KEY_ENTER, KEY_ESCAPE});
         },
         false,
         START_QUIT,
         0,
         "",
         "",
         0},
    };
    for (const Road &r : roads)
        drive(r);
}

// A slot holding a file this pack cannot load is listed as such; choosing it
// says why on a page of its own, and a key there returns to the picker.
TEST(StartupRoads, AnUnreadableSlotSaysWhyAndThePickerGoesOn) {
    const std::vector<SlotSave> saves = {{0, "Corwin", 3}};
    const Road roads[] = {
        {"legacy", legacy_pack(), saves, true,
         [](Script &s, StartupScene &scene) {
             write_damaged_save(scene, 1);
             s.keys({KEY_L, KEY_DOWN, KEY_ENTER, KEY_SPACE, KEY_UP, KEY_ENTER});
         },
         true, START_LOAD, 0, "", "", 0},
        {"modern", modern_pack(), saves, true,
         [](Script &s, StartupScene &scene) {
             write_damaged_save(scene, 1);
             s.keys({KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_ENTER, KEY_UP, KEY_ENTER});
         },
         true, START_LOAD, 0, "", "", 0},
    };
    for (const Road &r : roads)
        drive(r);
}

// After a load the shell refused, the flow says why and opens the picker
// again; from there every road is open.
TEST(StartupRoads, AfterARefusedLoadThePickerComesBack) {
    struct Case {
        const char *name;
        StartupPackOptions pack;
        std::vector<int> keys;
        bool result;
        int kind;
        int slot;
    };
    const Case cases[] = {
        {"legacy: another slot", legacy_pack(), {KEY_SPACE, KEY_DOWN, KEY_DOWN, KEY_ENTER}, true, START_LOAD, 3},
        {"legacy: back to the class choice and out", legacy_pack(), {KEY_SPACE, KEY_ESCAPE, KEY_ESCAPE}, false,
         START_QUIT, 0},
        {"modern: another slot", modern_pack(), {KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ENTER}, true, START_LOAD, 3},
        {"modern: back to the title menu and out", modern_pack(), {KEY_ENTER, KEY_ESCAPE, KEY_ESCAPE}, false,
         START_QUIT, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartupScene scene(c.pack, {{1, "Corwin", 3}, {3, "Maud", 9}});
        ASSERT_TRUE(scene.ok());
        Script s;
        for (int k : c.keys)
            s.key(k);
        s.guard();
        StartRequest request;
        std::memset(&request, 0x5a, sizeof request);
        testing::internal::CaptureStdout();
        const bool result = startup_flow_after_refused_load(scene.res(), scene.sprites(), scene.target(), &request,
                                                            "Load failed: stats.gold is -100");
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(s.ended_by_script());
        EXPECT_EQ(request.kind, c.kind);
        if (c.kind == START_LOAD) {
            EXPECT_EQ(request.slot, c.slot);
        }
    }
}

TEST(StartupRoads, TheLegacyDifficultyCursorStopsAtBothEnds) {
    struct Case {
        std::vector<int> moves;
        int difficulty;
    };
    const Case cases[] = {
        {{}, DIFFICULTY_NORMAL},
        {{KEY_UP, KEY_UP, KEY_UP}, DIFFICULTY_EASY},
        {{KEY_DOWN, KEY_KP_2, KEY_DOWN, KEY_DOWN}, DIFFICULTY_IMPOSSIBLE},
        {{KEY_DOWN, KEY_DOWN, KEY_KP_8}, DIFFICULTY_HARD},
    };
    for (const Case &c : cases) {
        const Road road{"moves",
                        legacy_pack(),
                        {},
                        true,
                        [&c](Script &s, StartupScene &) {
                            s.keys({KEY_A, KEY_ENTER});
                            for (int k : c.moves)
                                s.key(k);
                            s.keys({KEY_KP_ENTER, KEY_SPACE});
                        },
                        true,
                        START_NEW_GAME,
                        0,
                        "knight",
                        "Hero",
                        c.difficulty};
        drive(road);
    }
}

TEST(StartupRoads, PagesGoOnByThemselvesOrWaitForAKey) {
    // Legacy: nothing pressed, both splashes and the credits close after
    // 2.5 s each; a key in a page's first quarter second does not count.
    {
        StartupScene scene(legacy_pack());
        ASSERT_TRUE(scene.ok());
        Script s;
        s.key(KEY_SPACE, 2).wait(160).key(KEY_ESCAPE).guard();
        const FlowRun run = run_flow(scene);
        EXPECT_FALSE(run.result);
        EXPECT_TRUE(s.ended_by_script());
        EXPECT_GE(platform_time(), 3 * SPLASH_SECONDS);
    }
    // Modern: the credits wait for a key.
    StartupScene scene(modern_pack());
    ASSERT_TRUE(scene.ok());
    Script s;
    s.keys({KEY_DOWN, KEY_DOWN, KEY_ENTER}).wait(100).key(KEY_SPACE).key(KEY_ESCAPE).guard();
    const FlowRun run = run_flow(scene, true);
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(s.ended_by_script());
    EXPECT_GT(platform_time(), 6.0);
}

TEST(ModernClassChoice, HighlightFirstThenChoose) {
    struct Case {
        const char *name;
        std::function<void(Script &)> script;
        const char *class_id;
    };
    const Case cases[] = {
        // Enter in the first two seconds only highlights; Right moves on.
        {"Enter highlights", [](Script &s) { s.key(KEY_ENTER).key(KEY_RIGHT).key(KEY_ENTER); }, "mystic"},
        {"any key highlights", [](Script &s) { s.key(KEY_X).key(KEY_ENTER); }, "ranger"},
        {"Left highlights the last", [](Script &s) { s.key(KEY_LEFT).key(KEY_ENTER); }, "herald"},
        {"Left and Right wrap",
         [](Script &s) { s.key(KEY_LEFT).key(KEY_RIGHT).key(KEY_RIGHT).key(KEY_ENTER); }, "mystic"},
        // After two seconds the first class is highlighted by itself.
        {"after two seconds", [](Script &s) { s.wait(45).key(KEY_KP_ENTER); }, "ranger"},
        {"Right after two seconds", [](Script &s) { s.wait(45).key(KEY_RIGHT).key(KEY_ENTER); }, "mystic"},
        {"Left after two seconds", [](Script &s) { s.wait(45).key(KEY_LEFT).key(KEY_ENTER); }, "herald"},
        // The pad's D-pad and A do the same; A first only highlights.
        {"the pad", [](Script &s) { s.pad(PAD_FACE_DOWN).pad(PAD_DPAD_LEFT).pad(PAD_FACE_DOWN); }, "herald"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartupScene scene(modern_pack());
        ASSERT_TRUE(scene.ok());
        Script s;
        c.script(s);
        s.key(KEY_ESCAPE).guard();  // the difficulty page: back to the class choice
        StartRequest request{};
        ASSERT_TRUE(run_class_select(scene.res(), scene.sprites(), scene.target(), &request));
        EXPECT_EQ(request.kind, START_NEW_GAME);
        EXPECT_STREQ(request.class_id, c.class_id);
    }
}

TEST(ModernClassChoice, ATappedColumnHighlightsAndContinueChooses) {
    StartupScene scene(modern_pack());
    ASSERT_TRUE(scene.ok());
    // Where the caption's Continue row lies with class 2 highlighted.
    startup_gallery_draw(scene.res(), scene.sprites(), scene.target(), 4);
    int x = 0, y = 0, w = 0, h = 0;
    {
        frame_begin(scene.target());
        draw_class_select(scene.res(), scene.sprites(), SP_CLASSES, 2);
        startup_frame_end(scene.target());
        ASSERT_TRUE(touch_last_row_rect(STARTUP_LIST_CONFIRM, 0, &x, &y, &w, &h));
    }
    input_quiet_reset();
    // A tap on class 2's column, then one on Continue.
    Script s;
    s.tap(30 + 2 * 180 + 90, 200).tap(x + w / 2, y + h / 2).key(KEY_ESCAPE).guard();
    StartRequest request{};
    ASSERT_TRUE(run_class_select(scene.res(), scene.sprites(), scene.target(), &request));
    EXPECT_EQ(request.kind, START_NEW_GAME);
    EXPECT_STREQ(request.class_id, "brute");
}

TEST(ModernNamePage, NamesFromTheKeyboardAndTheKeypad) {
    struct Case {
        const char *name;
        std::function<void(Script &)> script;
        int kind;
        const char *hero;
    };
    const Case cases[] = {
        {"typed and confirmed", [](Script &s) { s.text("bo").key(KEY_ENTER); }, START_NEW_GAME, "Bo"},
        {"an eleventh character is refused", [](Script &s) { s.text("abcdefghijk").key(KEY_ENTER); },
         START_NEW_GAME, "Abcdefghij"},
        {"signs are refused", [](Script &s) { s.text("a-b_c!9 x").key(KEY_ENTER); }, START_NEW_GAME,
         "Abc9 x"},
        {"backspace", [](Script &s) { s.text("bob").key(KEY_BACKSPACE).text("x").key(KEY_ENTER); },
         START_NEW_GAME, "Box"},
        {"empty", [](Script &s) { s.key(KEY_KP_ENTER); }, START_NEW_GAME, "Hero"},
        {"Escape", [](Script &s) { s.text("bo").key(KEY_ESCAPE); }, START_BACK, ""},
        // The pad brings the keypad: A types the key under the cursor; the
        // cursor walks right; down from the last row to Continue.
        {"keypad",
         [](Script &s) {
             s.pad(PAD_FACE_DOWN)
                 .pad(PAD_DPAD_RIGHT)
                 .pad(PAD_FACE_DOWN)
                 .pad(PAD_DPAD_DOWN)
                 .pad(PAD_DPAD_DOWN)
                 .pad(PAD_DPAD_DOWN)
                 .pad(PAD_FACE_DOWN);
         },
         START_NEW_GAME, "AB"},
        {"keypad's OK",
         [](Script &s) {
             s.pad(PAD_DPAD_LEFT).pad(PAD_DPAD_UP).pad(PAD_FACE_DOWN);  // OK is the last key
         },
         START_NEW_GAME, "Hero"},
        {"keypad to Back",
         [](Script &s) { s.pad(PAD_DPAD_UP).pad(PAD_DPAD_DOWN).pad(PAD_DPAD_DOWN).pad(PAD_FACE_DOWN); },
         START_BACK, ""},
        {"keypad, an eleventh letter is refused",
         [](Script &s) {
             for (int i = 0; i < 11; ++i)
                 s.pad(PAD_FACE_DOWN);
             s.pad(PAD_DPAD_UP).pad(PAD_DPAD_LEFT).pad(PAD_FACE_DOWN);
         },
         START_NEW_GAME, "AAAAAAAAAA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartupScene scene(modern_pack());
        ASSERT_TRUE(scene.ok());
        Script s;
        c.script(s);
        s.guard();
        StartRequest request{};
        ASSERT_TRUE(run_name_page(scene.res(), scene.sprites(), scene.target(), &request));
        EXPECT_TRUE(s.ended_by_script());
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_STREQ(request.hero_name, c.hero);
    }
}

TEST(ModernNamePage, TheFootRowsTakeTaps) {
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        StartupScene scene(modern_pack());
        ASSERT_TRUE(scene.ok());
        int x = 0, y = 0, w = 0, h = 0;
        startup_gallery_draw(scene.res(), scene.sprites(), scene.target(), 7);
        ASSERT_TRUE(touch_last_row_rect(STARTUP_LIST_ROWS, row, &x, &y, &w, &h));
        input_quiet_reset();
        Script s;
        s.text("nia").tap(x + w / 2, y + h / 2).guard();
        StartRequest request{};
        ASSERT_TRUE(run_name_page(scene.res(), scene.sprites(), scene.target(), &request));
        EXPECT_TRUE(s.ended_by_script());
        EXPECT_EQ(request.kind, row == 0 ? START_NEW_GAME : START_BACK);
        EXPECT_STREQ(request.hero_name, row == 0 ? "Nia" : "");
    }
}

TEST(ModernStartup, TheIntroductionEntryIsFirst) {
    StartupScene scene(with_intro());
    ASSERT_TRUE(scene.ok());
    int entries[TITLE_ENTRIES_MAX];
    ASSERT_EQ(title_menu_entries(scene.res(), entries), 5);
    EXPECT_EQ(entries[0], TITLE_INTRO);
}

// The animated title plays once per process; each test begins as the process
// does, before it has played.
TEST(ModernTitle, AKeyEndsTheTitleAndTheMenuHoldsKeysBackAgain) {
    ASSERT_FALSE(startup_title_played());
    StartupScene scene(StartupPackOptions{true, true});
    ASSERT_TRUE(scene.ok());
    // The Enter two frames after the key that ended the title does nothing;
    // Exit is Up, Enter.
    Script s;
    s.key(KEY_SPACE).key(KEY_ENTER, 2).key(KEY_UP).key(KEY_ENTER).guard();
    const FlowRun run = run_flow(scene, true);
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(s.ended_by_script());
    EXPECT_TRUE(startup_title_played());
    EXPECT_LT(platform_time(), 3.5);
}

TEST(ModernTitle, EndsByItselfAndIsNotPlayedAgain) {
    ASSERT_FALSE(startup_title_played());
    StartupScene scene(StartupPackOptions{true, true});
    ASSERT_TRUE(scene.ok());
    // Up and Enter after the title's 3.5 s: Exit.
    Script s;
    s.wait(75).key(KEY_UP).key(KEY_ENTER).guard();
    FlowRun run = run_flow(scene, true);
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(s.ended_by_script());
    EXPECT_GT(platform_time(), 3.5);
    // A later game run goes straight to the menu: Up and Enter are Exit there
    // (they would only end a title playing again).
    platform_input_reset();
    Script again;
    again.key(KEY_UP).key(KEY_ENTER).guard();
    const double start = platform_time();
    run = run_flow(scene, true);
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(again.ended_by_script());
    EXPECT_LT(platform_time() - start, 1.5);
}

TEST(ModernTitle, TheMenuFadesInOverTheLastHalfSecond) {
    ASSERT_FALSE(startup_title_played());
    StartupScene scene(StartupPackOptions{true, true});
    ASSERT_TRUE(scene.ok());
    // Closed while the menu fades in: the last frame holds both.
    Script s;
    s.close(66);
    const FlowRun run = run_flow(scene, true);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.request.kind, START_QUIT);
    const Pixels faded(*scene.target());
    // The words of the title lie under the menu's middle in every frame from
    // three seconds on; the menu alone and the title alone, for comparison.
    startup_gallery_draw(scene.res(), scene.sprites(), scene.target(), 1);
    const Pixels menu(*scene.target());
    frame_begin(scene.target());
    draw_title_sequence(scene.sprites(), 3.2);
    startup_frame_end(scene.target());
    const Pixels title(*scene.target());
    const PackedRgba f = faded.at(480, 270), m = menu.at(480, 270), t = title.at(480, 270);
    ASSERT_NE(m, t);
    for (int c = 0; c < 3; ++c) {
        const int fc = int((f >> (8 * c)) & 0xff), mc = int((m >> (8 * c)) & 0xff),
                  tc = int((t >> (8 * c)) & 0xff);
        if (mc == tc) continue;
        const double share = double(fc - tc) / double(mc - tc);
        EXPECT_GT(share, 0.1) << "channel " << c;
        EXPECT_LT(share, 0.9) << "channel " << c;
    }
}

TEST(ModernTitle, AClosedWindowEndsTheTitle) {
    ASSERT_FALSE(startup_title_played());
    StartupScene scene(StartupPackOptions{true, true});
    ASSERT_TRUE(scene.ok());
    Script s;
    s.close(20);
    const FlowRun run = run_flow(scene, true);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.request.kind, START_QUIT);
    EXPECT_NEAR(platform_time(), 1.0, 0.06);
}

// ---------------------------------------------------------------- quitting

TEST(StartupQuit, EveryWayToQuitAndTheWaysBackBeforeIt) {
    struct Case {
        const char *name;
        bool modern;
        bool skip;
        std::vector<int> keys;
    };
    const Case cases[] = {
        // Legacy: Escape on the class choice (E is no fifth class); Escape
        // on the create-game page and in the save picker go back to it.
        {"legacy class choice", false, false, {KEY_SPACE, KEY_SPACE, KEY_SPACE, KEY_E, KEY_ESCAPE}},
        {"legacy create game", false, true, {KEY_C, KEY_ESCAPE, KEY_ESCAPE}},
        {"legacy create game, choosing the difficulty",
         false,
         true,
         {KEY_C, KEY_ENTER, KEY_ESCAPE, KEY_ESCAPE}},
        {"legacy save picker", false, true, {KEY_L, KEY_ESCAPE, KEY_ESCAPE}},
        // Modern: Exit or Escape on the title menu; the credits come back to
        // it; so do the new-game steps (the difficulty's Back row, then
        // Escape on the class choice) and the load page without saves.
        {"modern Exit", true, true, {KEY_UP, KEY_ENTER}},
        {"modern Escape", true, true, {KEY_ESCAPE}},
        {"modern credits", true, true, {KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_SPACE, KEY_ESCAPE}},
        {"modern new-game steps and the load page",
         true,
         true,
         {KEY_ENTER, KEY_RIGHT, KEY_ENTER, KEY_UP, KEY_UP, KEY_ENTER, KEY_ESCAPE, KEY_DOWN, KEY_ENTER,
          KEY_ENTER, KEY_UP, KEY_ENTER}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartupScene scene(c.modern ? modern_pack() : legacy_pack());
        ASSERT_TRUE(scene.ok());
        Script s;
        for (int k : c.keys)
            s.key(k);
        s.guard();
        const FlowRun run = run_flow(scene, c.skip);
        EXPECT_FALSE(run.result);
        EXPECT_TRUE(s.ended_by_script());
        EXPECT_EQ(run.request.kind, START_QUIT);
    }
}

// ---------------------------------------------------------------- a closed window

TEST(StartupWindowClose, EveryPageEndsWithQuit) {
    struct Case {
        const char *page;
        bool modern;
        bool intro;
        bool skip;
        std::vector<int> keys;  // the keys that reach the page
    };
    const Case cases[] = {
        {"legacy splash logo", false, false, false, {}},
        {"legacy splash title", false, false, false, {KEY_SPACE}},
        {"legacy credits", false, false, false, {KEY_SPACE, KEY_SPACE}},
        {"legacy class choice", false, false, true, {}},
        {"legacy save picker", false, false, true, {KEY_L}},
        {"legacy create game", false, false, true, {KEY_A}},
        {"legacy create game, difficulty", false, false, true, {KEY_A, KEY_ENTER}},
        {"legacy introduction text", false, false, true, {KEY_A, KEY_ENTER, KEY_ENTER}},
        {"modern splash", true, false, false, {}},
        {"modern title menu", true, false, true, {}},
        {"modern credits", true, false, true, {KEY_DOWN, KEY_DOWN, KEY_ENTER}},
        {"modern load page", true, false, true, {KEY_DOWN, KEY_ENTER}},
        {"modern introduction", true, true, true, {KEY_ENTER}},
        {"modern class choice", true, false, true, {KEY_ENTER}},
        {"modern difficulty", true, false, true, {KEY_ENTER, KEY_RIGHT, KEY_ENTER}},
        {"modern name", true, false, true, {KEY_ENTER, KEY_RIGHT, KEY_ENTER, KEY_ENTER}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        StartupPackOptions o = c.modern ? modern_pack() : legacy_pack();
        o.intro = c.intro;
        StartupScene scene(o);
        ASSERT_TRUE(scene.ok());
        Script s;
        for (int k : c.keys)
            s.key(k);
        s.close();
        testing::internal::CaptureStdout();
        const FlowRun run = run_flow(scene, c.skip);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.request.kind, START_QUIT);
        EXPECT_EQ(platform_injected_pending(), 0);
        // It ended at the close, not at a page's own timer after it.
        EXPECT_LT(platform_time(), 0.05 * Script::kGap * (double(c.keys.size()) + 1) + 0.2);
    }
}

// ---------------------------------------------------------------- single pages

TEST(StartupSplashPage, EndsOnAKeyOrByItself) {
    struct Case {
        const char *name;
        std::function<void(Script &)> script;
        bool result;
        double ends_at;
    };
    // Frame n ends with poll n at 0.05 n.
    const Case cases[] = {
        {"a key", [](Script &s) { s.key(KEY_Q, 9); }, true, 0.5},
        {"a tap", [](Script &s) { s.tap(10, 10, 9); }, true, 0.5},
        {"a key held back", [](Script &s) { s.key(KEY_Q, 2); }, true, SPLASH_SECONDS},
        {"a modifier alone", [](Script &s) { s.key(KEY_LEFT_SHIFT, 9); }, true, SPLASH_SECONDS},
        {"nothing", [](Script &) {}, true, SPLASH_SECONDS},
        {"the window closes", [](Script &s) { s.close(9); }, false, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartupScene scene(modern_pack());
        ASSERT_TRUE(scene.ok());
        Script s;
        c.script(s);
        EXPECT_EQ(run_splash(scene.target(), scene.sprites()->splash_logo), c.result);
        EXPECT_NEAR(platform_time(), c.ends_at, 0.051);
        EXPECT_EQ(input_get_key_pressed(), 0) << "the key that ended it is gone";
    }
    StartupScene scene(modern_pack());
    ASSERT_TRUE(scene.ok());
    EXPECT_TRUE(run_splash(scene.target(), Texture{}));
    EXPECT_EQ(platform_time(), 0.0) << "no picture: no page";
}

TEST(StartupCreditsPage, TheLegacyPageClosesByItselfTheModernOneWaits) {
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern ? "modern" : "legacy");
        StartupScene scene(StartupPackOptions{modern, false});
        ASSERT_TRUE(scene.ok());
        Script s;
        s.key(KEY_SPACE, 100);
        EXPECT_TRUE(run_credits(scene.target(), scene.res(), scene.sprites()));
        EXPECT_NEAR(platform_time(), modern ? 5.05 : SPLASH_SECONDS, 0.051);
        // Without groups and closing lines there is no page.
        platform_input_reset();
        const double before = platform_time();
        CreditsSection &credits = scene.res()->credits;
        const int groups = credits.group_count, lines = credits.copyright_count;
        credits.group_count = credits.copyright_count = 0;
        EXPECT_TRUE(run_credits(scene.target(), scene.res(), scene.sprites()));
        EXPECT_EQ(platform_time(), before);
        credits.group_count = groups;
        credits.copyright_count = lines;
    }
}

TEST(StartupIntroTextPage, EndsOnAKeyOrAfterFourSeconds) {
    StartupScene scene(legacy_pack());
    ASSERT_TRUE(scene.ok());
    StartRequest request{};
    std::snprintf(request.hero_name, sizeof request.hero_name, "Wynn");
    EXPECT_TRUE(run_new_game_intro(scene.res(), scene.sprites(), scene.target(), &request));
    EXPECT_NEAR(platform_time(), NEW_GAME_INTRO_SECONDS, 0.051);
    // Without the banner there is no page.
    const double before = platform_time();
    scene.res()->banners.new_game_intro[0] = '\0';
    EXPECT_TRUE(run_new_game_intro(scene.res(), scene.sprites(), scene.target(), &request));
    EXPECT_EQ(platform_time(), before);
}

}  // namespace
