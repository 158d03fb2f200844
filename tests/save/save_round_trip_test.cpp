// Saves of the default pack read back into the same game: every new world,
// and games a few hundred steps into their course, equal in everything a save
// restores.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "save/save_game.h"
#include "support/complete_pack.h"
#include "support/mid_game.h"
#include "support/temp_dir.h"

namespace {

const std::string kPack = TALLOWMARK_BINARY_DIR "/assets/garnovel";

// The fingerprint of the game as a save gives it back: the members a save
// does not carry cleared, the queue to the player emptied, the stored fog of
// the loaded zone taken from the live one and the version stamped.
uint32_t restored_print(const Game &game, const Map &map, const Fog &live) {
    Game g{};
    g.resources = game.resources;
    EXPECT_TRUE(GameCopy(&g, &game));
    g.autoplay = false;
    g.first_draw = 0;
    g.week_troop = 0;
    g.week_renewed_spell = 0;
    std::memset(g.left_unpaid, 0, sizeof g.left_unpaid);
    game_copy_id(g.at_town, sizeof g.at_town, "");
    game_copy_id(g.at_home_castle, sizeof g.at_home_castle, "");
    game_copy_id(g.at_dwelling_troop, sizeof g.at_dwelling_troop, "");
    g.at_dwelling_x = g.at_dwelling_y = 0;
    game_copy_id(g.at_castle, sizeof g.at_castle, "");
    g.hero_frame = 0;
    g.hero_moving = false;
    player_io_reset(&g);
    g.loaded_version = 11;
    const int live_zone = resources_zone_index(game.resources, map.zone_id);
    if (live_zone >= 0 && live_zone < g.zone_count) {
        EXPECT_TRUE(FogCopy(&g.zone_fog[live_zone], &live));
    }
    const uint32_t print = GameFingerprint(&g, GAME_FNV_BASIS);
    GameFree(&g);
    return print;
}

std::vector<uint8_t> cells_of(const Fog &f) {
    if (!f.cells) return {};
    return std::vector<uint8_t>(f.cells,
                                f.cells + static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
}

// Saves the game, reads the save into a fresh game and compares the two.
void expect_round_trip(Resources *res, const Game &game, const Map &map, const Fog &fog,
                       const std::string &path) {
    ASSERT_EQ(SaveGameWrite(path.c_str(), &game, &map, &fog), 0);
    Game back{};
    back.resources = res;
    Fog back_fog{};
    testing::internal::CaptureStdout();
    const int code = SaveGameRead(path.c_str(), &back, &map, &back_fog);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, SAVE_OK) << out;
    EXPECT_EQ(restored_print(back, map, back_fog), restored_print(game, map, fog));
    EXPECT_EQ(cells_of(back_fog), cells_of(fog));
    ASSERT_EQ(back.events_done.count, game.events_done.count);
    for (int i = 0; i < game.events_done.count; ++i) {
        EXPECT_STREQ(back.events_done.items[i].zone, game.events_done.items[i].zone);
        EXPECT_STREQ(back.events_done.items[i].event_id, game.events_done.items[i].event_id);
    }
    GameFree(&back);
    FogFree(&back_fog);
}

class DefaultPackSaves : public testing::Test {
   protected:
    void SetUp() override {
        if (!std::ifstream(kPack + "/game.json"))
            GTEST_SKIP() << "the default pack is not built in " << kPack;
        PackLoad load = complete_pack_load(kPack, res_.get(), true);
        ASSERT_TRUE(load.ok) << load.out;
    }
    void TearDown() override { pack_stack_clear(); }

    ScopedResources res_;
    TempDir tmp_;
};

TEST_F(DefaultPackSaves, EveryNewWorldComesBackWhole) {
    const std::string path = tmp_ / "world.dat";
    for (int world = 0; world < 256; ++world) {
        SCOPED_TRACE(testing::Message() << "world " << world);
        MidGame m(res_.get());
        ASSERT_TRUE(m.play(world, 0));
        expect_round_trip(res_.get(), m.game, m.map, m.fog, path);
        if (HasFatalFailure()) return;
        // A new world is one of the catalog's, saved by its index alone.
        cJSON *doc = cJSON_Parse(read_file_text(path).c_str());
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(cJSON_IsTrue(cJSON_GetObjectItem(doc, "seed_from_catalog")));
        EXPECT_EQ(cJSON_GetObjectItem(doc, "seed_index")->valueint, world);
        EXPECT_EQ(cJSON_GetObjectItem(doc, "seed"), nullptr);
        cJSON_Delete(doc);
    }
}

TEST_F(DefaultPackSaves, GamesInTheirCourseComeBackWhole) {
    const std::string path = tmp_ / "course.dat";
    int moves = 0, answers = 0;
    for (int world : {1, 2, 77, 130, 200, 255}) {
        SCOPED_TRACE(testing::Message() << "world " << world);
        MidGame m(res_.get());
        ASSERT_TRUE(m.play(world, 800, world % 2 == 0));
        moves += m.moves;
        answers += m.answers;
        expect_round_trip(res_.get(), m.game, m.map, m.fog, path);
        if (HasFatalFailure()) return;
    }
    // The walks went somewhere and met questions on the way.
    EXPECT_GT(moves, 1500);
    EXPECT_GT(answers, 10);
}

}  // namespace
