// A whole game of the default pack played headless by a small scripted player
// that walks towards what it sees, answers every question, fights through the
// headless battles and checks the game's invariants after every move.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "support/complete_pack.h"
#include "support/whole_game_player.h"

namespace {

const std::string kPack = TALLOWMARK_BINARY_DIR "/assets/garnovel";

TEST(WholeGame, TheDefaultPackPlaysToItsEndTheSameWayTwice) {
    if (!std::ifstream(kPack + "/game.json")) GTEST_SKIP() << "the default pack is not built in " << kPack;
    ScopedResources res;
    PackLoad load = complete_pack_load(kPack, res.get(), true);
    ASSERT_TRUE(load.ok) << load.out;

    WholeGameSummary first{}, second{};
    {
        WholeGamePlayer p(res.get());
        first = p.play(1, DIFFICULTY_IMPOSSIBLE);
    }
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    {
        WholeGamePlayer p(res.get());
        second = p.play(1, DIFFICULTY_IMPOSSIBLE);
    }
    EXPECT_TRUE(first.over) << first.moves << " moves";
    EXPECT_GT(first.moves, 100);
    EXPECT_GT(first.answers, 0);
    EXPECT_EQ(first.print, second.print);
    EXPECT_EQ(first.moves, second.moves);
    EXPECT_EQ(first.battles, second.battles);
    EXPECT_EQ(first.won, second.won);
    pack_stack_clear();
}

}  // namespace
