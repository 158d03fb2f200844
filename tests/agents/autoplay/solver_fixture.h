// The default pack opened for the solver's tests, and a live game of one of
// its worlds (Game, Map, Fog and the context the solver works on).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adventure/adventure_spells.h"
#include "adventure/pending_flows.h"
#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/record_sink.h"
#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"

inline const std::string kSolverPack = TALLOWMARK_BINARY_DIR "/assets/garnovel";

// One game of the default pack, loaded the way an autoplay run loads it.
class SolverWorld {
   public:
    SolverWorld() {
        Pack *pack = pack_open(kSolverPack.c_str());
        if (!pack || !pack_stack_push(pack)) return;
        pushed_ = true;
        previous_ = resources_current();
        ok_ = resources_load(&res_, "game.json");
    }
    ~SolverWorld() {
        FogFree(&fog_);
        MapFree(&map_);
        GameFree(&game_);
        pending_reset();
        spells_adventure_reset_ui();
        resources_free(&res_);
        if (pushed_) pack_stack_pop();
        resources_republish(previous_);
    }
    SolverWorld(const SolverWorld &) = delete;
    SolverWorld &operator=(const SolverWorld &) = delete;

    bool ok() const { return ok_; }

    // A new game of that world for the knight, its start zone loaded.
    bool start(int seed, int difficulty = 1) {
        FogFree(&fog_);
        MapFree(&map_);
        GameFree(&game_);
        pending_reset();
        game_.resources = &res_;
        GameInitSeeded(&game_, "Oracle", 0, difficulty, 0, seed);
        game_.autoplay = true;
        FogInit(&fog_);
        if (!MapLoadZoneWithPlacements(&map_, &res_, game_.zone, &game_)) return false;
        GameApplyTileMutations(&game_, &map_, game_.zone);
        FogRevealFor(&res_, &fog_, &map_, game_.x, game_.y);
        return true;
    }

    AutoplayContext *ctx() {
        ctx_ = {&game_, &map_, &fog_, &res_};
        return &ctx_;
    }
    Game &game() { return game_; }
    Map &map() { return map_; }
    Fog &fog() { return fog_; }
    Resources &res() { return res_; }

   private:
    Resources res_{};
    Resources *previous_ = nullptr;
    Game game_{};
    Map map_{};
    Fog fog_{};
    AutoplayContext ctx_{};
    bool pushed_ = false;
    bool ok_ = false;
};
