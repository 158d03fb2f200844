// The solver's fight prediction against the headless runner it stands for:
// the same outcomes, a cache keyed by what decides the battle and nothing
// else, the enemy's growth by astrology, and the siege notes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "agents/fight_prediction.h"
#include "adventure/player_io.h"
#include "agents/autoplay/record_sink.h"
#include "agents/combat_policy.h"
#include "agents/demo/demo_fixture.h"
#include "combat/combat_fixture.h"
#include "combat/combat_headless.h"
#include "world/calendar.h"
#include "world/game_rng.h"

namespace {

// One battle setup shared by the prediction tests. hero() and foes() fill the two sides, predict()
// asks the cached prediction, and direct() fights the same battle with the runner, so the two
// answers can be compared. The enemy lives here and not in the game, and is passed along with each
// question.
struct Sim {
    CombatWorld w;
    AutoplayContext ctx{};
    GarrisonSlot enemy[GAME_ARMY_SLOTS] = {};

    // Troop 0 "dud" cannot hurt anyone; 1 to 4 are ordinary fighters.
    Sim() {
        // The order matters, as the astrology test addresses troops by index. The four fighters
        // have 2 hit points each, so a stack of them is worth twice its count.
        w.troops({{.id = "dud", .melee_min = 0, .melee_max = 0},
                  {.id = "imp", .hit_points = 2},
                  {.id = "orc", .hit_points = 2, .skill = 2, .melee_min = 1, .melee_max = 3},
                  {.id = "elf", .hit_points = 2, .ranged_min = 1, .ranged_max = 2, .shots = 4},
                  {.id = "wolf", .hit_points = 2, .skill = 3, .move_rate = 2}});
        w.artifact("axe", ARTIFACT_INCREASED_DAMAGE);
        w.castle("keep");
        w.usual_calendar();
        w.res()->combat.field_obstacle_chance = 0;
        w.start();
        w.game.leadership_current = 1000000;
        w.game.difficulty = DIFFICULTY_NORMAL;
        w.game.days_left = 600;
        w.game.seed = 0x1234567890ull;
        // The map and the fog stay null: these predictions work from the game, the resources and
        // the armies passed in.
        ctx = {&w.game, nullptr, nullptr, w.res()};
    }
    // Slots are cleared first, so a shorter army leaves no stack behind from an earlier call. The
    // list must fit the army slots; nothing here checks it.
    void hero(std::initializer_list<std::pair<const char *, int>> stacks) {
        for (ArmySlot &s : w.game.army)
            s = ArmySlot{};
        int i = 0;
        for (const auto &[id, n] : stacks) {
            SET_TEXT(w.game.army[i].troop_id, id);
            w.game.army[i++].count = n;
        }
    }
    void foes(std::initializer_list<std::pair<const char *, int>> stacks) {
        for (GarrisonSlot &s : enemy)
            s = GarrisonSlot{};
        int i = 0;
        for (const auto &[id, n] : stacks) {
            SET_TEXT(enemy[i].troop_id, id);
            enemy[i++].count = n;
        }
    }
    bool predict(const char *id, const char *name = nullptr, int weeks = 0, int64_t *hp = nullptr) {
        // The -1 stands for the game's current leadership, as the key test below shows, and the
        // null army leaves the hero's own army in place.
        return predict_combat_cached(&ctx, 1, id, name, enemy, nullptr, -1, nullptr, weeks, hp);
    }
    // The battle the prediction stands for, fought by the runner itself on a
    // copy of the game.
    bool direct(const char *id, int64_t *hp) {
        Game copy{};
        copy.resources = w.res();
        EXPECT_TRUE(GameCopy(&copy, &w.game));
        GarrisonSlot army[GAME_ARMY_SLOTS];
        // The target takes a writable pointer, so the runner gets its own copy and enemy stays as
        // the test set it.
        std::memcpy(army, enemy, sizeof army);
        CombatTarget t{};
        std::snprintf(t.name, sizeof t.name, "%s", id);
        std::snprintf(t.id, sizeof t.id, "%s", id);
        t.army = army;
        t.slot_count = GAME_ARMY_SLOTS;
        CombatRecording rec{};
        // The runner returns 0 for a win. The surviving hit points are kept in the recording, not
        // in the copied game, and so can still be read after the copy is freed.
        int r = combat_run_headless_rec(&copy, 1, &t, FIGHT_STEP_BUDGET, autoplay_combat_policy, nullptr, &rec);
        GameFree(&copy);
        *hp = rec.surviving_hit_points;
        return r == 0;
    }
};

TEST(FightPrediction, AgreesWithTheHeadlessRunner) {
    struct Case {
        const char *id;
        std::initializer_list<std::pair<const char *, int>> hero, foes;
    };
    const Case cases[] = {
        {"band_win", {{"orc", 40}, {"elf", 20}}, {{"imp", 10}}},
        {"band_loss", {{"imp", 3}}, {{"wolf", 30}, {"orc", 30}}},
        {"band_close", {{"imp", 20}, {"wolf", 6}}, {{"orc", 12}, {"elf", 8}, {"imp", 5}}},
        {"band_shooters", {{"elf", 25}}, {{"elf", 25}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        Sim s;
        s.hero(c.hero);
        s.foes(c.foes);
        // The fingerprint and the random state are taken before the prediction and compared right
        // after it, before direct() runs. A prediction that touched either would change the course
        // of the real game just by being asked.
        const uint32_t print = GameFingerprint(&s.w.game, GAME_FNV_BASIS);
        game_rng_seed(77);
        const uint64_t rng = GameRngSnapshot();
        int64_t predicted_hp = -1, direct_hp = -1;
        const bool predicted = s.predict(c.id, nullptr, 0, &predicted_hp);
        EXPECT_EQ(GameFingerprint(&s.w.game, GAME_FNV_BASIS), print);
        EXPECT_EQ(GameRngSnapshot(), rng);
        EXPECT_EQ(predicted, s.direct(c.id, &direct_hp));
        EXPECT_EQ(predicted_hp, direct_hp);
        // Starting from -1 shows that a repeated question fills in the hit points too, and not
        // only the outcome.
        int64_t again_hp = -1;
        EXPECT_EQ(s.predict(c.id, nullptr, 0, &again_hp), predicted);
        EXPECT_EQ(again_hp, predicted_hp);
    }
}

TEST(FightPrediction, TheKeyCoversTheArmiesButNotNamesOrArtifacts) {
    Sim s;
    s.hero({{"imp", 10}});
    s.foes({{"orc", 5}});
    // The base key, 10 imps against 5 orcs. Each check below changes one input and compares with
    // it; the enemy count is put back to 5 so that the changes do not add up.
    const uint32_t k = fight_prediction_key(&s.w.game, 1, "f", s.enemy, nullptr, -1, nullptr, 0);
    s.enemy[0].count = 6;
    EXPECT_NE(fight_prediction_key(&s.w.game, 1, "f", s.enemy, nullptr, -1, nullptr, 0), k);
    s.enemy[0].count = 5;
    EXPECT_NE(fight_prediction_key(&s.w.game, 0, "f", s.enemy, nullptr, -1, nullptr, 0), k);
    EXPECT_NE(fight_prediction_key(&s.w.game, 1, "f", s.enemy, nullptr, 11, nullptr, 0), k);
    // Passing the current leadership outright gives the same key as -1, so the key holds the
    // resolved value and not the argument.
    EXPECT_EQ(fight_prediction_key(&s.w.game, 1, "f", s.enemy, nullptr, s.w.game.leadership_current, nullptr, 0), k);
    EXPECT_NE(fight_prediction_key(&s.w.game, 1, "f", s.enemy, nullptr, -1, nullptr, 1), k);
    // An army passed in takes the place of the hero's: 11 imps here against the game's 10, so the
    // key has to differ.
    ArmySlot other[GAME_ARMY_SLOTS] = {};
    SET_TEXT(other[0].troop_id, "imp");
    other[0].count = 11;
    EXPECT_NE(fight_prediction_key(&s.w.game, 1, "f", s.enemy, other, -1, nullptr, 0), k);

    // A battle the artifact turns: asked again after the artifact was found,
    // and under another name, the first outcome still comes back.
    s.foes({{"orc", 20}});
    bool found = false;
    // No fixed count is known to sit on the edge, so this searches 1 to 80 imps against 20 orcs
    // for one where the axe changes the outcome. The artifact flag is cleared on each pass because
    // the pass before left it set.
    for (int n = 1; n <= 80 && !found; ++n) {
        s.hero({{"imp", n}});
        s.w.game.artifacts_found[0] = false;
        const bool before = s.predict("turn", "Turning band");
        s.w.game.artifacts_found[0] = true;
        int64_t hp = 0;
        if (s.direct("turn", &hp) == before) continue;
        found = true;
        // The runner has just given the opposite outcome with the axe, so getting the earlier
        // answer proves that it was remembered and not fought again.
        EXPECT_EQ(s.predict("turn", "Another name"), before);
    }
    // Without this the test would pass even if no count in the range ever reached the check inside
    // the loop.
    EXPECT_TRUE(found);
}

TEST(FightPrediction, ASlotHoldsOneKeyAtATime) {
    Sim s;
    s.hero({{"orc", 30}});
    s.foes({{"imp", 1}});
    const uint32_t k1 = fight_prediction_key(&s.w.game, 1, "c", s.enemy, nullptr, -1, nullptr, 0);
    int count = 2;
    uint32_t k2 = 0;
    // A slot is chosen by the low bits of the key, which works as a mask because the slot count is
    // a power of two. The loop raises the enemy count until a different key lands in the slot of
    // k1.
    for (; count < 1000000; ++count) {
        s.enemy[0].count = count;
        k2 = fight_prediction_key(&s.w.game, 1, "c", s.enemy, nullptr, -1, nullptr, 0);
        if ((k2 & (FIGHT_CACHE_SLOTS - 1)) == (k1 & (FIGHT_CACHE_SLOTS - 1)) && k2 != k1) break;
    }
    ASSERT_LT(count, 1000000);
    const FightCacheSlot *slot = fight_cache_slot(k1);
    ASSERT_EQ(slot, fight_cache_slot(k2));
    // Emptying the store makes the later counts exact: one entry for each of the two battles. The
    // search left the enemy at its last count, so it goes back to 1 before the first question.
    fight_store_reset();
    s.enemy[0].count = 1;
    int64_t first_hp = -1;
    const bool first = s.predict("c", nullptr, 0, &first_hp);
    EXPECT_EQ(slot->key, k1);
    s.enemy[0].count = count;
    const bool second = s.predict("c");
    EXPECT_EQ(slot->key, k2);
    EXPECT_EQ(fight_store_count(), 2);
    // The evicted battle comes back from the store as it was fought, and no
    // battle is fought again.
    s.enemy[0].count = 1;
    int64_t again_hp = -1;
    EXPECT_TRUE(s.predict("c", nullptr, 0, &again_hp));
    EXPECT_TRUE(first);
    EXPECT_EQ(again_hp, first_hp);
    EXPECT_EQ(slot->key, k1);
    EXPECT_EQ(fight_store_count(), 2);
    s.enemy[0].count = count;
    // Back to the second battle, which was evicted in its turn. The store still holds 2, so this
    // answer came from there as well.
    EXPECT_EQ(s.predict("c"), second);
    EXPECT_EQ(fight_store_count(), 2);
}

TEST(FightPrediction, TheEnemyGrowsByTheComingWeeksAstrology) {
    // The hero cannot hurt anyone, so the enemy's hit points at the end are
    // exactly what it brought to the field (its first three stacks: a band
    // without the full-band flag).
    Sim s;
    // The growths all differ, so growth given to the wrong troop shows in the total.
    const int growth[5] = {0, 3, 5, 7, 11};
    for (int i = 1; i < 5; ++i)
        s.w.res()->troops[i].growth_per_week = growth[i];
    s.hero({{"dud", 1}});
    s.foes({{"imp", 10}, {"orc", 10}, {"elf", 10}, {"wolf", 10}});
    // The picks are read for the next week and the one after, the same weeks the prediction has to
    // grow through.
    const int picks[2] = {GamePickAstrologyCreature(&s.w.game, GameWeekId(&s.w.game) + 1),
                          GamePickAstrologyCreature(&s.w.game, GameWeekId(&s.w.game) + 2)};
    const GarrisonSlot before[GAME_ARMY_SLOTS] = {s.enemy[0], s.enemy[1], s.enemy[2], s.enemy[3], s.enemy[4]};
    // Works out the expected total by hand. If the first pick is troop 2, the orcs go from 10 to
    // 15 and one week gives 2 * (10 + 15 + 10) = 70, against 60 with no growth. A wolf pick adds
    // nothing, as the fourth stack is not fielded.
    auto fielded_hp = [&](int weeks) {
        int64_t hp = 0;
        for (int slot = 0; slot < 3; ++slot) {
            int n = 10;
            for (int w = 0; w < weeks; ++w)
                if (picks[w] == slot + 1) n += growth[slot + 1];
            hp += 2 * n;
        }
        return hp;
    };
    // If both picks missed the first three stacks, the totals would be equal for every week count
    // and the test would prove nothing.
    ASSERT_NE(fielded_hp(2), fielded_hp(0));  // the world's picks fall on the field

    for (int weeks : {0, 1, 2}) {
        SCOPED_TRACE(weeks);
        int64_t hp = -1;
        EXPECT_FALSE(s.predict("g", nullptr, weeks, &hp));
        EXPECT_EQ(hp, fielded_hp(weeks));
    }
    // The growth must be applied to a copy. Growing the caller's slots would add up over the three
    // questions.
    EXPECT_EQ(std::memcmp(before, s.enemy, sizeof before), 0);
}

TEST(FightPrediction, ArmyHitPoints) {
    Sim s;
    s.hero({{"imp", 10}, {"ghost", 4}, {"dud", 3}});
    // A troop id that is not in the table, like "ghost", counts one hit point a head, so the sum
    // is 20 + 4 + 3 = 27. Without a game the answer is 0.
    EXPECT_EQ(army_hp(&s.w.game), 10 * 2 + 4 * 1 + 3 * 1);
    EXPECT_EQ(army_hp(nullptr), 0);
}

TEST(SiegeNotes, ProbingFromTheKeysSlot) {
    siege_notes_reset();
    // Three keys that leave the same remainder, so the search for each starts at slot 5.
    const uint32_t a = 5, b = 5 + SIEGE_NOTE_SLOTS, c = 5 + 2 * SIEGE_NOTE_SLOTS;
    SiegeNote *na = siege_note_claim(a);
    ASSERT_NE(na, nullptr);
    // Claiming only finds a place. The slot counts as taken once the caller sets used and key, so
    // both must be written before the next claim.
    na->used = 1;
    na->key = a;
    SiegeNote *nb = siege_note_claim(b);
    ASSERT_NE(nb, nullptr);
    EXPECT_EQ(nb, na + 1);
    nb->used = 1;
    nb->key = b;
    EXPECT_EQ(siege_note_find(a), na);
    EXPECT_EQ(siege_note_find(b), nb);
    // The search passes slots 5 and 6, meets the free slot after them and stops there: a free slot
    // ends the chain.
    EXPECT_EQ(siege_note_find(c), nullptr);
    EXPECT_EQ(siege_note_claim(a), na);

    // The last slot wraps round to the first.
    SiegeNote *last = siege_note_claim(SIEGE_NOTE_SLOTS - 1);
    last->used = 1;
    last->key = SIEGE_NOTE_SLOTS - 1;
    SiegeNote *wrapped = siege_note_claim(2 * SIEGE_NOTE_SLOTS - 1);
    // The claimed slot 0 was not marked, so a claim for key 0, which starts there, gets the same
    // one.
    EXPECT_EQ(wrapped, siege_note_claim(0));
    EXPECT_LT(wrapped, na);

    // Three slots are taken; the rest fill up with other keys.
    int filled = 0;
    for (uint32_t k = 10u * SIEGE_NOTE_SLOTS;; ++k) {
        SiegeNote *n = siege_note_claim(k);
        if (!n) break;
        n->used = 1;
        n->key = k;
        // Bounds the loop: if claim never reported a full table, the test would fail here and not
        // run on for ever.
        ASSERT_LE(++filled, SIEGE_NOTE_SLOTS);
    }
    // Slots 5, 6 and the last one were taken above, which leaves three fewer than the table holds.
    EXPECT_EQ(filled, SIEGE_NOTE_SLOTS - 3);
    // In a full table there is no free slot to end the search, so both calls must give up after
    // one round and return null.
    EXPECT_EQ(siege_note_claim(7 + 3 * SIEGE_NOTE_SLOTS), nullptr);
    EXPECT_EQ(siege_note_find(7 + 3 * SIEGE_NOTE_SLOTS), nullptr);
    siege_notes_reset();
    EXPECT_EQ(siege_note_find(a), nullptr);
}

TEST(SiegeNotes, WhatANoteKeepsAndPrints) {
    Sim s;
    // The game starts with 600 days, so 577 left makes this day 23.
    s.w.game.days_left = 577;
    s.w.game.gold = 1234;
    s.hero({{"imp", 10}, {"orc", 3}});
    SET_TEXT(s.w.game.castles[0].id, "keep");
    SET_TEXT(s.w.game.castles[0].villain, "baron");
    GarrisonSlot garrison[GAME_ARMY_SLOTS] = {};
    SET_TEXT(garrison[0].troop_id, "orc");
    garrison[0].count = 7;
    SET_TEXT(garrison[1].troop_id, "phantom");
    garrison[1].count = 5;
    CombatTarget target{};
    SET_TEXT(target.id, "keep");
    target.army = garrison;
    target.slot_count = GAME_ARMY_SLOTS;

    struct Case {
        int owner;
        const char *villain;
    };
    // The castle names a villain in both cases, but the note keeps the name only while a villain
    // owns it; under monsters it says "?".
    for (const Case c : {Case{OWNER_VILLAIN, "baron"}, Case{OWNER_MONSTERS, "?"}}) {
        s.w.game.castles[0].owner = c.owner;
        SiegeNote note{};
        siege_note_begin(&note, 99, &s.w.game, &target);
        EXPECT_EQ(note.used, 1);
        EXPECT_EQ(note.key, 99u);
        EXPECT_EQ(note.day, 23);
        EXPECT_EQ(note.gold, 1234);
        EXPECT_EQ(note.hero_hp_before, 26);
        // Seven orcs at 2 hit points, and five of an unknown troop at 1 each: 14 + 5 = 19.
        EXPECT_EQ(note.garrison_hp, 7 * 2 + 5);
        EXPECT_STREQ(note.villain, c.villain);
        EXPECT_STREQ(note.army_before, "10 imp, 3 orc");
    }

    SiegeNote note{};
    siege_note_begin(&note, 99, &s.w.game, &target);
    // Four imps are left, 8 hit points of the 26 before. The change is 8 - 26 = -18, and -18 / 26
    // prints as -69%. The villain reads "?" because the loop left the castle with monsters.
    s.hero({{"imp", 4}});
    siege_note_finish(&note, true, &s.w.game);
    testing::internal::CaptureStdout();
    siege_note_print(&note);
    siege_note_print(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[SIEGE] day  23 ?              won   gold    1234  hero     26 HP  garrison     19 HP  change    -18 "
              "(-69%)\n"
              "[SIEGE]     army before: 10 imp, 3 orc\n"
              "[SIEGE]     army after:  4 imp\n"
              "[SIEGE] (no note)\n");
}

}  // namespace

namespace {

// The solver's real fights on the demo's small world, with the record sink.
struct SiegeRun {
    DemoWorld w;
    AutoplayContext ctx{};
    explicit SiegeRun(int owner, int sink_capacity = 64) {
        w.villain("v0", "Morbus");
        w.castle("keep");
        w.play();
        ctx = {&w.game, &w.map, &w.fog, w.res()};
        w.army({{"knight", 60}, {"peasant", 10}});
        Castle &keep = w.game.castles[0];
        SET_TEXT(keep.id, "keep");
        keep.owner = owner;
        SET_TEXT(keep.villain, owner == OWNER_VILLAIN ? "v0" : "");
        SET_TEXT(keep.garrison[0].troop_id, "peasant");
        keep.garrison[0].count = 4;
        // The sink and the siege notes are global, so whatever an earlier run left is dropped
        // before this one starts. The destructor frees the sink again.
        recsink_free();
        EXPECT_TRUE(recsink_init(sink_capacity));
        siege_notes_reset();
    }
    ~SiegeRun() { recsink_free(); }
    // Puts the siege question in place as the game would: the castle and the flow first, then the
    // question itself. exec_fight answers what is pending, so this comes before each fight.
    void pose(int flow) {
        SET_TEXT(pending_castle_id, "keep");
        pending_flow = flow;
        player_io_ask_self(&w.game, flow, ASK_YES_NO);
    }
    std::string report() {
        testing::internal::CaptureStdout();
        autoplay_print_sieges();
        return testing::internal::GetCapturedStdout();
    }
};

// All three cases leave one entry in the sink, but a report block needs both a villain's castle
// and an accepted fight. A declined siege is recorded as answer 2 with no fight, and sets lost to
// 1.
TEST(ExecFight, OnlyAcceptedVillainSiegesLeaveANote) {
    struct Case {
        const char *name;
        int owner;
        int flow;
        bool accept;
        bool expect_block;
    };
    const Case cases[] = {
        {"villain_fought", OWNER_VILLAIN, FLOW_SIEGE_VILLAIN, true, true},
        {"villain_declined", OWNER_VILLAIN, FLOW_SIEGE_VILLAIN, false, false},
        {"monsters_fought", OWNER_MONSTERS, FLOW_SIEGE_MONSTER, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SiegeRun r(c.owner);
        r.pose(c.flow);
        int lost = -1;
        ASSERT_TRUE(exec_fight(&r.ctx, c.accept, &lost));
        EXPECT_EQ(lost, c.accept ? 0 : 1);
        EXPECT_EQ(pending_flow, FLOW_NONE);
        ASSERT_EQ(recsink()->count, 1);
        const RecEntry &e = recsink()->entries[0];
        EXPECT_EQ(e.answer, c.accept ? 1 : 2);
        EXPECT_EQ(e.fight, c.accept ? FIGHT_WON : FIGHT_NONE);
        const std::string out = r.report();
        if (c.expect_block) {
            // The report names the villain by id, v0, and not by display name.
            EXPECT_EQ(out.rfind("[SIEGE] day   0 v0             won   gold ", 0), 0u) << out;
            EXPECT_NE(out.find("[SIEGE]     army before: 60 knight, 10 peasant\n"), std::string::npos);
        } else {
            EXPECT_EQ(out, "");
        }
    }
}

TEST(ExecFight, NoQuestionNoFightAndAFullSinkNoNote) {
    {
        SiegeRun r(OWNER_VILLAIN);
        // No question was posed, so there is nothing to answer: the call returns false and records
        // nothing. The null shows that the lost output is optional.
        EXPECT_FALSE(exec_fight(&r.ctx, true, nullptr));
        EXPECT_EQ(recsink()->count, 0);
    }
    {
        // The sink is full: the siege is still fought and
        // answered, but no entry, no note and no report block come of it.
        SiegeRun r(OWNER_VILLAIN, 1);
        // One move uses up the sink's single entry, so the siege that follows finds no room.
        rec_push_move(&r.w.game, 1, 0);
        ASSERT_EQ(recsink()->count, 1);
        r.pose(FLOW_SIEGE_VILLAIN);
        int lost = -1;
        ASSERT_TRUE(exec_fight(&r.ctx, true, &lost));
        EXPECT_EQ(lost, 0);
        EXPECT_EQ(pending_flow, FLOW_NONE);
        EXPECT_EQ(recsink()->count, 1);
        EXPECT_EQ(r.report(), "");
    }
    {
        // Every note slot holds another siege: this one is told without one.
        SiegeRun r(OWNER_VILLAIN);
        // Claims and marks slots under made-up keys until claim returns null, which means the
        // table is full.
        for (uint32_t k = 1;; ++k) {
            SiegeNote *n = siege_note_claim(k * 7919u);
            if (!n) break;
            n->used = 1;
            n->key = k * 7919u;
        }
        r.pose(FLOW_SIEGE_VILLAIN);
        ASSERT_TRUE(exec_fight(&r.ctx, true, nullptr));
        // The entry was recorded and only its note is missing, so the report prints a placeholder.
        // In the full sink above there was no entry, and the report stayed empty.
        EXPECT_EQ(r.report(), "[SIEGE] (no note)\n");
    }
}

}  // namespace
