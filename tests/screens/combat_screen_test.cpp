// Battles fought on screen: whole battles driven by injected keys give the
// result of the same battle run through the engine with the same commands;
// the timers, the attack animation, giving up, the views over the battle and
// the spoils.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "combat/combat_ai.h"
#include "combat/combat_engine.h"
#include "combat/combat_spells.h"
#include "input/frame_host.h"
#include "platform/platform_keys.h"
#include "screens/battle_fixture.h"
#include "screens/combat_screen.h"
#include "uikit/pages.h"
#include "world/army.h"
#include "pack/pack_stack.h"
#include "support/complete_pack.h"
#include "support/temp_dir.h"
#include "platform/platform_window.h"

namespace {

// One command of the hero's side, as the engine takes it and as keys give it.
struct Command {
    enum Kind { MOVE, WAIT, SHOOT, FLY, CAST } kind;
    int dx = 0, dy = 0;          // MOVE
    int x = 0, y = 0;            // SHOOT, FLY, CAST: the chosen cell
    int from_x = 0, from_y = 0;  // where the picker starts
    int spell = 0;
    int ai_before = 0;  // actions of the opponent since the last command
    bool struck = false;  // the command hit a stack (the modern screen shows the blow)
};

// The battle record as the battle loop sets it up.
void set_up(CombatState *state, Game *game, bool is_foe, const CombatTarget *target) {
    combat_init(state, game, is_foe ? 1 : 0, target);
    combat_seed_rng(state, game, is_foe ? 1 : 0, target);
    combat_prepare_player(state, game);
    if (is_foe)
        combat_prepare_foe(state, target);
    else
        combat_prepare_castle(state, target);
    combat_reset_match(state);
    combat_reset_turn(state, 1);
    state->unit_id = -1;
    state->unit_id = combat_next_unit(state);
}

// After an action: the end test, else the same stack again when it walked
// and has moves left, else the next stack or the other side's turn.
void settle(CombatState *state) {
    combat_compact(state);
    if (combat_test_dead(state, 1)) {
        state->result = COMBAT_RESULT_WON;
        return;
    }
    if (combat_test_dead(state, 0)) {
        state->result = COMBAT_RESULT_LOST;
        return;
    }
    CombatUnit *u = combat_unit_at(state, state->side, state->unit_id);
    if (u && u->troop >= 0 && u->count != 0 && !u->acted) return;
    const int next = combat_next_unit(state);
    if (next < 0)
        combat_next_turn(state);
    else
        state->unit_id = next;
}

const CombatUnit *first_enemy(const CombatState *state) {
    for (const CombatUnit &u : state->units[1])
        if (combat_unit_alive(&u)) return &u;
    return nullptr;
}

// The scripted hero: a wait every sixth command, a fireball on the second
// round, shots while a stack has them and stands free, flights for fliers,
// else a step toward the first enemy (an attack when it stands next to him).
Command choose(const CombatState *state, int n) {
    const CombatUnit *u = combat_unit_at(state, state->side, state->unit_id);
    const CombatUnit *enemy = first_enemy(state);
    Command c{};
    c.kind = Command::WAIT;
    c.from_x = c.x = u->x;
    c.from_y = c.y = u->y;
    if (!enemy || n % 6 == 5) return c;
    const Game *hero = state->games[0];
    if (state->turn == 1 && state->spells_cast == 0 && hero->spell_charges[COMBAT_SPELL_FIREBALL] > 0) {
        c.kind = Command::CAST;
        c.spell = COMBAT_SPELL_FIREBALL;
        c.x = enemy->x;
        c.y = enemy->y;
        return c;
    }
    if (u->shots > 0 && !combat_unit_surrounded(state, state->side, state->unit_id)) {
        c.kind = Command::SHOOT;
        c.x = enemy->x;
        c.y = enemy->y;
        return c;
    }
    const TroopDef *t = troop_by_index(u->troop);
    const bool adjacent = std::abs(enemy->x - u->x) <= 1 && std::abs(enemy->y - u->y) <= 1;
    if (t && (t->abilities & TROOP_FLY) && u->fly_moves > 0 && !adjacent) {
        static const int around[8][2] = {{-1, 0}, {-1, -1}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
        for (const auto &a : around) {
            const int x = enemy->x + a[0], y = enemy->y + a[1];
            if (!combat_cell_passes_filter(state, x, y, 0, CELL_EMPTY)) continue;
            c.kind = Command::FLY;
            c.x = x;
            c.y = y;
            return c;
        }
    }
    int dx = 0, dy = 0;
    unit_move_offset(state, u, enemy->x, enemy->y, &dx, &dy);
    if (dx == 0 && dy == 0) return c;
    CombatState trial = *state;
    if (combat_move_unit(&trial, trial.side, trial.unit_id, dx, dy) == 0) return c;
    c.kind = Command::MOVE;
    c.dx = dx;
    c.dy = dy;
    return c;
}

// Carries the command out on the engine; true when the stack acted.
bool apply(CombatState *state, const Command &c) {
    const int side = state->side, slot = state->unit_id;
    CombatUnit *u = combat_unit_at(state, side, slot);
    switch (c.kind) {
        case Command::MOVE:
            return combat_move_unit(state, side, slot, c.dx, c.dy) != 0;
        case Command::WAIT:
            u->acted = true;
            return true;
        case Command::SHOOT: {
            const int id = state->occupancy[c.y][c.x];
            combat_hit_unit(state, side, slot, (id - 1) / COMBAT_SLOTS, (id - 1) % COMBAT_SLOTS, true);
            u->acted = true;
            return true;
        }
        case Command::FLY:
            return combat_fly_unit(state, side, slot, c.x, c.y) == 1;
        case Command::CAST: {
            const int id = state->occupancy[c.y][c.x];
            return combat_cast_spell(state, side, c.spell, (id - 1) / COMBAT_SLOTS, (id - 1) % COMBAT_SLOTS, 0, 0) ==
                   1;
        }
    }
    return false;
}

// The whole battle through the engine alone; fills the commands the hero gave.
int engine_battle(Game *game, bool is_foe, const CombatTarget *target, std::vector<Command> *commands,
                  int *ai_after) {
    CombatState state;
    set_up(&state, game, is_foe, target);
    int ai = 0;
    for (int guard = 0; state.result == COMBAT_RESULT_ONGOING && guard < 5000; ++guard) {
        const CombatUnit *u = combat_unit_at(&state, state.side, state.unit_id);
        bool acted;
        if (state.side == 0 && u && !u->ooc) {
            Command c = choose(&state, static_cast<int>(commands->size()));
            c.ai_before = ai;
            ai = 0;
            const int serial = state.attack_serial;
            acted = apply(&state, c);
            c.struck = state.attack_serial != serial;
            commands->push_back(c);
        } else {
            acted = combat_ai_action(&state) != 0;
            if (acted) ++ai;
        }
        if (acted) settle(&state);
    }
    *ai_after = ai;
    if (state.result != COMBAT_RESULT_WON) return 1;
    game->gold += state.spoils[1];
    for (int i = 0; i < COMBAT_SLOTS; ++i) {
        const CombatUnit &u = state.units[0][i];
        ArmySlot &a = game->army[i];
        if (u.troop >= 0 && u.count != 0) {
            game_copy_id(a.troop_id, sizeof a.troop_id, troop_by_index(u.troop)->id);
            a.count = u.count;
        } else {
            a.troop_id[0] = '\0';
            a.count = 0;
        }
    }
    GameCompactArmy(game);
    return 0;
}

int direction_key(int dx, int dy, bool keypad) {
    static const int arrows[3][3] = {{KEY_HOME, KEY_UP, KEY_PAGE_UP},
                                     {KEY_LEFT, 0, KEY_RIGHT},
                                     {KEY_END, KEY_DOWN, KEY_PAGE_DOWN}};
    static const int pad[3][3] = {{KEY_KP_7, KEY_KP_8, KEY_KP_9}, {KEY_KP_4, 0, KEY_KP_6}, {KEY_KP_1, KEY_KP_2, KEY_KP_3}};
    return keypad ? pad[dy + 1][dx + 1] : arrows[dy + 1][dx + 1];
}

// The picker's cursor walked from one cell to another, a key a frame.
void walk_cursor(KeyScript *keys, int from_x, int from_y, int to_x, int to_y, bool keypad) {
    while (from_x != to_x || from_y != to_y) {
        const int dx = (to_x > from_x) - (to_x < from_x);
        const int dy = (to_y > from_y) - (to_y < from_y);
        keys->press(direction_key(dx, dy, keypad), 2);
        from_x += dx;
        from_y += dy;
    }
}

// Frames the opponent needs for one action: four 0.15-s ticks, the attack
// animation and the flashes after it, with room to spare.
constexpr int kFramesPerOpponentAction = 70;
// Frames a blow of the hero's takes before the next stack's turn.
constexpr int kFramesPerBlow = 50;

// In the legacy mode U opens the spell window, where the spell's letter
// chooses it; in the modern mode U opens the spell page of the action menu
// with its cursor on the first spell the hero holds.
void script_battle(KeyScript *keys, const std::vector<Command> &commands, int ai_after, bool modern) {
    static const int waits[3] = {KEY_SPACE, KEY_W, KEY_KP_5};
    int n = 0;
    bool struck = false;
    for (const Command &c : commands) {
        const bool keypad = n % 2 == 1;
        keys->wait(8 + kFramesPerOpponentAction * c.ai_before + (struck ? kFramesPerBlow : 0));
        struck = c.struck;
        switch (c.kind) {
            case Command::MOVE:
                keys->press(direction_key(c.dx, c.dy, keypad), 2);
                break;
            case Command::WAIT:
                keys->press(waits[n % 3], 2);
                break;
            case Command::SHOOT:
            case Command::FLY:
                keys->press(c.kind == Command::SHOOT ? KEY_S : KEY_F, 2);
                walk_cursor(keys, c.from_x, c.from_y, c.x, c.y, keypad);
                keys->press(keypad ? KEY_KP_ENTER : KEY_ENTER, 2);
                break;
            case Command::CAST:
                keys->press(KEY_U, 2);
                keys->press(modern ? KEY_ENTER : KEY_A + c.spell, 2);
                walk_cursor(keys, c.from_x, c.from_y, c.x, c.y, keypad);
                keys->press(KEY_ENTER, 2);
                break;
        }
        ++n;
    }
    // The victory dialog wants a key for each of its pages.
    keys->wait(60 + kFramesPerOpponentAction * ai_after);
    for (int i = 0; i < 4; ++i)
        keys->press(KEY_ENTER, 6);
    keys->close_after(4000);
}

struct BattleCase {
    const char *name;
    bool modern;
    std::initializer_list<std::pair<const char *, int>> army;
    std::initializer_list<std::pair<const char *, int>> band;
    int expect;  // RunCombat's result: 0 won, 1 lost
};

class KeyedBattle : public testing::TestWithParam<int> {};

TEST_P(KeyedBattle, EqualsTheEngineBattleWithTheSameCommands) {
    static const BattleCase cases[] = {
        {"legacy win",
         false,
         {{"archers", 40}, {"knights", 12}, {"sprites", 60}, {"cavalry", 15}, {"peasants", 80}},
         {{"orcs", 25}, {"wolves", 20}, {"skeletons", 30}},
         0},
        {"legacy loss", false, {{"peasants", 6}, {"sprites", 4}}, {{"ogres", 12}, {"wolves", 30}}, 1},
        {"modern win",
         true,
         {{"archers", 40}, {"knights", 12}, {"sprites", 60}, {"cavalry", 15}, {"peasants", 80}},
         {{"orcs", 25}, {"wolves", 20}, {"skeletons", 30}},
         0},
    };
    const BattleCase &bc = cases[GetParam()];
    SCOPED_TRACE(bc.name);
    BattleScreen s(bc.modern);
    if (!s.ok()) GTEST_SKIP() << "the default pack is not built";
    s.army(bc.army);
    Game *game = s.game();
    game->knows_magic = true;
    game->spell_charges[COMBAT_SPELL_FIREBALL] = 1;
    const CombatTarget band = s.band(bc.band);

    Game reference{};
    reference.resources = game->resources;
    ASSERT_TRUE(GameCopy(&reference, game));
    std::vector<Command> commands;
    int ai_after = 0;
    const int expected = engine_battle(&reference, true, &band, &commands, &ai_after);
    ASSERT_EQ(expected, bc.expect) << "the scripted battle no longer ends as the case says";
    ASSERT_GE(commands.size(), 4u);
    if (bc.expect == 0) {
        bool used[5] = {};
        for (const Command &c : commands)
            used[c.kind] = true;
        for (int k = 0; k < 5; ++k)
            EXPECT_TRUE(used[k]) << "the script never gives command kind " << k;
    }

    FrameClock clock;
    KeyScript keys;
    script_battle(&keys, commands, ai_after, bc.modern);
    const int got = RunCombat(game, nullptr, nullptr, s.sprites(), s.target(), true, &band);
    EXPECT_FALSE(frame_host_should_close()) << "the keys ran out before the battle ended";
    EXPECT_EQ(got, expected);
    EXPECT_EQ(game->gold, reference.gold);
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
        EXPECT_STREQ(game->army[i].troop_id, reference.army[i].troop_id) << "slot " << i;
        EXPECT_EQ(game->army[i].count, reference.army[i].count) << "slot " << i;
    }
    EXPECT_EQ(game->spell_charges[COMBAT_SPELL_FIREBALL], reference.spell_charges[COMBAT_SPELL_FIREBALL]);
    EXPECT_FALSE(dialog_is_active());
    GameFree(&reference);
}

INSTANTIATE_TEST_SUITE_P(Scripted, KeyedBattle, testing::Values(0, 1, 2));

bool same_army(const Game &a, const Game &b) {
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i)
        if (std::strcmp(a.army[i].troop_id, b.army[i].troop_id) != 0 || a.army[i].count != b.army[i].count)
            return false;
    return true;
}

// No goes back to the battle; yes gives it up as lost, the game untouched.
TEST(CombatLoop, GivingUpAsksFirst) {
    BattleScreen s;
    if (!s.ok()) GTEST_SKIP() << "the default pack is not built";
    s.army({{"knights", 12}, {"archers", 25}});
    const CombatTarget band = s.band({{"orcs", 30}});
    Game before{};
    before.resources = s.game()->resources;
    ASSERT_TRUE(GameCopy(&before, s.game()));
    FrameClock clock;
    KeyScript keys;
    keys.press(KEY_G, 5);
    keys.press(KEY_N, 5);
    keys.press(KEY_G, 5);
    keys.press(KEY_Y, 5);
    keys.close_after(600);
    EXPECT_EQ(RunCombat(s.game(), nullptr, nullptr, s.sprites(), s.target(), true, &band), 1);
    EXPECT_FALSE(frame_host_should_close()) << "the battle did not end on the answer";
    EXPECT_FALSE(prompt_is_active());
    EXPECT_EQ(s.game()->gold, before.gold);
    EXPECT_TRUE(same_army(*s.game(), before));
    GameFree(&before);
}

TEST(CombatLoop, AnArmyOfNoneLosesAtOnce) {
    BattleScreen s;
    if (!s.ok()) GTEST_SKIP() << "the default pack is not built";
    s.army({});
    const CombatTarget band = s.band({{"orcs", 30}});
    const int gold = s.game()->gold;
    FrameClock clock;
    KeyScript keys;
    keys.close_after(5);
    EXPECT_EQ(RunCombat(s.game(), nullptr, nullptr, s.sprites(), s.target(), true, &band), 1);
    EXPECT_FALSE(frame_host_should_close()) << "no frame was shown";
    EXPECT_EQ(s.game()->gold, gold);
    EXPECT_EQ(RunCombat(nullptr, nullptr, nullptr, s.sprites(), s.target(), true, &band), 1);
}

// With no window to show it in, the battle counts as lost at once and the
// game is left alone.
TEST(CombatLoop, WithoutAWindowTheBattleEndsLost) {
    ScopedResources res;
    if (!path_exists(default_pack_dir() + "/game.json")) GTEST_SKIP() << "the default pack is not built";
    PackLoad load = complete_pack_load(default_pack_dir(), res.get(), true);
    ASSERT_TRUE(load.ok) << load.out;
    Game game{};
    game.resources = res.get();
    GameInitSeeded(&game, "Tester", 0, DIFFICULTY_NORMAL, 0, 3);
    Game before{};
    before.resources = res.get();
    ASSERT_TRUE(GameCopy(&before, &game));
    GarrisonSlot band[GAME_ARMY_SLOTS] = {};
    game_copy_id(band[0].troop_id, sizeof band[0].troop_id, "peasants");
    band[0].count = 1;
    CombatTarget target{};
    target.army = band;
    target.slot_count = GAME_ARMY_SLOTS;
    EXPECT_EQ(RunCombat(&game, nullptr, nullptr, nullptr, nullptr, true, &target), 1);
    EXPECT_EQ(game.gold, before.gold);
    EXPECT_TRUE(same_army(game, before));
    GameFree(&before);
    GameFree(&game);
    pack_stack_clear();
}

// The foe falls to the first shot; closing the window over the victory
// dialog still pays the spoils and brings the survivors home, in slot order
// with the gaps closed.
TEST(CombatLoop, ClosingOverTheVictoryDialogStillPays) {
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern ? "modern" : "legacy");
        BattleScreen s(modern);
        if (!s.ok()) GTEST_SKIP() << "the default pack is not built";
        s.army({{"archers", 40}, {}, {"knights", 3}});
        s.game()->army[1].troop_id[0] = '\0';
        const CombatTarget band = s.band({{"peasants", 1}});
        CombatState probe;
        set_up(&probe, s.game(), true, &band);
        const CombatUnit &target = probe.units[1][0];
        const int gold = s.game()->gold;
        FrameClock clock;
        KeyScript keys;
        keys.press(KEY_S, 5);
        walk_cursor(&keys, 0, 0, target.x, target.y, false);
        keys.press(KEY_ENTER, 2);
        keys.close_after(90);
        EXPECT_EQ(RunCombat(s.game(), nullptr, nullptr, s.sprites(), s.target(), true, &band), 0);
        EXPECT_TRUE(frame_host_should_close());
        EXPECT_EQ(dialog_kind(), DIALOG_VICTORY);
        EXPECT_EQ(s.game()->gold, gold + probe.spoils[1]);
        EXPECT_STREQ(s.game()->army[0].troop_id, "archers");
        EXPECT_EQ(s.game()->army[0].count, 40);
        EXPECT_STREQ(s.game()->army[1].troop_id, "knights");
        EXPECT_EQ(s.game()->army[1].count, 3);
        EXPECT_STREQ(s.game()->army[2].troop_id, "");
    }
}

// Alt+Enter on the battle field toggles full screen, both ways, and takes its
// Enter: the shot aimed at the foe is not fired, so the battle goes on until
// the window closes, unwon.
TEST(CombatLoop, AltEnterTogglesFullScreenAndFiresNothing) {
    for (bool modern : {false, true})
        for (int presses : {1, 2}) {
            SCOPED_TRACE(testing::Message() << (modern ? "modern, " : "legacy, ") << presses << " presses");
            BattleScreen s(modern);
            if (!s.ok()) GTEST_SKIP() << "the default pack is not built";
            s.army({{"archers", 40}});
            const CombatTarget band = s.band({{"peasants", 1}});
            CombatState probe;
            set_up(&probe, s.game(), true, &band);
            const CombatUnit &target = probe.units[1][0];
            ASSERT_GT(probe.spoils[1], 0) << "a win would show in the gold";
            const int gold = s.game()->gold;
            const bool before = frame_host_window_fullscreen();
            FrameClock clock;
            KeyScript keys;
            keys.press(KEY_S, 5);
            walk_cursor(&keys, 0, 0, target.x, target.y, false);
            for (int i = 0; i < presses; ++i)
                keys.chord(KEY_LEFT_ALT, KEY_ENTER, 2);
            keys.close_after(90);
            EXPECT_EQ(RunCombat(s.game(), nullptr, nullptr, s.sprites(), s.target(), true, &band), 1);
            EXPECT_EQ(frame_host_window_fullscreen(), presses == 1 ? !before : before);
            EXPECT_FALSE(dialog_is_active()) << "no victory dialog";
            EXPECT_EQ(s.game()->gold, gold);
        }
}

// The modern victory note is a message page at the foot of the combat field,
// drawn over the battle in the frames that show it.
TEST(CombatLoop, TheModernVictoryNoteShowsOverTheField) {
    BattleScreen s(true);
    if (!s.ok()) GTEST_SKIP() << "the default pack is not built";
    s.army({{"archers", 40}});
    const CombatTarget band = s.band({{"peasants", 1}});
    CombatState probe;
    set_up(&probe, s.game(), true, &band);
    const CombatUnit &target = probe.units[1][0];
    FrameClock clock;
    KeyScript keys;
    keys.press(KEY_S, 5);
    walk_cursor(&keys, 0, 0, target.x, target.y, false);
    keys.press(KEY_ENTER, 2);
    keys.close_after(90);
    ASSERT_EQ(RunCombat(s.game(), nullptr, nullptr, s.sprites(), s.target(), true, &band), 0);
    ASSERT_TRUE(dialog_is_active());
    ASSERT_EQ(dialog_kind(), DIALOG_VICTORY);
    // The last frame presented holds the note: its page stands in the field's
    // lower part, filled with the page colour.
    UiRect field{};
    ASSERT_TRUE(page_field(&field));
    PageRect pages[PAGE_STACK_KEPT];
    const int n = page_stack(pages, PAGE_STACK_KEPT);
    ASSERT_GE(n, 1);
    const PageRect &note = pages[n - 1];
    EXPECT_EQ(note.placement, PAGE_FIELD_BOTTOM);
    EXPECT_GE(note.frame.x, field.x);
    EXPECT_LE(note.frame.x + note.frame.w, field.x + field.w);
    EXPECT_GT(note.content.y, field.y + field.h / 2 - note.content.h);
    EXPECT_LE(note.frame.y + note.frame.h, field.y + field.h);
    Pixels p(*s.target());
    EXPECT_EQ(p.at(note.content.x + note.content.w - 4, note.content.y + 4), uk_fill());
    s.dump("combat_modern_victory");
    dialog_dismiss();
}

// A stand-in for the loop's clock: each call sets the time.
struct ClockAt {
    ClockAt() { platform_clock_inject(true); }
    ~ClockAt() { platform_clock_inject(false); }
    void at(double t) { platform_clock_set(t); }
};

struct ModeScope {
    Layout saved = g_layout;
    explicit ModeScope(bool modern) { g_layout.modern = modern ? 1 : 0; }
    ~ModeScope() { g_layout = saved; }
};

// Knights against orcs, the battle set up and the knights to move.
class CombatTimers : public testing::Test {
   protected:
    explicit CombatTimers(bool modern = false) : s(modern, 1280, 720) {}
    void SetUp() override {
        if (!s.ok()) GTEST_SKIP() << "the default pack is not built";
        s.army({{"knights", 12}});
        band = s.band({{"orcs", 30}});
        set_up(&state, s.game(), true, &band);
    }
    BattleScreen s;
    CombatTarget band{};
    CombatState state;
};

class ModernCombatTimers : public CombatTimers {
   protected:
    ModernCombatTimers() : CombatTimers(true) {}
};

TEST_F(CombatTimers, TheOpponentActsOnTheFourthTick) {
    ClockAt clock;
    double next = 0.15;
    bool ready = true;
    int fired = 0;
    std::vector<double> when;
    for (int f = 0; f <= 140; ++f) {
        clock.at(f / 100.0);
        combat_tick_anim(&state, &next, &ready, false);
        if (ready) {
            ++fired;
            when.push_back(f / 100.0);
        }
    }
    // Ticks at 0.15, 0.30, ..., the fourth of every four readies the opponent.
    ASSERT_EQ(fired, 2);
    EXPECT_NEAR(when[0], 0.60, 1e-9);
    EXPECT_NEAR(when[1], 1.20, 1e-9);
    EXPECT_EQ(state.units[0][0].tick, 1) << "one tick after 1.20 s, at 1.35 s";
}

TEST_F(CombatTimers, FlashesCountDownByMode) {
    ClockAt clock;
    struct Case {
        bool modern;
        bool animating;
        bool impact_shown;
        int after_tick;   // the flash after one 0.15-s tick
        int after_splat;  // then after one splat step
    } cases[] = {
        {false, false, true, 2, 2},
        {false, true, true, 3, 3},
        {true, false, true, 3, 2},
        {true, false, false, 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.modern << c.animating << c.impact_shown);
        ModeScope mode(c.modern);
        CombatUnit &orcs = state.units[1][0];
        orcs.hit_flash = 3;
        double next_tick = 1.0, next_flash = 1.0;
        bool ready = false;
        AttackAnim anim{-1, 0, 0, -1, 0, 0, 0.0, c.impact_shown};
        clock.at(1.0);
        combat_tick_anim(&state, &next_tick, &ready, c.animating);
        EXPECT_EQ(orcs.hit_flash, c.after_tick);
        splat_tick(&state, &anim, &next_flash);
        EXPECT_EQ(orcs.hit_flash, c.after_splat);
        clock.at(1.05);
        splat_tick(&state, &anim, &next_flash);
        EXPECT_EQ(orcs.hit_flash, c.after_splat) << "no second step within 0.1 s";
    }
}

TEST_F(ModernCombatTimers, AttackAnimationTakesAThirdOfASecond) {
    const CombatUnit &knights = state.units[0][0];
    ASSERT_GE(s.sprites()->troop_frame_counts[knights.troop], 2);
    const int frames = s.sprites()->troop_frame_counts[knights.troop];
    ClockAt clock;
    auto strike = [&](AttackAnim *anim) {
        state.attack_serial++;
        state.last_attack_side = 0;
        state.last_attack_x = knights.x;
        state.last_attack_y = knights.y;
        *anim = AttackAnim{-1, 0, 0, -1, 0, 0, 0.0, true};
        clock.at(2.0);
        attack_anim_start(anim, &state, s.sprites());
    };
    AttackAnim anim;
    strike(&anim);
    EXPECT_EQ(anim.serial, state.attack_serial);
    EXPECT_EQ(anim.frame, 0);
    EXPECT_EQ(anim.count, frames);
    EXPECT_FALSE(anim.impact_shown);
    EXPECT_EQ(combat_render_impact(), 0);
    int side, col, row, frame;
    combat_render_attack(&side, &col, &row, &frame);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(col, knights.x);
    const double per = 0.36 / frames;
    for (int f = 1; f < frames; ++f) {
        clock.at(2.0 + per * f + 0.001);
        EXPECT_TRUE(attack_anim_advance(&anim));
        EXPECT_EQ(anim.frame, f);
        EXPECT_EQ(combat_render_impact(), f == frames - 1 ? 1 : 0) << f;
    }
    clock.at(2.37);
    EXPECT_FALSE(attack_anim_advance(&anim));
    combat_render_attack(&side, nullptr, nullptr, &frame);
    EXPECT_EQ(side, -1);
    EXPECT_EQ(frame, -1);

    // A frame that comes late steps past the last picture: the blow lands all
    // the same, so the flashes can count down.
    strike(&anim);
    clock.at(3.0);
    EXPECT_FALSE(attack_anim_advance(&anim));
    EXPECT_TRUE(anim.impact_shown);
    EXPECT_EQ(combat_render_impact(), 1);

    // A troop with one picture gives no animation: the hit shows at once.
    const int kept = s.sprites()->troop_frame_counts[knights.troop];
    s.sprites()->troop_frame_counts[knights.troop] = 1;
    strike(&anim);
    EXPECT_EQ(anim.frame, -1);
    EXPECT_TRUE(anim.impact_shown);
    EXPECT_EQ(combat_render_impact(), 1);
    s.sprites()->troop_frame_counts[knights.troop] = kept;

    // The legacy screen never animates the blow.
    ModeScope legacy(false);
    strike(&anim);
    EXPECT_EQ(anim.frame, -1);
    EXPECT_TRUE(anim.impact_shown);
}

}  // namespace
