// A whole game of the default pack played headless by a small scripted player
// that walks towards what it sees, answers every question, fights through the
// headless battles and checks the game's invariants after every move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "adventure/adventure_step.h"
#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "combat/combat_headless.h"
#include "combat/combat_targets.h"
#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "support/complete_pack.h"
#include "uikit/prompt.h"
#include "world/calendar.h"
#include "world/career.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"
#include "world/rule_tables.h"
#include "world/towns.h"
#include "world/zone_travel.h"

namespace {

const std::string kPack = TALLOWMARK_BINARY_DIR "/assets/garnovel";

// Enough moves for the longest calendar the test plays, with room to spare.
constexpr int kMaxMoves = 40000;
// Blocked moves on the way to one target before the player gives it up.
constexpr int kPatience = 60;

struct Summary {
    uint32_t print;
    int moves;
    int battles;
    int answers;
    bool won;
    bool over;
};

class Player {
   public:
    explicit Player(Resources *res) : res_(res) { game_.resources = res; }
    ~Player() {
        GameFree(&game_);
        GameFree(&copy_);
        MapFree(&map_);
        FogFree(&fog_);
        pending_reset();
        prompt_dismiss();
    }

    Summary play(int world, int difficulty) {
        GameInitSeeded(&game_, "Tester", 0, difficulty, 0, world);
        EXPECT_TRUE(GameReloadZoneMap(&game_, &map_, game_.zone));
        FogRevealFor(res_, &fog_, &map_, game_.x, game_.y);
        rng_ = 0x9E3779B9u ^ static_cast<uint32_t>(world);
        check("start");

        Summary s{};
        for (int turn = 0; turn < kMaxMoves && !over() && !::testing::Test::HasFatalFailure(); ++turn) {
            player_io_drain_messages(&game_);
            if (pending_flow != FLOW_NONE) {
                answer(&s);
            } else {
                ++s.moves;
                move();
            }
            pending_week_phase = 0;  // the week-end notes are not shown here
            check("turn");
        }
        s.print = GameFingerprint(&game_, GAME_FNV_BASIS);
        s.won = game_.won;
        s.over = over();
        return s;
    }

   private:
    bool over() const { return game_.won || GameIsOver(&game_); }

    uint32_t next() {
        rng_ = rng_ * 1664525u + 1013904223u;
        return rng_ >> 8;
    }

    // Fights the battle of the open question headless: 1 won, 2 lost.
    int fight(bool foe) {
        CombatTarget target{};
        if (foe)
            CombatTargetForFoe(&game_, pending_foe_id, &target);
        else
            CombatTargetForCastle(&game_, pending_castle_id, &target);
        return combat_run_headless(&game_, foe ? 1 : 0, &target, 0) == 0 ? FIGHT_WON : FIGHT_LOST;
    }

    void answer(Summary *s) {
        int code = ANSWER_YES;
        int number = 0;
        int result = FIGHT_NONE;
        switch (pending_flow) {
            case FLOW_RECRUIT:
                number = 9999;  // more than any cap: the rules buy what they allow
                break;
            case FLOW_NAVIGATE:
                code = ANSWER_A;
                break;
            case FLOW_DISMISS_ARMY:
            case FLOW_DISMISS_LAST:
            case FLOW_DISCARD_SPELL:
                code = ANSWER_NO;
                break;
            case FLOW_SIEGE_MONSTER:
            case FLOW_SIEGE_VILLAIN:
            case FLOW_FOE_HOSTILE:
                result = fight(pending_flow == FLOW_FOE_HOSTILE);
                ++s->battles;
                break;
            case FLOW_CHEST_CHOICE:
                code = next() % 2 ? ANSWER_A : ANSWER_B;
                break;
            default:
                break;
        }
        ++s->answers;
        AnswerOutcome o{};
        player_io_answer(&game_, &map_, &fog_, res_, player_answer(code, number), result, &o);
        if (o.won) show_win_game(&game_, res_);
        if (o.time_up) show_lose_game(&game_, res_);
        if (o.defeated) GameTempDeath(&game_, &map_, &fog_, res_);
        if (o.week_paid > 0) schedule_week_end(&game_, o.week_paid);
    }

    // What the player does where a step stopped him.
    void business() {
        if (game_.at_town[0]) {
            if (!game_.active_contract[0]) GameTakeNextContract(&game_);
            GameBuySiege(&game_);
        }
        if (game_.at_home_castle[0]) {
            int needed = 0, missing = 0, gains[3];
            GameAudienceWithKing(&game_, &needed);
            GameSeekBlessing(&game_, &missing, gains);
            GamePayTribute(&game_, &missing, gains);
        }
    }

    // Whether the hero, as he travels now, can stand on the square.
    bool passable(int x, int y) const {
        const MapTile *t = MapGetTile(&map_, x, y);
        if (!t) return false;
        if (game_.mount == MOUNT_FLY) return true;
        if (game_.travel_mode == TRAVEL_BOAT) return adventure_walkable_in_boat(t);
        if (game_.has_boat && x == game_.boat_x && y == game_.boat_y) return true;
        return adventure_walkable_on_foot(t);
    }

    bool wanted(const std::string &zone, int x, int y) const {
        if (done_.count({zone, x, y})) return false;
        const MapTile *t = MapGetTile(&map_, x, y);
        if (t->interaction != INTERACT_NONE && t->interaction != INTERACT_SIGN) return true;
        // The scepter's square, known to this player, once he stands in its zone.
        return std::strcmp(game_.scepter_zone, game_.zone) == 0 && x == game_.scepter_x &&
               y == game_.scepter_y;
    }

    // A breadth-first search from the hero to the nearest square he wants,
    // through squares with nothing on them; the path is kept as directions.
    bool plan() {
        path_.clear();
        const std::string zone = game_.zone;
        const int w = map_.width, h = map_.height;
        std::vector<int> from(static_cast<size_t>(w * h), -1);
        std::vector<int> queue;
        const int start = game_.y * w + game_.x;
        from[static_cast<size_t>(start)] = start;
        queue.push_back(start);
        int found = -1;
        for (size_t head = 0; head < queue.size() && found < 0; ++head) {
            const int at = queue[head];
            const int x = at % w, y = at / w;
            for (int dy = -1; dy <= 1 && found < 0; ++dy) {
                for (int dx = -1; dx <= 1 && found < 0; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((!dx && !dy) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const int cell = ny * w + nx;
                    if (from[static_cast<size_t>(cell)] >= 0 || !passable(nx, ny)) continue;
                    from[static_cast<size_t>(cell)] = at;
                    if (wanted(zone, nx, ny)) {
                        found = cell;
                    } else if (MapGetTile(&map_, nx, ny)->interaction == INTERACT_NONE) {
                        queue.push_back(cell);
                    }
                }
            }
        }
        if (found < 0) return false;
        tx_ = found % w;
        ty_ = found / w;
        for (int cell = found; cell != start; cell = from[static_cast<size_t>(cell)]) {
            const int prev = from[static_cast<size_t>(cell)];
            path_.push_back({cell % w - prev % w, cell / w - prev / w});
        }
        return true;
    }

    void give_up_target() {
        if (tx_ >= 0) done_.insert({std::string(game_.zone), tx_, ty_});
        tx_ = ty_ = -1;
        path_.clear();
    }

    void move() {
        if (game_.x == game_.scepter_x && game_.y == game_.scepter_y &&
            std::strcmp(game_.zone, game_.scepter_zone) == 0) {
            // Searching here is the play loop's question.
            done_.insert({std::string(game_.zone), game_.x, game_.y});
            pending_flow = FLOW_SEARCH;
            player_io_ask_self(&game_, FLOW_SEARCH, ASK_YES_NO);
            return;
        }
        // With nothing in reach the player wanders a while before he looks again.
        if (path_.empty() && --rest_ <= 0 && !plan()) rest_ = kPatience;
        int dx = 0, dy = 0;
        if (!path_.empty()) {
            dx = path_.back().first;
            dy = path_.back().second;
            path_.pop_back();
        } else {
            // Nothing left to reach: wander.
            static const int dirs[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                           {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};
            const int start = static_cast<int>(next() % 8);
            for (int i = 0; i < 8 && !dx && !dy; ++i) {
                const int *d = dirs[(start + i) % 8];
                if (passable(game_.x + d[0], game_.y + d[1])) {
                    dx = d[0];
                    dy = d[1];
                }
            }
        }
        if (!dx && !dy) {
            // Nowhere to go: wait, as the play loop's wait action does.
            bool day = false, week = false;
            int paid = 0;
            GameOnStep(&game_, false, &day, &week, &paid);
            if (week) schedule_week_end(&game_, paid);
            return;
        }
        const int x = game_.x + dx, y = game_.y + dy;
        const bool moved = GameStep(&game_, &map_, &fog_, res_, dx, dy);
        if (x == tx_ && y == ty_) {
            give_up_target();  // reached, or the location there took him in
        } else if (!moved || game_.x != x || game_.y != y) {
            path_.clear();  // something stood in the way, or he was carried off: plan again
            if (++age_ > kPatience) {
                give_up_target();
                age_ = 0;
            }
        }
        if (!moved) business();
    }

    void check(const char *when) {
        SCOPED_TRACE(when);
        ASSERT_GE(game_.gold, 0);
        ASSERT_GE(game_.days_left, 0);
        ASSERT_GE(game_.steps_left_today, 0);
        ASSERT_GE(game_.leadership_current, 0);
        for (const ArmySlot &slot : game_.army)
            ASSERT_GE(slot.count, 0) << slot.troop_id;
        for (int i = 0; i < game_.dwellings.count; ++i)
            ASSERT_GE(game_.dwellings.items[i].count, 0);
        for (int i = 0; i < game_.castle_count; ++i)
            for (const GarrisonSlot &g : game_.castles[i].garrison)
                ASSERT_GE(g.count, 0) << game_.castles[i].id;
        for (int i = 0; game_.spell_charges && i < game_.spell_count; ++i)
            ASSERT_GE(game_.spell_charges[i], 0);

        ASSERT_STREQ(map_.zone_id, game_.zone);
        const MapTile *here = MapGetTile(&map_, game_.x, game_.y);
        ASSERT_NE(here, nullptr) << game_.x << "," << game_.y;
        const bool walkable = game_.mount == MOUNT_FLY           ? adventure_walkable_in_flight(here)
                              : game_.travel_mode == TRAVEL_BOAT ? adventure_walkable_in_boat(here)
                                                                 : adventure_walkable_on_foot(here);
        ASSERT_TRUE(walkable) << game_.zone << " " << game_.x << "," << game_.y;

        ASSERT_TRUE(GameCopy(&copy_, &game_));
        ASSERT_EQ(GameFingerprint(&copy_, GAME_FNV_BASIS), GameFingerprint(&game_, GAME_FNV_BASIS));
    }

    Resources *res_;
    Game game_{};
    Game copy_{};
    Map map_{};
    Fog fog_{};
    uint32_t rng_ = 0;
    int tx_ = -1, ty_ = -1, age_ = 0, rest_ = 0;
    std::set<std::tuple<std::string, int, int>> done_;
    std::vector<std::pair<int, int>> path_;
};

TEST(WholeGame, TheDefaultPackPlaysToItsEndTheSameWayTwice) {
    if (!std::ifstream(kPack + "/game.json")) GTEST_SKIP() << "the default pack is not built in " << kPack;
    ScopedResources res;
    PackLoad load = complete_pack_load(kPack, res.get(), true);
    ASSERT_TRUE(load.ok) << load.out;

    Summary first{}, second{};
    {
        Player p(res.get());
        first = p.play(1, DIFFICULTY_IMPOSSIBLE);
    }
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    {
        Player p(res.get());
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
