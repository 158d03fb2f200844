// Parts of the solver's search and executor that follow fixed rules: the
// frontier's order, cause names, week spending, the spell-book budget, the
// army actions that must refuse, and the objective universe of a world.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/objectives.h"
#include "agents/autoplay/search.h"
#include "agents/autoplay/world_snap.h"
#include "solver_fixture.h"
#include "world/castle_report.h"
#include "world/rule_tables.h"

namespace {

// Checks the fixed rules the solver's search and executor stand on, by calling a function and then
// looking at its result, the game and the record sink. The first two tests need no started game:
// one drives the ordered tree with plain nodes, the other reads cause names and the spell-book
// budget. The rest share ExecWorldTest, which starts a world from a fixed seed and opens a sink.
// There a successful action has to change the game and append an entry, while a refused one
// appends nothing, because replaying the entries on a fresh game must give the same world.
TEST(Frontier, PopsByKeyWithEqualKeysInInsertionOrder) {
    BalTree *tree = baltree_new();
    ASSERT_NE(tree, nullptr);
    std::vector<SearchNode> nodes(300);
    // Keys with many repeats, inserted in a scrambled order.
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(baltree_insert(tree, (i * 37) % 11, &nodes[static_cast<size_t>(i)]));
    EXPECT_EQ(baltree_size(tree), 300);
    // Lies below the smallest key, 0, so the first pop is never compared with the null last_node.
    int last_key = -1;
    SearchNode *last_node = nullptr;
    // Any eleven inserts in a row cover the keys 0 to 10 once, so a key has 27 or 28 nodes. These
    // 150 pops use up keys 0 to 4 (28 + 27 + 27 + 27 + 28 = 137) and 13 nodes of key 5, which
    // leaves key 10 whole for the pop from the other end.
    for (int i = 0; i < 150; ++i) {
        int key = 0;
        SearchNode *n = baltree_pop_min(tree, &key);
        ASSERT_NE(n, nullptr);
        EXPECT_GE(key, last_key);
        if (key == last_key) {
            // The nodes sit in one array in insertion order, so a higher address means a later
            // insert.
            EXPECT_GT(n, last_node) << "equal keys leave in the order they came";
        }
        last_key = key;
        last_node = n;
    }
    int key = 0;
    SearchNode *top = baltree_pop_max(tree, &key);
    EXPECT_EQ(key, 10);
    // Ends at 294, the last i with key 10: 294 * 37 = 10878, and 10878 % 11 = 10.
    int last_ten = -1;
    for (int i = 0; i < 300; ++i)
        if ((i * 37) % 11 == 10) last_ten = i;
    EXPECT_EQ(top, &nodes[static_cast<size_t>(last_ten)]) << "the rightmost of the largest key is the last inserted";
    baltree_free(tree, nullptr);
    EXPECT_EQ(baltree_size(nullptr), 0);
    EXPECT_EQ(baltree_pop_min(nullptr, nullptr), nullptr);
}

TEST(ExecUtils, CauseNamesAndTheSpellBookBudget) {
    EXPECT_STREQ(exec_cause_name(0), "none");
    EXPECT_STREQ(exec_cause_name(2), "no-winning-army");
    EXPECT_STREQ(exec_cause_name(9), "reach");
    // Named codes end at 9; one step outside the range on either side gives the question mark, not
    // a null pointer.
    EXPECT_STREQ(exec_cause_name(10), "?");
    EXPECT_STREQ(exec_cause_name(-1), "?");

    SolverWorld world;
    // The games built below are zeroed apart from max_spells and carry no resources pointer; this
    // world keeps the pack loaded for the whole test.
    ASSERT_TRUE(world.ok());
    ASSERT_GE(gate_spell_index(GATE_CASTLE), 0);
    ASSERT_GE(gate_spell_index(GATE_TOWN), 0);
    struct Case {
        int max_spells;
        int want;
        bool town_gate;
    };
    // The sizes sit around the steps of the budget. The castle gates wanted rise from 2 to 4
    // between 8 and 9 spells and from 4 to 6 between 11 and 12; the town gate is in at 11 and
    // still out at 9.
    const Case cases[] = {{12, 6, true}, {11, 4, true}, {9, 4, false}, {8, 2, false}};
    for (const Case &c : cases) {
        Game game{};
        game.max_spells = c.max_spells;
        BookBudget b{};
        exec_book_budget(&game, &b);
        EXPECT_EQ(b.reserve, 4);
        EXPECT_EQ(b.cap, 12);
        EXPECT_EQ(b.castle_gate_want, c.want) << c.max_spells;
        EXPECT_EQ(b.town_gate, c.town_gate) << c.max_spells;
    }
}

// Gives each test its own started world and its own sink. googletest runs TearDown before it
// destroys the fixture, so the sink is freed while world_ still exists.
class ExecWorldTest : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(world_.ok());
        ASSERT_TRUE(world_.start(4));
        ASSERT_TRUE(recsink_init(1024));
    }
    void TearDown() override { recsink_free(); }
    SolverWorld world_;
};

TEST_F(ExecWorldTest, SpendingAWeekEndsAtTheWeeksEnd) {
    Resources &res = world_.res();
    Game &game = world_.game();
    const int total = res.days_per_difficulty[game.difficulty];
    const int week = res.week_days;
    ASSERT_GT(week, 1);
    struct Case {
        int used;
        int expected;
    };
    // The call spends what is left of the current week, week - used % week. With a week of 7 days,
    // 1 day used spends 6, 16 used spend 5, and exactly 7 used spend a whole new week, not zero
    // days.
    const Case cases[] = {{0, week}, {1, week - 1}, {week - 1, 1}, {week, week}, {2 * week + 2, week - 2}};
    for (const Case &c : cases) {
        game.days_left = total - c.used;
        game.game_over = false;
        const int before = game.days_left;
        // The mark is the index the next entry will get, so the call's own entry is found at
        // entries[mark].
        const int mark = recsink_mark();
        EXPECT_TRUE(exec_spend_week(world_.ctx(), LEDGER_GOLDWAIT));
        EXPECT_EQ(before - game.days_left, c.expected) << "after " << c.used << " days";
        ASSERT_EQ(recsink_mark(), mark + 1);
        EXPECT_EQ(recsink()->entries[mark].action, REC_SPEND_DAYS);
        EXPECT_EQ(recsink()->entries[mark].arg_a, c.expected);
    }
    game.game_over = true;
    EXPECT_FALSE(exec_spend_week(world_.ctx(), LEDGER_GOLDWAIT));
}

TEST_F(ExecWorldTest, ArmyActionsThatMustRefuseRecordNothing) {
    Game &game = world_.game();
    // Only slot 0 is filled afterwards, so dismissing it meets the last-stack rule and slot 3 is
    // an empty one.
    for (ArmySlot &slot : game.army) slot = ArmySlot{};
    game_copy_id(game.army[0].troop_id, sizeof game.army[0].troop_id, "peasants");
    game.army[0].count = 10;
    EXPECT_FALSE(exec_dismiss_slot(world_.ctx(), 0)) << "the last stack is never dismissed";
    EXPECT_FALSE(exec_dismiss_slot(world_.ctx(), 3));
    EXPECT_FALSE(exec_dismiss_slot(world_.ctx(), 7));
    EXPECT_FALSE(exec_discard_spell(world_.ctx(), -1));
    EXPECT_FALSE(exec_discard_spell(world_.ctx(), 0)) << "no charge to discard";
    EXPECT_FALSE(exec_garrison_slot(world_.ctx(), "no_such_castle", 0));
    // One gate charge towards a destination that sells nothing is refused.
    game.knows_magic = true;
    // With magic known and a charge in hand, the refusal cannot come from a lack of either.
    game.spell_charges[gate_spell_index(GATE_CASTLE)] = 1;
    EXPECT_FALSE(exec_gate_to(world_.ctx(), GATE_CASTLE, world_.res().zones[1].id, 5, 5));
    // One check covers all the refusals above: an entry for an action that never happened would
    // make a replay go astray.
    EXPECT_EQ(recsink()->count, 0);
    EXPECT_EQ(game.army[0].count, 10);
}

// The rules close up the army after each dismissal, so the stack kept for the
// last question is asked for in the slot it has then.
TEST_F(ExecWorldTest, DismissingDownToAnEscapeSendsTheHeroHome) {
    Game &game = world_.game();
    for (ArmySlot &slot : game.army) slot = ArmySlot{};
    const char *troops[] = {"peasants", "militia", "archers"};
    for (int i = 0; i < 3; ++i) {
        game_copy_id(game.army[i].troop_id, sizeof game.army[i].troop_id, troops[i]);
        game.army[i].count = 5 + i;
    }
    ASSERT_TRUE(exec_dismiss_last_escape(world_.ctx()));
    const RecSink *sink = recsink();
    // Three stacks take at least two plain dismissals to get down to one, and then the escape
    // itself.
    ASSERT_GE(sink->count, 3);
    const RecEntry &last = sink->entries[sink->count - 1];
    EXPECT_EQ(last.action, REC_DISMISS_ESCAPE);
    EXPECT_EQ(last.arg_a, 0) << "the kept stack has moved up to the first slot";
    EXPECT_STREQ(game.army[0].troop_id, world_.res().temp_death_troop);
    EXPECT_EQ(game.army[0].count, world_.res().temp_death_count);

    // Replayed on a fresh game, the same entries send the hero home the same way.
    SolverWorld fresh;
    // The same seed as in SetUp gives the same starting world. This second world is destroyed
    // before world_, so the packs and resources are put back in reverse order.
    ASSERT_TRUE(fresh.start(4));
    Game &other = fresh.game();
    // The sink holds only what happened after the army was set by hand, so the same army has to be
    // set here before the replay.
    for (ArmySlot &slot : other.army) slot = ArmySlot{};
    for (int i = 0; i < 3; ++i) {
        game_copy_id(other.army[i].troop_id, sizeof other.army[i].troop_id, troops[i]);
        other.army[i].count = 5 + i;
    }
    for (int i = 0; i < sink->count; ++i) ASSERT_TRUE(plan_exec_step(fresh.ctx(), &sink->entries[i]));
    EXPECT_EQ(rec_world_fp(&other), rec_world_fp(&game));
}

TEST_F(ExecWorldTest, JunkDiscardsSpareTravelAndArmySpells) {
    Game &game = world_.game();
    for (int i = 0; i < game.spell_count; ++i) game.spell_charges[i] = 1;
    std::set<int> discarded;
    // Each success appends an entry whose arg_a is the spell discarded; the loop ends when no junk
    // is left.
    while (exec_discard_junk_spell(world_.ctx(), -1)) {
        const RecEntry &e = recsink()->entries[recsink()->count - 1];
        discarded.insert(e.arg_a);
        ASSERT_LT(discarded.size(), 20u);
    }
    // Without this the loop below would pass on an empty set.
    ASSERT_FALSE(discarded.empty());
    for (int index : discarded) {
        const int effect = spell_adventure_effect(index);
        EXPECT_TRUE(effect == ADV_EFFECT_BRIDGE || effect == ADV_EFFECT_FIND_VILLAIN) << index;
        EXPECT_EQ(game.spell_charges[index], 0);
    }
}

TEST_F(ExecWorldTest, ObjectiveUniverseOfAWorld) {
    Map scratch{};
    // Static storage keeps the array of STEP_MAX steps off the stack.
    static PlanStep set[STEP_MAX];
    ASSERT_TRUE(plansteps_enumerate(&world_.game(), &scratch, set));
    MapFree(&scratch);
    // The count belongs to the enumeration just made, so it is read after it; only the first n
    // steps of the set are looked at.
    const int n = plan_universe_count();
    ASSERT_GT(n, 0);
    int kinds[12] = {};
    std::set<int> keys;
    for (int i = 0; i < n; ++i) {
        ++kinds[set[i].kind];
        EXPECT_NE(obj_key(&set[i]), 0);
        keys.insert(obj_key(&set[i]));
        EXPECT_LT(std::strlen(set[i].label), sizeof set[i].label);
    }
    EXPECT_EQ(keys.size(), static_cast<size_t>(n)) << "every objective has its own key";
    EXPECT_EQ(kinds[STEP_SCEPTER], 1);
    EXPECT_EQ(set[n - 1].kind, STEP_SCEPTER) << "the scepter comes last";
    EXPECT_GT(kinds[STEP_CHEST], 0);
    EXPECT_GT(kinds[STEP_CASTLE] + kinds[STEP_VILLAIN], 0);
    EXPECT_EQ(kinds[STEP_SIEGE_WEAPONS] + kinds[STEP_MUSTER], 0) << "prerequisites never enter the universe";

    // A castle the player owns is done; a band that is gone is done too.
    Game &game = world_.game();
    for (int i = 0; i < n; ++i) {
        if (set[i].kind == STEP_CASTLE) {
            // Whether a step is done is read from the live game, not stored in the step, so
            // changing the owner is enough to flip the answer.
            EXPECT_FALSE(planstep_is_done(&game, &set[i]));
            GameFindCastle(&game, set[i].id)->owner = OWNER_PLAYER;
            EXPECT_TRUE(planstep_is_done(&game, &set[i]));
        }
        if (set[i].kind == STEP_FOE) {
            // The lookup returns a const pointer; the game itself is not const, so the cast may be
            // used to kill the band.
            Foe *foe = const_cast<Foe *>(plan_find_foe(&game, set[i].id, set[i].zone));
            ASSERT_NE(foe, nullptr);
            EXPECT_FALSE(planstep_is_done(&game, &set[i]));
            foe->alive = false;
            EXPECT_TRUE(planstep_is_done(&game, &set[i]));
        }
    }
    // A siege needs siege weapons first, and nothing once they are owned.
    PlanStep castle{};
    // Only the kind is filled in: this prerequisite depends on the step being a siege, not on
    // which castle it names.
    castle.kind = STEP_CASTLE;
    PlanStep out[2];
    game.siege_weapons = 0;
    ASSERT_EQ(prereq_unmet(world_.ctx(), &castle, out, 2), 1);
    EXPECT_EQ(out[0].kind, STEP_SIEGE_WEAPONS);
    EXPECT_STREQ(out[0].label, "buy:siege-weapons");
    game.siege_weapons = 1;
    EXPECT_EQ(prereq_unmet(world_.ctx(), &castle, out, 2), 0);
}

}  // namespace
