// The winning-army search and recruiting on worlds of the default pack: a
// winner found and checked, the cache and its exclusions, the kits and casts
// a hero without magic is offered, and a recruited army that wins.
#include "agents/autoplay/army_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/recruiting.h"
#include "agents/autoplay/world_snap.h"
#include "agents/fight_prediction.h"
#include "solver_fixture.h"
#include "world/castle_report.h"

namespace {

// Candidates, cache, exclusions, ledger and record sink live outside the fixture and would carry
// over from one test to the next, so SetUp resets the ledger, exclusions and cache and sets up the
// sink. The cache is switched on only by the test that needs it, and TearDown switches it off
// again.
class ArmySearchTest : public ::testing::Test {
   protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes the test framework skip the test body, so the tests can
        // rely on a started world.
        ASSERT_TRUE(world_.ok());
        ASSERT_TRUE(world_.start(3));
        ASSERT_TRUE(recsink_init(RECSINK_RUN_CAPACITY));
        ledger_reset();
        recruit_exclusions_reset();
        recruit_cache_reset();
        // With waiting off, an army must come from what can be had without spending a week.
        exec_set_wait_allowed(false);
    }
    void TearDown() override {
        recruit_cache_enable(false);
        recruit_exclusions_reset();
        recsink_free();
    }

    // A fight against a monster castle of the hero's zone that his starting
    // army loses; false when the world has none.
    bool lost_castle_fight(FightQuery *q) {
        // Takes the first castle that passes the filters and whose fight is predicted lost. The
        // query is rewritten for each castle tried, so it is meaningful to the caller only when
        // the result is true.
        const Game &g = world_.game();
        for (int i = 0; i < g.castle_count; ++i) {
            const Castle &c = g.castles[i];
            const CastleDef *def = resources_castle_by_id(&world_.res(), c.id);
            if (c.owner != OWNER_MONSTERS || !def || std::strcmp(def->zone, g.zone) != 0) continue;
            *q = FightQuery{};
            q->target_id = c.id;
            q->target_name = c.id;
            // The garrison is copied, so a test can change the query's enemy without touching the
            // castle in the world.
            std::memcpy(q->garrison, c.garrison, sizeof q->garrison);
            if (!exec_fight_winnable(world_.ctx(), 0, c.id, c.id, c.garrison, 0, nullptr)) return true;
        }
        return false;
    }
    SolverWorld world_;
};

TEST_F(ArmySearchTest, FindsAWinnerThatTheSimulationConfirms) {
    FightQuery q;
    ASSERT_TRUE(lost_castle_fight(&q));
    world_.game().gold = 200000;
    SearchRequest req = {world_.ctx(), &q, world_.game().gold, 0, false};
    const int found = search_all_inner(&req);
    ASSERT_GE(found, 0);
    // Taken by value because a later search fills the same candidate array again.
    const RecruitCandidate winner = recruit_candidates()[found];
    // Fights the battle again for the chosen candidate instead of relying on the index the search
    // returned.
    EXPECT_TRUE(cand_sim(&req, &winner));
    EXPECT_TRUE(winner.affordable);
    EXPECT_LE(winner.gold, world_.game().gold);
    // Every entry is controllable with the hero's leadership.
    for (int e = 0; e < winner.entries; ++e) {
        const TroopDef *troop = troop_by_index(winner.troops[e]);
        ASSERT_NE(troop, nullptr);
        EXPECT_GT(troop->hit_points, 0);
        // The count is widened first so that a large stack can't overflow int. With a leadership
        // of 100, for example, a troop of 10 hit points may number at most 10.
        EXPECT_LE(static_cast<int64_t>(winner.counts[e]) * troop->hit_points, world_.game().leadership_base);
    }
    // Kept candidates are ordered by days, then gold.
    const RecruitCandidate *c = recruit_candidates();
    // Equal neighbours are fine, so the comparison may give 0.
    for (int i = 1; i < recruit_candidate_count(); ++i)
        EXPECT_LE(cand_cmp(&c[i - 1], &c[i]), 0) << i;
    // With no gold beyond what is owned nothing can be bought.
    world_.game().gold = 0;
    // The request carries its own budget, separate from the game's gold, so both have to go to
    // zero.
    req.budget = 0;
    const int poor = search_all_inner(&req);
    // Either outcome is accepted: there may be no winner at all, but one that is found must cost
    // nothing.
    if (poor >= 0) {
        EXPECT_EQ(recruit_candidates()[poor].gold, 0);
    }
}

// Rebuilds each kept candidate from its recipe and compares the result, then compares the
// candidates pairwise.
TEST_F(ArmySearchTest, KeptCandidatesAreTheirOwnBuildsAndNoneDominatesALaterOne) {
    FightQuery q;
    ASSERT_TRUE(lost_castle_fight(&q));
    Game &g = world_.game();
    g.gold = 200000;
    g.knows_magic = true;  // kits of every combat spell and raise-control casts
    // Without charges of his own, the hero starts with no spell to cast.
    for (int i = 0; i < g.spell_count; ++i) g.spell_charges[i] = 0;
    SearchRequest req = {world_.ctx(), &q, g.gold, 0, true};
    search_all_inner(&req);
    // Copied out because build_candidate below writes its result into the same global array.
    const std::vector<RecruitCandidate> kept(recruit_candidates(), recruit_candidates() + recruit_candidate_count());
    ASSERT_GT(kept.size(), 1u);
    bool kits = false, casts = false;
    for (size_t i = 0; i < kept.size(); ++i) {
        const RecruitCandidate &c = kept[i];
        kits = kits || c.kit >= 0;
        casts = casts || c.k > 0;
        // Group, direction, kit, charges and k are the whole recipe: the same five values must
        // give the same army, price and days. The new build is read from the last place of the
        // array.
        build_candidate(&req, c.group, c.reversed != 0, c.kit, c.kit_charges, c.k);
        const RecruitCandidate &built = recruit_candidates()[recruit_candidate_count() - 1];
        EXPECT_EQ(built.gold, c.gold) << i;
        EXPECT_EQ(built.hp, c.hp) << i;
        EXPECT_EQ(built.days, c.days) << i;
        EXPECT_EQ(built.entries, c.entries) << i;
        for (int e = 0; e < c.entries; ++e) {
            EXPECT_EQ(built.troops[e], c.troops[e]) << i;
            EXPECT_EQ(built.counts[e], c.counts[e]) << i;
        }
        EXPECT_TRUE(c.affordable && built.affordable) << i;
        if (i > 0) {
            EXPECT_LE(cand_cmp(&kept[i - 1], &c), 0) << i;
        }
        for (size_t j = 0; j < i; ++j) {
            const RecruitCandidate &o = kept[j];
            // A candidate is dominated when an earlier one with the same kit is no slower, no
            // dearer and has at least as many charges and hit points. Since equality counts, an
            // exact duplicate fails too. With equal kits and charges, 3 days, 500 gold and 40 hp
            // would dominate 4 days, 500 gold and 40 hp.
            EXPECT_FALSE(o.kit == c.kit && o.days <= c.days && o.gold <= c.gold && o.kit_charges >= c.kit_charges &&
                         o.hp >= c.hp)
                << j << " dominates " << i;
        }
    }
    // Makes sure the comparisons above covered candidates with a kit and with casts, not just
    // plain armies.
    EXPECT_TRUE(kits);
    EXPECT_TRUE(casts);
}

TEST_F(ArmySearchTest, HeroWithoutMagicGetsNoKitsAndNoCasts) {
    FightQuery q;
    ASSERT_TRUE(lost_castle_fight(&q));
    ASSERT_FALSE(world_.game().knows_magic);
    world_.game().gold = 50000;
    // The budget is unlimited so that lack of money can't be the reason why kits and casts are
    // missing.
    SearchRequest req = {world_.ctx(), &q, RECRUIT_UNLIMITED, 0, true};
    search_all_inner(&req);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_GT(recruit_candidate_count(), 0);
    for (int i = 0; i < recruit_candidate_count(); ++i) {
        EXPECT_EQ(recruit_candidates()[i].kit, -1);
        EXPECT_EQ(recruit_candidates()[i].k, 0);
    }
    EXPECT_EQ(recruit_raise_ceiling(world_.ctx(), RECRUIT_UNLIMITED), 0);
}

TEST_F(ArmySearchTest, CacheAnswersRepeatsAndMissesOnANewExclusion) {
    FightQuery q;
    ASSERT_TRUE(lost_castle_fight(&q));
    world_.game().gold = 200000;
    recruit_cache_enable(true);
    SearchRequest req = {world_.ctx(), &q, world_.game().gold, 0, false};
    const int first = search_all(&req);
    ASSERT_GE(first, 0);
    // A copy is needed here: the repeated search puts the cached winner at place 0, whatever index
    // the first search returned.
    const RecruitCandidate winner = recruit_candidates()[first];
    int64_t hits = 0, misses = 0;
    recruit_cache_stats(&hits, &misses);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(misses, 1);
    ASSERT_EQ(search_all(&req), 0);
    EXPECT_EQ(recruit_candidates()[0].gold, winner.gold);
    EXPECT_EQ(recruit_candidates()[0].hp, winner.hp);
    recruit_cache_stats(&hits, &misses);
    EXPECT_EQ(hits, 1);
    // An exclusion bars one troop from the army for one target. The cached army uses that troop,
    // so the old answer must no longer be given.
    EXPECT_TRUE(recruit_exclusion_add(q.target_id, winner.troops[0]));
    EXPECT_FALSE(recruit_exclusion_add(q.target_id, winner.troops[0])) << "an exclusion is kept once";
    const int again = search_all(&req);
    recruit_cache_stats(&hits, &misses);
    EXPECT_EQ(misses, 2);
    // Without that troop there may be no winner left, which is allowed; an army that is found must
    // do without it.
    if (again >= 0) {
        const RecruitCandidate &other = recruit_candidates()[again];
        for (int e = 0; e < other.entries; ++e) EXPECT_NE(other.troops[e], winner.troops[0]);
    }
    // The count is 1 because the second add stored nothing.
    EXPECT_EQ(recruit_exclusions_clear_for(q.target_id), 1);
}

TEST_F(ArmySearchTest, RecruitingBuysAnArmyThatWinsAndReplays) {
    FightQuery q;
    ASSERT_TRUE(lost_castle_fight(&q));
    Game &g = world_.game();
    g.gold = 60000;
    int cause = -1;
    const bool ok = exec_recruit(world_.ctx(), &q, &cause);
    ASSERT_TRUE(ok) << exec_cause_name(cause);
    // The same prediction that failed in lost_castle_fight must now succeed with the army just
    // bought.
    EXPECT_TRUE(exec_fight_winnable(world_.ctx(), 0, q.target_id, q.target_name, q.garrison, 0, nullptr));
    EXPECT_LT(g.gold, 60000);
    const RecSink *sink = recsink();
    ASSERT_GT(sink->count, 0);
    for (int i = 0; i < sink->count; ++i)
        EXPECT_FALSE(sink->entries[i].kind == REC_ACTION && sink->entries[i].action == REC_SPEND_DAYS)
            << "no week is spent while waiting is not allowed";

    // The recorded purchases bring a fresh game of the world to the same army.
    SolverWorld fresh;
    ASSERT_TRUE(fresh.start(3));
    // The gold was set by hand and is not among the recorded steps, so the fresh game needs the
    // same sum before the replay; otherwise purchases could fail or the fingerprints differ.
    fresh.game().gold = 60000;
    for (int i = 0; i < sink->count; ++i) ASSERT_TRUE(plan_exec_step(fresh.ctx(), &sink->entries[i]));
    EXPECT_EQ(rec_world_fp(&fresh.game()), rec_world_fp(&g));
}

TEST_F(ArmySearchTest, NoWinnerWithoutWaitingGivesACauseAndRecordsNothing) {
    FightQuery q;
    ASSERT_TRUE(lost_castle_fight(&q));
    // An enemy far beyond any army the hero could lead.
    for (GarrisonSlot &slot : q.garrison)
        if (slot.count > 0) slot.count = 30000;
    world_.game().gold = 0;
    int cause = 0;
    EXPECT_FALSE(exec_recruit(world_.ctx(), &q, &cause));
    // Which shortage is reported depends on the world, so any of these four causes will do.
    EXPECT_TRUE(cause == CAUSE_NO_WINNING_ARMY || cause == CAUSE_LEADERSHIP || cause == CAUSE_GOLD ||
                cause == CAUSE_STOCK)
        << exec_cause_name(cause);
    // A failed attempt must not leave part of a purchase in the record, since a replay would carry
    // it out.
    EXPECT_EQ(recsink()->count, 0);
}

}  // namespace
