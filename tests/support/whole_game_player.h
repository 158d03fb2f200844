// A small scripted player that plays a whole game headless: it walks towards
// what it sees, answers every question, fights through the headless battles
// and checks the game's invariants after every move. With `varied` it also
// rents boats, buys spells, stops time and takes to the air now and then, so
// that a game passes through every way of travelling.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "adventure/adventure_step.h"
#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "app/action_dispatch.h"
#include "app/shell_context.h"
#include "input/polled_input.h"
#include "combat/combat_headless.h"
#include "combat/combat_targets.h"
#include "resources/resources.h"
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

// Enough moves for the longest calendar a test plays, with room to spare.
constexpr int kWholeGameMaxMoves = 40000;

struct WholeGameSummary {
    uint32_t print;
    int moves;
    int battles;
    int answers;
    bool won;
    bool over;
};

class WholeGamePlayer {
   public:
    explicit WholeGamePlayer(Resources *res, bool varied = false) : res_(res), varied_(varied) {
        game_.resources = res;
    }
    ~WholeGamePlayer() {
        GameFree(&game_);
        GameFree(&copy_);
        MapFree(&map_);
        FogFree(&fog_);
        pending_reset();
        prompt_dismiss();
    }
    WholeGamePlayer(const WholeGamePlayer &) = delete;
    WholeGamePlayer &operator=(const WholeGamePlayer &) = delete;

    // Called after every turn with no question open, as a player who might
    // save the game now sees it.
    std::function<void(WholeGamePlayer &)> after_turn;

    // The flow of the question answered last, and whether that answer was a
    // lost battle, for the hook.
    int last_flow() const { return last_flow_; }
    bool just_defeated() const { return defeated_; }

    const Game &game() const { return game_; }
    Game &game() { return game_; }
    const Map &map() const { return map_; }
    const Fog &fog() const { return fog_; }

    WholeGameSummary play(int world, int difficulty, int class_index = 0, int max_moves = kWholeGameMaxMoves) {
        GameInitSeeded(&game_, "Tester", class_index, difficulty, 0, world);
        EXPECT_TRUE(GameReloadZoneMap(&game_, &map_, game_.zone));
        FogRevealFor(res_, &fog_, &map_, game_.x, game_.y);
        rng_ = 0x9E3779B9u ^ static_cast<uint32_t>(world);
        check("start");

        WholeGameSummary s{};
        for (int turn = 0; turn < max_moves && !over() && !::testing::Test::HasFatalFailure(); ++turn) {
            player_io_drain_messages(&game_);
            if (pending_flow != FLOW_NONE) {
                answer(&s);
            } else {
                ++s.moves;
                move();
            }
            pending_week_phase = 0;  // the week-end notes are not shown here
            check("turn");
            if (pending_flow == FLOW_NONE && after_turn && !::testing::Test::HasFatalFailure()) after_turn(*this);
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

    void answer(WholeGameSummary *s) {
        int code = ANSWER_YES;
        int number = 0;
        int result = FIGHT_NONE;
        last_flow_ = pending_flow;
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
        defeated_ = o.defeated;
        if (o.week_paid > 0) schedule_week_end(&game_, o.week_paid);
    }

    // What the player does where a step stopped him.
    void business() {
        if (game_.at_town[0]) {
            if (!game_.active_contract[0]) GameTakeNextContract(&game_);
            GameBuySiege(&game_);
            if (varied_) {
                GameBuySpell(&game_, game_.at_town);
                const TownDef *town = resources_town_by_id(res_, game_.at_town);
                if (town && !game_.has_boat && town->boat_x >= 0 && town->boat_y >= 0)
                    GameRentBoat(&game_, town->boat_x, town->boat_y, town->zone);
            }
        }
        if (game_.at_home_castle[0]) {
            int needed = 0, missing = 0, gains[3];
            GameAudienceWithKing(&game_, &needed);
            // The castle offers blessings and tributes only in a pack with audiences.
            if (res_->audiences) {
                GameSeekBlessing(&game_, &missing, gains);
                GamePayTribute(&game_, &missing, gains);
            }
        }
    }

    // Now and then: time stopped, the army in the air or back on the
    // ground, a sail to another continent asked for as the sail key asks. A
    // spell or flight the hero lacks comes as the debug page's cheats give it.
    void vary() {
        const uint32_t roll = next() % 64;
        if (roll == 0) {
            const int s = spell_index_by_adventure_effect(ADV_EFFECT_TIME_STOP);
            if (s >= 0 && s < game_.spell_count && game_.spell_charges[s] == 0) game_.spell_charges[s] = 1;
            GameCastTimeStop(&game_);
        }
        if (roll == 1 && game_.mount != MOUNT_FLY && !GameMountFly(&game_)) game_.mount = MOUNT_FLY;
        if (roll == 2 && game_.mount == MOUNT_FLY) GameLandHere(&game_, &map_);
        if (roll == 3 && game_.travel_mode == TRAVEL_BOAT) {
            bool quit = false;
            ShellContext ctx{&game_, &map_, &fog_, res_, nullptr, nullptr, &quit};
            shell_dispatch_action(&ctx, PolledInput{0, 0, ACTION_SAIL});
            prompt_dismiss();
            if (pending_flow != FLOW_NAVIGATE) player_io_drain_messages(&game_);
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
        if (start < 0 || start >= w * h) return false;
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
        last_flow_ = FLOW_NONE;
        defeated_ = false;
        if (varied_) vary();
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
        // A pack may start the hero where he could never walk (a world of
        // water); the varied player may land him nowhere better.
        if (strict_ground_) {
            ASSERT_TRUE(walkable) << game_.zone << " " << game_.x << "," << game_.y;
        }

        ASSERT_TRUE(GameCopy(&copy_, &game_));
        ASSERT_EQ(GameFingerprint(&copy_, GAME_FNV_BASIS), GameFingerprint(&game_, GAME_FNV_BASIS));
    }

   public:
    // The hero always stands where he may (off for packs that start him elsewhere).
    void set_strict_ground(bool strict) { strict_ground_ = strict; }

   private:
    static constexpr int kPatience = 60;  // blocked moves on the way to one target before he gives it up

    Resources *res_;
    bool varied_;
    bool strict_ground_ = true;
    Game game_{};
    Game copy_{};
    Map map_{};
    Fog fog_{};
    uint32_t rng_ = 0;
    int tx_ = -1, ty_ = -1, age_ = 0, rest_ = 0;
    int last_flow_ = FLOW_NONE;
    bool defeated_ = false;
    std::set<std::tuple<std::string, int, int>> done_;
    std::vector<std::pair<int, int>> path_;
};
