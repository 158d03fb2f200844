/*
 * Checks the lookups of the rule tables against small hand-written tables of expected answers. The
 * walkability, rank and puzzle grid checks pass in what the functions need. The spell and morale
 * checks read a published record instead, so each of them fills a TestWorld and opens it before
 * the first lookup.
 */
#include <gtest/gtest.h>

#include "resources/resources.h"
#include "world/map.h"
#include "world/rule_tables.h"
#include "world_fixture.h"

namespace {

TEST(RuleTables, WalkabilityByTravelMode) {
    struct Case {
        const char *name;
        int terrain, interaction, blocked, bridge;
        bool foot, boat;
    };
    // A castle gate or a bridge overrides both the terrain and the blocked flag, for foot and boat
    // alike. Without one, the flag closes grass to both, yet blocked water still lets a boat
    // through.
    const Case cases[] = {
        {"grass", TERRAIN_GRASS, 0, 0, 0, true, true},
        {"desert", TERRAIN_DESERT, 0, 0, 0, true, true},
        {"forest", TERRAIN_FOREST, 0, 0, 0, false, false},
        {"water", TERRAIN_WATER, 0, 0, 0, false, true},
        {"blocked water", TERRAIN_WATER, 0, 1, 0, false, true},
        {"river", TERRAIN_RIVER, 0, 0, 0, false, false},
        {"blocked grass", TERRAIN_GRASS, 0, 1, 0, false, false},
        {"castle gate on forest", TERRAIN_FOREST, INTERACT_CASTLE_GATE, 1, 0, true, true},
        {"bridge over blocked cell", TERRAIN_MOUNTAIN, 0, 1, 1, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MapTile t{};
        t.terrain = static_cast<uint8_t>(c.terrain);
        t.interaction = static_cast<uint8_t>(c.interaction);
        t.blocked = static_cast<uint8_t>(c.blocked);
        t.bridge = static_cast<uint8_t>(c.bridge);
        EXPECT_EQ(adventure_walkable_on_foot(&t), c.foot);
        EXPECT_EQ(adventure_walkable_in_boat(&t), c.boat);
        EXPECT_TRUE(adventure_walkable_in_flight(&t));
    }
    EXPECT_FALSE(adventure_walkable_on_foot(nullptr));
    EXPECT_FALSE(adventure_walkable_in_boat(nullptr));
    EXPECT_FALSE(adventure_walkable_in_flight(nullptr));
}

TEST(RuleTables, ClassRankSums) {
    ClassDef c{};
    c.rank_count = 4;
    for (int r = 0; r < 4; ++r) {
        c.ranks[r].leadership = 100 * (r + 1);
        c.ranks[r].max_spells = r + 1;
        c.ranks[r].spell_power = 10 * (r + 1);
        c.ranks[r].commission = 1000 * (r + 1);
    }
    struct Case {
        int rank, leadership, max_spells, spell_power, commission;
    };
    // Statistics add up from rank 0 to the rank asked for: rank 2 gives 100 + 200 + 300 = 600
    // leadership. Rank 7 stops at the last of the four with 1000, and -3 counts as rank 0.
    const Case cases[] = {
        {0, 100, 1, 10, 1000}, {2, 600, 6, 60, 6000}, {7, 1000, 10, 100, 10000}, {-3, 100, 1, 10, 1000}};
    for (const Case &k : cases) {
        int l = -1, m = -1, p = -1, cm = -1;
        class_stats_at_rank(&c, k.rank, &l, &m, &p, &cm);
        EXPECT_EQ(l, k.leadership) << k.rank;
        EXPECT_EQ(m, k.max_spells) << k.rank;
        EXPECT_EQ(p, k.spell_power) << k.rank;
        EXPECT_EQ(cm, k.commission) << k.rank;
    }
    int l = 5;
    // Null outputs are skipped, and rank 1 gives 100 + 200 = 300. A null class writes nothing, so
    // l keeps that 300, whereas a class with no ranks does write and gives 0.
    class_stats_at_rank(&c, 1, &l, nullptr, nullptr, nullptr);
    EXPECT_EQ(l, 300);
    class_stats_at_rank(nullptr, 1, &l, nullptr, nullptr, nullptr);
    EXPECT_EQ(l, 300);
    ClassDef none{};
    class_stats_at_rank(&none, 2, &l, nullptr, nullptr, nullptr);
    EXPECT_EQ(l, 0);
}

TEST(RuleTables, SpellEffectsFollowThePublishedPack) {
    TestWorld first;
    first.add_spell("fireball", false);
    first.add_spell("find_villain", true);
    first.add_spell("bridge", true);
    // Two spells now share one effect, at indexes 2 and 3; the lookup by effect returns the lower
    // index.
    first.add_spell("bridge", true);
    first.add_spell("time_stop", false);  // a combat spell has no adventure effect
    first.open();
    EXPECT_EQ(spell_adventure_effect(1), ADV_EFFECT_FIND_VILLAIN);
    EXPECT_EQ(spell_adventure_effect(0), ADV_EFFECT_NONE);
    EXPECT_EQ(spell_adventure_effect(4), ADV_EFFECT_NONE);
    EXPECT_EQ(spell_adventure_effect(9), ADV_EFFECT_NONE);
    EXPECT_EQ(spell_index_by_adventure_effect(ADV_EFFECT_FIND_VILLAIN), 1);
    EXPECT_EQ(spell_index_by_adventure_effect(ADV_EFFECT_BRIDGE), 2);
    EXPECT_EQ(spell_index_by_adventure_effect(ADV_EFFECT_TIME_STOP), -1);
    EXPECT_EQ(spell_index_by_adventure_effect(0), -1);
    EXPECT_EQ(spell_index_by_adventure_effect(16), -1);

    // Opened while the first world is still alive: find_villain moves from index 1 to 4 and bridge
    // is gone, so an answer kept from the first pack would fail here.
    TestWorld second;
    for (const char *id : {"raise_control", "instant_army", "town_gate", "castle_gate", "find_villain"})
        second.add_spell(id, true);
    second.open();
    EXPECT_EQ(spell_index_by_adventure_effect(ADV_EFFECT_FIND_VILLAIN), 4);
    EXPECT_EQ(spell_index_by_adventure_effect(ADV_EFFECT_RAISE_CONTROL), 0);
    EXPECT_EQ(spell_index_by_adventure_effect(ADV_EFFECT_BRIDGE), -1);
}

TEST(RuleTables, PuzzleGridAndMorale) {
    // 0 is an ordinary villain cell at 4,3 but also the answer outside the 5 by 5 grid. Artifacts
    // are the negative values.
    const int cells[][3] = {{0, 0, -1}, {0, 1, 7}, {2, 2, 16}, {4, 4, -8}, {3, 4, 2},
                            {4, 3, 0},  {5, 0, 0}, {0, 5, 0},  {-1, 2, 0}};
    for (const auto &c : cells)
        EXPECT_EQ(puzzle_grid_entity(c[0], c[1]), c[2]) << c[0] << "," << c[1];
    int villains = 0, artifacts = 0;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            (puzzle_grid_entity(r, c) >= 0 ? villains : artifacts)++;
    EXPECT_EQ(villains, 17);
    EXPECT_EQ(artifacts, 8);

    TestWorld w;
    std::memset(w.res()->combat.morale_chart, 'N', sizeof w.res()->combat.morale_chart);
    w.res()->combat.morale_chart[0][4] = 'L';
    w.res()->combat.morale_chart[2][1] = 'H';
    w.open();
    // Letters count from A on both axes, so A and E read row 0, column 4. Z lies outside the chart
    // and a small a is not taken for A, so both give N.
    EXPECT_EQ(morale_result('A', 'E'), 'L');
    EXPECT_EQ(morale_result('C', 'B'), 'H');
    EXPECT_EQ(morale_result('C', 'Z'), 'N');
    EXPECT_EQ(morale_result('a', 'E'), 'N');
}

}  // namespace
