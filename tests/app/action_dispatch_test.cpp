// The play loop's entry points that the rules' questions and flags rely on:
// action dispatch, the prompt tick, the gate menu and the week-end pump.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "adventure/player_io.h"
#include "app/action_dispatch.h"
#include "app/fast_quit.h"
#include "app/gate_menu.h"
#include "app/prompt_dispatch.h"
#include "app/shell_context.h"
#include "app/shell_pumps.h"
#include "input/polled_input.h"
#include "screens/views.h"
#include "uikit/prompt.h"
#include "world/game.h"
#include "world/world_fixture.h"

namespace {

// Test world with two zones, "west" and "east", and a game standing in "west". Tests send an
// action through ctx, then read the outcome from views_active() and take_note(). Views and the
// prompt are global state, so the destructor clears them; otherwise one world's screens would leak
// into the next.
struct ShellWorld : TestWorld {
    Game game{};
    bool quit = false;
    ShellContext ctx{};
    ShellWorld() {
        ZoneDef &west = zone("west", 4, 4, "");
        std::snprintf(west.name, sizeof west.name, "%s", "The West");
        ZoneDef &east = zone("east", 4, 4, "");
        std::snprintf(east.name, sizeof east.name, "%s", "Eastmarch");
        // The alcove lies in the zone the game is not in, so a note reading "Eastmarch at 3,2"
        // shows that the search goes beyond the current zone.
        east.magic_alcove_x = 3;
        east.magic_alcove_y = 2;
        BannerTable &b = res()->banners;
        std::snprintf(b.no_spell_banner, sizeof b.no_spell_banner, "%s", "Magic: %ZONE% at %X%,%Y%");
        std::snprintf(b.body_must_be_sailing, sizeof b.body_must_be_sailing, "%s", "Board a boat.");
        std::snprintf(b.body_no_continents, sizeof b.body_no_continents, "%s", "Nowhere to sail.");
        open();
        game.resources = res();
        game_copy_id(game.zone, sizeof game.zone, "west");
        // ctx points into this object, so a ShellWorld must not be copied or moved. Map and fog
        // are null: the actions tested here have to work without them.
        ctx = ShellContext{&game, nullptr, nullptr, res(), nullptr, nullptr, &quit};
    }
    ~ShellWorld() {
        views_set(VIEW_NONE);
        prompt_dismiss();
        GameFree(&game);
    }
    // The body of the one note posted, "" when none was.
    std::string take_note() {
        // The text is copied before the reset discards the queue. A front message on another
        // channel also gives "", and is dropped too.
        PlayerIoMessage *m = player_io_front(&game);
        std::string body = m && m->channel == PIO_CHANNEL_NOTE ? m->body : "";
        player_io_reset(&game);
        return body;
    }
};

TEST(ActionDispatch, ViewsAndNotesByActionCode) {
    // ACTION_NONE, -1 and 20 must leave no trace. Magic, sail and menu have two rows each, because
    // the game's state or the render mode decides their result.
    struct Case {
        int action;
        int mode;
        bool knows_magic;
        int travel;
        int view;  // top view afterwards
        const char *note;
    } cases[] = {
        {ACTION_NONE, RENDER_LEGACY, false, TRAVEL_FOOT, VIEW_NONE, ""},
        {-1, RENDER_LEGACY, false, TRAVEL_FOOT, VIEW_NONE, ""},
        {20, RENDER_LEGACY, false, TRAVEL_FOOT, VIEW_NONE, ""},
        {ACTION_ARMY, RENDER_LEGACY, false, TRAVEL_FOOT, VIEW_ARMY, ""},
        {ACTION_CHARACTER, RENDER_LEGACY, false, TRAVEL_FOOT, VIEW_CHARACTER, ""},
        {ACTION_CONTRACT, RENDER_LEGACY, false, TRAVEL_FOOT, VIEW_CONTRACT, ""},
        {ACTION_PUZZLE, RENDER_LEGACY, false, TRAVEL_FOOT, VIEW_PUZZLE, ""},
        {ACTION_WORLD_MAP, RENDER_LEGACY, false, TRAVEL_FOOT, VIEW_WORLD_MAP, ""},
        {ACTION_CONTROLS, RENDER_LEGACY, false, TRAVEL_FOOT, VIEW_CONTROLS, ""},
        {ACTION_MAGIC, RENDER_LEGACY, true, TRAVEL_FOOT, VIEW_SPELLS, ""},
        {ACTION_MAGIC, RENDER_LEGACY, false, TRAVEL_FOOT, VIEW_NONE, "Magic: Eastmarch at 3,2"},
        {ACTION_SAIL, RENDER_LEGACY, false, TRAVEL_FOOT, VIEW_NONE, "Board a boat."},
        {ACTION_SAIL, RENDER_LEGACY, false, TRAVEL_BOAT, VIEW_NONE, "Nowhere to sail."},
        {ACTION_MENU, RENDER_LEGACY, false, TRAVEL_FOOT, VIEW_OPTIONS, ""},
        {ACTION_MENU, RENDER_MODERN, false, TRAVEL_FOOT, VIEW_GAME_MENU, ""},
        {ACTION_GAME_MENU, RENDER_LEGACY, false, TRAVEL_FOOT, VIEW_GAME_MENU, ""},
    };
    for (const Case &c : cases) {
        ShellWorld w;
        w.res()->render.mode = static_cast<RenderMode>(c.mode);
        w.game.knows_magic = c.knows_magic;
        w.game.travel_mode = c.travel;
        shell_dispatch_action(&w.ctx, PolledInput{0, 0, c.action});
        EXPECT_EQ(views_active(), c.view) << c.action;
        EXPECT_EQ(w.take_note(), c.note) << c.action;
    }
}

TEST(ActionDispatch, MagicNoteWithoutAnyAlcoveReadsZero) {
    ShellWorld w;
    // A negative x alone marks the alcove as absent; y is still 2, yet the note shows 0,0. The
    // empty zone name leaves two spaces after "Magic:".
    w.res()->zones[1].magic_alcove_x = -1;
    shell_dispatch_action(&w.ctx, PolledInput{0, 0, ACTION_MAGIC});
    EXPECT_EQ(w.take_note(), "Magic:  at 0,0");
    // A null context must simply be survived; there is no result to compare.
    shell_dispatch_action(nullptr, PolledInput{0, 0, ACTION_MAGIC});
}

TEST(ShellEntryPoints, PromptGateMenuPumpAndQuickQuit) {
    ShellWorld w;
    EXPECT_FALSE(prompt_dispatch_tick(&w.ctx));
    prompt_yes_no_open("Search", "Search here?");
    EXPECT_TRUE(prompt_dispatch_tick(&w.ctx));  // the open prompt takes the frame
    EXPECT_FALSE(pump_week_end_dialog(&w.game));
    prompt_dismiss();

    // The tick answers for the top view only: 0 with no view, 1 with the gate on top, and 0 again
    // once the army view covers it.
    EXPECT_EQ(gate_menu_tick(&w.game, nullptr, nullptr), 0);
    views_push(VIEW_GATE);
    EXPECT_EQ(gate_menu_tick(&w.game, nullptr, nullptr), 1);
    views_push(VIEW_ARMY);
    EXPECT_EQ(gate_menu_tick(&w.game, nullptr, nullptr), 0);

    EXPECT_FALSE(pump_week_end_dialog(nullptr));
    EXPECT_FALSE(main_fast_quit_active());
}

}  // namespace
