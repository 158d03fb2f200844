// The damage of one attack: the formula in its integer order, every power
// that changes it, the losses it causes, and the one retaliation per turn.
#include <gtest/gtest.h>

#include <climits>

#include "combat/combat_engine.h"
#include "combat_fixture.h"

namespace {

// The first seed whose first draw does (or does not) set off a scythe.
uint64_t scythe_seed(bool hit) {
    // The scythe strikes on the remainders 89 to 99, which is 11 draws in 100, so the search ends
    // after few seeds for either answer.
    for (uint64_t seed = 1;; ++seed) {
        // lcg_draw advances the state it is given. Drawing from a copy keeps the seed as it was,
        // so the battle's first draw repeats this one.
        uint64_t s = seed;
        if ((lcg_draw(&s) % 100 >= 89) == hit) return seed;
    }
}

// This tells the test which seed to choose and whether the battle's random state must have moved
// by one draw or not at all.
enum Scythe { NO_DRAW, SCYTHE_HIT, SCYTHE_MISS };

// The cases fill this with designated initializers, which C++ accepts only in declaration order,
// so moving a field means reordering the cases that name it. The first group sets up the attack,
// and the fields from kills on are the expected result.
struct DamageCase {
    const char *name;
    TroopSpec atk;
    TroopSpec def;
    // Side 1 is the default because morale and the artifact powers belong to side 0. A case that
    // wants them for the attacker must set a_side to 0.
    int a_side = 1;  // the target stands on the other side
    int a_count = 10;
    // This is the size the stack brought into battle, which caps what leeching can give back.
    int a_initial = 0;  // 0: the count
    int a_wound = 0;
    int t_count = 10;
    // The snapshot is the count that a wiped-out stack reports as its dead, limited by how many
    // were really still standing.
    int t_snapshot = -1;  // -1: the count
    int t_wound = 0;
    bool ranged = false;
    bool fixed = false;
    int fixed_damage = 0;
    char morale = 'N';    // the chart cell of the attacker's group with itself
    uint8_t powers0 = 0;  // artifact powers of side 0
    Scythe scythe = NO_DRAW;
    // This is the return value of the attack. It is -1 when a magic shot meets an immune target,
    // which differs from a blow that kills none.
    int kills;
    int t_count_after;
    int t_wound_after;
    int a_count_after;
    int a_wound_after = 0;
    int a_shots_after = -1;  // -1: not checked
};

// The attacker strikes 2 per creature at equal skill (factor 5): 10 creatures
// give g = 100 and h = 10 against three hit points a creature.
const TroopSpec kAtk{.id = "atk", .hit_points = 2, .skill = 2, .melee_min = 2, .melee_max = 2};
// Ten damage against this troop fells 3 creatures and leaves a wound of 1, the result that the
// cases without a modifier share.
const TroopSpec kDef{.id = "def", .hit_points = 3, .skill = 2};

// These helpers take the troop by value and return the changed copy, so kAtk and kDef stay as they
// are for the other cases.
TroopSpec with_skill(TroopSpec t, int skill) {
    t.skill = skill;
    return t;
}
TroopSpec with_abilities(TroopSpec t, int abilities) {
    t.abilities = abilities;
    return t;
}
TroopSpec with_hp(TroopSpec t, int hp) {
    t.hit_points = hp;
    return t;
}
TroopSpec with_melee(TroopSpec t, int lo, int hi) {
    t.melee_min = lo;
    t.melee_max = hi;
    return t;
}
// Least and most ranged damage differ on purpose. If the shot rolled between 4 and 9, it would use
// a draw and fail the check of the random state.
TroopSpec magic_archer() {
    TroopSpec t = with_abilities(kAtk, TROOP_MAGIC);
    t.ranged_min = 4;
    t.ranged_max = 9;
    t.shots = 3;
    return t;
}

// clang-format off
const DamageCase kCases[] = {
    {.name = "plain", .atk = kAtk, .def = kDef, .kills = 3, .t_count_after = 7, .t_wound_after = 1, .a_count_after = 10},
    {.name = "skill_three_above", .atk = with_skill(kAtk, 5), .def = kDef,  // factor 8: h = 16
     .kills = 5, .t_count_after = 5, .t_wound_after = 1, .a_count_after = 10},
    {.name = "skill_five_below_deals_nothing", .atk = kAtk, .def = with_skill(kDef, 7),
     .kills = 0, .t_count_after = 10, .t_wound_after = 0, .a_count_after = 10},
    // Below the floor the factor would turn negative and heal the target.
    {.name = "skill_far_below_clamps", .atk = kAtk, .def = with_skill(kDef, 12),
     .kills = 0, .t_count_after = 10, .t_wound_after = 0, .a_count_after = 10},
    {.name = "negative_table_damage_clamps", .atk = with_melee(kAtk, -5, -5), .def = kDef,
     .kills = 0, .t_count_after = 10, .t_wound_after = 0, .a_count_after = 10},
    {.name = "high_morale", .atk = kAtk, .def = kDef, .a_side = 0, .morale = 'H',  // h = 10 + 100 / 20
     .kills = 5, .t_count_after = 5, .t_wound_after = 0, .a_count_after = 10},
    {.name = "low_morale", .atk = kAtk, .def = kDef, .a_side = 0, .morale = 'L',  // h = 100 / 20
     .kills = 1, .t_count_after = 9, .t_wound_after = 2, .a_count_after = 10},
    {.name = "normal_morale", .atk = kAtk, .def = kDef, .a_side = 0,
     .kills = 3, .t_count_after = 7, .t_wound_after = 1, .a_count_after = 10},
    {.name = "morale_needs_a_game", .atk = kAtk, .def = kDef, .a_side = 1, .morale = 'H',
     .kills = 3, .t_count_after = 7, .t_wound_after = 1, .a_count_after = 10},
    {.name = "increased_damage", .atk = kAtk, .def = kDef, .a_side = 0, .powers0 = 1,  // h = 10 + 5
     .kills = 5, .t_count_after = 5, .t_wound_after = 0, .a_count_after = 10},
    {.name = "increased_damage_after_high_morale", .atk = kAtk, .def = kDef, .a_side = 0, .morale = 'H',
     .powers0 = 1,  // h = 15 + 7
     .kills = 7, .t_count_after = 3, .t_wound_after = 1, .a_count_after = 10},
    {.name = "quarter_protection", .atk = kAtk, .def = kDef, .a_side = 1, .powers0 = 2,  // 10 / 4 * 3
     .kills = 2, .t_count_after = 8, .t_wound_after = 0, .a_count_after = 10},
    {.name = "wound_adds_to_damage", .atk = kAtk, .def = kDef, .t_wound = 2, .fixed = true, .fixed_damage = 25,
     .kills = 9, .t_count_after = 1, .t_wound_after = 0, .a_count_after = 10},
    {.name = "fixed_damage_ignores_protection", .atk = kAtk, .def = kDef, .a_side = 1, .fixed = true,
     .fixed_damage = 12, .powers0 = 2, .kills = 4, .t_count_after = 6, .t_wound_after = 0, .a_count_after = 10},
    {.name = "negative_fixed_damage_clamps", .atk = kAtk, .def = kDef, .t_wound = 1, .fixed = true,
     .fixed_damage = -30, .kills = 0, .t_count_after = 10, .t_wound_after = 1, .a_count_after = 10},
    {.name = "lethal_reports_the_snapshot", .atk = kAtk, .def = kDef, .t_count = 10, .t_snapshot = 10,
     .fixed = true, .fixed_damage = 100, .kills = 10, .t_count_after = 0, .t_wound_after = 1, .a_count_after = 10},
    // A snapshot older than the losses since never reports more dead than fell.
    {.name = "lethal_with_stale_snapshot", .atk = kAtk, .def = kDef, .t_count = 4, .t_snapshot = 10,
     .fixed = true, .fixed_damage = 100, .kills = 4, .t_count_after = 0, .t_wound_after = 1, .a_count_after = 10},
    {.name = "zero_hit_points_dies_at_once", .atk = kAtk, .def = with_hp(kDef, 0), .t_wound = 2, .fixed = true,
     .fixed_damage = 1, .kills = 10, .t_count_after = 0, .t_wound_after = 0, .a_count_after = 10},
    {.name = "absorb", .atk = with_abilities(kAtk, TROOP_ABSORB), .def = kDef,
     .kills = 3, .t_count_after = 7, .t_wound_after = 1, .a_count_after = 13},
    // t = 10 damage over 2 hit points: 5 more, held at the 12 it brought.
    {.name = "leech_capped", .atk = with_abilities(kAtk, TROOP_LEECH), .def = kDef, .a_initial = 12, .a_wound = 1,
     .kills = 3, .t_count_after = 7, .t_wound_after = 1, .a_count_after = 12, .a_wound_after = 0},
    {.name = "leech_below_cap", .atk = with_abilities(kAtk, TROOP_LEECH), .def = kDef, .a_initial = 20,
     .a_wound = 1, .kills = 3, .t_count_after = 7, .t_wound_after = 1, .a_count_after = 15, .a_wound_after = 1},
    // Half the target (rounded up) falls on top of the damage: 10 + 5 x 3.
    {.name = "scythe_hit", .atk = with_abilities(kAtk, TROOP_SCYTHE), .def = kDef, .t_count = 9,
     .scythe = SCYTHE_HIT, .kills = 8, .t_count_after = 1, .t_wound_after = 1, .a_count_after = 10},
    {.name = "scythe_miss", .atk = with_abilities(kAtk, TROOP_SCYTHE), .def = kDef, .t_count = 9,
     .scythe = SCYTHE_MISS, .kills = 3, .t_count_after = 6, .t_wound_after = 1, .a_count_after = 10},
    // A magic shot takes the least ranged damage without a roll: 4 x 10 x 5.
    {.name = "magic_shot", .atk = magic_archer(), .def = kDef, .ranged = true,
     .kills = 6, .t_count_after = 4, .t_wound_after = 2, .a_count_after = 10, .a_shots_after = 2},
    {.name = "magic_shot_at_immune", .atk = magic_archer(), .def = with_abilities(kDef, TROOP_IMMUNE),
     .ranged = true, .kills = -1, .t_count_after = 10, .t_wound_after = 0, .a_count_after = 10,
     .a_shots_after = 2},
    // Products beyond 32 bits: g = 1000 x 2e9 x 5.
    {.name = "large_counts", .atk = with_melee(kAtk, 1000, 1000), .def = with_hp(kDef, 1000000),
     .a_count = 2000000000, .t_count = 2000000000, .kills = 1000000, .t_count_after = 1999000000,
     .t_wound_after = 0, .a_count_after = 2000000000},
};
// clang-format on

class DamageFormula : public testing::TestWithParam<DamageCase> {};

// Each case runs one attack between two neighbouring stacks, then compares the losses, the wounds,
// the random state and the hero's losses with the table.
TEST_P(DamageFormula, LossesOfOneAttack) {
    const DamageCase &c = GetParam();
    CombatWorld w;
    const int atk = w.troops({c.atk, c.def});
    const int def = atk + 1;
    // Both troops have the default group, so the cell of A with A is the one that decides the
    // attacker's morale.
    w.morale('A', 'A', c.morale);
    CombatState st;
    w.begin(&st);
    const int t_side = 1 - c.a_side;
    CombatUnit &a = w.put(&st, c.a_side, 0, atk, c.a_count, 2, 2);
    // Leeching stops at this count. In leech_capped, 10 damage over 2 hit points would raise 10
    // creatures to 15, but the stack brought 12 and ends at 12 with its wound cleared.
    a.initial_count = c.a_initial ? c.a_initial : c.a_count;
    a.wound = c.a_wound;
    CombatUnit &t = w.put(&st, t_side, 0, def, c.t_count, 3, 2);
    // The snapshot is set apart from the count so that a case can make it older than the losses.
    // With 4 standing and a snapshot of 10, a lethal blow must report 4.
    t.count_snapshot = c.t_snapshot >= 0 ? c.t_snapshot : c.t_count;
    t.wound = c.t_wound;
    t.retaliated = true;  // this table looks at the attack alone
    // Bit 1 raises the damage that side 0 deals by half, and bit 2 cuts what it takes: 10 / 4 is 2
    // in integers, times 3 gives 6 damage and 2 kills.
    st.artifact_powers[0] = c.powers0;
    // Without a scythe the seed does not matter, as no draw is expected. With one, the seed is
    // searched so that the first draw gives the wanted result.
    uint64_t seed = c.scythe == NO_DRAW ? 7 : scythe_seed(c.scythe == SCYTHE_HIT);
    st.rng = seed;

    int k = combat_deal_damage(&st, c.a_side, 0, t_side, 0, c.ranged, c.fixed, c.fixed_damage, false);

    EXPECT_EQ(k, c.kills);
    EXPECT_EQ(t.count, c.t_count_after);
    EXPECT_EQ(t.wound, c.t_wound_after);
    // The dead flag and a count of zero have to agree, because other code may look at either one.
    EXPECT_EQ(t.dead, c.t_count_after == 0);
    EXPECT_EQ(a.count, c.a_count_after);
    EXPECT_EQ(a.wound, c.a_wound_after);
    if (c.a_shots_after >= 0) {
        EXPECT_EQ(a.shots, c.a_shots_after);
    }
    // The expected state is replayed from the seed: one draw for a scythe, whether it hits or
    // misses, and none otherwise. An extra draw would shift the rolls that follow it in a battle.
    uint64_t expected_rng = seed;
    if (c.scythe != NO_DRAW) lcg_draw(&expected_rng);
    EXPECT_EQ(st.rng, expected_rng) << "no roll between equal least and most damage";
    // The hero's losses grow only when side 0 is the target. The -1 of an immune target must not
    // be added, or the total would shrink.
    EXPECT_EQ(w.game.followers_killed, t_side == 0 && k > 0 ? k : 0);
}

// The name of the case becomes part of the test name, so two cases may not share one.
INSTANTIATE_TEST_SUITE_P(Cases, DamageFormula, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DamageCase> &info) { return info.param.name; });

// A roll between the least and the most damage comes from the battle's draws.
TEST(DamageRolls, MeleeRollUsesOneDraw) {
    CombatWorld w;
    // A single attacker against creatures of 1 hit point turns damage directly into kills. Rolls
    // of 1, 2, 3 and 4 give 0, 1, 1 and 2 after the division by 10.
    int atk = w.troops({with_melee(kAtk, 1, 4), with_hp(kDef, 1)});
    CombatState st;
    w.begin(&st);
    w.put(&st, 1, 0, atk, 1, 2, 2);
    CombatUnit &t = w.put(&st, 0, 0, atk + 1, 1000, 3, 2);
    // An answering blow would be outside what this test measures, so it is marked as already used.
    t.retaliated = true;
    for (uint64_t seed : {3ull, 99ull, 123456789ull}) {
        st.rng = seed;
        // Both the count and its snapshot go back to 1000, so that the losses of one seed do not
        // carry into the next.
        t.count = t.count_snapshot = 1000;
        uint64_t s = seed;
        // The expected roll is the least damage plus the draw modulo the width of the range, here
        // 4 - 1 + 1 = 4.
        int roll = 1 + static_cast<int>(lcg_draw(&s) % 4);
        int k = combat_deal_damage(&st, 1, 0, 0, 0, false, false, 0, false);
        EXPECT_EQ(k, roll * 1 * 5 / 10) << seed;
        EXPECT_EQ(st.rng, s);
    }
}

// This is a fight between two neighbours with fixed damage on both sides, so results are exact
// without choosing a seed. The attacker is side 0, whose losses also count in the game record.
struct Duel {
    CombatWorld w;
    CombatState st;
    int atk, def;
    Duel() {
        // The defender strikes back for 1 a creature: its 10 give 5 damage.
        TroopSpec archer = kAtk;
        // Melee and ranged damage are both 2, so a shot and a blow kill the same number and differ
        // only in whether they are answered.
        archer.ranged_min = archer.ranged_max = 2;
        archer.shots = 5;
        atk = w.troops({archer, with_melee(kDef, 1, 1)});
        def = atk + 1;
        w.begin(&st);
        w.put(&st, 0, 0, atk, 10, 2, 2);
        w.put(&st, 1, 0, def, 10, 3, 2);
    }
    CombatUnit &a() { return st.units[0][0]; }
    CombatUnit &t() { return st.units[1][0]; }
};

TEST(Retaliation, OncePerTurnFromTheCountBeforeTheBlow) {
    Duel d;
    EXPECT_EQ(combat_hit_unit(&d.st, 0, 0, 1, 0, false), 3);
    // The target struck back with the 10 it had before losing 3.
    EXPECT_TRUE(d.t().retaliated);
    EXPECT_EQ(d.st.retaliation_losses, 2);
    // The answer of 10 x 1 x 5 / 10 = 5 damage against 2 hit points fells 2 of the 10 creatures
    // and leaves a wound of 1.
    EXPECT_EQ(d.a().count, 8);
    EXPECT_EQ(d.a().wound, 1);
    EXPECT_EQ(d.w.game.followers_killed, 2);

    // Now from 8 creatures: 8 damage and the wound of 1 left by the first blow.
    EXPECT_EQ(combat_hit_unit(&d.st, 0, 0, 1, 0, false), 3);
    // The losses belong to the latest blow and not to the whole turn, so an unanswered blow sets
    // them back to zero.
    EXPECT_EQ(d.st.retaliation_losses, 0);
    EXPECT_EQ(d.a().count, 8);

    // The new turn of side 1 lets the defender strike back again. Its 4 remaining creatures deal 4
    // x 1 x 5 / 10 = 2, enough to fell one attacker.
    combat_reset_turn(&d.st, 1);
    combat_hit_unit(&d.st, 0, 0, 1, 0, false);
    EXPECT_GT(d.st.retaliation_losses, 0);
}

TEST(Retaliation, NeverAgainstAShotNorFromTheDead) {
    Duel d;
    EXPECT_EQ(combat_hit_unit(&d.st, 0, 0, 1, 0, true), 3);
    EXPECT_FALSE(d.t().retaliated);
    EXPECT_EQ(d.a().count, 10);

    // The shot left 7 creatures. Cutting them to one makes the next blow lethal, and the result is
    // 1 although the damage would cover more.
    d.t().count = 1;
    EXPECT_EQ(combat_hit_unit(&d.st, 0, 0, 1, 0, false), 1);
    EXPECT_TRUE(d.t().dead);
    // The dead do not answer, and the flag stays unset because no answer was given.
    EXPECT_FALSE(d.t().retaliated);
    EXPECT_EQ(d.a().count, 10);
}

TEST(HitLog, LinesOfAnAttack) {
    struct Case {
        const char *name;
        bool no_kill_lines;
        int t_count;
        bool ranged;
        std::vector<std::string> lines;
    };
    // Switching the templates off also removes the line of the answering blow, while the line for
    // the kills remains.
    const Case cases[] = {
        {"kill_and_strike_back", true, 10, false, {"hit atk>def 3", "back def>atk 2"}},
        {"no_kill_lines_off", false, 10, false, {"hit atk>def 3"}},
        {"shot_kills", true, 10, true, {"shot atk>def 3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Duel d;
        d.w.templates(c.no_kill_lines);
        d.t().count = c.t_count;
        // The flash is cleared first, so that the 3 found later must come from this attack.
        d.t().hit_flash = 0;
        int serial = d.st.attack_serial;
        combat_hit_unit(&d.st, 0, 0, 1, 0, c.ranged);
        std::vector<std::string> got(d.st.log, d.st.log + d.st.log_count);
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(d.st.banner, c.lines.back());
        EXPECT_EQ(d.t().hit_flash, 3);
        // The attack and its answer together count as one. The last attack also stays that of side
        // 0 at column 2, even when the defender struck back after it.
        EXPECT_EQ(d.st.attack_serial, serial + 1);
        EXPECT_EQ(d.st.last_attack_side, 0);
        EXPECT_EQ(d.st.last_attack_x, 2);
    }
}

TEST(HitLog, NoKillAndNoEffect) {
    CombatWorld w;
    // No damage at all makes the melee blow kill none, and the magic ability makes the shot
    // useless against an immune target. One pair of stacks thus covers both messages.
    TroopSpec weak = with_melee(kAtk, 0, 0);
    weak.abilities = TROOP_MAGIC;
    weak.shots = 2;
    int atk = w.troops({weak, with_abilities(kDef, TROOP_IMMUNE)});
    CombatState st;
    w.begin(&st);
    w.put(&st, 0, 0, atk, 10, 2, 2);
    CombatUnit &t = w.put(&st, 1, 0, atk + 1, 10, 3, 2);
    t.retaliated = true;
    // Immunity stops the magic shot but not the blow. The blow runs through the formula and
    // returns 0, where the shot returns -1.
    EXPECT_EQ(combat_hit_unit(&st, 0, 0, 1, 0, false), 0);
    EXPECT_EQ(last_line(st), "none atk>def");
    EXPECT_EQ(t.hit_flash, 3);
    t.hit_flash = 0;
    EXPECT_EQ(combat_hit_unit(&st, 0, 0, 1, 0, true), -1);
    EXPECT_EQ(last_line(st), "no effect");
    // A shot without effect does not make the target flash, although it still costs one of the two
    // shots.
    EXPECT_EQ(t.hit_flash, 0);
    EXPECT_EQ(st.units[0][0].shots, 1);

    w.templates(false);
    int lines = st.log_count;
    combat_hit_unit(&st, 0, 0, 1, 0, false);
    EXPECT_EQ(st.log_count, lines) << "no no-kill line without its template";
}

// Bad stack indexes from an agent are no attack at all.
TEST(DamageGuards, IndexesOffTheRecordChangeNothing) {
    Duel d;
    // This is a full copy of the state, taken before the calls, to compare the counts with
    // afterwards.
    const CombatState before = d.st;
    // The columns are attacker side and slot, then target side and slot. The last two rows stay
    // within range, but one has a stack attack itself and the other names an empty attacker slot.
    const int bad[][4] = {{0, 0, 2, 0}, {0, 0, 1, 5}, {0, 0, -1, 0}, {0, -1, 1, 0},
                          {3, 0, 1, 0}, {0, 0, 0, 0}, {0, 1, 1, 0}};
    for (const auto &b : bad) {
        EXPECT_EQ(combat_deal_damage(&d.st, b[0], b[1], b[2], b[3], false, false, 0, false), 0);
        EXPECT_EQ(combat_hit_unit(&d.st, b[0], b[1], b[2], b[3], false), 0);
    }
    // Neither the serial nor the log may move, since a refused attack must leave no trace for a
    // reader of the record.
    EXPECT_EQ(d.st.attack_serial, 0);
    EXPECT_EQ(d.st.log_count, 0);
    EXPECT_EQ(d.a().count, before.units[0][0].count);
    EXPECT_EQ(d.t().count, before.units[1][0].count);
}

}  // namespace
