// The record sink: appends, marks and rollbacks, copies, the full sink and the
// world fingerprint; and the diagnostics' watchdog and day ledger.
#include "agents/autoplay/record_sink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "agents/autoplay/diagnostics.h"
#include "world/game.h"

namespace {

// Exercises the record sink through a fixture that gives each test an empty sink of eight entries
// and a hand-filled Game, with no resource pack loaded. The pushes write entries into the sink,
// and the checks read them back through recsink(). The sink, the watchdog hits and the day ledger
// are shared by the whole process, so SetUp resets the counters and TearDown frees the sink. The
// plain tests at the end need no sink, and the two that count days or hits call ledger_reset
// themselves.
class RecordSinkTest : public ::testing::Test {
   protected:
    void SetUp() override {
        // Clears the watchdog hits along with the ledger; the full-sink test expects exactly 3
        // hits and would otherwise include those of earlier tests.
        ledger_reset();
        ASSERT_TRUE(recsink_init(8));
        std::strcpy(game_.zone, "continentia");
        game_.x = 5;
        game_.y = 7;
        game_.gold = 1000;
    }
    void TearDown() override { recsink_free(); }
    Game game_{};
};

TEST_F(RecordSinkTest, AppendsEachKindWithTheFingerprintBeforeIt) {
    const uint32_t before = rec_world_fp(&game_);
    rec_push_move(&game_, 1, -1);
    game_.gold = 900;
    RecEntry *answer = rec_push_answer(&game_, FLOW_RECRUIT, player_answer(1, 42), FIGHT_NONE);
    ASSERT_NE(answer, nullptr);
    rec_push_action(&game_, REC_BUY_TROOPS, "peasants", 3, 0);
    // This variant stores the fingerprint it is handed. With gold now at 900, one computed from
    // the game would differ from `before`.
    rec_push_action_fp(before, REC_TAKE_CONTRACT, nullptr, 0, 0);

    const RecSink *sink = recsink();
    ASSERT_EQ(sink->count, 4);
    EXPECT_EQ(sink->entries[0].kind, REC_MOVE);
    EXPECT_EQ(sink->entries[0].dx, 1);
    EXPECT_EQ(sink->entries[0].dy, -1);
    EXPECT_EQ(sink->entries[0].fp, before);
    EXPECT_EQ(sink->entries[1].kind, REC_ANSWER);
    EXPECT_EQ(sink->entries[1].answer, 1);
    EXPECT_EQ(sink->entries[1].amount, 42);
    EXPECT_EQ(sink->entries[1].flow, FLOW_RECRUIT);
    EXPECT_NE(sink->entries[1].fp, before) << "the gold changed between the two primitives";
    EXPECT_EQ(sink->entries[2].action, REC_BUY_TROOPS);
    EXPECT_STREQ(sink->entries[2].name, "peasants");
    EXPECT_EQ(sink->entries[2].arg_a, 3);
    EXPECT_EQ(sink->entries[3].fp, before);
    // A null name is stored as an empty string, so readers can compare it without a null check.
    EXPECT_STREQ(sink->entries[3].name, "");
    // Fields an entry's kind does not use stay zero.
    EXPECT_EQ(sink->entries[0].arg_a, 0);
    EXPECT_EQ(sink->entries[0].name[0], '\0');
    EXPECT_EQ(sink->entries[2].dx, 0);
}

TEST_F(RecordSinkTest, MarkAndRollbackCutOnlyWithinTheCount) {
    for (int i = 0; i < 5; ++i) rec_push_move(&game_, 1, 0);
    const int mark = recsink_mark();
    EXPECT_EQ(mark, 5);
    struct Case {
        int mark;
        int count_after;
    };
    // The cases run in order on one sink, each starting from the count the last one left. Marks -1
    // and 6 lie outside 0..5 and change nothing; after the cut to 3, mark 4 is past the end too,
    // so it cannot bring dropped entries back.
    const Case cases[] = {{-1, 5}, {6, 5}, {5, 5}, {3, 3}, {4, 3}, {0, 0}};
    for (const Case &c : cases) {
        recsink_rollback(c.mark);
        EXPECT_EQ(recsink()->count, c.count_after) << "rollback to " << c.mark;
    }
}

TEST_F(RecordSinkTest, FullSinkRefusesCountsAndFlagsEveryRefusal) {
    for (int i = 0; i < 8; ++i) rec_push_move(&game_, 0, 1);
    // Eight entries fill the sink exactly; the flag rises only once a push is refused.
    EXPECT_FALSE(recsink_truncated());
    rec_push_move(&game_, 0, 1);
    EXPECT_EQ(rec_push_answer(&game_, 1, player_answer(1), 0), nullptr);
    rec_push_action(&game_, REC_LAND, nullptr, 0, 0);
    EXPECT_EQ(recsink()->count, 8);
    EXPECT_TRUE(recsink_truncated());
    // One hit for each refused push: the move, the answer and the action.
    EXPECT_EQ(watchdog_hits("recsink"), 3);
    ASSERT_TRUE(recsink_init(4));
    EXPECT_FALSE(recsink_truncated()) << "a new sink clears the flag";
}

TEST_F(RecordSinkTest, CopiesSaveAndRestoreWithinTheCapacity) {
    RecEntry *copy = nullptr;
    EXPECT_EQ(recsink_save_copy(nullptr), -1);
    // An empty sink saves zero entries and leaves the pointer null, so there is nothing to delete.
    EXPECT_EQ(recsink_save_copy(&copy), 0);
    EXPECT_EQ(copy, nullptr);
    for (int i = 0; i < 3; ++i) rec_push_action(&game_, REC_SPEND_DAYS, nullptr, i + 1, 0);
    ASSERT_EQ(recsink_save_copy(&copy), 3);
    // Restoring zero entries empties the sink, and the saved copy survives because it has its own
    // storage.
    recsink_restore_copy(nullptr, 0);
    EXPECT_EQ(recsink()->count, 0);
    recsink_restore_copy(copy, 3);
    EXPECT_EQ(recsink()->count, 3);
    EXPECT_EQ(recsink()->entries[2].arg_a, 3);

    RecEntry big[12] = {};
    for (int i = 0; i < 12; ++i) big[i].arg_a = 100 + i;
    recsink_restore_copy(big, 12);
    // The first eight of the twelve are kept, so the last slot holds 100 + 7 = 107, and 108 to 111
    // are dropped.
    EXPECT_EQ(recsink()->count, 8) << "only the capacity is kept";
    EXPECT_EQ(recsink()->entries[7].arg_a, 107);
    recsink_restore_copy(big, -1);
    EXPECT_EQ(recsink()->count, 8) << "a negative count changes nothing";
    // The array from recsink_save_copy belongs to the caller and is released with delete[].
    delete[] copy;
}

TEST_F(RecordSinkTest, NamesAreCutTo31Characters) {
    const std::string forty(40, 'x');
    rec_push_action(&game_, REC_BUY_SPELL, forty.c_str(), 0, 0);
    EXPECT_EQ(std::string(recsink()->entries[0].name), std::string(31, 'x'));
}

TEST(RecWorldFp, CoversTheHerosOwnStateInItsOrder) {
    EXPECT_EQ(rec_world_fp(nullptr), GAME_FNV_BASIS);
    Game game{};
    int charges[3] = {0, 2, 0};
    game.spell_count = 3;
    game.spell_charges = charges;
    std::strcpy(game.zone, "z");
    // Zone "z", x 1, y 2, then days, gold, leadership and travel mode 0, an
    // empty contract and five empty slots (their counts only), then the charges.
    game.x = 1;
    game.y = 2;
    std::string bytes = "z";
    // Appends a value as four bytes, lowest first, so 2 becomes 02 00 00 00. The zone adds its one
    // letter without a terminator and the empty contract adds nothing: 1 + 14 * 4 = 57 bytes are
    // hashed.
    auto put = [&bytes](int32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    put(1);
    put(2);
    for (int i = 0; i < 4; ++i) put(0);
    for (int i = 0; i < 5; ++i) put(0);
    put(0);
    put(2);
    put(0);
    EXPECT_EQ(rec_world_fp(&game), game_fnv1a(GAME_FNV_BASIS, bytes.data(), bytes.size()));

    // Things outside the hero's own state are not covered; his own are.
    Game other = game;
    other.seed = 99;
    other.score = 5;
    EXPECT_EQ(rec_world_fp(&other), rec_world_fp(&game));
    other.army[2].count = 1;
    EXPECT_NE(rec_world_fp(&other), rec_world_fp(&game));
}

TEST(Watchdog, CountsSixteenNamesByContent) {
    ledger_reset();
    static const std::string names[17] = {"n0", "n1", "n2",  "n3",  "n4",  "n5",  "n6",  "n7", "n8",
                                          "n9", "n10", "n11", "n12", "n13", "n14", "n15", "n16"};
    for (const std::string &n : names) watchdog_hit(n.c_str());
    EXPECT_EQ(watchdog_hits("n15"), 1);
    EXPECT_EQ(watchdog_hits("n16"), 0) << "a seventeenth name is not counted";
    // A separate buffer with the same text must raise the existing count, which comparing pointers
    // would miss.
    char same[4] = "n3";
    watchdog_hit(same);
    EXPECT_EQ(watchdog_hits("n3"), 2);
    watchdog_hit(nullptr);
    ledger_reset();
    EXPECT_EQ(watchdog_hits("n3"), 0);
}

TEST(DayLedger, BooksTagsAndRollsCommittedCountersBack) {
    ledger_reset();
    day_acct_add(LEDGER_APPROACH, 4);
    // Tag 8 is outside the ledger's tags: its 3 days are dropped and it reads 0 below.
    day_acct_add(8, 3);
    day_acct_add(LEDGER_RECRUIT, 0);
    day_acct_add(-1, 2);
    EXPECT_EQ(ledger_committed(LEDGER_APPROACH), 4);
    EXPECT_EQ(ledger_committed(LEDGER_RECRUIT), 0);
    EXPECT_EQ(ledger_committed(8), 0);

    LedgerSnap snap{};
    ledger_snap(&snap);
    // A recruit walk of 5 days of which its crossing booked 2 itself.
    const int64_t crossing_before = ledger_committed(LEDGER_CROSSING);
    day_acct_add(LEDGER_CROSSING, 2);
    ledger_book_move(LEDGER_RECRUITMV, 100, 95, crossing_before);
    EXPECT_EQ(ledger_committed(LEDGER_RECRUITMV), 3);
    LedgerSnap after{};
    ledger_snap(&after);
    EXPECT_EQ(after.offzone_trips, 1);
    EXPECT_EQ(after.offzone_walk, 3);
    EXPECT_EQ(after.offzone_cross, 2);
    EXPECT_EQ(after.inzone_trips, 0);

    // The snapshot predates both bookings, so the committed 3 and 2 return to 0.
    ledger_unsnap(&snap);
    EXPECT_EQ(ledger_committed(LEDGER_RECRUITMV), 0);
    EXPECT_EQ(ledger_committed(LEDGER_CROSSING), 0);
    EXPECT_EQ(ledger_gross(LEDGER_RECRUITMV), 3) << "gross counters keep every day spent";
    EXPECT_EQ(ledger_gross(LEDGER_CROSSING), 2);
}

}  // namespace
