// The built-in opponent's choices on small fixed fields: whom it picks, when
// it strikes, shoots, flies or walks, and where a step or a flight takes it.
#include <gtest/gtest.h>

#include "combat/combat_ai.h"
#include "combat_fixture.h"

namespace {

// A field with the opponent's stack to move at side 1, slot 0.
struct AiField {
    CombatWorld w;
    CombatState st;
    // These are indexes into the world's troop table, not stacks. The field starts empty, and each
    // test puts down the stacks it needs.
    int weak, tough, archer, bat, giant;
    AiField() {
        weak = w.troops(
            {{.id = "weak", .hit_points = 4, .move_rate = 2},
             {.id = "tough", .hit_points = 10, .move_rate = 2},
             {.id = "archer", .hit_points = 6, .move_rate = 1, .ranged_min = 1, .ranged_max = 1, .shots = 3},
             {.id = "bat", .hit_points = 3, .abilities = TROOP_FLY, .move_rate = 1},
             {.id = "giant", .hit_points = 1500, .move_rate = 1}});
        // troops() returns the index of the first troop and the others follow in list order, so a
        // troop inserted in the middle of the list would shift these offsets.
        tough = weak + 1;
        archer = weak + 2;
        bat = weak + 3;
        giant = weak + 4;
        w.begin(&st);
        // combat_ai_action gets no stack as an argument. It acts for the one that side and unit_id
        // name, so a test has to put its actor at side 1, slot 0.
        st.side = 1;
        st.unit_id = 0;
    }
    CombatUnit &actor() { return st.units[1][0]; }
};

TEST(CombatAi, PicksTheWeakestNeighbourOrAShooter) {
    struct Case {
        const char *name;
        bool adjacent_only;
        int expected_code;
    };
    AiField f;
    f.w.put(&f.st, 1, 0, f.weak, 5, 2, 2);
    f.w.put(&f.st, 0, 0, f.tough, 5, 3, 2);   // next to it, 10 hit points
    f.w.put(&f.st, 0, 1, f.weak, 5, 2, 3);    // next to it, 4 hit points
    f.w.put(&f.st, 0, 2, f.archer, 5, 5, 4);  // far away, with shots
    f.w.put(&f.st, 0, 3, f.giant, 5, 1, 1);   // next to it, beyond 1,000 hit points
    f.w.put(&f.st, 1, 1, f.weak, 5, 1, 2);    // a friend next to it
    // The answer is an occupancy code built from side and slot, with 0 for no target. Among
    // neighbours the 4 hit points of slot 1 beat the 10 of slot 0.
    EXPECT_EQ(ai_pick_target(&f.st, 1, 0, true), combat_unit_code(0, 1));
    // Without the neighbour limit the distant archer wins over the weaker stack next door, because
    // it still has shots.
    EXPECT_EQ(ai_pick_target(&f.st, 1, 0, false), combat_unit_code(0, 2));

    // Out of control, friends count as targets too, side 0 looked at first.
    f.actor().ooc = true;
    // Emptying the weak enemy leaves the friend in slot 1 as the weakest neighbour. The actor is
    // of the same troop but never picks itself.
    f.st.units[0][1].count = 0;
    EXPECT_EQ(ai_pick_target(&f.st, 1, 0, true), combat_unit_code(1, 1));
    f.actor().ooc = false;
    // Back under control, the friend no longer counts and the emptied slot 1 is passed over, so
    // the tough stack is what remains.
    EXPECT_EQ(ai_pick_target(&f.st, 1, 0, true), combat_unit_code(0, 0));

    // A troop beyond 1,000 hit points without shots is never a target.
    AiField g;
    g.w.put(&g.st, 1, 0, g.weak, 5, 2, 2);
    g.w.put(&g.st, 0, 0, g.giant, 5, 3, 2);
    EXPECT_EQ(ai_pick_target(&g.st, 1, 0, true), 0);
    EXPECT_EQ(ai_pick_target(&g.st, 1, 0, false), 0);
    // With no target the action still returns 1 and marks the stack as having acted. Otherwise the
    // same stack would stay due to move with nothing to do.
    EXPECT_EQ(combat_ai_action(&g.st), 1);
    EXPECT_TRUE(g.actor().acted);
    EXPECT_EQ(g.actor().x, 2);
    // Side 3 does not exist, and the answer is the same 0 as for no target.
    EXPECT_EQ(ai_pick_target(&g.st, 3, 0, false), 0);
}

TEST(CombatAi, StrikesTheWeakerOfTwoNeighbours) {
    AiField f;
    f.w.put(&f.st, 1, 0, f.weak, 50, 2, 2);
    f.w.put(&f.st, 0, 0, f.tough, 50, 3, 2);
    f.w.put(&f.st, 0, 1, f.weak, 50, 2, 3);
    EXPECT_EQ(combat_ai_action(&f.st), 1);
    EXPECT_LT(f.st.units[0][1].count, 50);
    EXPECT_EQ(f.st.units[0][0].count, 50);
    EXPECT_TRUE(f.actor().acted);
    // A blow at a neighbour is struck from where the actor stands.
    EXPECT_EQ(f.actor().x, 2);
}

TEST(CombatAi, ShootsAShooterButNeverWhileEngaged) {
    AiField f;
    f.w.put(&f.st, 1, 0, f.archer, 50, 5, 0);
    f.w.put(&f.st, 0, 0, f.weak, 50, 0, 0);
    f.w.put(&f.st, 0, 1, f.archer, 50, 0, 4);
    EXPECT_EQ(combat_ai_action(&f.st), 1);
    EXPECT_LT(f.st.units[0][1].count, 50) << "the shooter scores 10000";
    EXPECT_EQ(f.st.units[0][0].count, 50);
    // The archer began with the 3 shots of its troop and spent one.
    EXPECT_EQ(f.actor().shots, 2);
    EXPECT_TRUE(f.actor().acted);

    AiField g;
    g.w.put(&g.st, 1, 0, g.archer, 50, 5, 0);
    // The weak stack now stands at (4, 0), right beside the actor at (5, 0). That alone turns the
    // shot at the other archer into a blow, and the 3 shots stay unspent.
    g.w.put(&g.st, 0, 0, g.weak, 50, 4, 0);
    g.w.put(&g.st, 0, 1, g.archer, 50, 0, 4);
    EXPECT_EQ(combat_ai_action(&g.st), 1);
    EXPECT_LT(g.st.units[0][0].count, 50) << "a neighbour is struck in melee";
    EXPECT_EQ(g.st.units[0][1].count, 50);
    EXPECT_EQ(g.actor().shots, 3);
}

TEST(CombatAi, FliesToTheFirstFreeCellAroundItsTarget) {
    AiField f;
    f.w.put(&f.st, 1, 0, f.bat, 5, 5, 4);
    f.w.put(&f.st, 0, 0, f.weak, 5, 1, 1);
    // Obstacles and occupancy are indexed row first, so [2][0] is x 0, y 2. The target stands at
    // (1, 1).
    f.st.obstacles[2][0] = 1;  // (tx - 1, ty + 1) is a rock
    EXPECT_EQ(combat_ai_action(&f.st), 1);
    EXPECT_EQ(f.actor().x, 1);
    EXPECT_EQ(f.actor().y, 2) << "(tx, ty + 1) is the second cell tried";
    // One flight takes one of the two fly moves, yet the action is over at once.
    EXPECT_EQ(f.actor().fly_moves, 1);
    EXPECT_TRUE(f.actor().acted);
    // The flight has to clear the old cell as well as mark the new one, or the stack would block a
    // cell it has left.
    EXPECT_EQ(f.st.occupancy[4][5], 0);
    EXPECT_EQ(f.st.occupancy[2][1], combat_unit_code(1, 0));
}

TEST(CombatAi, AFlyerWithNoRoomWalks) {
    AiField f;
    f.w.put(&f.st, 1, 0, f.bat, 5, 5, 4);
    f.w.put(&f.st, 0, 0, f.weak, 5, 0, 0);
    // The target sits in the corner, so (1, 0), (0, 1) and (1, 1) are its only neighbours on the
    // grid. Rocks on all three leave no landing cell.
    f.st.obstacles[0][1] = f.st.obstacles[1][0] = f.st.obstacles[1][1] = 2;
    EXPECT_EQ(combat_ai_action(&f.st), 1);
    EXPECT_EQ(f.actor().x, 4);
    EXPECT_EQ(f.actor().y, 3);
    // Both fly moves are left because the stack walked. The step from (5, 4) to (4, 3) used its
    // single ordinary move instead, which ends its action.
    EXPECT_EQ(f.actor().fly_moves, 2);
    EXPECT_EQ(f.actor().moves, 0);
    EXPECT_TRUE(f.actor().acted);
}

TEST(CombatAi, WalksOneStepTowardItsTarget) {
    AiField f;
    CombatUnit &a = f.w.put(&f.st, 1, 0, f.weak, 5, 5, 2);
    f.w.put(&f.st, 0, 0, f.weak, 5, 0, 2);
    EXPECT_EQ(combat_ai_action(&f.st), 1);
    EXPECT_EQ(a.x, 4);
    EXPECT_EQ(a.y, 2);
    EXPECT_EQ(a.moves, 1);
    EXPECT_FALSE(a.acted) << "the next step comes when the turn order returns";
    // The second call spends the last of the troop's two moves, and that sets acted.
    EXPECT_EQ(combat_ai_action(&f.st), 1);
    EXPECT_EQ(a.x, 3);
    EXPECT_TRUE(a.acted);
}

TEST(CombatAi, FrozenEmptyOrBoxedInStacksEndTheirAction) {
    AiField f;
    EXPECT_EQ(combat_ai_action(&f.st), 1) << "an empty active slot is handled";
    // A negative unit_id means no stack is up at all. That is the one case here that returns 0
    // instead of 1.
    f.st.unit_id = -1;
    EXPECT_EQ(combat_ai_action(&f.st), 0);

    AiField g;
    // An enemy stands right beside the frozen stack and still keeps its 5 creatures: being frozen
    // is decided before any blow.
    g.w.put(&g.st, 1, 0, g.weak, 5, 5, 2).frozen = true;
    g.w.put(&g.st, 0, 0, g.weak, 5, 4, 2);
    EXPECT_EQ(combat_ai_action(&g.st), 1);
    EXPECT_TRUE(g.actor().acted);
    EXPECT_EQ(g.st.units[0][0].count, 5);

    // Friends on every cell toward the target: no step.
    AiField h;
    h.w.put(&h.st, 1, 0, h.weak, 5, 5, 2);
    h.w.put(&h.st, 1, 1, h.weak, 5, 4, 1);
    h.w.put(&h.st, 1, 2, h.weak, 5, 4, 2);
    h.w.put(&h.st, 1, 3, h.weak, 5, 4, 3);
    h.w.put(&h.st, 1, 4, h.weak, 5, 5, 1);
    h.st.obstacles[3][5] = 1;
    h.w.put(&h.st, 0, 0, h.weak, 5, 0, 2);
    // The offsets start at 9 so that the zeros below prove the function wrote them, even when it
    // finds no step.
    int dx = 9, dy = 9;
    unit_move_offset(&h.st, &h.actor(), 0, 2, &dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(combat_ai_action(&h.st), 1);
    EXPECT_TRUE(h.actor().acted);
    EXPECT_EQ(h.actor().x, 5);
}

TEST(CombatAi, StepOrderBreaksTies) {
    struct Case {
        int x, y, tx, ty, dx, dy;
    };
    // Rows grow downward, so dy -1 is up. In the last case the diagonal from (3, 2) reaches (2,
    // 1), on the target's row, while a straight step to (2, 2) would still be one row off.
    const Case cases[] = {
        {2, 2, 2, 0, 0, -1},  // straight up
        {2, 2, 4, 4, 1, 1},   // diagonal
        {2, 2, 2, 2, 0, 1},   // its own cell: four straight neighbours tie; the first in order wins
        {0, 0, 5, 0, 1, 0},   // along the top edge
        {3, 2, 0, 1, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " to " << c.tx << "," << c.ty);
        // A new field for each case keeps the stack of the case before from blocking a cell.
        AiField f;
        f.w.put(&f.st, 1, 0, f.weak, 5, c.x, c.y);
        int dx = 9, dy = 9;
        int far = unit_move_offset(&f.st, &f.actor(), c.tx, c.ty, &dx, &dy);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
        EXPECT_GE(far, 0);
    }
    AiField f;
    int dx = 9, dy = 9;
    // This unit is not part of the battle's own table. A real stack aimed at its own cell gets a
    // step, as above, but this one gets none.
    CombatUnit stray{};
    EXPECT_EQ(unit_move_offset(&f.st, &stray, 0, 0, &dx, &dy), 0);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

}  // namespace
