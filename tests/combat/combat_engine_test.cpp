// The battle record: random numbers, fielding, obstacles and siege walls, turn
// order, morale, movement, compaction, cell filters and the battle log.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "combat/combat_engine.h"
#include "combat_fixture.h"

namespace {

// ---------------------------------------------------------------- random numbers

TEST(CombatRng, DrawsInARange) {
    // A case with draws false has a range of one value or none: the result is lo and the generator
    // state stays where it was.
    struct Case {
        int lo, hi;
        bool draws;
    };
    const Case cases[] = {
        {3, 3, false}, {4, 2, false}, {0, 9, true}, {-5, 5, true}, {INT_MIN, INT_MAX, true}};
    for (const Case &c : cases) {
        CombatState st{};
        st.rng = 12345;
        uint64_t s = 12345;
        int got = combat_rand(&st, c.lo, c.hi);
        if (!c.draws) {
            EXPECT_EQ(got, c.lo);
            EXPECT_EQ(st.rng, 12345u);
            continue;
        }
        uint32_t r = lcg_draw(&s);
        // The width is worked out unsigned, where wrapping is defined: -5 to 5 gives 5 - (2^32 -
        // 5) + 1 = 11. The full int range has 2^32 values, which wraps to 0; a remainder by 0 is
        // undefined, so there the raw draw is used as it is.
        uint32_t span = static_cast<uint32_t>(c.hi) - static_cast<uint32_t>(c.lo) + 1u;
        int want = static_cast<int>(static_cast<uint32_t>(c.lo) + (span ? r % span : r));
        EXPECT_EQ(got, want) << c.lo << ".." << c.hi;
        EXPECT_GE(got, c.lo);
        EXPECT_LE(got, c.hi);
        EXPECT_EQ(st.rng, s);
    }
}

// The state is the world's seed XORed with a constant, and with a second one when the third
// argument is 1. The opponent's text is then folded in byte by byte, as state * 131 + byte, so the
// same world and opponent start from the same state.
TEST(CombatRng, SeedFromTheWorldAndTheOpponent) {
    Game game{};
    game.seed = 0x1234;
    CombatTarget band{};
    std::strcpy(band.id, "ab");
    std::strcpy(band.name, "Hostile band");
    CombatState st{};

    combat_seed_rng(&st, &game, 1, &band);
    uint64_t s = 0xBF58476D1CE4E5B9ull ^ 0x1234 ^ 0x5DEECE66Dull;
    s = (s * 131 + 'a') * 131 + 'b';
    EXPECT_EQ(st.rng, s);

    CombatTarget castle{};
    std::strcpy(castle.name, "x");
    combat_seed_rng(&st, &game, 0, &castle);
    EXPECT_EQ(st.rng, (0x1234 ^ 0x5DEECE66Dull) * 131 + 'x') << "the name stands in for an empty id";

    combat_seed_rng(&st, &game, 0, nullptr);
    EXPECT_EQ(st.rng, 0x1234 ^ 0x5DEECE66Dull);

    // A seed equal to the constant XORs to 0 and there is no text to change that, so the state
    // becomes 1 instead.
    game.seed = 0x5DEECE66Dull;
    combat_seed_rng(&st, &game, 0, nullptr);
    EXPECT_EQ(st.rng, 1u) << "a state of 0 never sticks";
}

// ---------------------------------------------------------------- fielding the sides

TEST(CombatPrepare, HeroStacksKeepTheirSlots) {
    CombatWorld w;
    int first = w.troops({{.id = "pike", .hit_points = 5, .spoils = 3}, {.id = "bow", .hit_points = 2}});
    (void)first;
    w.start();
    // Control is judged by count times hit points for a stack: 10 pikes need 50 and fall out of
    // control, while 20 bows at 2 need exactly 40 and stay in it.
    w.game.leadership_current = 40;
    SET_TEXT(w.game.army[0].troop_id, "pike");
    w.game.army[0].count = 10;  // 50 hit points: beyond 40
    // An id that matches no troop, a negative count in slot 3 and a count without an id in slot 4
    // leave their unit slots empty, marked by troop -1.
    SET_TEXT(w.game.army[1].troop_id, "nobody");
    w.game.army[1].count = 5;
    SET_TEXT(w.game.army[2].troop_id, "bow");
    w.game.army[2].count = 20;
    SET_TEXT(w.game.army[3].troop_id, "bow");
    w.game.army[3].count = -4;
    w.game.army[4].count = 7;

    CombatState st;
    combat_init(&st, &w.game, 1, nullptr);
    combat_prepare_player(&st, &w.game);
    const CombatUnit *u = st.units[0];
    EXPECT_EQ(u[0].troop, 0);
    EXPECT_EQ(u[0].count, 10);
    EXPECT_EQ(u[0].initial_count, 10);
    EXPECT_EQ(u[0].count_snapshot, 10);
    EXPECT_TRUE(u[0].ooc);
    EXPECT_EQ(u[1].troop, -1);
    // The bows stay in slot 2, and so in row 2, although slot 1 came to nothing: hero stacks do
    // not close gaps.
    EXPECT_EQ(u[2].troop, 1);
    EXPECT_EQ(u[2].y, 2);
    EXPECT_EQ(u[2].x, 0);
    EXPECT_FALSE(u[2].ooc);
    EXPECT_EQ(u[3].troop, -1) << "a negative count is no stack";
    EXPECT_EQ(u[4].troop, -1);
    // The pikes bring factor * count * 5 = 150. The bows have the default factor of 0 and add
    // nothing.
    EXPECT_EQ(st.spoils[0], 3 * 10 * 5);
}

TEST(CombatPrepare, BandsFieldThreeStacksOrFiveForAFullBand) {
    struct Case {
        bool castle;
        bool full;
        int slot_count;
        int fielded;
    };
    // The second army slot is empty, so five slots hold four stacks. An ordinary band stops at
    // three stacks fielded, not at three slots read, while a full band and a castle field all
    // four. With slot_count 2 one stack is in reach, and with 0 none is.
    const Case cases[] = {{false, false, 5, 3},
                          {false, true, 5, 4},
                          {true, false, 5, 4},
                          {false, true, 2, 1},
                          {false, false, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.castle << c.full << c.slot_count);
        CombatWorld w;
        w.troops({{.id = "imp", .spoils = 2}});
        w.start();
        GarrisonSlot army[5] = {};
        const char *ids[5] = {"imp", "", "imp", "imp", "imp"};
        for (int i = 0; i < 5; ++i) {
            SET_TEXT(army[i].troop_id, ids[i]);
            army[i].count = i + 1;
        }
        CombatTarget target{};
        target.army = army;
        target.slot_count = c.slot_count;
        target.full_band = c.full;
        CombatState st;
        combat_init(&st, &w.game, c.castle ? 0 : 1, &target);
        if (c.castle)
            combat_prepare_castle(&st, &target);
        else
            combat_prepare_foe(&st, &target);
        int fielded = 0, spoils = 0;
        for (int j = 0; j < 5; ++j) {
            const CombatUnit &u = st.units[1][j];
            if (u.troop < 0) continue;
            ++fielded;
            spoils += 2 * u.count * 5;
            EXPECT_EQ(j, fielded - 1) << "stacks fill the first free slots";
            // A field band lines up in column 5, one row to a slot. Castle stacks are still at
            // (0,0) here, because combat_reset_match gives them their cells later.
            EXPECT_EQ(u.x, c.castle ? 0 : 5);
            EXPECT_EQ(u.y, c.castle ? 0 : j);
        }
        EXPECT_EQ(fielded, c.fielded);
        EXPECT_EQ(st.spoils[1], spoils);
    }
}

// ---------------------------------------------------------------- obstacles and walls

TEST(CombatField, RocksFollowTheirDrawsInOrder) {
    for (int chance : {10, 11, 0, 100}) {
        int rocks = 0;
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE(testing::Message() << "chance " << chance << " seed " << seed);
            CombatWorld w;
            w.res()->combat.field_obstacle_chance = chance;
            CombatState st;
            w.begin(&st);
            // The state is set after begin, which leaves it at 1, and before combat_reset_match,
            // which takes the draws.
            st.rng = seed;
            combat_reset_match(&st);
            uint64_t s = seed;
            uint8_t want[5][6] = {};
            // Cells are visited row by row, in columns 1 to 3, so the columns where the two sides
            // line up stay clear. The order matters: a rock takes a second draw and shifts the
            // draws of the cells after it.
            for (int y = 0; y < 5; ++y)
                for (int x = 1; x <= 3; ++x) {
                    uint32_t r = lcg_draw(&s);
                    // Chance 10 has its own rule: the draw must be divisible by 10. Otherwise its
                    // last two digits must be below the chance. A draw of 20 is a rock by the
                    // first rule, but by the second 20 is not below 10; a draw of 7 goes the other
                    // way round.
                    bool rock = chance == 10 ? r % 10 == 0 : static_cast<int>(r % 100) < chance;
                    if (rock) want[y][x] = static_cast<uint8_t>(lcg_draw(&s) % 3 + 1);
                }
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 6; ++x) {
                    EXPECT_EQ(st.obstacles[y][x], want[y][x]) << x << "," << y;
                    rocks += st.obstacles[y][x] != 0;
                }
            EXPECT_EQ(st.rng, s) << "one draw a cell and one a rock";
        }
        if (chance == 0) {
            EXPECT_EQ(rocks, 0);
        }
        if (chance == 100) {
            EXPECT_EQ(rocks, 60 * 15);
        }
        if (chance == 10 || chance == 11) {
            EXPECT_GT(rocks, 0);
        }
    }
}

TEST(CombatField, SameBandSameWorldSameField) {
    CombatWorld w;
    w.troops({{.id = "imp"}});
    w.start();
    w.game.seed = 77;
    CombatTarget band{};
    std::strcpy(band.name, "Hostile band");
    std::strcpy(band.id, "band_3");
    auto field = [&](const char *id) {
        std::strcpy(band.id, id);
        CombatState st;
        combat_init(&st, &w.game, 1, &band);
        // Seeding must come before combat_reset_match, which draws the rocks from this state;
        // seeded afterwards, the field would not depend on the band.
        combat_seed_rng(&st, &w.game, 1, &band);
        combat_reset_match(&st);
        // The length is passed because obstacle bytes can be 0, which would end a C string early.
        // One more draw is appended, so two seeds can be told apart even if they lay the same
        // rocks.
        return std::string(reinterpret_cast<const char *>(st.obstacles), sizeof st.obstacles) +
               std::to_string(combat_rand(&st, 0, 1 << 30));
    };
    EXPECT_EQ(field("band_3"), field("band_3"));
    EXPECT_NE(field("band_3"), field("band_4"));
}

TEST(CombatField, SiegeWallsAndStartingCells) {
    CombatWorld w;
    w.troops({{.id = "imp", .shots = 4}});
    w.start();
    SET_TEXT(w.game.army[0].troop_id, "imp");
    w.game.army[0].count = 3;
    SET_TEXT(w.game.army[4].troop_id, "imp");
    w.game.army[4].count = 1;
    // Garrison slots 0 and 3 are filled with a gap between them and come out as units 0 and 1,
    // while the hero's slots 0 and 4 keep their numbers.
    GarrisonSlot army[5] = {};
    SET_TEXT(army[0].troop_id, "imp");
    army[0].count = 9;
    SET_TEXT(army[3].troop_id, "imp");
    army[3].count = 8;
    CombatTarget castle{};
    castle.army = army;
    castle.slot_count = 5;
    CombatState st;
    combat_init(&st, &w.game, 0, &castle);
    st.rng = 99;
    combat_prepare_player(&st, &w.game);
    combat_prepare_castle(&st, &castle);
    combat_reset_match(&st);

    EXPECT_EQ(st.rng, 99u) << "a siege draws no rocks";
    const uint8_t walls[5][6] = {
        {8, 0, 0, 0, 0, 9}, {8, 0, 0, 0, 0, 9}, {8, 0, 0, 0, 0, 9}, {8, 0, 0, 0, 0, 9}, {5, 7, 0, 0, 10, 6}};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(st.obstacles[y][x], walls[y][x]) << x << "," << y;
    EXPECT_EQ(st.units[1][0].x, 2);
    EXPECT_EQ(st.units[1][0].y, 0);
    EXPECT_EQ(st.units[1][1].x, 3);
    EXPECT_EQ(st.units[1][1].y, 0);
    EXPECT_EQ(st.units[0][0].x, 2);
    EXPECT_EQ(st.units[0][0].y, 4);
    EXPECT_EQ(st.units[0][4].x, 1);
    EXPECT_EQ(st.units[0][4].y, 3);
    // Occupancy is indexed row first, so the stack at x 2, y 0 is found at [0][2]. The grid has to
    // agree with the unit's own x and y.
    EXPECT_EQ(st.occupancy[0][2], combat_unit_code(1, 0));
    EXPECT_EQ(st.occupancy[3][1], combat_unit_code(0, 4));
    EXPECT_EQ(st.units[1][1].shots, 4);
    EXPECT_EQ(st.unit_id, -1);
}

// ---------------------------------------------------------------- turn order

TEST(CombatTurns, NextUnitSearchesAfterTheActiveSlotThenWraps) {
    // active is the slot the search starts behind, able lists the slots that have not acted, and
    // found is the slot returned or -1. phase is 1 once the search has run past the last slot and
    // begun again at 0.
    struct Case {
        int active;
        std::vector<int> able;
        int found;
        int phase;
    };
    // With 0 and 3 able, a search from 1 meets 3 first and phase stays 0; from 3 it reaches 0 by
    // the wrap. The wrap goes as far as the active slot itself, so 4 can find 4. An active slot of
    // 7 lies past the end and goes straight to the wrap.
    const Case cases[] = {
        {2, {1}, 1, 1}, {2, {}, -1, 1},    {-1, {3}, 3, 0},   {-1, {}, -1, 1},
        {4, {4}, 4, 1}, {1, {0, 3}, 3, 0}, {3, {0, 3}, 0, 1}, {7, {2}, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << c.active);
        CombatWorld w;
        int imp = w.troops({{.id = "imp"}});
        CombatState st;
        w.begin(&st);
        for (int slot = 0; slot < 5; ++slot) {
            w.put(&st, 0, slot, imp, 1, 0, slot).acted = true;
        }
        for (int slot : c.able)
            st.units[0][slot].acted = false;
        std::strcpy(st.banner, "old");
        st.unit_id = c.active;
        EXPECT_EQ(combat_next_unit(&st), c.found);
        EXPECT_EQ(st.phase, c.phase);
        EXPECT_EQ(st.banner[0] == '\0', c.found >= 0);
    }
}

// A round is a turn of side 0 and then one of side 1. Moves are already refilled at the pass to
// side 1, while the round number, thawing and regeneration wait until side 0 is up again.
TEST(CombatTurns, NextTurnPassesTheSideAndCountsRounds) {
    CombatWorld w;
    int ids = w.troops({{.id = "troll", .hit_points = 9, .abilities = TROOP_REGEN, .move_rate = 2},
                        {.id = "bat", .abilities = TROOP_FLY, .move_rate = 3}});
    CombatState st;
    w.begin(&st);
    CombatUnit &troll = w.put(&st, 0, 1, ids, 4, 0, 1);
    CombatUnit &bat = w.put(&st, 1, 2, ids + 1, 4, 5, 2);
    combat_reset_turn(&st, 1);
    st.unit_id = combat_next_unit(&st);
    EXPECT_EQ(st.unit_id, 1);

    troll.acted = true;
    troll.moves = 0;
    troll.wound = 5;
    bat.frozen = true;
    combat_next_turn(&st);
    EXPECT_EQ(st.side, 1);
    EXPECT_EQ(st.turn, 0);
    EXPECT_EQ(st.unit_id, 2);
    EXPECT_TRUE(bat.frozen) << "a frozen stack thaws when a round begins";
    EXPECT_EQ(troll.wound, 5);
    EXPECT_EQ(troll.moves, 2);
    EXPECT_EQ(bat.fly_moves, 2);

    bat.acted = true;
    st.spells_cast = 1;
    combat_next_turn(&st);
    EXPECT_EQ(st.side, 0);
    EXPECT_EQ(st.turn, 1);
    EXPECT_FALSE(bat.frozen);
    EXPECT_EQ(troll.wound, 0) << "regeneration heals at the start of a round";
    EXPECT_EQ(st.spells_cast, 0);

    // A side with no stack able to act leaves slot 0 active.
    troll.count = 0;
    troll.troop = -1;
    // Two passes bring the turn back to side 0. combat_next_unit answers -1 when no stack can act,
    // but the active slot ends as 0, which is still a valid index.
    combat_next_turn(&st);
    combat_next_turn(&st);
    EXPECT_EQ(st.side, 0);
    EXPECT_EQ(st.unit_id, 0);
}

// ooc is a stored flag, set when the stack is fielded and worked out again by combat_next_unit, so
// a change in leadership reaches the stack through a search.
TEST(CombatTurns, LeadershipReturnsControlAtTheNextSearch) {
    CombatWorld w;
    int pike = w.troops({{.id = "pike", .hit_points = 5}});
    w.start();
    w.game.leadership_current = 40;
    SET_TEXT(w.game.army[0].troop_id, "pike");
    w.game.army[0].count = 10;
    CombatState st;
    combat_init(&st, &w.game, 1, nullptr);
    combat_prepare_player(&st, &w.game);
    EXPECT_TRUE(st.units[0][0].ooc);
    EXPECT_FALSE(unit_under_control(&w.game, pike, 10));
    combat_next_unit(&st);
    EXPECT_TRUE(st.units[0][0].ooc);
    // 10 pikes at 5 hit points need 50, and a limit of exactly 50 is enough.
    w.game.leadership_current = 50;
    combat_next_unit(&st);
    EXPECT_FALSE(st.units[0][0].ooc);
    EXPECT_FALSE(unit_under_control(nullptr, pike, 1));
}

// ---------------------------------------------------------------- morale

TEST(CombatMorale, TwoRulesOverTheChart) {
    struct Case {
        const char *name;
        // When false, the chart is read with the other stack's group first and the asked stack's
        // second, and the asked stack is paired with itself too. When true, the groups are read
        // the other way round and the stack's own slot is left out.
        bool army_view;
        std::vector<char> groups;  // side 0, slot 0 first; slot 0 is asked
        std::vector<std::pair<const char *, char>> chart;
        int rank;
    };
    // By the first rule the first case reads AA and BA, high and normal, and gets normal; AB is
    // not read. In army view the same chart is read at AB alone and gives low. A lone stack reads
    // AA by the first rule; in army view it has nothing to read and ends high.
    const Case cases[] = {
        // The chart pairs A with A high, B looking at A normal, A looking at B low.
        {"one_normal_pairing_makes_normal", false, {'A', 'B'}, {{"AA", 'H'}, {"BA", 'N'}, {"AB", 'L'}}, 0},
        {"army_view_any_low_is_low", true, {'A', 'B'}, {{"AA", 'H'}, {"BA", 'N'}, {"AB", 'L'}}, 1},
        {"alone_reads_its_own_cell", false, {'A'}, {{"AA", 'L'}}, 1},
        {"alone_in_army_view_is_high", true, {'A'}, {{"AA", 'L'}}, 2},
        {"all_high", false, {'A', 'B'}, {{"AA", 'H'}, {"BA", 'H'}}, 2},
        {"army_view_all_high", true, {'A', 'B', 'B'}, {{"AB", 'H'}}, 2},
        {"army_view_mixed_is_normal", true, {'A', 'B', 'C'}, {{"AB", 'H'}, {"AC", 'N'}}, 0},
        {"low_without_normal", false, {'A', 'B'}, {{"AA", 'H'}, {"BA", 'L'}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CombatWorld w;
        int first = w.troops({{.id = "a", .morale_group = 'A'},
                              {.id = "b", .morale_group = 'B'},
                              {.id = "c", .morale_group = 'C'}});
        w.res()->combat.morale_as_army_view = c.army_view;
        for (const auto &[pair, letter] : c.chart)
            w.morale(pair[0], pair[1], letter);
        CombatState st;
        w.begin(&st);
        for (size_t i = 0; i < c.groups.size(); ++i)
            w.put(&st, 0, static_cast<int>(i), first + (c.groups[i] - 'A'), 3, 0, static_cast<int>(i));
        EXPECT_EQ(troop_morale_for_unit(&st, 0, 0), c.rank);
        EXPECT_EQ(combat_unit_morale_rank(&st, 0, 0), c.rank);
    }
    // The ranks are labels, not a scale: 0 is normal, 1 low and 2 high. A letter outside the three
    // counts as normal.
    EXPECT_EQ(morale_to_rank('L'), 1);
    EXPECT_EQ(morale_to_rank('H'), 2);
    EXPECT_EQ(morale_to_rank('N'), 0);
    EXPECT_EQ(morale_to_rank('?'), 0);
}

// ---------------------------------------------------------------- movement

struct Field {
    CombatWorld w;
    CombatState st;
    int imp;
    // The troops go in before begin publishes the record; the stacks and the rock come after it,
    // because begin starts from an empty field.
    Field() {
        imp = w.troops({{.id = "imp", .hit_points = 5, .move_rate = 2}});
        w.begin(&st);
        w.put(&st, 0, 0, imp, 3, 2, 2);
        w.put(&st, 0, 1, imp, 3, 2, 1);  // a friend above
        w.put(&st, 1, 0, imp, 3, 3, 2);  // an enemy to the right
        st.obstacles[3][2] = 1;          // a rock below
    }
    CombatUnit &mover() { return st.units[0][0]; }
};

TEST(CombatMove, OneCellAtATime) {
    struct Case {
        const char *name;
        int x, y, dx, dy;
        bool ooc;
        // 1 for a step taken, 2 for an attack and 0 when nothing happens.
        int result;
    };
    // Walking into a stack is an attack if that stack is hostile, and a mover out of control finds
    // its friends hostile too. In the last case 2 + INT_MAX would overflow an int, so such a step
    // has to be refused without relying on that sum.
    const Case cases[] = {
        {"free_cell", 2, 2, -1, 0, false, 1},
        {"rock", 2, 2, 0, 1, false, 0},
        {"friend_blocks", 2, 2, 0, -1, false, 0},
        {"enemy_is_attacked", 2, 2, 1, 0, false, 2},
        {"wild_stack_attacks_a_friend", 2, 2, 0, -1, true, 2},
        {"off_the_grid", 0, 0, -1, 0, false, 0},
        {"off_the_bottom", 4, 4, 0, 1, false, 0},
        {"no_step", 2, 2, 0, 0, false, 0},
        {"huge_step", 2, 2, INT_MAX, INT_MIN, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Field f;
        CombatUnit &m = f.mover();
        // The stack is lifted from (2,2) before it is set down on the case's cell; otherwise the
        // grid could show it in two places.
        f.st.occupancy[2][2] = 0;
        m.x = c.x;
        m.y = c.y;
        f.st.occupancy[c.y][c.x] = static_cast<uint8_t>(combat_unit_code(0, 0));
        m.ooc = c.ooc;
        EXPECT_EQ(combat_move_unit(&f.st, 0, 0, c.dx, c.dy), c.result);
        if (c.result == 1) {
            EXPECT_EQ(m.x, c.x + c.dx);
            EXPECT_EQ(f.st.occupancy[c.y][c.x], 0);
            EXPECT_EQ(f.st.occupancy[m.y][m.x], combat_unit_code(0, 0));
            EXPECT_EQ(m.moves, 1);
            EXPECT_FALSE(m.acted);
            // From (1,2) the second step goes up to (1,1), free because the friend stands one
            // column to the right. It uses the last of the 2 moves.
            EXPECT_EQ(combat_move_unit(&f.st, 0, 0, 0, -1), 1);
            EXPECT_EQ(m.moves, 0);
            EXPECT_TRUE(m.acted) << "the last move ends the stack's action";
        } else {
            EXPECT_EQ(m.x, c.x);
            EXPECT_EQ(m.acted, c.result == 2);
        }
        if (c.result == 2) {
            EXPECT_EQ(f.st.attack_serial, 1);
        }
    }
    Field f;
    EXPECT_EQ(combat_move_unit(&f.st, 2, 0, 1, 0), 0);
    EXPECT_EQ(combat_move_unit(&f.st, 0, 4, 1, 0), 0) << "an empty slot does not walk";
}

TEST(CombatMove, FlightToAFreeCell) {
    Field f;
    CombatUnit &m = f.mover();
    m.fly_moves = 2;
    // The first three cells hold the friend, the enemy and the rock. Flying onto an enemy is
    // refused, where walking into one is an attack. The other cells lie off the grid of 6 columns
    // and 5 rows.
    const int refused[][2] = {{2, 1}, {3, 2}, {2, 3}, {6, 0}, {0, 5}, {-1, 2}, {INT_MIN, 0}};
    for (const auto &cell : refused)
        EXPECT_EQ(combat_fly_unit(&f.st, 0, 0, cell[0], cell[1]), 0) << cell[0] << "," << cell[1];
    EXPECT_EQ(m.fly_moves, 2);
    EXPECT_EQ(combat_fly_unit(&f.st, 0, 0, 5, 4), 1);
    EXPECT_EQ(m.x, 5);
    EXPECT_EQ(m.y, 4);
    EXPECT_EQ(f.st.occupancy[2][2], 0);
    EXPECT_EQ(f.st.occupancy[4][5], combat_unit_code(0, 0));
    EXPECT_EQ(m.fly_moves, 1);
    EXPECT_FALSE(m.acted);
    EXPECT_EQ(combat_fly_unit(&f.st, 0, 0, 0, 0), 1);
    EXPECT_TRUE(m.acted);
}

TEST(CombatMove, SurroundedByAnEnemyOrAWildStack) {
    Field f;
    EXPECT_TRUE(combat_unit_surrounded(&f.st, 0, 0)) << "an enemy next to it";
    // Move the enemy out of reach of the friend at (2,1).
    f.st.occupancy[2][3] = 0;
    f.st.units[1][0].x = 5;
    f.st.units[1][0].y = 4;
    f.st.occupancy[4][5] = static_cast<uint8_t>(combat_unit_code(1, 0));
    EXPECT_FALSE(combat_unit_surrounded(&f.st, 0, 1)) << "only a friend next to it";
    // Either stack being out of control is enough: first the neighbour is, then, with that undone,
    // the asked stack itself.
    f.st.units[0][0].ooc = true;
    EXPECT_TRUE(combat_unit_surrounded(&f.st, 0, 1)) << "a friend out of control";
    f.st.units[0][0].ooc = false;
    f.st.units[0][1].ooc = true;
    EXPECT_TRUE(combat_unit_surrounded(&f.st, 0, 1)) << "itself out of control";
    EXPECT_FALSE(combat_unit_surrounded(&f.st, 3, 0));
}

// ---------------------------------------------------------------- compaction

TEST(CombatCompact, DeadStacksLeaveTheirSlotsOnce) {
    Field f;
    f.st.units[0][1].dead = true;
    f.st.units[0][1].count = 0;
    f.st.units[1][0].dead = true;
    f.st.units[1][0].count = 0;
    // The side counts as beaten while its fallen stack still holds its slot, before compaction
    // clears it.
    EXPECT_TRUE(combat_test_dead(&f.st, 1));
    combat_compact(&f.st);
    EXPECT_EQ(f.st.units[0][1].troop, -1);
    EXPECT_FALSE(f.st.units[0][1].dead);
    EXPECT_EQ(f.st.units[1][0].troop, -1);
    EXPECT_EQ(f.st.occupancy[1][2], 0);
    EXPECT_EQ(f.st.occupancy[2][3], 0);
    EXPECT_EQ(f.st.occupancy[2][2], combat_unit_code(0, 0));
    EXPECT_EQ(f.st.stacks_destroyed, 1) << "two stacks in one compaction count once";
    EXPECT_TRUE(f.st.first_kill_seen);
    combat_compact(&f.st);
    EXPECT_EQ(f.st.stacks_destroyed, 1);
    EXPECT_FALSE(combat_test_dead(&f.st, 0));
}

// ---------------------------------------------------------------- cell filters

TEST(CombatFilter, CellsForSpellsAndThePicker) {
    // Cells: (2,2) own in control, (2,1) own, (3,2) enemy, (4,4) empty,
    // (2,3) rock, (0,4) own undead, (5,0) enemy undead.
    struct Case {
        int x, y, filter;
        // Whether the active stack, slot 0 of side 0, is out of control. If it is, the other
        // stacks of its own side count as hostile.
        bool active_ooc;
        bool pass;
    };
    // A rock passes CELL_ANY but not CELL_EMPTY. CELL_UNDEAD asks for hostility as well: the own
    // ghoul at (0,4) passes when the active stack is wild, and the living enemy at (3,2) fails.
    // Filter 6 is unknown, so it passes nothing here, and cells off the grid are refused even by
    // CELL_ANY.
    const Case cases[] = {
        {4, 4, CELL_ANY, false, true},
        {2, 3, CELL_ANY, false, true},
        {4, 4, CELL_EMPTY, false, true},
        {2, 3, CELL_EMPTY, false, false},
        {2, 1, CELL_EMPTY, false, false},
        {2, 1, CELL_OCCUPIED, false, true},
        {4, 4, CELL_OCCUPIED, false, false},
        {2, 1, CELL_OWN_IN_CONTROL, false, true},
        {3, 2, CELL_OWN_IN_CONTROL, false, false},
        {2, 1, CELL_OWN_IN_CONTROL, true, false},
        {3, 2, CELL_ENEMY_OR_WILD, false, true},
        {2, 1, CELL_ENEMY_OR_WILD, false, false},
        {2, 1, CELL_ENEMY_OR_WILD, true, true},
        {4, 4, CELL_ENEMY_OR_WILD, true, false},
        {5, 0, CELL_UNDEAD, false, true},
        {0, 4, CELL_UNDEAD, false, false},
        {0, 4, CELL_UNDEAD, true, true},
        {3, 2, CELL_UNDEAD, false, false},
        {2, 1, 6, false, false},
        {-1, 0, CELL_ANY, false, false},
        {6, 0, CELL_ANY, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.x << "," << c.y << " filter " << c.filter << " ooc " << c.active_ooc);
        Field f;
        int ghoul = f.w.troops({{.id = "ghoul", .abilities = TROOP_UNDEAD}});
        f.st.units[0][0].ooc = c.active_ooc;
        f.st.unit_id = 0;
        f.w.put(&f.st, 0, 2, ghoul, 1, 0, 4);
        f.w.put(&f.st, 1, 1, ghoul, 1, 5, 0);
        EXPECT_EQ(combat_cell_passes_filter(&f.st, c.x, c.y, 0, c.filter), c.pass);
    }
    Field f;
    EXPECT_FALSE(combat_cell_passes_filter(&f.st, 2, 2, 2, CELL_ANY));
}

// ---------------------------------------------------------------- the log

TEST(CombatLog, EightLinesAndTheBanner) {
    CombatWorld w;
    CombatState st;
    w.begin(&st);
    for (int i = 1; i <= 9; ++i)
        combat_log(&st, "line %d", i);
    EXPECT_EQ(st.log_count, 8);
    EXPECT_STREQ(st.log[0], "line 2");
    EXPECT_STREQ(st.log[7], "line 9");
    EXPECT_STREQ(st.banner, "line 9");

    const std::string long_line(200, 'x');
    combat_log(&st, "%s", long_line.c_str());
    EXPECT_EQ(std::strlen(st.log[7]), 79u);
    EXPECT_STREQ(st.log[6], "line 9");

    const TemplatePair pairs[] = {{"TROOP", "Imps"}};
    combat_log_template(&st, "%TROOP% here", pairs, 1);
    EXPECT_STREQ(st.banner, "Imps here");
    // An empty or null template logs nothing, so the banner keeps the line before it.
    combat_log_template(&st, "", pairs, 1);
    combat_log_template(&st, nullptr, pairs, 1);
    EXPECT_STREQ(st.banner, "Imps here");
    EXPECT_STREQ(combat_log_strings(&st)[CLOG_no_effect_msg], "no effect");
    EXPECT_STREQ(combat_log_strings(nullptr)[CLOG_no_effect_msg], "no effect");
}

TEST(CombatLog, NoPackNoTemplates) {
    // With no pack published the answer is still a readable empty string; a null pointer would
    // fail this comparison.
    resources_republish(nullptr);
    EXPECT_STREQ(combat_log_strings(nullptr)[CLOG_melee_hit], "");
}

// ---------------------------------------------------------------- small predicates

TEST(CombatRecord, ArtifactPowersAndFriends) {
    CombatWorld w;
    w.add_artifact("sword", ARTIFACT_INCREASED_DAMAGE);
    w.add_artifact("shield", ARTIFACT_QUARTER_PROTECTION);
    w.add_artifact("crown", ARTIFACT_DOUBLE_LEADERSHIP);
    int imp = w.troops({{.id = "imp"}});
    w.start();
    EXPECT_EQ(combat_player_powers(&w.game), 0);
    // The crown's power has no flag among the battle powers, so finding it leaves the mask at 0.
    w.game.artifacts_found[2] = true;
    EXPECT_EQ(combat_player_powers(&w.game), 0);
    w.game.artifacts_found[1] = true;
    EXPECT_EQ(combat_player_powers(&w.game), COMBAT_POWER_QUARTER_PROTECTION);
    w.game.artifacts_found[0] = true;
    EXPECT_EQ(combat_player_powers(&w.game), COMBAT_POWER_INCREASED_DAMAGE | COMBAT_POWER_QUARTER_PROTECTION);
    EXPECT_EQ(combat_player_powers(nullptr), 0);

    CombatTarget target{};
    std::strcpy(target.name, "A name longer than the forty-seven characters of the record");
    CombatState st;
    combat_init(&st, &w.game, 1, &target);
    EXPECT_EQ(st.artifact_powers[0], 3);
    EXPECT_EQ(st.artifact_powers[1], 0);
    EXPECT_EQ(std::strlen(st.opponent_name), 47u);
    EXPECT_FALSE(st.siege);
    EXPECT_EQ(st.units[1][4].troop, -1);

    w.put(&st, 0, 0, imp, 1, 0, 0);
    w.put(&st, 0, 1, imp, 1, 0, 1);
    w.put(&st, 1, 0, imp, 1, 5, 0);
    EXPECT_TRUE(units_are_friendly(&st, 0, 0, 0, 1));
    EXPECT_FALSE(units_are_friendly(&st, 0, 0, 1, 0));
    // Losing control ends friendship within a side. Slot 9 lies beyond the five slots and is
    // nobody's friend.
    st.units[0][1].ooc = true;
    EXPECT_FALSE(units_are_friendly(&st, 0, 0, 0, 1));
    EXPECT_FALSE(units_are_friendly(&st, 0, 0, 0, 9));
}

}  // namespace
