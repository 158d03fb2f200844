// The nineteen adventure actions on a game of the default pack, in both render
// modes: which view each opens, which question it asks, what it changes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "app/action_dispatch.h"
#include "app/fast_quit.h"
#include "app/menu_actions.h"
#include "app/shell_context.h"
#include "gfx/layout.h"
#include "input/polled_input.h"
#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "save/save_game.h"
#include "save/save_paths.h"
#include "screens/spells_gate_controls.h"
#include "screens/views.h"
#include "support/complete_pack.h"
#include "support/modern_pack.h"
#include "support/temp_dir.h"
#include "uikit/prompt.h"
#include "world/calendar.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"
#include "world/zone_travel.h"

namespace {

// Fixture that loads the default pack into res_ for each test and lets start() set up one or more
// Runs on it. The layout, save folder, views, prompt, pending flow and pack stack are global, so
// TearDown puts them back or clears them for the next test.
class PackGame : public testing::Test {
   protected:
    void SetUp() override {
        // A checkout without the built pack skips these tests instead of failing them.
        if (!path_exists(default_pack_dir() + "/game.json")) GTEST_SKIP() << "the default pack is not built";
        PackLoad load = complete_pack_load(default_pack_dir(), res_.get(), true);
        ASSERT_TRUE(load.ok) << load.out;
        // Taken before any start() call, because start() overwrites g_layout.modern.
        saved_layout_ = g_layout;
        // Sends saves to a temporary folder. TearDown removes the override while saves_ still
        // exists, as members are destroyed only after it.
        SavePathSetDirOverride(saves_.path().c_str());
    }
    void TearDown() override {
        SavePathSetDirOverride(nullptr);
        g_layout = saved_layout_;
        views_set(VIEW_NONE);
        prompt_dismiss();
        pending_reset();
        pack_stack_clear();
    }

    // A fresh game of world 5 with its map and fog, in the given mode.
    struct Run {
        Game game{};
        Map map{};
        Fog fog{};
        bool quit = false;
        // After start(), ctx and menu hold pointers to the other members, so a Run has to stay
        // where it was declared.
        ShellContext ctx{};
        MenuContext menu{};
        ~Run() {
            GameFree(&game);
            MapFree(&map);
            FogFree(&fog);
        }
    };
    // Returns void because ASSERT_TRUE needs that. All Runs of a test share res_, so the mode set
    // here also applies to a Run started earlier.
    void start(Run *r, bool modern) {
        res_->render.mode = modern ? RENDER_MODERN : RENDER_LEGACY;
        // The mode is held both in the pack's render settings and in the global layout. Setting
        // only one would leave the two disagreeing.
        g_layout.modern = modern ? 1 : 0;
        r->game.resources = res_.get();
        // The fixed seed gives the same world each time, which lets the tests expect exact zone
        // names and numbers.
        GameInitSeeded(&r->game, "Tester", 0, DIFFICULTY_NORMAL, 0, 5);
        ASSERT_TRUE(GameReloadZoneMap(&r->game, &r->map, r->game.zone));
        FogRevealFor(res_.get(), &r->fog, &r->map, r->game.x, r->game.y);
        // As a game run of the shell has it: a new game in slot 0.
        r->menu = MenuContext{&r->game, &r->map, &r->fog, res_.get(), r->game.x, r->game.y, &r->quit, true, 0};
        r->ctx = ShellContext{&r->game, &r->map, &r->fog, res_.get(), nullptr, nullptr, &r->quit, &r->menu};
        // Clears what the set-up or an earlier Run left behind, so that whatever a test finds
        // after its dispatch was caused by that dispatch.
        player_io_reset(&r->game);
        pending_reset();
        views_set(VIEW_NONE);
        prompt_dismiss();
        fast_quit_set_save_message(false);
    }

    // Only looks at the front message and leaves it queued. A message on another channel, such as
    // a question, reads as "".
    static std::string note(Game *game) {
        const PlayerIoMessage *m = player_io_front(game);
        return m && m->channel == PIO_CHANNEL_NOTE ? m->body : "";
    }

    ScopedResources res_;
    Layout saved_layout_{};
    TempDir saves_;
};

// The defaults mean that nothing opened and nothing was said, so a row with {} expects an action
// without view, flow, prompt or note. A null note stands for none; otherwise it is a short key
// that the test loop turns into the pack's own text.
struct Expect {
    int view = VIEW_NONE;
    int flow = FLOW_NONE;
    int prompt = PROMPT_NONE;
    const char *note = nullptr;  // a banner key's text, "" none
};

TEST_F(PackGame, EveryActionCodeInBothModes) {
    const Resources &r = *res_.get();
    const BannerTable &b = r.banners;
    // setup runs on the started game before the snapshot is taken, so check sees in "before" the
    // state that the action itself met, with the changes of setup included.
    struct Case {
        const char *what;
        int action;
        bool modern;
        std::function<void(Game *)> setup;
        Expect expect;
        std::function<void(const Game &before, Game *after, const char *what)> check;
    };
    auto none = [](Game *) {};
    auto same = [](const Game &, Game *, const char *) {};
    // Puts charges on spell 9, which is where the caster's row then expects the cursor.
    auto magic = [](Game *g) {
        g->knows_magic = true;
        g->spell_charges[9] = 2;
    };
    // Meets both conditions for sailing, a boat and discovered zones. The failing sail rows each
    // lack one of them.
    auto sailing = [](Game *g) {
        g->travel_mode = TRAVEL_BOAT;
        for (int i = 0; i < g->zone_count; ++i)
            g->zones_discovered[i] = true;
    };
    const Case cases[] = {
        {"army", ACTION_ARMY, false, none, {VIEW_ARMY}, same},
        {"character", ACTION_CHARACTER, false, none, {VIEW_CHARACTER}, same},
        {"contract", ACTION_CONTRACT, false, none, {VIEW_CONTRACT}, same},
        {"puzzle", ACTION_PUZZLE, false, none, {VIEW_PUZZLE}, same},
        {"world map", ACTION_WORLD_MAP, false, none, {VIEW_WORLD_MAP}, same},
        {"controls, legacy keeps the cursor", ACTION_CONTROLS, false, [](Game *) { views_controls_set_cursor(3); },
         {VIEW_CONTROLS},
         [](const Game &, Game *, const char *) { EXPECT_EQ(views_controls_cursor(), 3); }},
        {"controls, modern starts on row 0", ACTION_CONTROLS, true, [](Game *) { views_controls_set_cursor(3); },
         {VIEW_CONTROLS},
         [](const Game &, Game *, const char *) { EXPECT_EQ(views_controls_cursor(), 0); }},
        {"magic, a caster", ACTION_MAGIC, true, magic, {VIEW_SPELLS},
         [](const Game &, Game *, const char *) {
             EXPECT_TRUE(views_spells_casting());
             EXPECT_EQ(views_spells_cursor(), 9) << "the first adventure spell with charges";
         }},
        {"magic, no magic", ACTION_MAGIC, false, none, {VIEW_NONE, FLOW_NONE, PROMPT_NONE, "no_spell"}, same},
        {"search", ACTION_SEARCH, false, none, {VIEW_NONE, FLOW_SEARCH, PROMPT_YES_NO}, same},
        {"spend the week", ACTION_REST_WEEK, false, none, {},
         [](const Game &before, Game *after, const char *) {
             // The row asks for at least one day to pass and does not fix how many.
             EXPECT_LT(after->days_left, before.days_left);
             EXPECT_GE(before.days_left - after->days_left, 1);
         }},
        {"fly with a flying army", ACTION_FLY, false,
         [](Game *g) {
             // Every slot is emptied first, so the three archmages are the whole army. The next
             // row keeps the starting army and expects the mount to stay MOUNT_RIDE.
             for (ArmySlot &a : g->army) {
                 a.troop_id[0] = '\0';
                 a.count = 0;
             }
             game_copy_id(g->army[0].troop_id, sizeof g->army[0].troop_id, "archmages");
             g->army[0].count = 3;
         },
         {}, [](const Game &, Game *after, const char *) { EXPECT_EQ(after->mount, MOUNT_FLY); }},
        {"fly with a walking army", ACTION_FLY, false, none, {},
         [](const Game &, Game *after, const char *) { EXPECT_EQ(after->mount, MOUNT_RIDE); }},
        {"land", ACTION_LAND, false, [](Game *g) { g->mount = MOUNT_FLY; }, {},
         [](const Game &, Game *after, const char *) { EXPECT_EQ(after->mount, MOUNT_RIDE); }},
        {"dismiss", ACTION_DISMISS, false, none, {VIEW_NONE, FLOW_DISMISS_ARMY, PROMPT_NUMERIC},
         [](const Game &before, Game *, const char *) {
             const PromptView v = prompt_view();
             // Stops this check before choices[0] is read from an empty list.
             ASSERT_GE(v.choice_count, 1);
             const TroopDef *t = troop_by_id(before.army[0].troop_id);
             ASSERT_NE(t, nullptr);
             // The label is the troop's name with its count in brackets, built here from the
             // snapshot's first slot.
             EXPECT_EQ(std::string(v.choices[0]), std::string(t->name) + " (" + std::to_string(before.army[0].count) + ")");
         }},
        {"dismiss, no army", ACTION_DISMISS, false,
         [](Game *g) {
             // With no troops there is nothing to choose from, so the row expects no question and
             // no note.
             for (ArmySlot &a : g->army) {
                 a.troop_id[0] = '\0';
                 a.count = 0;
             }
         },
         {}, same},
        {"sail on foot", ACTION_SAIL, false, none, {VIEW_NONE, FLOW_NONE, PROMPT_NONE, "sail"}, same},
        {"sail, nothing discovered", ACTION_SAIL, false,
         [](Game *g) {
             // The boat gets the action past the "must be sailing" answer, so the row reaches the
             // check for discovered zones.
             g->travel_mode = TRAVEL_BOAT;
             for (int i = 0; i < g->zone_count; ++i)
                 g->zones_discovered[i] = false;
         },
         {VIEW_NONE, FLOW_NONE, PROMPT_NONE, "continents"}, same},
        {"sail", ACTION_SAIL, false, sailing, {VIEW_NONE, FLOW_NAVIGATE, PROMPT_NUMERIC},
         [](const Game &, Game *, const char *) {
             // The pending list and the numbered text must keep the same order, as entry n of the
             // text stands for index n - 1 of the list: "2) Archipelia" is pending_nav_zones[1].
             ASSERT_EQ(pending_nav_count, 3);
             EXPECT_STREQ(pending_nav_zones[0], "forestria");
             EXPECT_STREQ(pending_nav_zones[1], "archipelia");
             EXPECT_STREQ(pending_nav_zones[2], "saharia");
             EXPECT_STREQ(prompt_body_text(), "1) Forestria\n2) Archipelia\n3) Saharia\n");
         }},
        {"menu, legacy key list", ACTION_MENU, false, none, {VIEW_OPTIONS}, same},
        {"menu, modern game menu", ACTION_MENU, true, none, {VIEW_GAME_MENU}, same},
        {"game menu", ACTION_GAME_MENU, false, none, {VIEW_GAME_MENU}, same},
        {"quick save, legacy", ACTION_QUICK_SAVE, false, none, {VIEW_NONE, FLOW_NONE, PROMPT_NONE, "saved"},
         [](const Game &, Game *, const char *) { EXPECT_TRUE(fast_quit_save_message_open()); }},
        {"quick save, modern", ACTION_QUICK_SAVE, true, none, {VIEW_GAME_MENU}, same},
        {"quick quit", ACTION_QUICK_QUIT, false, none, {},
         [](const Game &, Game *, const char *) { EXPECT_TRUE(fast_quit_is_active()); }},
        {"wait a step", ACTION_WAIT, false, none, {},
         [](const Game &before, Game *after, const char *) {
             EXPECT_EQ(after->steps_left_today, before.steps_left_today - 1);
         }},
        {"goto, modern", ACTION_GOTO, true, none, {VIEW_WORLD_MAP}, same},
        {"goto, legacy does nothing", ACTION_GOTO, false, none, {}, same},
    };
    // Indexed directly by action code, with ACTION_GOTO as the highest code, hence the extra
    // element.
    bool covered[ACTION_GOTO + 1] = {};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Run run;
        start(&run, c.modern);
        c.setup(&run.game);
        // The snapshot is a separate deep-freed game: it gets its resources before GameCopy and
        // needs its own GameFree at the end of the row, since only the Run cleans up after itself.
        Game before{};
        before.resources = run.game.resources;
        ASSERT_TRUE(GameCopy(&before, &run.game));
        shell_dispatch_action(&run.ctx, PolledInput{0, 0, c.action});
        covered[c.action] = true;
        EXPECT_EQ(views_active(), c.expect.view);
        EXPECT_EQ(pending_flow, c.expect.flow);
        EXPECT_EQ(prompt_kind(), c.expect.prompt);
        const std::string got = note(&run.game);
        // Keys are resolved here because the banner texts are known only once the pack is loaded.
        if (!c.expect.note) {
            EXPECT_EQ(got, "");
        } else if (std::strcmp(c.expect.note, "sail") == 0) {
            EXPECT_EQ(got, b.body_must_be_sailing);
        } else if (std::strcmp(c.expect.note, "continents") == 0) {
            EXPECT_EQ(got, b.body_no_continents);
        } else if (std::strcmp(c.expect.note, "saved") == 0) {
            EXPECT_EQ(got, b.body_save_confirm);
        } else if (std::strcmp(c.expect.note, "no_spell") == 0) {
            // This banner is a template filled in by the action, so it cannot be compared with the
            // raw pack text. The test looks for the zone's name and the number 11 instead.
            EXPECT_NE(got.find("Continentia"), std::string::npos) << got;
            EXPECT_NE(got.find("11"), std::string::npos) << got;
        }
        c.check(before, &run.game, c.what);
        GameFree(&before);
        fast_quit_set_save_message(false);
    }
    // Fails when an action between ARMY and GOTO has no row. An action added after ACTION_GOTO is
    // covered only if this bound and the array size move with it.
    for (int a = ACTION_ARMY; a <= ACTION_GOTO; ++a)
        EXPECT_TRUE(covered[a]) << "action " << a << " has no row";
    (void)r;
}

// The search question names the pack's days and waits for a yes or a no.
TEST_F(PackGame, SearchAsksWithTheDaysItCosts) {
    Run run;
    start(&run, false);
    shell_dispatch_action(&run.ctx, PolledInput{0, 0, ACTION_SEARCH});
    const std::string days = std::to_string(res_->search_cost_days);
    EXPECT_NE(std::string(prompt_body_text()).find(days), std::string::npos) << prompt_body_text();
    EXPECT_STREQ(prompt_header_text(), res_->ui.dialog_titles.search);
    const PlayerIoMessage *m = player_io_front(&run.game);
    ASSERT_NE(m, nullptr);
    // The question is also posted as a message, on the ask channel rather than the note channel.
    EXPECT_EQ(m->channel, PIO_CHANNEL_ASK);
}

// A quick save that cannot be written says why, as the menu's save does, and
// quick quit keeps asking.
TEST_F(PackGame, QuickSaveThatFailsSaysWhy) {
    // Builds the expected note from the pack's own template and the save result's text, so a
    // change of wording in either does not break the test.
    const TemplatePair pair{"REASON", SaveResultText(SAVE_IO_ERROR)};
    char failed[LOCALE_TEXT_WIDTH];
    resources_format_template(failed, sizeof failed, res_->ui.toasts.save_failed, &pair, 1);
    // Makes sure the template was really filled in before it serves as the expected text.
    ASSERT_EQ(std::string(failed).find("%REASON%"), std::string::npos) << failed;
    struct Case {
        const char *name;
        // Called after start() with a temporary folder of its own. The first case ignores that
        // folder and puts a directory at the save's path in saves_.
        std::function<void(const TempDir &)> block;
    } const cases[] = {
        {"a folder where the run's save goes",
         [&](const TempDir &) { saves_.mkdir("save_0.dat"); }},
        {"a save folder that cannot be made",
         [](const TempDir &dir) {
             // A plain file takes the place of the parent folder, so "file/saves" can never be
             // created beneath it.
             dir.write("file", "not a folder");
             SavePathSetDirOverride((dir.path() + "/file/saves").c_str());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Run run;
        start(&run, false);
        TempDir dir;
        c.block(dir);
        shell_dispatch_action(&run.ctx, PolledInput{0, 0, ACTION_QUICK_SAVE});
        EXPECT_EQ(note(&run.game), failed);
        EXPECT_FALSE(fast_quit_save_message_open());
        // Undoes both obstacles whichever case ran: the override goes back to saves_, and the
        // directory named save_0.dat is removed if it is there.
        SavePathSetDirOverride(saves_.path().c_str());
        std::filesystem::remove_all(saves_.path() + "/save_0.dat");
    }

    // With the obstacles gone the same action succeeds, so a failed save does not block later
    // ones.
    Run run;
    start(&run, false);
    shell_dispatch_action(&run.ctx, PolledInput{0, 0, ACTION_QUICK_SAVE});
    EXPECT_EQ(note(&run.game), res_->banners.body_save_confirm);
    EXPECT_TRUE(path_exists(saves_.path() + "/save_0.dat"));
}

// The quick save goes into the run's own slot. A file there that is not this
// run's own loadable save is kept beside it first, as the quick save asks no
// question: another game's save, or a file of any kind that cannot be loaded.
TEST_F(PackGame, QuickSaveWritesTheRunsSlotAndKeepsWhatElseWasThere) {
    struct Case {
        const char *name;
        const char *before;  // what stands in save_3.dat, "" nothing, "game" a save of another game
        bool own;            // the run loaded that slot or saved there
        bool kept;
    };
    // Rows two and three have the same kind of file and differ only in "own", which decides
    // whether it is kept. The last two show that "own" is not enough: a file that cannot be loaded
    // is kept even then.
    const Case cases[] = {
        {"a free slot", "", false, false},
        {"another game's save", "game", false, true},
        {"the run's own save", "game", true, false},
        {"the run's own save, damaged since", "{\"version\": 11, \"stats\": ", true, true},
        {"a file of another pack", "{\"version\": 11, \"pack_id\": \"elsewhere\"}", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir saves;
        SavePathSetDirOverride(saves.path().c_str());
        Run run;
        start(&run, false);
        // start() sets slot 0, so a save that ignored the menu's slot would show up as save_0.dat.
        run.menu.slot = 3;
        run.menu.slot_own = c.own;
        std::string before = c.before;
        if (before == "game") {
            // The other game lives only in this block. Its start() also resets the shared views
            // and messages, which does no harm because the action under test comes later.
            Run other;
            start(&other, false);
            std::snprintf(other.game.name, sizeof other.game.name, "Other");
            ASSERT_EQ(SaveGameWrite((saves.path() + "/save_3.dat").c_str(), &other.game, &other.map, &other.fog),
                      0);
            before = read_file_text(saves.path() + "/save_3.dat");
        } else if (!before.empty()) {
            saves.write("save_3.dat", before);
        }
        // A recognisable amount, set after the other game was written, so the header read below
        // tells whose save is in the slot.
        run.game.gold = 31337;
        // The name of the kept file is reported on standard output, so that output is captured to
        // check it.
        testing::internal::CaptureStdout();
        shell_dispatch_action(&run.ctx, PolledInput{0, 0, ACTION_QUICK_SAVE});
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(note(&run.game), res_->banners.body_save_confirm) << out;
        EXPECT_FALSE(path_exists(saves.path() + "/save_0.dat")) << "slot 0 is another game's";
        SaveHeader header;
        ASSERT_EQ(SaveGameReadHeader((saves.path() + "/save_3.dat").c_str(), &header), 0);
        EXPECT_EQ(header.gold, 31337);
        // A successful save makes the slot the run's own, even where the row began with false.
        // That is why the second save below treats the file as replaceable.
        EXPECT_TRUE(run.menu.slot_own);
        const std::string kept = saves.path() + "/save_3.kept-1.dat";
        EXPECT_EQ(path_exists(kept), c.kept) << out;
        if (c.kept) {
            EXPECT_EQ(read_file_text(kept), before);
            EXPECT_NE(out.find("save_3.kept-1.dat"), std::string::npos) << out;
        }
        // A second quick save replaces the run's own save and keeps nothing more.
        shell_dispatch_action(&run.ctx, PolledInput{0, 0, ACTION_QUICK_SAVE});
        EXPECT_FALSE(path_exists(saves.path() + "/save_3.kept-2.dat"));
        EXPECT_EQ(path_exists(kept), c.kept);
    }
    // The last row's folder is already gone with its TempDir, so the override returns to the
    // fixture's folder.
    SavePathSetDirOverride(saves_.path().c_str());
}

// On a machine without sound the quick save, like the menu's, keeps the
// player's own audio settings rather than the muted ones.
TEST_F(PackGame, QuickSaveOfAMutedGameKeepsTheAudioSettings) {
    Run run;
    start(&run, false);
    // These values must be set before the mute call, because they are what the save has to contain
    // afterwards. Option 6, for example, is 6 here, 0 in the muted game and 6 again in the file.
    run.game.options[1] = 1;
    run.game.options[5] = 1;
    run.game.options[6] = 6;
    menu_mute_audio_options(&run.menu);
    shell_dispatch_action(&run.ctx, PolledInput{0, 0, ACTION_QUICK_SAVE});
    EXPECT_EQ(note(&run.game), res_->banners.body_save_confirm);
    EXPECT_EQ(run.game.options[6], 0) << "the running game stays muted";

    Game read{};
    read.resources = res_.get();
    // The fog to read into has the run's dimensions but no cells yet. It is separate from run.fog
    // and is therefore freed separately below.
    Fog fog{run.fog.width, run.fog.height, nullptr};
    ASSERT_EQ(SaveGameRead((saves_.path() + "/save_0.dat").c_str(), &read, &run.map, &fog), 0);
    EXPECT_EQ(read.options[1], 1);
    EXPECT_EQ(read.options[5], 1);
    EXPECT_EQ(read.options[6], 6);
    GameFree(&read);
    FogFree(&fog);
}

// At most five continents are offered, in the order the zone lists them.
TEST_F(PackGame, SailOffersAtMostFiveInListOrder) {
    Run run;
    start(&run, false);
    // The lookup returns a const zone, but the test edits that zone in place in the loaded pack.
    ZoneDef *here = const_cast<ZoneDef *>(resources_zone_by_id(res_.get(), run.game.zone));
    ASSERT_NE(here, nullptr);
    ResId many[7];
    // "nowhere" is no zone and is passed over without using up a place, while repeated names are
    // not merged. Indexes 0, 2, 3, 4 and 5 therefore fill the five places, and the last
    // "archipelia" is dropped.
    const char *order[7] = {"saharia", "nowhere", "forestria", "archipelia", "saharia", "forestria", "archipelia"};
    for (int i = 0; i < 7; ++i)
        std::snprintf(many[i], sizeof many[i], "%s", order[i]);
    ResId *kept = here->neighbors;
    const int kept_count = here->neighbor_count;
    here->neighbors = many;
    here->neighbor_count = 7;
    // A boat and every zone discovered, so that only the list and its limit decide what is
    // offered.
    run.game.travel_mode = TRAVEL_BOAT;
    for (int i = 0; i < run.game.zone_count; ++i)
        run.game.zones_discovered[i] = true;
    shell_dispatch_action(&run.ctx, PolledInput{0, 0, ACTION_SAIL});
    // Restored before the first assertion, which could leave the test early: "many" is a local
    // array, and the pack must not be left pointing to it.
    here->neighbors = kept;
    here->neighbor_count = kept_count;
    ASSERT_EQ(pending_nav_count, 5);
    const char *expect[5] = {"saharia", "forestria", "archipelia", "saharia", "forestria"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(pending_nav_zones[i], expect[i]) << i;
    EXPECT_EQ(prompt_view().choice_count, 5);
}

}  // namespace
