// The demo agent: a player that plays a visible or headless game one decision
// at a time, the hooks through which a visible shell shows what it does, and
// its headless run.
#include "agents/demo/demo.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "adventure/pending_flows.h"
#include "agents/demo/demo_nav.h"
#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "world/career.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"

namespace {

bool s_verbose;
DemoHooks s_hooks;

// An out-of-range difficulty or a game without resources gives 0, so the day table is indexed only
// from 0 to 3.
int days_of(const Game *g) {
    const Resources *res = g->resources;
    return res && g->difficulty >= 0 && g->difficulty < 4 ? res->days_per_difficulty[g->difficulty] : 0;
}

// Counts the consumed spots of one kind by what their tiles were: a map
// loaded with the game's placements still shows every consumed spot.
void count_consumed(const Game *g, const Resources *res, DemoResult *out) {
    if (!res) return;
    // One scratch map serves the zones in turn. It is loaded with this game's placements, so a
    // consumed tile can still be asked what it held.
    Map scratch{};
    for (int z = 0; z < res->zone_count; ++z) {
        const char *zone = res->zones[z].id;
        // Set by the first consumed tile in the zone; a zone with none is skipped without paying
        // for a map load.
        bool any = false;
        for (int i = 0; i < g->consumed.count && !any; ++i)
            any = std::strcmp(g->consumed.items[i].zone, zone) == 0;
        if (!any || !MapLoadZoneWithPlacements(&scratch, res, zone, g)) continue;
        for (int i = 0; i < g->consumed.count; ++i) {
            const ConsumedTile &c = g->consumed.items[i];
            if (std::strcmp(c.zone, zone) != 0) continue;
            const MapTile *t = MapGetTile(static_cast<const Map *>(&scratch), c.x, c.y);
            if (!t) continue;
            if (t->interaction == INTERACT_CHEST) ++out->chests;
            if (t->interaction == INTERACT_NAVMAP) ++out->navigation_maps;
            if (t->interaction == INTERACT_ORB) ++out->orbs;
        }
    }
    MapFree(&scratch);
}

// The records one headless run owns, released on every path.
struct RunRecords {
    // The record that was published before the run, or null; with null nothing is republished at
    // the end.
    Resources *previous = nullptr;
    std::unique_ptr<Resources> res;
    std::unique_ptr<Game> game;
    std::unique_ptr<Map> map;
    std::unique_ptr<Fog> fog;
    // Set only once the push has succeeded, so an early return never pops a pack that belongs to
    // the caller.
    bool pushed = false;

    // Fog, map and game go before the resources because the game points at them, and the pack is
    // popped after the resources loaded from it. The unique_ptr members then free the emptied
    // objects once this body has finished.
    ~RunRecords() {
        pending_reset();
        if (fog) FogFree(fog.get());
        if (map) MapFree(map.get());
        if (game) GameFree(game.get());
        if (res) resources_free(res.get());
        if (pushed) pack_stack_pop();
        // The caller's published record comes back rather than none at all.
        if (previous) resources_republish(previous);
    }
};

}  // namespace

void demo_set_verbose(bool verbose) {
    s_verbose = verbose;
}

bool demo_verbose() {
    return s_verbose;
}

void demo_set_hooks(DemoAnimateCombatFn animate_combat, DemoPresentTownFn present_town, void *user) {
    s_hooks.animate_combat = animate_combat;
    s_hooks.present_town = present_town;
    s_hooks.user = user;
}

const DemoHooks *demo_hooks() {
    return &s_hooks;
}

bool demo_begin(Game *game, Map *, Fog *fog) {
    if (!game || !fog) return false;
    DemoMemory &s = *demo_state();
    // Zeroes every table, count and flag at once, including the stopped flag of an earlier run. A
    // start value other than zero has to be set after this line, as last_uncovered is.
    std::memset(static_cast<void *>(&s), 0, sizeof s);
    s.last_uncovered = -1;
    demo_scepter_forget_maps();
    std::printf("[DEMO] begin: seed=%d world=%llu days=%d gold=%d\n", game->seed_index,
                static_cast<unsigned long long>(game->seed), game->days_left, game->gold);
    return true;
}

bool demo_tick(Game *game, Map *map, Fog *fog, Resources *res) {
    return demo_brain_tick(game, map, fog, res);
}

// Reads the outcome from the agent's memory as well as from the game, so it must be called before
// demo_end() zeroes that memory. Without a game the result stays all zero.
void demo_result(Game *game, DemoResult *out) {
    if (!out) return;
    *out = DemoResult{};
    if (!game) return;
    const DemoMemory &s = *demo_state();
    out->seed = game->seed_index;
    out->won = s.won ? 1 : 0;
    // A win outranks the end of the game, so won and lost are never both set. An agent that merely
    // got stuck has both at 0.
    out->lost = !out->won && game->game_over ? 1 : 0;
    out->stuck = s.stuck ? 1 : 0;
    // The difficulty's allowance less what remains: with 600 days allowed and 580 left, 20 were
    // used.
    out->days_used = days_of(game) - game->days_left;
    out->score = GameComputeScore(game);
    out->villains_caught = GameVillainsCaught(game);
    out->artifacts = GameArtifactsFound(game);
    out->castles_owned = GameCastlesOwned(game);
    out->digs = s.digs;
    out->ticks = s.ticks;
    count_consumed(game, game->resources, out);
    for (int i = 0; i < game->town_count; ++i)
        if (game->towns[i].id[0] && game->towns[i].visited) ++out->towns_visited;
}

// Clears the run's memory but leaves the verbose flag and the hooks in place for the next run.
void demo_end() {
    DemoMemory &s = *demo_state();
    std::memset(static_cast<void *>(&s), 0, sizeof s);
    demo_scepter_forget_maps();
}

// The figures come from the result but the reason comes from the live memory, so this too belongs
// before demo_end().
void demo_print_summary(const DemoResult *r) {
    const DemoMemory &s = *demo_state();
    // STUCK is also the verdict for a run that used up its ticks without a win or a loss; the
    // reason is then "?", as the agent never stopped itself.
    const char *verdict = r->won ? "WON" : r->lost ? "LOST" : "STUCK";
    const char *reason = s.stopped && s.stop_reason[0] ? s.stop_reason : "?";
    std::printf(
        "[DEMO OVER] %s, %s: days=%d score=%d villains=%d artifacts=%d castles=%d digs=%d chests=%d navmaps=%d "
        "orbs=%d towns=%d ticks=%d\n",
        verdict, reason, r->days_used, r->score, r->villains_caught, r->artifacts, r->castles_owned, r->digs,
        r->chests, r->navigation_maps, r->orbs, r->towns_visited, r->ticks);
}

bool demo_run(const DemoOptions *options, DemoResult *result) {
    // The unsigned cast lets one comparison reject both ends: a seed of -1 becomes 4294967295,
    // which is above 255.
    if (!options || !result || static_cast<uint32_t>(options->seed) > 255u || !options->pack_path ||
        !options->pack_path[0])
        return false;
    *result = DemoResult{};
    Pack *pack = pack_open(options->pack_path);
    if (!pack) return false;
    RunRecords run;
    // Taken before resources_load() runs, so that the destructor can put the caller's record back.
    run.previous = resources_current();
    if (!pack_stack_push(pack)) {
        // The pack is closed by hand only here; once it is pushed, the destructor's pop takes
        // over.
        pack_close(pack);
        return false;
    }
    run.pushed = true;

    run.res.reset(new (std::nothrow) Resources());
    if (!run.res) return false;
    if (!resources_load(run.res.get(), "game.json")) return false;
    run.game.reset(new (std::nothrow) Game());
    run.map.reset(new (std::nothrow) Map());
    run.fog.reset(new (std::nothrow) Fog());
    if (!run.game || !run.map || !run.fog) return false;

    Game *game = run.game.get();
    Map *map = run.map.get();
    Fog *fog = run.fog.get();
    Resources *res = run.res.get();
    // The game needs its resources before it is seeded, and seeding sets the zone and position
    // that the map load and the first fog reveal below use.
    game->resources = res;
    GameInitSeeded(game, "Demo", 0, DIFFICULTY_NORMAL, 0, options->seed);
    FogInit(fog);
    if (!MapLoadZoneWithPlacements(map, res, game->zone, game)) return false;
    GameApplyTileMutations(game, map, game->zone);
    FogRevealFor(res, fog, map, game->x, game->y);
    demo_begin(game, map, fog);
    // The tick does all the work in the condition. The loop ends when the agent stops or after
    // DEMO_RUN_TICKS decisions.
    for (int i = 0; i < DEMO_RUN_TICKS && demo_brain_tick(game, map, fog, res); ++i) {
    }
    demo_result(game, result);
    demo_print_summary(result);
    demo_end();
    return true;
}
