// The prompt's answers handed to the rules on the default pack: the battles a
// yes starts (won, lost, declined), the number of a recruit, the views the
// rules close, the refused dismissal asked again, and the modern sailing
// choice confirmed before the rules hear of it.
#include "app/prompt_dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/shell_context.h"
#include "combat/combat_engine.h"
#include "combat/combat_targets.h"
#include "input/input.h"
#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "platform/platform_image.h"
#include "platform/platform_input.h"
#include "platform/platform_window.h"
#include "screens/adventure_frame_fixture.h"
#include "screens/combat_render.h"
#include "support/temp_dir.h"
#include "world/army.h"
#include "world/castle_report.h"

namespace {

// Runs the dispatcher over the game of an adventure frame. A test stores a flow and its question,
// then answers in one of two ways: an injected key read by prompt_dispatch_tick, or a code given
// straight to prompt_dispatch_answer. Afterwards it looks at what the rules did to the game and at
// which prompt, view or note is left.
class PromptDispatch : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(f_.ok());
        // The context holds pointers into the frame and to quit_, so it is filled once the frame
        // is known to be good, and it owns nothing.
        ctx_ = ShellContext{&f_.game(), &f_.map(), &f_.fog(), f_.res(), &f_.sprites(), &f_.target(), &quit_};
        platform_input_reset();
        input_host_clear_injected();
    }
    void TearDown() override {
        input_host_clear_injected();
        // The layout is global, and a test that switched it to modern would otherwise change the
        // tests after it.
        g_layout.modern = 0;
    }

    Game &game() { return f_.game(); }

    // The troop with the most hit points, and the one with the fewest.
    const TroopDef &troop(bool strongest) const {
        const Resources *res = f_.res();
        const TroopDef *best = &res->troops[0];
        for (int i = 1; i < res->troop_count; ++i) {
            const TroopDef &t = res->troops[i];
            // The strict comparison keeps the first of equals: with hit points 3, 1, 1 the weakest
            // is the troop at index 1.
            if (strongest ? t.hit_points > best->hit_points : t.hit_points < best->hit_points) best = &t;
        }
        return *best;
    }

    // Leaves a single stack that settles a battle either way: 5000 of the toughest troop to win,
    // or one of the frailest to lose.
    void army(bool strong) {
        for (ArmySlot &s : game().army)
            s = ArmySlot{};
        game_copy_id(game().army[0].troop_id, sizeof game().army[0].troop_id, troop(strong).id);
        game().army[0].count = strong ? 5000 : 1;
        // Leadership is far above what the stack can need, while a quarter of INT_MAX still leaves
        // room for the rules to add to it without overflow.
        game().leadership_current = game().leadership_base = INT_MAX / 4;
    }

    // Gives the first castle still held by monsters, or null when none is left. A castle won in
    // one case is passed over in the next.
    Castle *monster_castle() {
        for (int i = 0; i < game().castle_count; ++i)
            if (game().castles[i].owner == OWNER_MONSTERS) return &game().castles[i];
        return nullptr;
    }

    Foe *live_foe() {
        // Friendly bands are passed over, because the tests use this one for a hostile encounter.
        for (int i = 0; i < game().foes.count; ++i)
            if (game().foes.items[i].alive && !game().foes.items[i].friendly) return &game().foes.items[i];
        return nullptr;
    }

    void ask(int flow, int answer_type = ASK_YES_NO) {
        // The flow is stored here as well as in the question; the tests read this variable to see
        // whether the rules have dealt with the answer.
        pending_flow = flow;
        player_io_ask(&game(), flow, answer_type, "Question", "Body");
    }

    // The battle a yes starts is fought on screen: the hero's stack waits each
    // turn and lets the band come to it. A window close ends a battle that
    // outlives the script.
    void script_waiting_battle() {
        // As prompt_update does before it hands the answer on.
        prompt_dismiss();
        // Under the injected clock the battle advances by a fixed step of a sixtieth of a second a
        // frame, so its length does not depend on the speed of the machine.
        platform_clock_inject(true);
        platform_clock_frame_step(1.0 / 60.0);
        // The whole script is queued before the battle begins, because the call that hands over
        // the yes returns only when the battle has ended.
        for (int i = 0; i < 300; ++i) {
            platform_inject_wait(40);
            platform_inject_key(KEY_SPACE, true);
            platform_inject_key(KEY_SPACE, false);
        }
        // The victory dialog's page.
        platform_inject_key(KEY_ENTER, true);
        platform_inject_key(KEY_ENTER, false);
        platform_inject_wait(600);
        // The close stands last in the queue, so it is reached only by a battle that used up all
        // the turns and the Enter before it.
        platform_inject_close();
    }
    // What the script left over goes; the clock runs on its own again.
    void end_battle_script() {
        // This must be asked before the reset below, which throws away the state of the input
        // along with the unused keys.
        EXPECT_FALSE(platform_close_requested()) << "the battle outlived its script";
        platform_input_reset();
        platform_clock_inject(false);
    }

    // The context points into this frame and to the flag below, so both are declared ahead of it.
    AdventureFrame f_;
    bool quit_ = false;
    ShellContext ctx_{};
};

TEST_F(PromptDispatch, TakesTheFrameOnlyWhileAPromptIsOpenAndNoDialog) {
    EXPECT_FALSE(prompt_dispatch_tick(&ctx_));
    ask(FLOW_SEARCH);
    // Taken before any answer, so that the days the search costs can be seen at the end.
    const int days = game().days_left;
    EXPECT_TRUE(prompt_dispatch_tick(&ctx_)) << "unanswered, it still takes the frame";
    EXPECT_EQ(pending_flow, FLOW_SEARCH) << "and the rules heard nothing";
    open_dialog("Note", "Over the question.");
    // With a dialog over it the question gives up the frame, so the dialog can have the keys; it
    // stays open and is answered below.
    EXPECT_FALSE(prompt_dispatch_tick(&ctx_));
    dialog_dismiss();

    input_host_inject_key(KEY_Y);
    EXPECT_TRUE(prompt_dispatch_tick(&ctx_));
    // The injected key is taken back, so that no later read gets the same Y again.
    input_host_clear_injected();
    EXPECT_EQ(pending_flow, FLOW_NONE);
    EXPECT_FALSE(prompt_is_active());
    EXPECT_LT(game().days_left, days) << "the search took its days";
}

TEST_F(PromptDispatch, ASiegeIsFoughtOnlyWhenAnsweredYes) {
    struct Case {
        int answer;
        bool strong;
        const char *outcome;
    };
    const Case cases[] = {
        {ANSWER_NO, true, "declined"}, {ANSWER_YES, true, "won"}, {ANSWER_YES, false, "lost"}};
    for (const Case &c : cases) {
        // Looked up anew for each case, since the case before may have changed the owner of a
        // castle.
        Castle *castle = monster_castle();
        ASSERT_NE(castle, nullptr);
        army(c.strong);
        const int gold = game().gold;
        game().x = 20;  // somewhere the temporary death would move him from
        // The yes carries no castle of its own: the rules find the one to besiege through this id.
        game_copy_id(pending_castle_id, sizeof pending_castle_id, castle->id);
        ask(FLOW_SIEGE_MONSTER);
        // A refusal gets no script, as there is no battle to use up its keys.
        if (c.answer == ANSWER_YES) script_waiting_battle();
        EXPECT_TRUE(prompt_dispatch_answer(&ctx_, c.answer));
        if (c.answer == ANSWER_YES) end_battle_script();
        EXPECT_EQ(pending_flow, FLOW_NONE) << c.outcome;
        if (std::string(c.outcome) == "declined") {
            EXPECT_EQ(castle->owner, OWNER_MONSTERS);
            EXPECT_EQ(game().gold, gold) << "no battle, no spoils";
            EXPECT_EQ(game().army[0].count, 5000);
            EXPECT_FALSE(dialog_is_active());
        } else if (std::string(c.outcome) == "won") {
            EXPECT_EQ(castle->owner, OWNER_PLAYER);
            // Equal gold is allowed, so a castle that yields no spoils does not fail the test.
            EXPECT_GE(game().gold, gold);
            // News of the victory may still wait in the queue, but no question may, or the player
            // would be asked again.
            EXPECT_TRUE(player_io_idle(&game()) || player_io_front(&game())->channel != PIO_CHANNEL_ASK);
        } else {
            // Lost: the rules' defeat and the hero's temporary death, told in a note.
            EXPECT_EQ(castle->owner, OWNER_MONSTERS);
            EXPECT_NE(game().x, 20);
            // The lone weak troop is gone, and the first slot now holds the troop the pack gives
            // after a defeat.
            EXPECT_EQ(std::string(game().army[0].troop_id), f_.res()->temp_death_troop);
            const PlayerIoMessage *m = player_io_front(&game());
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(std::string(m->body), f_.res()->banners.temp_death);
        }
        dialog_dismiss();
        // Dialog and queue are both emptied, so the next case does not find this one's message at
        // the front.
        player_io_reset(&game());
    }
}

TEST_F(PromptDispatch, ABandIsFoughtWhenAnsweredYesWithAFoePending) {
    Foe *foe = live_foe();
    ASSERT_NE(foe, nullptr);
    army(true);
    pending_foe_id[0] = '\0';
    ask(FLOW_FOE_HOSTILE);
    // No script is queued for this yes, because it has to return without opening a battle.
    EXPECT_TRUE(prompt_dispatch_answer(&ctx_, ANSWER_YES));
    EXPECT_TRUE(foe->alive) << "no foe pending: no battle";
    EXPECT_EQ(game().army[0].count, 5000);

    // This time the game's own start of the encounter sets the pending foe and asks the question,
    // in place of the helper used above.
    start_foe_hostile_flow(&game(), foe->id, foe->x, foe->y);
    ASSERT_EQ(pending_flow, FLOW_FOE_HOSTILE);
    ASSERT_TRUE(prompt_is_active());
    script_waiting_battle();
    EXPECT_TRUE(prompt_dispatch_answer(&ctx_, ANSWER_YES));
    end_battle_script();
    // The pointer still names the same entry of the foe list, which is kept and marked dead after
    // the victory.
    EXPECT_FALSE(foe->alive);
    EXPECT_FALSE(dialog_is_active()) << "the victory dialog came and went inside the battle";
    EXPECT_EQ(pending_flow, FLOW_NONE);
}

TEST_F(PromptDispatch, TheGroundOfABattleIsTheHerosTerrainWhenThePackAsksForIt) {
    std::snprintf(f_.res()->sprites.combat_ground, sizeof f_.res()->sprites.combat_ground, "%s", "field");
    // A made-up texture is put in first, so that the id of 0 below shows the call removed it and
    // did not just leave things alone.
    combat_render_set_ground(Texture{7, 1, 1});
    shell_set_combat_ground(&ctx_);
    EXPECT_EQ(combat_render_ground().id, 0u) << "the field's own ground";

    std::snprintf(f_.res()->sprites.combat_ground, sizeof f_.res()->sprites.combat_ground, "%s", "terrain");
    ASSERT_TRUE(resources_combat_ground_is_terrain(f_.res()));
    shell_set_combat_ground(&ctx_);
    const MapTile *tile = MapGetTile(&f_.map(), game().x, game().y);
    // There is no battle ground for water: a hero in a boat gets the grass one, and the expected
    // picture is worked out by the same rule.
    const int kind = tile->terrain == TERRAIN_WATER ? int(TERRAIN_GRASS) : int(tile->terrain);
    char art[MAP_ART_PATH_SIZE];
    // Asking the tile cache for the same path gives the same texture, so comparing ids is enough
    // to compare pictures.
    const Texture want = tile_cache_get(
        MapTerrainArt(&f_.map(), resources_map_art(f_.res())->terrain_ground[kind], art, sizeof art));
    EXPECT_EQ(combat_render_ground().id, want.id);
    EXPECT_NE(want.id, 0u);

    // A copy loses its map, not the fixture's context. Without a map there is no tile to look at,
    // and the ground is cleared although the pack asks for terrain.
    ShellContext no_map = ctx_;
    no_map.map = nullptr;
    shell_set_combat_ground(&no_map);
    EXPECT_EQ(combat_render_ground().id, 0u);
}

// The longest art folder and ground name a pack can give make a path of 63
// characters; a path cut shorter would name another picture, and a pack may
// well hold one of that name.
TEST_F(PromptDispatch, TheGroundOfTheLongestFolderAndNameIsThatPicture) {
    // The folder's 31 characters, the slash and the name's 31 make the 63.
    const std::string folder(31, 'f');
    const std::string name = "ground_of_the_longest_name_here";
    ASSERT_EQ(name.size(), 31u);
    const std::string path = folder + "/" + name;
    // The first 47 characters are the folder, the slash and "ground_of_the_l", which is the name a
    // buffer of 48 bytes would hold.
    const std::string cut = path.substr(0, 47);
    TempDir dir;
    // Two plain pictures of their own colours and widths.
    auto picture = [&](const std::string &rel, int w, unsigned char red) {
        Image image = platform_image_alloc(w, 2);
        for (int i = 0; i < w * 2; ++i) {
            // Four bytes a pixel: red, green, blue and full opacity.
            unsigned char *px = image.data + 4 * i;
            px[0] = red, px[1] = 160, px[2] = 40, px[3] = 255;
        }
        // The temporary folder first makes an empty file and gives its path; the picture is then
        // written over it.
        EXPECT_TRUE(platform_png_write(dir.write("art/tiles/" + rel + ".png", "").c_str(), image));
        platform_image_free(&image);
    };
    // The widths tell the two apart: 3 for the whole path and 5 for the shortened one.
    picture(path, 3, 40);
    picture(cut, 5, 220);
    testing::internal::CaptureStdout();
    Pack *pack = pack_open(dir.path().c_str());
    testing::internal::GetCapturedStdout();
    ASSERT_NE(pack, nullptr);
    // Once on the stack the pack is searched for art, so both pictures can be found and a wrong
    // path would load a real one.
    ASSERT_TRUE(pack_stack_push(pack));

    // The hero's continent draws from that folder, which holds all its art,
    // and the ground under him is the long name.
    Resources *res = f_.res();
    ZoneDef *zone = &res->zones[resources_zone_index(res, game().zone)];
    // The old texts are copied into strings because the buffers they stand in are overwritten
    // below.
    const std::string kept_set = zone->tile_set;
    const int kept_arts = zone->tile_set_art_count;
    const std::string kept_folder = f_.map().art_folder;
    std::snprintf(zone->tile_set, sizeof zone->tile_set, "%s", folder.c_str());
    zone->tile_set_art_count = 0;
    std::snprintf(f_.map().art_folder, sizeof f_.map().art_folder, "%s", folder.c_str());
    const MapTile *tile = MapGetTile(&f_.map(), game().x, game().y);
    ASSERT_NE(tile, nullptr);
    const int kind = tile->terrain == TERRAIN_WATER ? int(TERRAIN_GRASS) : int(tile->terrain);
    // A reference to the array, not a pointer, so that sizeof gives 32: room for the 31 characters
    // and the closing zero.
    char(&ground)[32] = res->map_art.terrain_ground[kind];
    const std::string kept_ground = ground;
    std::snprintf(ground, sizeof ground, "%s", name.c_str());
    const std::string kept_kind = res->sprites.combat_ground;
    std::snprintf(res->sprites.combat_ground, sizeof res->sprites.combat_ground, "%s", "terrain");

    shell_set_combat_ground(&ctx_);
    EXPECT_EQ(combat_render_ground().width, 3) << "the picture of the whole path, not of " << cut;
    EXPECT_EQ(combat_render_ground().id, tile_cache_get(path.c_str()).id);
    if (std::getenv("TALLOWMARK_FRAME_DIR")) {
        // The field of a battle against the first band, on that ground.
        Foe *foe = live_foe();
        ASSERT_NE(foe, nullptr);
        CombatTarget band{};
        CombatTargetForFoe(&game(), foe->id, &band);
        CombatState state;
        // The state is set up first, then filled with the hero's stacks and the band's, and only
        // then drawn.
        combat_init(&state, &game(), 1, &band);
        combat_prepare_player(&state, &game());
        combat_prepare_foe(&state, &band);
        present_begin(f_.target());
        combat_render_frame(&state, &game(), &f_.sprites());
        present_end();
        AdventureFrame::keep(Pixels(f_.target()), "combat_ground_of_the_longest_path");
    }

    std::snprintf(res->sprites.combat_ground, sizeof res->sprites.combat_ground, "%s", kept_kind.c_str());
    std::snprintf(ground, sizeof ground, "%s", kept_ground.c_str());
    std::snprintf(f_.map().art_folder, sizeof f_.map().art_folder, "%s", kept_folder.c_str());
    std::snprintf(zone->tile_set, sizeof zone->tile_set, "%s", kept_set.c_str());
    zone->tile_set_art_count = kept_arts;
    // The ground came from the pushed pack, so it is unset before that pack leaves the stack.
    combat_render_set_ground(Texture{});
    pack_stack_pop();
}

TEST_F(PromptDispatch, ARecruitPassesTheNumberTyped) {
    Dwelling *here = nullptr;
    // Takes the first dwelling on the hero's continent; the loop ends as soon as one is found.
    for (int i = 0; i < game().dwellings.count && !here; ++i)
        if (std::strcmp(game().dwellings.items[i].zone, game().zone) == 0) here = &game().dwellings.items[i];
    ASSERT_NE(here, nullptr);
    Dwelling &d = *here;
    // Matches the upper limit of the question below, so the 7 typed lies within both.
    d.count = 50;
    // The hero stands at the dwelling's door.
    game_copy_id(game().at_dwelling_troop, sizeof game().at_dwelling_troop, d.troop_id);
    game().at_dwelling_x = d.x;
    game().at_dwelling_y = d.y;
    // With an empty army the recruits must land in the first slot.
    for (ArmySlot &s : game().army)
        s = ArmySlot{};
    // Gold and leadership are ample, so neither can cut down the number and the 7 must arrive
    // whole.
    game().gold = 1000000;
    game().leadership_current = game().leadership_base = INT_MAX / 4;
    // The rules look up the dwelling by troop, continent and position, so all four pending values
    // must agree with the one chosen.
    game_copy_id(pending_dwelling_troop, sizeof pending_dwelling_troop, d.troop_id);
    game_copy_id(pending_dwelling_zone, sizeof pending_dwelling_zone, d.zone);
    pending_dwelling_x = d.x;
    pending_dwelling_y = d.y;
    views_set(VIEW_DWELLING);
    pending_flow = FLOW_RECRUIT;
    player_io_ask_number(&game(), FLOW_RECRUIT, "Recruit", "How many?", 4, 50);
    ASSERT_EQ(prompt_kind(), PROMPT_TEXT);

    input_host_inject_key(KEY_SEVEN);
    // A digit is only typed into the field; the prompt stays open and nothing is recruited until
    // Enter.
    EXPECT_TRUE(prompt_dispatch_tick(&ctx_));
    // The 7 is taken back before Enter is injected, or the next tick could read it again.
    input_host_clear_injected();
    ASSERT_TRUE(prompt_is_active());
    input_host_inject_key(KEY_ENTER);
    EXPECT_TRUE(prompt_dispatch_tick(&ctx_));

    input_host_clear_injected();
    EXPECT_EQ(std::string(game().army[0].troop_id), d.troop_id);
    EXPECT_EQ(game().army[0].count, 7);
    // Seven of the 50 have moved from the dwelling to the army.
    EXPECT_EQ(d.count, 43);
    EXPECT_EQ(views_active(), VIEW_NONE) << "the rules closed the dwelling";
}

TEST_F(PromptDispatch, AViewTheRulesCloseIsPoppedOnlyWhenOnTop) {
    struct Case {
        int modern;
        bool army_on_top;
        int top_after;
    };
    const Case cases[] = {
        {0, false, VIEW_NONE},
        {0, true, VIEW_ARMY},
        {1, false, VIEW_DWELLING},  // the modern play loop closes it itself
    };
    for (const Case &c : cases) {
        g_layout.modern = c.modern;
        views_set(VIEW_DWELLING);
        if (c.army_on_top) views_push(VIEW_ARMY);
        ask(FLOW_RECRUIT, ASK_NUMBER);
        // Answering no to the recruit ends the flow, and with it the rules want the dwelling view
        // closed.
        EXPECT_TRUE(prompt_dispatch_answer(&ctx_, ANSWER_NO));
        // In the second case the army view covers the dwelling and must survive: popping whatever
        // is on top would close the wrong view.
        EXPECT_EQ(views_active(), c.top_after) << "modern " << c.modern << " army " << c.army_on_top;
        views_set(VIEW_NONE);
    }
}

TEST_F(PromptDispatch, ChoiceCodesReachTheRules) {
    struct Case {
        int code;
        bool gold, leadership;
    };
    // The last code, 9, belongs to no choice; like a cancel it gives neither reward and still ends
    // the flow.
    const Case cases[] = {
        {ANSWER_A, true, false}, {ANSWER_B, false, true}, {ANSWER_CANCEL, false, false}, {9, false, false}};
    for (const Case &c : cases) {
        // Both rewards are offered anew in each case, so the answer alone decides which is paid.
        pending_chest_gold = 300;
        pending_chest_leadership = 20;
        const int gold = game().gold, leadership = game().leadership_base;
        ask(FLOW_CHEST_CHOICE, ASK_AB);
        EXPECT_TRUE(prompt_dispatch_answer(&ctx_, c.code));
        // Asks only whether the value rose, not by how much, so a bonus the rules may add does not
        // matter.
        EXPECT_EQ(game().gold > gold, c.gold) << "code " << c.code;
        EXPECT_EQ(game().leadership_base > leadership, c.leadership) << "code " << c.code;
        EXPECT_EQ(pending_flow, FLOW_NONE);
        player_io_reset(&game());
    }
}

TEST_F(PromptDispatch, ARefusedDismissalAsksAboutTheLastStack) {
    // There is a single stack, so dismissing it would leave the hero without an army, and the
    // rules refuse.
    army(true);
    ask(FLOW_DISMISS_ARMY, ASK_CHOICE);
    // Choices count from one and army slots from zero: choice 1 is slot 0, which is why the text
    // below is "0".
    EXPECT_TRUE(prompt_dispatch_answer(&ctx_, answer_code_for_choice(1)));
    EXPECT_EQ(pending_flow, FLOW_DISMISS_LAST);
    EXPECT_STREQ(pending_castle_id, "0") << "the refused slot as one digit";
    ASSERT_TRUE(prompt_is_active());
    EXPECT_EQ(prompt_kind(), PROMPT_YES_NO);
    EXPECT_STREQ(prompt_header_text(), f_.res()->ui.dialog_titles.dismiss_last);
    EXPECT_STREQ(prompt_body_text(), f_.res()->banners.body_dismiss_last);
    EXPECT_EQ(game().army[0].count, 5000);

    EXPECT_TRUE(prompt_dispatch_answer(&ctx_, ANSWER_NO));
    EXPECT_EQ(pending_flow, FLOW_NONE);
    // A no also clears the slot kept in the castle id, so it cannot be taken for a castle later.
    EXPECT_STREQ(pending_castle_id, "");
    EXPECT_EQ(game().army[0].count, 5000);
}

TEST_F(PromptDispatch, TheModernSailingChoiceIsConfirmedFirst) {
    Resources *res = f_.res();
    g_layout.modern = 1;
    std::snprintf(res->sprites.sail_backdrop, sizeof res->sprites.sail_backdrop, "%s", "art/ui/sail.png");
    std::snprintf(res->banners.body_navigate_confirm, sizeof res->banners.body_navigate_confirm, "%s",
                  "Sail to %ZONE%?");
    ASSERT_GE(res->zone_count, 3);
    const ZoneDef &second = res->zones[2];
    // The choices are zones 1 and 2, with the hero in zone 0, so choice n stands for
    // pending_nav_zones[n - 1].
    pending_nav_count = 2;
    game_copy_id(pending_nav_zones[0], sizeof pending_nav_zones[0], res->zones[1].id);
    game_copy_id(pending_nav_zones[1], sizeof pending_nav_zones[1], second.id);
    pending_flow = FLOW_NAVIGATE;
    player_io_ask_choice(&game(), FLOW_NAVIGATE, res->ui.dialog_titles.navigate, "Which continent?", 2);
    // The prompt is opened here with the title, body and count of the queued question, since no
    // tick runs in this test; the body has to come back after the no.
    prompt_numeric_open(res->ui.dialog_titles.navigate, "Which continent?", 2);
    game().travel_mode = TRAVEL_BOAT;

    // The second continent: a yes/no question first.
    EXPECT_TRUE(prompt_dispatch_answer(&ctx_, answer_code_for_choice(2)));
    EXPECT_EQ(prompt_kind(), PROMPT_YES_NO);
    EXPECT_EQ(prompt_req_kind(), REQ_SCENE);
    // The placeholder is filled with the continent's name as the player reads it, not with its id.
    EXPECT_EQ(std::string(prompt_body_text()), std::string("Sail to ") + second.name + "?");
    EXPECT_EQ(pending_flow, FLOW_NAVIGATE) << "the rules heard nothing yet";

    // No: the continents again, with the same body and their names.
    EXPECT_TRUE(prompt_dispatch_answer(&ctx_, ANSWER_NO));
    EXPECT_EQ(prompt_kind(), PROMPT_NUMERIC);
    EXPECT_STREQ(prompt_body_text(), "Which continent?");
    EXPECT_EQ(prompt_req_kind(), REQ_SCENE);
    const PromptView view = prompt_view();
    ASSERT_EQ(view.choice_count, 2);
    EXPECT_STREQ(view.choices[0], res->zones[1].name);
    EXPECT_STREQ(view.choices[1], second.name);
    EXPECT_EQ(std::string(game().zone), res->zones[0].id);

    // Yes: the rules get the second choice and the hero sails there.
    EXPECT_TRUE(prompt_dispatch_answer(&ctx_, answer_code_for_choice(2)));
    // The yes is not passed on as it stands: the rules get the remembered choice 2, and the hero
    // lands in the second continent.
    EXPECT_TRUE(prompt_dispatch_answer(&ctx_, ANSWER_YES));
    EXPECT_EQ(pending_flow, FLOW_NONE);
    EXPECT_EQ(std::string(game().zone), second.id);
}

TEST_F(PromptDispatch, TheLegacySailingChoiceGoesStraightToTheRules) {
    Resources *res = f_.res();
    // The backdrop and the confirming text are set as in the modern test, so the layout is what
    // makes the difference.
    std::snprintf(res->sprites.sail_backdrop, sizeof res->sprites.sail_backdrop, "%s", "art/ui/sail.png");
    std::snprintf(res->banners.body_navigate_confirm, sizeof res->banners.body_navigate_confirm, "%s",
                  "Sail to %ZONE%?");
    pending_nav_count = 1;
    game_copy_id(pending_nav_zones[0], sizeof pending_nav_zones[0], res->zones[1].id);
    pending_flow = FLOW_NAVIGATE;
    player_io_ask_choice(&game(), FLOW_NAVIGATE, "Sail", "Where?", 1);
    game().travel_mode = TRAVEL_BOAT;
    // One answer is enough here: the flow has ended and the hero has sailed by the time the call
    // returns.
    EXPECT_TRUE(prompt_dispatch_answer(&ctx_, answer_code_for_choice(1)));
    EXPECT_EQ(pending_flow, FLOW_NONE);
    EXPECT_EQ(std::string(game().zone), res->zones[1].id);
}

}  // namespace
