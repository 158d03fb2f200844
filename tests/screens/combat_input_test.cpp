// The player's commands in a battle, one frame at a time: what each key does
// to the active stack, the cell picker and its filters, casting with the
// teleport's two picks, the action menu's pages, and the taps on the field
// and on the side column.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "combat/combat_engine.h"
#include "combat/combat_spells.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "screens/battle_fixture.h"
#include "screens/spells_gate_controls.h"
#include "support/touch_frames.h"
#include "uikit/modern_list.h"

namespace {

// This frame's input is exactly the one key (0 for none).
void frame_with_key(int key) {
    if (key) {
        // Press and release are both queued before the one poll, so the key counts as pressed in
        // this frame and is not held into the next. With 0 the poll just moves on to a frame
        // without a new key.
        platform_inject_key(key, true);
        platform_inject_key(key, false);
    }
    platform_poll_events();
}

// A battle ready for the hero's first stack: the archers at (0,0), knights at
// (0,1), sprites at (0,2); the band at the far column.
struct InputBattle {
    BattleScreen s;
    CombatTarget band{};
    CombatState state;

    explicit InputBattle(bool modern = false, int w = 640, int h = 400) : s(modern, w, h) {
        // Without the pack the battle is never set up and state must not be used, which is why
        // each test checks s.ok() before anything else.
        if (!s.ok()) return;
        // The order of this list gives the slots the tests rely on: archers 0, knights 1, sprites
        // 2. In the band, orcs are 0 and wolves 1.
        s.army({{"archers", 25}, {"knights", 12}, {"sprites", 40}});
        band = s.band({{"orcs", 30}, {"wolves", 14}});
        combat_init(&state, s.game(), 1, &band);
        combat_seed_rng(&state, s.game(), 1, &band);
        combat_prepare_player(&state, s.game());
        combat_prepare_foe(&state, &band);
        combat_reset_match(&state);
        // Clear ground: no rocks in the way of the tests' steps.
        std::memset(state.obstacles, 0, sizeof state.obstacles);
        combat_reset_turn(&state, 1);
        // The stack to move is picked last, once both sides are prepared and the turn is reset. It
        // is slot 0, the archers, which tests use when they do not call active().
        state.unit_id = combat_next_unit(&state);
        // The menu is kept outside CombatState, so one left open by an earlier battle would still
        // be open here and take the keys.
        combat_menu_close();
    }
    // Injected keys, buttons and touches belong to the platform layer, not to the battle, and
    // would otherwise reach the next test.
    ~InputBattle() { platform_input_reset(); }

    // Just the slot number changes. The turn, the picker and the other stacks stay as they are.
    void active(int slot) { state.unit_id = slot; }
    // Puts a stack on a cell, keeping the occupancy grid in step.
    void place(int side, int slot, int x, int y) {
        CombatUnit &u = state.units[side][slot];
        // The old cell is emptied before the new one is written, so placing a stack where it
        // already stands keeps its code. The grid is indexed row first. A stack already on the new
        // cell would lose its entry, so tests choose free cells.
        state.occupancy[u.y][u.x] = 0;
        u.x = x;
        u.y = y;
        state.occupancy[y][x] = static_cast<uint8_t>(combat_unit_code(side, slot));
    }
    // Gives the newest line, or an empty string while nothing has been logged, so the index never
    // becomes -1.
    std::string last_log() const { return state.log_count ? state.log[state.log_count - 1] : ""; }
    // This is the raw text with nothing filled in, so it can be compared with last_log() only for
    // messages without placeholders.
    const char *template_of(int slot) const { return s.res()->combat_log[slot]; }
};

TEST(CombatInput, KeysOfTheActiveStack) {
    // This battle serves just to find out whether the pack is there. Each case below builds its
    // own.
    InputBattle b;
    if (!b.s.ok()) GTEST_SKIP() << "the default pack is not built";
    struct Case {
        const char *what;
        std::function<void(InputBattle &)> setup;
        int key;
        // 1 means that the stack used its turn by waiting, walking or attacking. 0 means that it
        // is still to act, after a refusal, an opened pick or window, or a key with no meaning.
        int result;
        std::function<void(InputBattle &)> check;
    };
    const Case cases[] = {
        {"keypad 5 waits", [](InputBattle &t) { t.active(1); }, KEY_KP_5, 1,
         [](InputBattle &t) { EXPECT_TRUE(t.state.units[0][1].acted); }},
        {"space waits", [](InputBattle &t) { t.active(1); }, KEY_SPACE, 1,
         [](InputBattle &t) { EXPECT_TRUE(t.state.units[0][1].acted); }},
        {"W waits", [](InputBattle &t) { t.active(1); }, KEY_W, 1,
         [](InputBattle &t) { EXPECT_TRUE(t.state.units[0][1].acted); }},
        {"right walks one cell", [](InputBattle &t) { t.active(1); }, KEY_RIGHT, 1,
         [](InputBattle &t) { EXPECT_EQ(t.state.units[0][1].x, 1); }},
        {"keypad 3 walks down and right", [](InputBattle &t) { t.active(1); }, KEY_KP_3, 1,
         [](InputBattle &t) {
             // From (0,1) one step down and right ends at (1,2), as y grows downwards.
             EXPECT_EQ(t.state.units[0][1].x, 1);
             EXPECT_EQ(t.state.units[0][1].y, 2);
         }},
        {"left at the edge is blocked", [](InputBattle &t) { t.active(1); }, KEY_LEFT, 0,
         [](InputBattle &t) {
             EXPECT_EQ(t.state.units[0][1].x, 0);
             // A blocked step must not cost the turn, so the player can still choose another move.
             EXPECT_FALSE(t.state.units[0][1].acted);
         }},
        {"walking into a foe attacks it",
         [](InputBattle &t) {
             t.active(1);
             // The wolves are put at (1,1), directly right of the knights at (0,1), so keypad 6
             // leads into an occupied cell.
             t.place(1, 1, 1, 1);
         },
         KEY_KP_6, 1,
         [](InputBattle &t) {
             EXPECT_TRUE(t.state.units[0][1].acted);
             EXPECT_EQ(t.state.units[0][1].x, 0) << "the attacker stays";
             EXPECT_EQ(t.state.attack_serial, 1);
         }},
        {"S without shots", [](InputBattle &t) { t.active(1); }, KEY_S, 0,
         [](InputBattle &t) {
             EXPECT_EQ(t.last_log(), t.template_of(CLOG_no_ammo));
             EXPECT_FALSE(t.state.picker.active);
         }},
        {"S next to a foe", [](InputBattle &t) { t.place(1, 0, 1, 0); }, KEY_S, 0,
         [](InputBattle &t) {
             // The archers do have shots, but the orcs at (1,0) touch them at (0,0). The refusal
             // is logged and no pick starts.
             EXPECT_EQ(t.last_log(), t.template_of(CLOG_cant_shoot));
             EXPECT_FALSE(t.state.picker.active);
         }},
        {"S starts the shot's pick on the shooter", [](InputBattle &) {}, KEY_S, 0,
         [](InputBattle &t) {
             // S alone does not fire. It opens the picker on the archers' own cell, and the shot
             // waits until a target is confirmed there, hence the result 0.
             EXPECT_TRUE(t.state.picker.active);
             EXPECT_EQ(t.state.picker.pick_mode, PICK_SHOOT);
             EXPECT_EQ(t.state.picker.filter, CELL_ENEMY_OR_WILD);
             EXPECT_EQ(t.state.picker.cursor_x, 0);
             EXPECT_EQ(t.state.picker.cursor_y, 0);
         }},
        {"F for a walker", [](InputBattle &t) { t.active(1); }, KEY_F, 0,
         [](InputBattle &t) { EXPECT_EQ(t.last_log(), t.template_of(CLOG_cant_fly)); }},
        {"F starts the flight's pick", [](InputBattle &t) { t.active(2); }, KEY_F, 0,
         [](InputBattle &t) {
             EXPECT_EQ(t.state.picker.pick_mode, PICK_FLY);
             EXPECT_EQ(t.state.picker.filter, CELL_EMPTY);
         }},
        {"U without magic", [](InputBattle &) {}, KEY_U, 0,
         [](InputBattle &t) { EXPECT_EQ(t.last_log(), t.template_of(CLOG_cannot_cast)); }},
        {"U after this round's spell",
         [](InputBattle &t) {
             // Magic is granted so that the spell already cast this round is the one reason left
             // for refusing. Without it the log would carry the other refusal, as in the case
             // before.
             t.s.game()->knows_magic = true;
             t.state.spells_cast = 1;
         },
         KEY_U, 0,
         [](InputBattle &t) {
             EXPECT_EQ(t.last_log(), t.template_of(CLOG_only_one_spell));
             EXPECT_EQ(t.state.picker.cast_step, CAST_NONE);
         }},
        {"U opens the spell window", [](InputBattle &t) { t.s.game()->knows_magic = true; }, KEY_U, 0,
         [](InputBattle &t) { EXPECT_EQ(t.state.picker.cast_step, CAST_CHOOSING); }},
        {"G asks whether to give up", [](InputBattle &) {}, KEY_G, 0,
         [](InputBattle &t) {
             // G changes nothing in the battle by itself. It raises a yes or no prompt tagged
             // REQ_GIVE_UP and returns 0.
             EXPECT_EQ(prompt_kind(), PROMPT_YES_NO);
             EXPECT_EQ(prompt_req_kind(), REQ_GIVE_UP);
             EXPECT_STREQ(prompt_header_text(), t.s.res()->banners.combat_give_up_header);
         }},
        {"C opens the controls", [](InputBattle &) {}, KEY_C, 0,
         [](InputBattle &) { EXPECT_EQ(views_active(), VIEW_CONTROLS); }},
        {"another key does nothing", [](InputBattle &) {}, KEY_Z, 0,
         [](InputBattle &t) { EXPECT_FALSE(t.state.units[0][0].acted); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh battle for every row keeps the rows independent, so they can be reordered or
        // extended freely.
        InputBattle t;
        c.setup(t);
        frame_with_key(c.key);
        EXPECT_EQ(combat_player_action_full(&t.state, t.s.game()), c.result);
        c.check(t);
        // The prompt and the view are global, so a question raised by one row would still be open
        // in the next. They are closed after check(), which reads them.
        prompt_dismiss();
        views_set(VIEW_NONE);
    }
}

TEST(CombatInput, GamepadDirectionWalks) {
    InputBattle t;
    if (!t.s.ok()) GTEST_SKIP() << "the default pack is not built";
    t.active(1);
    platform_inject_pad_connected(true);
    platform_inject_pad_button(PAD_DPAD_RIGHT, true);
    platform_poll_events();
    EXPECT_EQ(combat_player_action_full(&t.state, t.s.game()), 1);
    EXPECT_EQ(t.state.units[0][1].x, 1);
    // The button is let go and the pad taken away, then one more poll makes that take effect, so
    // that no direction stays held for later tests.
    platform_inject_pad_button(PAD_DPAD_RIGHT, false);
    platform_inject_pad_connected(false);
    platform_poll_events();
}

TEST(CombatInput, PickerMovesInsideTheGridAndTakesOnlyCellsOfItsFilter) {
    InputBattle t;
    if (!t.s.ok()) GTEST_SKIP() << "the default pack is not built";
    frame_with_key(KEY_S);
    // The archers' S opens the picker with its cursor at (0,0), where the steps below begin.
    combat_player_action_full(&t.state, t.s.game());
    ASSERT_TRUE(t.state.picker.active);
    int x = -1, y = -1;
    bool cancel = false;
    struct Step {
        int key;
        // What combat_pick_step() must return: true only when a key confirms a cell that passes
        // the filter. Moves and refused confirmations give false and leave the picker open.
        bool chosen;
        int cx, cy;
    } steps[] = {
        {KEY_UP, false, 0, 0},         // off the grid: the cursor stays
        {KEY_HOME, false, 0, 0},       // likewise
        {KEY_ENTER, false, 0, 0},      // the shooter's own cell is no target
        {KEY_KP_3, false, 1, 1},
        {KEY_RIGHT, false, 2, 1},
        {KEY_PAGE_DOWN, false, 3, 2},
        {KEY_SPACE, false, 3, 2},      // an empty cell is no target either
    };
    // The steps build on each other: keypad 3 goes from (0,0) to (1,1), right to (2,1), and Page
    // Down, the same diagonal, to (3,2). Reordering them changes the expected cells.
    for (const Step &s : steps) {
        frame_with_key(s.key);
        EXPECT_EQ(combat_pick_step(&t.state, &x, &y, &cancel), s.chosen) << s.key;
        EXPECT_EQ(t.state.picker.cursor_x, s.cx) << s.key;
        EXPECT_EQ(t.state.picker.cursor_y, s.cy) << s.key;
        EXPECT_FALSE(cancel);
    }
    const CombatUnit &orcs = t.state.units[1][0];
    t.state.picker.cursor_x = orcs.x;
    t.state.picker.cursor_y = orcs.y;
    // A confirms just as Enter and Space do. The cell under the cursor comes back through x and y.
    frame_with_key(KEY_A);
    EXPECT_TRUE(combat_pick_step(&t.state, &x, &y, &cancel));
    EXPECT_EQ(x, orcs.x);
    EXPECT_EQ(y, orcs.y);
    frame_with_key(KEY_ESCAPE);
    // Cancelling also returns false, as a plain move does, so a caller has to look at the cancel
    // flag to tell them apart.
    EXPECT_FALSE(combat_pick_step(&t.state, &x, &y, &cancel));
    EXPECT_TRUE(cancel);
}

// A flight chosen on the picker is told in the log: in the pack's words, or,
// when the pack gives none, in the program's own.
TEST(CombatInput, AFlightIsToldInThePacksWordsOrTheProgramsOwn) {
    const TroopDef *sprites = nullptr;
    struct Case {
        const char *what;
        const char *text;
        std::string (*want)(const char *troop);
    } const cases[] = {
        {"the pack's text", "%TROOP% take to the air",
         [](const char *troop) { return std::string(troop) + " take to the air"; }},
        {"no text", "", [](const char *troop) { return std::string(troop) + " fly"; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InputBattle t;
        if (!t.s.ok()) GTEST_SKIP() << "the default pack is not built";
        sprites = troop_by_id("sprites");
        ASSERT_NE(sprites, nullptr);
        // A reference to the pack's own array, not a copy, so writing to it changes what the
        // battle logs. It also keeps sizeof at the full width of the array, where a pointer would
        // give the size of an address.
        char(&text)[LOCALE_TEXT_WIDTH] = t.s.res()->combat_log[CLOG_fly];
        // The text is copied before it is overwritten, because the end of the loop writes it back
        // into the pack.
        const std::string kept = text;
        std::snprintf(text, sizeof text, "%s", c.text);
        t.active(2);
        frame_with_key(KEY_F);
        combat_player_action_full(&t.state, t.s.game());
        ASSERT_EQ(t.state.picker.pick_mode, PICK_FLY);
        frame_with_key(KEY_ENTER);
        // The picker opens on the sprites at (0,2), and a flight takes empty cells only, so the
        // first Enter is refused. One step right reaches (1,2), which is free, and the second
        // Enter lands there.
        EXPECT_FALSE(combat_pick_action(&t.state)) << "the flyer's own cell is taken";
        frame_with_key(KEY_RIGHT);
        EXPECT_FALSE(combat_pick_action(&t.state));
        frame_with_key(KEY_ENTER);
        EXPECT_TRUE(combat_pick_action(&t.state));
        EXPECT_EQ(t.state.units[0][2].x, 1);
        EXPECT_EQ(t.last_log(), c.want(sprites->name));
        // Both the mode and the active flag must be cleared, or the next frame would still be
        // treated as a pick.
        EXPECT_EQ(t.state.picker.pick_mode, PICK_NONE);
        EXPECT_FALSE(t.state.picker.active);
        t.s.draw_frame(&t.state);
        t.s.dump(std::string("combat_flight_told_") + (c.text[0] ? "in_the_packs_words" : "without_a_text"));
        std::snprintf(text, sizeof text, "%s", kept.c_str());
    }
}

// Teleport: the stack first, then a free cell; Esc on the second pick drops
// the whole cast and keeps the charge.
TEST(CombatInput, TeleportTakesTwoPicksAndEscKeepsTheCharge) {
    InputBattle t;
    if (!t.s.ok()) GTEST_SKIP() << "the default pack is not built";
    Game *g = t.s.game();
    g->knows_magic = true;
    g->spell_charges[COMBAT_SPELL_TELEPORT] = 1;
    // Both rounds share one battle and one charge. The abandoned cast has to come first: the
    // finished one can succeed only if Esc really left the charge in place.
    for (bool finish : {false, true}) {
        SCOPED_TRACE(finish ? "finished" : "abandoned");
        combat_begin_cast(&t.state, g, COMBAT_SPELL_TELEPORT);
        ASSERT_EQ(t.state.picker.cast_step, CAST_PICKING);
        EXPECT_EQ(t.state.picker.filter, combat_spell_target_filter(COMBAT_SPELL_TELEPORT));
        // The knights are the stack to move.
        t.state.picker.cursor_x = 0;
        t.state.picker.cursor_y = 1;
        frame_with_key(KEY_ENTER);
        // 0, because choosing the stack is half of the cast. The picker goes on in
        // PICK_TELEPORT_DEST and remembers the knights as target_slot 1.
        EXPECT_EQ(combat_cast_step(&t.state), 0);
        EXPECT_EQ(t.state.picker.pick_mode, PICK_TELEPORT_DEST);
        EXPECT_EQ(t.state.picker.target_slot, 1);
        // The cursor does not stay on the knights at (0,1). It returns to the archers at (0,0),
        // whose turn it is.
        EXPECT_EQ(t.state.picker.cursor_x, 0) << "back on the active stack";
        EXPECT_EQ(t.state.picker.cursor_y, 0);
        if (!finish) {
            frame_with_key(KEY_ESCAPE);
            EXPECT_EQ(combat_cast_step(&t.state), 0);
            EXPECT_EQ(t.state.picker.cast_step, CAST_NONE);
            EXPECT_FALSE(t.state.picker.active);
            EXPECT_EQ(g->spell_charges[COMBAT_SPELL_TELEPORT], 1);
            continue;
        }
        t.state.picker.cursor_x = 3;
        t.state.picker.cursor_y = 3;
        frame_with_key(KEY_ENTER);
        // (3,3) is free, since the rocks were removed and no stack starts there. This time the
        // cast is complete, so the result is 1, and only now does the charge drop from 1 to 0.
        EXPECT_EQ(combat_cast_step(&t.state), 1);
        EXPECT_EQ(t.state.units[0][1].x, 3);
        EXPECT_EQ(t.state.units[0][1].y, 3);
        EXPECT_EQ(g->spell_charges[COMBAT_SPELL_TELEPORT], 0);
        EXPECT_EQ(t.state.picker.cast_step, CAST_NONE);
    }
}

TEST(CombatInput, LegacySpellWindowChoosesByLetter) {
    InputBattle t;
    if (!t.s.ok()) GTEST_SKIP() << "the default pack is not built";
    Game *g = t.s.game();
    g->knows_magic = true;
    // The window is opened by setting the step directly, without the U key and the checks that go
    // with it.
    t.state.picker.cast_step = CAST_CHOOSING;
    frame_with_key(KEY_C);  // fireball, of which he holds none
    EXPECT_EQ(combat_cast_step(&t.state), 0);
    EXPECT_EQ(t.state.picker.cast_step, CAST_NONE);
    // Choosing a spell without a charge closes the window and logs the reason. It does not wait
    // for another letter.
    EXPECT_EQ(t.last_log(), t.template_of(CLOG_no_spell_type));

    g->spell_charges[COMBAT_SPELL_FIREBALL] = 2;
    t.state.picker.cast_step = CAST_CHOOSING;
    frame_with_key(KEY_C);
    combat_cast_step(&t.state);
    EXPECT_EQ(t.state.picker.cast_step, CAST_PICKING);
    EXPECT_EQ(t.state.picker.spell, COMBAT_SPELL_FIREBALL);
    // Held by reference, so wolves.count shows the losses after the cast, while before keeps a
    // copy of the old number.
    const CombatUnit &wolves = t.state.units[1][1];
    t.state.picker.cursor_x = wolves.x;
    t.state.picker.cursor_y = wolves.y;
    const int before = wolves.count;
    frame_with_key(KEY_ENTER);
    EXPECT_EQ(combat_cast_step(&t.state), 1);
    // The check asks for fewer wolves, not for an exact number, so it does not depend on how much
    // damage the spell does.
    EXPECT_LT(wolves.count, before);
    EXPECT_EQ(g->spell_charges[COMBAT_SPELL_FIREBALL], 1);

    t.state.picker.cast_step = CAST_CHOOSING;
    frame_with_key(KEY_ESCAPE);
    combat_cast_step(&t.state);
    EXPECT_EQ(t.state.picker.cast_step, CAST_NONE);
}

TEST(CombatInput, MenuPagesFollowTheActiveStack) {
    InputBattle t;
    if (!t.s.ok()) GTEST_SKIP() << "the default pack is not built";
    const Resources *r = t.s.res();
    ModernMenuPage page;
    combat_menu_page(&t.state, t.s.game(), COMBAT_PAGE_ACTIONS, &page);
    ASSERT_EQ(page.count, 5);
    EXPECT_EQ(page.pinned, 2);
    const int codes[5] = {100101, 100102, 100103, 100000, 71};
    // Each code is checked at its own row, so a changed order fails as well as a changed code.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(page.items[i].code, codes[i]) << i;

    // The archers have shots; next to a foe the shot is refused with its reason.
    combat_menu_page(&t.state, t.s.game(), COMBAT_PAGE_UNIT, &page);
    EXPECT_TRUE(page.items[0].enabled);
    EXPECT_STREQ(page.items[0].description, r->banners.gmd_shoot);
    // (1,1) touches the archers at (0,0) only by a corner, so a diagonal neighbour is enough to
    // stop a shot.
    t.place(1, 0, 1, 1);
    combat_menu_page(&t.state, t.s.game(), COMBAT_PAGE_UNIT, &page);
    EXPECT_FALSE(page.items[0].enabled);
    EXPECT_STREQ(page.items[0].description, r->banners.gmr_adjacent);
    EXPECT_FALSE(page.items[2].enabled) << "archers do not fly";
    EXPECT_STREQ(page.items[2].description, r->banners.gmr_cannot_fly);
    EXPECT_FALSE(page.items[3].enabled);
    EXPECT_STREQ(page.items[3].description, r->banners.gmr_no_magic);
    // With magic known and one spell cast, the row stays on the page but its reason changes from
    // having no magic to the limit for the round.
    t.s.game()->knows_magic = true;
    t.state.spells_cast = 1;
    combat_menu_page(&t.state, t.s.game(), COMBAT_PAGE_UNIT, &page);
    EXPECT_STREQ(page.items[3].description, r->banners.gmr_one_spell);
    t.active(2);
    combat_menu_page(&t.state, t.s.game(), COMBAT_PAGE_UNIT, &page);
    EXPECT_TRUE(page.items[2].enabled) << "sprites fly";
    // The orcs at (1,1) also touch the sprites at (0,2), yet the row names the missing shots. That
    // reason therefore takes precedence over the adjacent foe.
    EXPECT_STREQ(page.items[0].description, r->banners.gmr_no_shots);

    combat_menu_open(&t.state, t.s.game());
    for (int i = 0; i < 4; ++i)
        combat_menu_push(&t.state, t.s.game(), COMBAT_PAGE_HERO);
    // Opening gives depth 1 and four pushes would make 5, but pushes beyond the limit are ignored.
    // Two pops from 3 then leave the root page, and the third closes the menu.
    EXPECT_EQ(combat_menu_depth(), COMBAT_MENU_DEPTH_MAX) << "never deeper than three pages";
    combat_menu_pop();
    combat_menu_pop();
    EXPECT_TRUE(combat_menu_is_open());
    combat_menu_pop();
    EXPECT_FALSE(combat_menu_is_open());
}

// In the modern mode the menu takes the keys: Enter opens a page, Back pops
// it, an action row closes the menu and presses its key in the next frame.
TEST(CombatInput, ModernMenuRowsOpenPagesOrPressTheirKeys) {
    InputBattle t(true, 1280, 720);
    if (!t.s.ok()) GTEST_SKIP() << "the default pack is not built";
    t.active(1);
    combat_menu_open(&t.state, t.s.game());
    t.s.draw_frame(&t.state);  // places the cursor on the first enabled row
    frame_with_key(KEY_ENTER);
    // Opening a page is not a move, so the result is 0 and the knights keep their turn.
    EXPECT_EQ(combat_player_action_full(&t.state, t.s.game()), 0);
    ASSERT_EQ(combat_menu_depth(), 2);
    EXPECT_EQ(combat_menu_page_at(1), COMBAT_PAGE_UNIT);
    EXPECT_EQ(combat_menu_cursor_at(1), 1) << "the knights cannot shoot: the cursor starts on Wait";
    frame_with_key(KEY_ENTER);
    combat_player_action_full(&t.state, t.s.game());
    EXPECT_FALSE(combat_menu_is_open());
    // The chosen row does not act at once: its key is queued and appears when the frame ends.
    // Space then goes through the same path as a real key press.
    end_frame();
    EXPECT_EQ(frame_keys(), std::vector<int>{KEY_SPACE});
    // One more frame passes so that the queued Space is gone before U is pressed.
    end_frame();

    // The U key opens the spell page over the root page.
    t.s.game()->knows_magic = true;
    t.s.game()->spell_charges[COMBAT_SPELL_FREEZE] = 1;
    frame_with_key(KEY_U);
    combat_player_action_full(&t.state, t.s.game());
    ASSERT_EQ(combat_menu_depth(), 2);
    EXPECT_EQ(combat_menu_page_at(1), COMBAT_PAGE_SPELLS);
    // The cursor is compared with the spell's own number, so rows on this page follow the spell
    // numbering. It rests on freeze, the one spell given a charge here.
    EXPECT_EQ(combat_menu_cursor_at(1), COMBAT_SPELL_FREEZE);
    frame_with_key(KEY_ENTER);
    combat_player_action_full(&t.state, t.s.game());
    EXPECT_FALSE(combat_menu_is_open());
    // Enter on a spell row skips the lettered window and goes straight to picking the target.
    EXPECT_EQ(t.state.picker.cast_step, CAST_PICKING);
    EXPECT_EQ(t.state.picker.spell, COMBAT_SPELL_FREEZE);
}

// The window point of a design point, through the last presented frame.
void window_point(int dx, int dy, int *wx, int *wy) {
    int x, y, w, h;
    // The frame may be scaled and offset in the window. If it starts at x 40 and is 1200 wide for
    // a design of 400, design x 100 becomes 40 + 100 * 1200 / 400 = 340. Multiplying before
    // dividing keeps the integer result from losing the scale.
    present_last_dst(&x, &y, &w, &h);
    *wx = x + dx * w / g_layout.design_w;
    *wy = y + dy * h / g_layout.design_h;
}

TEST(CombatInput, TapsAroundTheActiveStack) {
    struct Case {
        bool modern;
        // One step to either side, so the key expected is the keypad digit for that direction:
        // (-1,-1) is up and left, keypad 7. On the stack's own cell the modern mode gives Esc and
        // the legacy mode nothing.
        int dcol, drow;  // from the active stack's cell
        int key;         // the key the tap gives in the next frame, 0 none
    } cases[] = {
        {true, 0, 0, KEY_ESCAPE}, {true, 1, 0, KEY_KP_6}, {true, -1, -1, KEY_KP_7},
        {true, 0, 1, KEY_KP_2},   {false, 0, 0, 0},       {false, 1, 1, KEY_KP_3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.modern ? "modern " : "legacy ") << c.dcol << "," << c.drow);
        InputBattle t(c.modern, 1280, 720);
        if (!t.s.ok()) GTEST_SKIP() << "the default pack is not built";
        t.active(1);
        // (2,2) has neighbours inside the grid on every side, so the taps up and left also land on
        // real cells.
        t.place(0, 1, 2, 2);
        // The first frame fits the layout to the window; taps count from the next.
        t.s.draw_frame(&t.state);
        t.s.draw_frame(&t.state);
        frame_with_key(0);
        combat_player_action_full(&t.state, t.s.game());
        int ox, oy;
        combat_field_origin(&ox, &oy);
        int wx, wy;
        // The tap aims at the middle of the cell, half a tile in from its corner, so rounding in
        // the conversion to window points cannot push it into a neighbour.
        window_point(ox + (2 + c.dcol) * g_layout.tile_w + g_layout.tile_w / 2,
                     oy + (2 + c.drow) * g_layout.tile_h + g_layout.tile_h / 2, &wx, &wy);
        end_frame_touch(true, wx, wy);
        // The keys are copied before the finger is lifted, since lifting it ends another frame.
        const std::vector<int> keys = frame_keys();
        if (c.key)
            EXPECT_EQ(keys, std::vector<int>{c.key});
        else
            EXPECT_TRUE(keys.empty());
        end_frame_touch(false, wx, wy);
    }
}

TEST(CombatInput, TapOnASideColumnButtonPressesItsKey) {
    InputBattle t(true, 1280, 720);
    if (!t.s.ok()) GTEST_SKIP() << "the default pack is not built";
    t.active(1);
    t.s.draw_frame(&t.state);
    t.s.draw_frame(&t.state);
    // The wait button is the third, at the left under the menu button.
    int x, y, w, h;
    // The rectangle is in design units, as the buttons were drawn, so its middle still has to go
    // through window_point() before it can be touched.
    ASSERT_TRUE(touch_last_row_rect(17, 2, &x, &y, &w, &h));
    int wx, wy;
    window_point(x + w / 2, y + h / 2, &wx, &wy);
    // The finger goes down at the end of a frame that drew the buttons.
    platform_inject_touch(true, float(wx), float(wy));
    t.s.draw_frame(&t.state);
    combat_player_action_full(&t.state, t.s.game());
    end_frame_touch(false, wx, wy);
    EXPECT_EQ(frame_keys(), std::vector<int>{KEY_SPACE});
    // The shoot button is shaded for knights and takes no tap.
    EXPECT_FALSE(touch_last_row_rect(17, 1, nullptr, nullptr, nullptr, nullptr));
}

TEST(CombatInput, OccupantOfACell) {
    InputBattle t;
    if (!t.s.ok()) GTEST_SKIP() << "the default pack is not built";
    // 9 is neither a side nor a slot used here, so the checks prove that both outputs are written:
    // with the occupant when there is one, and with -1 when the cell is empty.
    int side = 9, slot = 9;
    EXPECT_TRUE(combat_cell_occupant(&t.state, 0, 1, &side, &slot));
    EXPECT_EQ(side, 0);
    EXPECT_EQ(slot, 1);
    EXPECT_FALSE(combat_cell_occupant(&t.state, 3, 3, &side, &slot));
    EXPECT_EQ(side, -1);
    EXPECT_EQ(slot, -1);
    EXPECT_FALSE(combat_cell_occupant(&t.state, 6, 0, &side, &slot));
    // 0 marks an empty cell and ten stacks can have codes, so 11 belongs to none. The lookup must
    // reject it rather than turn it into a slot that does not exist.
    t.state.occupancy[3][3] = 11;
    EXPECT_FALSE(combat_cell_occupant(&t.state, 3, 3, &side, &slot)) << "a code beyond the ten stacks";
}

}  // namespace
