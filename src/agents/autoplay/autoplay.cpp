// The autoplay solver's run: one seed of one pack solved headless, with the
// verdict and the first objective left undone.
#include "agents/autoplay/autoplay.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "adventure/adventure_spells.h"
#include "adventure/pending_flows.h"
#include "agents/autoplay/army_search.h"
#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/record_sink.h"
#include "agents/autoplay/search.h"
#include "agents/fight_prediction.h"
#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "world/career.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"

namespace {

// Runs the solver on a private game: the pack is pushed, resources, game, map and fog are built on
// it, and search_run plays in them while autoplay_run turns its counts into the result. The
// progress callback, the cancel flag and the unmet texts are file-wide state through which the
// caller, the run and the search talk, so one run at a time can use them. The recorded path stays
// in the record sink after the return, ready for a replay. Pack stack and current resources are
// put back before returning.
AutoplayProgressFn s_progress_fn;
void *s_progress_ud;
bool s_progress_cancelled;
char s_unmet_label[64];
char s_unmet_cause[96];

// What one run allocates, freed on every way out.
struct RunRecords {
    Resources *res = nullptr;
    Game *game = nullptr;
    Map *map = nullptr;
    Fog *fog = nullptr;
    // Setup can stop half way, so each pointer may still be null. The resources go last because
    // the game holds a pointer to them.
    ~RunRecords() {
        if (fog) FogFree(fog);
        if (map) MapFree(map);
        if (game) GameFree(game);
        if (res) resources_free(res);
        delete fog;
        delete map;
        delete game;
        delete res;
    }
};

}  // namespace

void autoplay_set_progress(AutoplayProgressFn fn, void *user) {
    s_progress_fn = fn;
    s_progress_ud = user;
}

// Either out pointer may be null when the caller wants just the other value.
void autoplay_progress_callback(AutoplayProgressFn *fn, void **user) {
    if (fn) *fn = s_progress_fn;
    if (user) *user = s_progress_ud;
}

bool autoplay_progress_cancelled() {
    return s_progress_cancelled;
}

void autoplay_clear_cancelled() {
    s_progress_cancelled = false;
}

void autoplay_set_cancelled() {
    s_progress_cancelled = true;
}

const char *autoplay_unmet_label() {
    return s_unmet_label;
}

const char *autoplay_unmet_cause() {
    return s_unmet_cause;
}

void autoplay_clear_unmet() {
    s_unmet_label[0] = '\0';
    s_unmet_cause[0] = '\0';
}

// Null texts become empty, and longer ones are cut to 63 and 95 characters. The buffers match the
// result's fields in size, so the later copy loses nothing.
void autoplay_set_unmet(const char *label, const char *cause) {
    std::snprintf(s_unmet_label, sizeof s_unmet_label, "%s", label ? label : "");
    std::snprintf(s_unmet_cause, sizeof s_unmet_cause, "%s", cause ? cause : "");
}

const char *autoplay_verdict_str(const AutoplayResult *result) {
    return result && result->solved ? "SOLVED" : "NOT-SOLVED";
}

// The return value tells whether the run can be used, not whether the seed was solved: an unsolved
// run with a positive total still returns true.
bool autoplay_run(const AutoplayOptions *options, AutoplayResult *result) {
    // The cast folds both range checks into one: -1 becomes a huge unsigned value and is refused
    // just as 256 is. A refusal here leaves *result untouched.
    if (!options || !result || static_cast<unsigned>(options->seed) > 255u || !options->pack_path ||
        !options->pack_path[0])
        return false;
    *result = AutoplayResult{};
    Pack *pack = pack_open(options->pack_path);
    if (!pack) return false;
    // Taken before the run loads its own resources, so that the caller's set can be republished at
    // the end.
    Resources *previous = resources_current();
    // Until the push succeeds the pack belongs to this function and must be closed here;
    // afterwards pack_stack_pop ends its use.
    if (!pack_stack_push(pack)) {
        pack_close(pack);
        return false;
    }
    bool ok = false;
    {
        // The inner block destroys these records before the pack is popped and the earlier
        // resources are republished.
        RunRecords r;
        r.res = new (std::nothrow) Resources();
        bool setup = r.res && resources_load(r.res, "game.json");
        if (setup) {
            r.game = new (std::nothrow) Game();
            r.map = new (std::nothrow) Map();
            r.fog = new (std::nothrow) Fog();
            setup = r.game && r.map && r.fog && recsink_init(RECSINK_RUN_CAPACITY);
        }
        const char *hero = options->hero_class && options->hero_class[0] ? options->hero_class : "knight";
        // Stays -1 when no class id matches, which ends the run with an error. An unknown hero is
        // not replaced by the default, unlike an out-of-range difficulty.
        int class_index = -1;
        if (setup) {
            for (int i = 0; i < r.res->class_count; ++i) {
                if (std::strcmp(r.res->classes[i].id, hero) == 0) {
                    class_index = i;
                    break;
                }
            }
            if (class_index < 0) {
                std::fprintf(stderr, "tallowmark: unknown --autoplay-hero '%s'\n", hero);
                setup = false;
            }
        }
        if (setup) {
            // These tables outlive a run, so what an earlier seed left in them must go before the
            // search starts.
            ledger_reset();
            recruit_exclusions_reset();
            siege_notes_reset();
            // Values outside 0 to 3, such as -1 or 7, become 1, which also keeps the index into
            // days_per_difficulty in that range.
            const int difficulty = options->difficulty >= 0 && options->difficulty <= 3 ? options->difficulty : 1;
            Game *game = r.game;
            game->resources = r.res;
            GameInitSeeded(game, "Oracle", class_index, difficulty, 0, options->seed);
            game->autoplay = true;
            FogInit(r.fog);
            if (MapLoadZoneWithPlacements(r.map, r.res, game->zone, game)) {
                GameApplyTileMutations(game, r.map, game->zone);
                FogRevealFor(r.res, r.fog, r.map, game->x, game->y);
                const int days = r.res->days_per_difficulty[difficulty];
                if (!tmk_diag_quiet())
                    std::printf("[AUTOPLAY] begin: seed=%d world=%llu days=%d gold=%d\n", options->seed,
                                static_cast<unsigned long long>(game->seed), game->days_left, game->gold);
                AutoplayContext ctx = {game, r.map, r.fog, r.res};
                int best = 0;
                int total = 0;
                const bool hit = search_run(&ctx, &best, &total);
                // A hit counts as everything done even if best lags: with total 12 and best 11,
                // done is 12 and best is raised to 12 below.
                const int done = hit ? total : best;
                result->cancelled = autoplay_progress_cancelled();
                ok = total > 0 && !result->cancelled;
                if (recsink_truncated()) {
                    std::printf("[AUTOPLAY] recording truncated at capacity; run not trusted\n");
                    ok = false;
                }
                // Decided by the counts alone, so a cancelled or truncated run may return false
                // with solved set; callers must look at the return value first.
                result->solved = total > 0 && done == total;
                if (done > best) best = done;
                if (!tmk_diag_quiet())
                    std::printf("[VERDICT READY] %d/%d completed; verdict=%s\n", best, total,
                                result->solved ? "SOLVED" : "NOT-SOLVED");
                result->seed = options->seed;
                result->total = total;
                result->done = best;
                // The allowance for the difficulty less what is left: 400 days with 150 left gives
                // 250 used.
                result->days_used = days - game->days_left;
                result->score = GameComputeScore(game);
                const RecSink *sink = recsink();
                for (int i = 0; i < sink->count; ++i)
                    if (sink->entries[i].kind == REC_MOVE) ++result->moves;
                if (!result->solved) {
                    std::snprintf(result->unmet_label, sizeof result->unmet_label, "%s", autoplay_unmet_label());
                    std::snprintf(result->unmet_cause, sizeof result->unmet_cause, "%s", autoplay_unmet_cause());
                }
            }
        }
        // Pending questions and spell screens are global too, so they are cleared even when setup
        // failed.
        pending_reset();
        spells_adventure_reset_ui();
    }
    pack_stack_pop();
    resources_republish(previous);
    return ok;
}
