// Whatever state the rules reach, a save written with result 0 reads back
// with result 0 into the same game, equal in everything a save restores:
// every new world of the default pack, games a few hundred steps into their
// course, whole games saved at every kind of moment, and packs at the edges
// the loader accepts (a world of water, prices, rewards and spoils of 0 and
// below, the largest counts, a zone without towns or castles).
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <climits>
#include <functional>
#include <map>
#include <set>

#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "save/save_game.h"
#include "support/complete_pack.h"
#include "support/mid_game.h"
#include "support/temp_dir.h"
#include "support/whole_game_player.h"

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

// What kind of moment a walked game stands at, for the saves taken then.
std::vector<std::string> moments(const WholeGamePlayer &p) {
    const Game &g = p.game();
    std::vector<std::string> out;
    if (p.just_defeated()) out.push_back("after a temporary death");
    if (g.travel_mode == TRAVEL_BOAT) out.push_back("in the boat");
    if (g.has_boat && g.travel_mode != TRAVEL_BOAT) out.push_back("with a boat left ashore");
    if (g.mount == MOUNT_FLY) out.push_back("flying");
    if (g.time_stop > 0) out.push_back("during a time stop");
    if (g.active_contract[0]) out.push_back("with a contract");
    if (GameCastlesOwned(&g) > 0) out.push_back("with a castle owned");
    if (g.game_over || GameIsOver(&g)) out.push_back("at the end");
    if (p.last_flow() != FLOW_NONE) out.push_back("after flow " + std::to_string(p.last_flow()));
    return out;
}

// Plays the varied walker through a game, saving it the first time each kind
// of moment comes and at random turns besides; every save must come back.
struct WalkedSaves {
    std::set<std::string> seen;
    int saves = 0;

    void walk(Resources *res, const std::string &path, int world, int class_index, int difficulty, int moves,
              bool strict_ground) {
        WholeGamePlayer p(res, true);
        p.set_strict_ground(strict_ground);
        std::set<std::string> here;
        uint32_t rng = 0xA5A5u ^ static_cast<uint32_t>(world);
        p.after_turn = [&](WholeGamePlayer &w) {
            bool save = false;
            for (const std::string &m : moments(w)) {
                if (here.insert(m).second) save = true;
                seen.insert(m);
            }
            rng = rng * 1664525u + 1013904223u;
            if ((rng >> 16) % 400 == 0) save = true;
            if (!save || ::testing::Test::HasFatalFailure()) return;
            ++saves;
            SCOPED_TRACE(testing::Message() << "world " << world << ", day " << w.game().days_left);
            expect_round_trip(res, w.game(), w.map(), w.fog(), path);
        };
        p.play(world, difficulty, class_index, moves);
    }
};

TEST_F(DefaultPackSaves, WalkedGamesSavedAtEveryKindOfMomentComeBackWhole) {
    const std::string path = tmp_ / "walked.dat";
    WalkedSaves walked;
    // The knight, and the sorceress, who knows magic from the start.
    for (const auto &[world, hero] : {std::pair{1, 0}, std::pair{77, 0}, std::pair{130, 2}, std::pair{200, 0}})
        walked.walk(res_.get(), path, world, hero, DIFFICULTY_IMPOSSIBLE, 6000, true);
    // The walks went through every kind of moment.
    for (const char *m : {"after a temporary death", "in the boat", "with a boat left ashore", "flying",
                          "during a time stop", "with a contract", "with a castle owned", "at the end"})
        EXPECT_TRUE(walked.seen.count(m)) << m;
    for (int flow : {FLOW_FOE_HOSTILE, FLOW_SIEGE_MONSTER, FLOW_RECRUIT, FLOW_CHEST_CHOICE, FLOW_SEARCH})
        EXPECT_TRUE(walked.seen.count("after flow " + std::to_string(flow))) << flow;
    EXPECT_GT(walked.saves, 40);
}

// ---------------------------------------------------------------- packs at the edges

cJSON *member(cJSON *obj, const char *key) {
    return cJSON_GetObjectItemCaseSensitive(obj, key);
}

void set_number(cJSON *obj, const char *key, double v) {
    if (member(obj, key))
        cJSON_ReplaceItemInObjectCaseSensitive(obj, key, cJSON_CreateNumber(v));
    else
        cJSON_AddNumberToObject(obj, key, v);
}

// Every number of an array member.
void set_numbers(cJSON *obj, const char *key, double v) {
    cJSON *list = member(obj, key);
    cJSON *e;
    cJSON_ArrayForEach(e, list) cJSON_SetNumberValue(e, v);
}

// Each element of the catalog (an array, or an object of rows).
void each(cJSON *doc, const char *key, const std::function<void(cJSON *, int)> &fn) {
    cJSON *e;
    int i = 0;
    cJSON_ArrayForEach(e, member(doc, key)) fn(e, i++);
}

void each_rank(cJSON *doc, const std::function<void(cJSON *)> &fn) {
    each(doc, "classes", [&](cJSON *c, int) {
        cJSON *r;
        cJSON_ArrayForEach(r, member(c, "ranks")) fn(r);
    });
}

// A pack made of the default pack's game.json as `edit` changes it, laid
// over the default pack so that everything else comes from there.
struct EdgePack {
    const char *name;
    std::function<void(cJSON *doc, const TempDir &dir)> edit;
    bool strict_ground;
};

const EdgePack kEdgePacks[] = {
    {"one zone, all water",
     [](cJSON *doc, const TempDir &dir) {
         cJSON *zones = member(doc, "zones");
         while (cJSON_GetArraySize(zones) > 1) cJSON_DeleteItemFromArray(zones, 1);
         cJSON *zone = cJSON_GetArrayItem(zones, 0);
         cJSON_ReplaceItemInObjectCaseSensitive(zone, "map", cJSON_CreateString("maps/all_water.dat"));
         const int w = member(zone, "width")->valueint, h = member(zone, "height")->valueint;
         std::string map = "# all water\n";
         for (int y = 0; y < h; ++y) map += std::string(static_cast<size_t>(w), '~') + "\n";
         dir.write("maps/all_water.dat", map);
     },
     false},
    {"prices, rewards and spoils of 0 and below",
     [](cJSON *doc, const TempDir &) {
         each(doc, "troops", [](cJSON *t, int i) {
             set_number(t, "recruit_cost", i % 2 ? 0 : -50);
             set_number(t, "spoils_factor", i % 2 ? 0 : -3);
         });
         each(doc, "villains", [](cJSON *v, int i) { set_number(v, "reward", i % 2 ? 0 : -1000); });
         cJSON *economy = member(doc, "economy");
         set_number(economy, "boat_cost_normal", -100);
         set_number(economy, "boat_cost_cheap", 0);
         set_number(economy, "siege_cost", -5);
         set_number(economy, "alcove_cost", 0);
         set_numbers(member(economy, "chest"), "gold_min", -40);
         set_numbers(member(economy, "chest"), "commission_min", -400);
         each(doc, "classes", [](cJSON *c, int) { set_number(c, "starting_gold", -500); });
         each_rank(doc, [](cJSON *r) { set_number(r, "commission", -100); });
         each(doc, "spells", [](cJSON *s, int i) { set_number(s, "cost", i % 2 ? 0 : -10); });
     },
     true},
    {"the largest counts",
     [](cJSON *doc, const TempDir &) {
         const double big = INT_MAX;
         each(doc, "troops", [&](cJSON *t, int) {
             set_numbers(t, "tier_counts", big);
             set_number(t, "max_population", big);
             set_number(t, "growth_per_week", big);
             set_number(t, "spoils_factor", big);
         });
         each(doc, "villains", [&](cJSON *v, int) {
             set_number(v, "reward", big);
             cJSON *a;
             cJSON_ArrayForEach(a, member(v, "army")) set_number(a, "count", big);
         });
         each(doc, "classes", [&](cJSON *c, int) {
             set_number(c, "starting_gold", big);
             cJSON *t;
             cJSON_ArrayForEach(t, member(c, "starting_troops")) set_number(t, "count", big);
         });
         each_rank(doc, [&](cJSON *r) {
             set_number(r, "leadership", big);
             set_number(r, "commission", big);
             set_number(r, "spell_power", big);
             set_number(r, "max_spells", big);
         });
         set_numbers(member(member(doc, "economy"), "chest"), "commission_max", big);
         // Blessings and tributes, which the largest gold pays for again and again.
         cJSON_AddObjectToObject(doc, "audiences");
     },
     true},
    {"a zone without towns or castles",
     [](cJSON *doc, const TempDir &) {
         cJSON *zone = cJSON_GetArrayItem(member(doc, "zones"), 1);
         const std::string id = member(zone, "id")->valuestring;
         cJSON_ReplaceItemInObjectCaseSensitive(zone, "towns", cJSON_CreateArray());
         cJSON_ReplaceItemInObjectCaseSensitive(zone, "castles", cJSON_CreateArray());
         // The catalogs lose that zone's rows too, and count the rest anew.
         for (const char *key : {"towns", "castles"}) {
             cJSON *list = member(doc, key);
             for (int i = cJSON_GetArraySize(list) - 1; i >= 0; --i) {
                 cJSON *z = member(cJSON_GetArrayItem(list, i), "zone");
                 if (cJSON_IsString(z) && id == z->valuestring) cJSON_DeleteItemFromArray(list, i);
             }
             each(doc, key, [](cJSON *row, int i) {
                 if (member(row, "index")) set_number(row, "index", i);
             });
         }
     },
     true},
};

class EdgePackSaves : public testing::TestWithParam<int> {
   protected:
    void SetUp() override {
        if (!std::ifstream(kPack + "/game.json")) GTEST_SKIP() << "the default pack is not built in " << kPack;
        Pack *base = pack_open(kPack.c_str());
        ASSERT_NE(base, nullptr);
        ASSERT_TRUE(pack_stack_push(base));
        cJSON *doc = cJSON_Parse(read_file_text(kPack + "/game.json").c_str());
        ASSERT_NE(doc, nullptr);
        kEdgePacks[GetParam()].edit(doc, over_);
        over_.write("game.json", complete_pack_json_text(doc));
        cJSON_Delete(doc);
        PackLoad load = complete_pack_load(over_.path(), res_.get(), true);
        ASSERT_TRUE(load.ok) << load.out;
    }
    void TearDown() override { pack_stack_clear(); }

    ScopedResources res_;
    TempDir over_;
    TempDir tmp_;
};

TEST_P(EdgePackSaves, NewAndWalkedGamesComeBackWhole) {
    const EdgePack &pack = kEdgePacks[GetParam()];
    SCOPED_TRACE(pack.name);
    const std::string path = tmp_ / "edge.dat";
    for (int world = 0; world < 16 && !HasFatalFailure(); ++world) {
        SCOPED_TRACE(testing::Message() << "world " << world);
        MidGame m(res_.get());
        ASSERT_TRUE(m.play(world, 0));
        expect_round_trip(res_.get(), m.game, m.map, m.fog, path);
    }
    WalkedSaves walked;
    for (int world : {3, 9})
        walked.walk(res_.get(), path, world, world % 4, DIFFICULTY_NORMAL, 1500, pack.strict_ground);
    EXPECT_GT(walked.saves, 2);
}

INSTANTIATE_TEST_SUITE_P(Packs, EdgePackSaves, testing::Range(0, static_cast<int>(std::size(kEdgePacks))),
                         [](const testing::TestParamInfo<int> &info) {
                             std::string name = kEdgePacks[info.param].name;
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
