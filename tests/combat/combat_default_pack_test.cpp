// Battles of the default pack's troops: pinned damage digests, a battle that
// repeats exactly, and random policies throwing invalid commands at the engine.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "combat/combat_ai.h"
#include "combat/combat_headless.h"
#include "combat/combat_spells.h"
#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "support/complete_pack.h"
#include "support/temp_dir.h"
#include "world/game.h"

namespace {

// The two literals are joined at compile time, so the build has to define the macro as a quoted
// string.
const std::string kPack = TALLOWMARK_BINARY_DIR "/assets/garnovel";

class PackBattles : public testing::Test {
   protected:
    // A skip or a failed assertion in here keeps the test body from running, but TearDown still
    // follows.
    void SetUp() override {
        if (!path_exists(kPack + "/game.json")) GTEST_SKIP() << "the default pack is not built in " << kPack;
        PackLoad load = complete_pack_load(kPack, res_.get(), true);
        ASSERT_TRUE(load.ok) << load.out;
        game_.resources = res_.get();
        ASSERT_TRUE(GameAlloc(&game_));
        // A fixed seed makes the battles of this fixture repeat. The random test below sets its
        // own seed for each round.
        game_.seed = 0x5eed;
        game_.leadership_current = 100000;
    }
    void TearDown() override {
        // After a skip this receives the zeroed game from the member initializer, because
        // GameAlloc was never reached.
        GameFree(&game_);
        pack_stack_clear();
    }

    // Stacks go into the slots from 0 upward without a bounds check, so the list may not be longer
    // than the army. Slots past its end keep what they held.
    void army(std::initializer_list<std::pair<const char *, int>> stacks) {
        int i = 0;
        for (const auto &[id, count] : stacks) {
            game_copy_id(game_.army[i].troop_id, sizeof game_.army[i].troop_id, id);
            game_.army[i++].count = count;
        }
    }

    // The game points into these resources. Declared first, they are destroyed last.
    ScopedResources res_;
    Game game_{};
};

TEST_F(PackBattles, DigestOfRepeatedExchanges) {
    struct Case {
        uint64_t seed;
        const char *a;
        int count_a;
        const char *b;
        int count_b;
        int exchanges;
        // The digest is pinned to the damage rules, the order of the draws and the troop numbers
        // of the pack. An intended change to any of them needs new values here.
        uint64_t digest;
    };
    const Case cases[] = {
        {1, "peasants", 50, "wolves", 20, 8, 0xaca84a10fbf55469ull},
        {7, "knights", 10, "ogres", 10, 8, 0xadda2e7144474ee6ull},
        {99, "demons", 5, "dragons", 2, 8, 0x5f96bc8557970498ull},
        {12345, "vampires", 8, "militia", 30, 8, 0xbb2d9e4a2dd137ebull},
        {3, "ghosts", 20, "archers", 20, 8, 0x5600d554be3ba346ull},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        uint64_t d = combat_test_digest(c.seed, c.a, c.count_a, c.b, c.count_b, c.exchanges);
        EXPECT_EQ(d, c.digest);
        // The second call must not depend on anything the first one left behind.
        EXPECT_EQ(combat_test_digest(c.seed, c.a, c.count_a, c.b, c.count_b, c.exchanges), d);
    }
    // With no exchanges, the digest is simply its starting value.
    EXPECT_EQ(combat_test_digest(5, "knights", 10, "ogres", 10, 0), 0xCBF29CE484222325ull);
    EXPECT_EQ(combat_test_digest(0, "knights", 10, "ogres", 10, 4),
              combat_test_digest(1, "knights", 10, "ogres", 10, 4))
        << "seed 0 counts as 1";
    EXPECT_NE(combat_test_digest(2, "knights", 10, "ogres", 10, 4),
              combat_test_digest(1, "knights", 10, "ogres", 10, 4));
    // An unknown troop on either side gives 0 instead of a digest.
    EXPECT_EQ(combat_test_digest(1, "nobody", 10, "ogres", 10, 4), 0u);
    EXPECT_EQ(combat_test_digest(1, "ogres", 10, "", 10, 4), 0u);
}

// Five stacks against a full band of five, both sides played by the
// built-in opponent.
TEST_F(PackBattles, AFullBandBattleRepeatsExactly) {
    army({{"knights", 12}, {"archers", 30}, {"pikemen", 25}, {"sprites", 40}, {"druids", 6}});
    GarrisonSlot band[5] = {};
    const std::pair<const char *, int> foes[] = {
        {"orcs", 40}, {"wolves", 50}, {"ogres", 6}, {"skeletons", 40}, {"elves", 15}};
    for (int i = 0; i < 5; ++i) {
        game_copy_id(band[i].troop_id, sizeof band[i].troop_id, foes[i].first);
        band[i].count = foes[i].second;
    }
    CombatTarget target{};
    std::strcpy(target.name, "Hostile band");
    std::strcpy(target.id, "guardian_7");
    // The target only points to the band, so this array has to outlive both fights.
    target.army = band;
    target.slot_count = 5;
    target.full_band = true;

    // Each fight runs on its own copy of the game. The losses and the gold of the first would
    // otherwise change the start of the second.
    auto fight = [&](Game *copy, std::vector<CombatRecordingEntry> *entries, CombatRecording *rec) {
        copy->resources = res_.get();
        EXPECT_TRUE(GameCopy(copy, &game_));
        // Both buffers start out zeroed, so a field that no action writes compares equal in the
        // memcmp below.
        entries->assign(4096, CombatRecordingEntry{});
        *rec = CombatRecording{};
        // The recording borrows the vector's storage, which therefore may not grow while the
        // recording is in use.
        rec->entries = entries->data();
        rec->capacity = static_cast<int>(entries->size());
        return combat_run_headless_rec(copy, 1, &target, 0, nullptr, nullptr, rec);
    };
    Game g1{}, g2{};
    std::vector<CombatRecordingEntry> e1, e2;
    CombatRecording r1, r2;
    int w1 = fight(&g1, &e1, &r1);
    int w2 = fight(&g2, &e2, &r2);
    // The runner returns 0 for a victory, not 1.
    EXPECT_EQ(w1, 0);
    EXPECT_EQ(w1, w2);
    // This one is fatal because the comparison after it reads r1.count entries from both buffers.
    ASSERT_EQ(r1.count, r2.count);
    EXPECT_EQ(std::memcmp(e1.data(), e2.data(), sizeof(CombatRecordingEntry) * r1.count), 0);
    EXPECT_EQ(r1.surviving_hit_points, r2.surviving_hit_points);
    EXPECT_EQ(g1.followers_killed, g2.followers_killed);
    EXPECT_EQ(g1.gold, g2.gold);
    EXPECT_EQ(GameFingerprint(&g1, GAME_FNV_BASIS), GameFingerprint(&g2, GAME_FNV_BASIS));
    // Pinned for this pack: the hero wins in 55 actions, losing 60 creatures,
    // and takes 6,950 gold of spoils (orcs 1,400, wolves 1,000, ogres 2,250,
    // skeletons 800, elves 1,500).
    EXPECT_EQ(r1.outcome, COMBAT_RESULT_WON);
    EXPECT_EQ(r1.count, 55);
    EXPECT_EQ(g1.followers_killed, 60);
    EXPECT_EQ(g1.gold, game_.gold + 6950);
    // The hero set out with 113 creatures and lost 60, so his own stacks cannot be what this
    // counts.
    EXPECT_EQ(r1.surviving_stacks, 0);
    GameFree(&g1);
    GameFree(&g2);
}

// ---------------------------------------------------------------- random commands

struct Chaos {
    std::mt19937 rng;
    int calls = 0;
    // check_state stores its finding here instead of asserting, and the test reads it after the
    // battle. A later finding replaces an earlier one.
    std::string broken;
    // Both bounds are included. The values drawn for a seed depend on the standard library, so a
    // failing seed may not repeat with another one.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // One value in four is an extreme; the rest lie in -2 to 7, which straddles the valid slots
    // and cells. The 11 is the last index of the table and has to follow its length.
    int wild() {
        static const int extremes[] = {INT_MIN, -1000000, -7, -1, 0, 1, 5, 6, 7, 255, 1000000, INT_MAX};
        return pick(0, 3) == 0 ? extremes[pick(0, 11)] : pick(-2, 7);
    }
};

// These rules must hold between any two commands, however invalid the commands were.
void check_state(const CombatState *st, Chaos *chaos) {
    for (int s = 0; s < COMBAT_SIDES; ++s)
        for (int i = 0; i < COMBAT_SLOTS; ++i) {
            const CombatUnit &u = st->units[s][i];
            // A negative troop index marks an unused slot, whose other fields mean nothing.
            if (u.troop < 0) continue;
            const TroopDef *t = troop_by_index(u.troop);
            if (u.count < 0) chaos->broken = "a negative count";
            // A wound as large as the hit points would be one more dead creature. A troop with 0
            // hit points is exempt, because no wound could be below that.
            if (u.wound < 0 || (t && t->hit_points > 0 && u.wound >= t->hit_points))
                chaos->broken = "a bad wound";
            // A stack with no creatures left may keep any position.
            if (u.count > 0 && !combat_in_bounds(u.x, u.y)) chaos->broken = "a stack off the grid";
        }
    for (int y = 0; y < COMBAT_ROWS; ++y)
        for (int x = 0; x < COMBAT_COLS; ++x)
            if (st->occupancy[y][x] > 10) chaos->broken = "a bad occupancy code";
    if (st->log_count < 0 || st->log_count > COMBAT_LOG_LINES) chaos->broken = "a bad log";
}

int chaos_policy(CombatState *st, void *user) {
    Chaos *c = static_cast<Chaos *>(user);
    ++c->calls;
    // Checking before the command catches damage done by the engine since the last call, including
    // the other side's moves.
    check_state(st, c);
    // Five times in six the command is for the active stack, so that many commands get past the
    // first index check.
    const int slot = c->pick(0, 5) == 0 ? c->wild() : st->unit_id;
    switch (c->pick(0, 9)) {
        case 0:
            combat_move_unit(st, c->pick(0, 3) ? 0 : c->wild(), slot, c->wild(), c->wild());
            break;
        case 1:
            combat_fly_unit(st, 0, slot, c->wild(), c->wild());
            break;
        case 2:
            combat_hit_unit(st, c->wild(), slot, c->wild(), c->wild(), c->pick(0, 1));
            break;
        case 3:
            combat_cast_spell(st, c->pick(0, 4) ? 0 : c->wild(), c->wild(), c->wild(), c->wild(), c->wild(),
                              c->wild());
            break;
        case 4:
            combat_deal_damage(st, c->wild(), c->wild(), c->wild(), c->wild(), c->pick(0, 1), c->pick(0, 1),
                               c->wild(), c->pick(0, 1));
            break;
        case 5:
            spell_teleport(st, c->wild(), c->wild(), c->wild(), c->wild());
            break;
        case 6:
            // These calls only ask questions and their answers are ignored. They must neither
            // crash on wild arguments nor disturb the record.
            combat_cell_passes_filter(st, c->wild(), c->wild(), c->wild(), c->wild());
            combat_unit_surrounded(st, c->wild(), c->wild());
            ai_pick_target(st, c->wild(), c->wild(), c->pick(0, 1));
            break;
        case 7:
            return c->pick(0, 1);  // nothing, sometimes claimed as done
        default:
            // Two draws in ten, 8 and 9, leave the turn to the built-in opponent, which moves the
            // battle forward.
            return combat_ai_action(st);
    }
    // In one case of three the active stack is marked as done, so that refused commands do not
    // hold up the turn. The lookup can return null, hence the test.
    if (c->pick(0, 2) == 0) {
        if (CombatUnit *u = combat_unit_at(st, 0, st->unit_id)) u->acted = true;
    }
    check_state(st, c);
    // One time in five the policy reports that it did nothing, even though its command may have
    // changed the state.
    return c->pick(0, 4) != 0;
}

TEST_F(PackBattles, RandomPoliciesNeverBreakTheRecord) {
    const int troops = res_->troop_count;
    ASSERT_GT(troops, 0);
    std::vector<CombatRecordingEntry> entries(256);
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
        SCOPED_TRACE(seed);
        Chaos chaos;
        chaos.rng.seed(seed);
        // The product wraps at 32 bits, so seed 2 gives 1013904226. The factor is odd, which keeps
        // the 1000 game seeds distinct.
        game_.seed = seed * 2654435761u;
        game_.knows_magic = chaos.pick(0, 3) != 0;
        game_.spell_power = chaos.wild();
        for (int i = 0; i < game_.spell_count; ++i)
            game_.spell_charges[i] = chaos.pick(0, 3);
        game_.leadership_current = chaos.pick(0, 1) ? 100000 : chaos.pick(0, 500);
        GarrisonSlot band[5] = {};
        for (int i = 0; i < 5; ++i) {
            const TroopDef &a = res_->troops[chaos.pick(0, troops - 1)];
            const TroopDef &b = res_->troops[chaos.pick(0, troops - 1)];
            // One army slot in seven gets no troop but still receives a count.
            game_copy_id(game_.army[i].troop_id, sizeof game_.army[i].troop_id, chaos.pick(0, 6) ? a.id : "");
            // One count in nine is wild, so stacks can begin with negative or huge numbers.
            game_.army[i].count = chaos.pick(0, 8) ? chaos.pick(1, 60) : chaos.wild();
            game_copy_id(band[i].troop_id, sizeof band[i].troop_id, b.id);
            band[i].count = chaos.pick(0, 8) ? chaos.pick(1, 60) : chaos.wild();
        }
        CombatTarget target{};
        std::snprintf(target.id, sizeof target.id, "band_%u", seed);
        target.army = band;
        // The count may be smaller than the five slots filled above, even 0 for an empty band.
        target.slot_count = chaos.pick(0, 5);
        target.full_band = chaos.pick(0, 1);
        const int is_foe = chaos.pick(0, 3) != 0;
        CombatRecording rec{};
        rec.entries = entries.data();
        // The capacity is often too small for the battle, and at times 0. The recording must then
        // stop at its limit while the fight goes on.
        rec.capacity = chaos.pick(0, static_cast<int>(entries.size()));
        const int won =
            combat_run_headless_rec(&game_, is_foe, &target, chaos.pick(-1, 8), chaos_policy, &chaos, &rec);
        EXPECT_EQ(chaos.broken, "");
        EXPECT_TRUE(won == 0 || won == 1);
        EXPECT_LE(rec.count, rec.capacity);
        EXPECT_GE(rec.count, 0);
        // The return value and the recorded outcome have to tell the same story.
        EXPECT_EQ(won == 0, rec.outcome == COMBAT_RESULT_WON);
        for (int i = 0; i < rec.count; ++i) {
            const CombatRecordingEntry &e = entries[static_cast<size_t>(i)];
            EXPECT_LT(e.side, 2);
            EXPECT_LT(e.slot, 5);
            EXPECT_LE(e.kind, COMBAT_ACTION_NONE);
            EXPECT_LT(e.x_after, COMBAT_COLS);
            EXPECT_LT(e.y_after, COMBAT_ROWS);
            // Whatever the length of the line, the last byte has to be the terminator.
            EXPECT_EQ(e.log[COMBAT_LINE_SIZE - 1], '\0');
        }
        if (won == 0) {
            for (const ArmySlot &a : game_.army)
                EXPECT_TRUE(a.troop_id[0] == '\0' || a.count > 0) << "a won battle leaves a compacted army";
        }
    }
}

}  // namespace
