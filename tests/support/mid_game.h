// A game of the default pack played a few hundred steps into its course by a
// random walker that answers every question at once and fights its battles
// headless; the save tests and the save benchmark start from it.
#pragma once

#include <cstdint>

#include "adventure/adventure_step.h"
#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "combat/combat_headless.h"
#include "combat/combat_targets.h"
#include "resources/resources.h"
#include "uikit/prompt.h"
#include "world/calendar.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"
#include "world/zone_travel.h"

// Plays a seeded game without a screen so that tests get a state with some history. Each turn of
// play() either answers the question waiting in the global pending_flow or takes one step in a
// pseudo-random direction, then drains the messages. The generator starts from the world number,
// which also seeds the game and picks the class, so the walker's choices repeat for equal
// arguments and rules. The object owns the game, map and fog, while the pending question and the
// prompt are global state that it clears on destruction.
struct MidGame {
    Resources *res;
    Game game{};
    Map map{};
    Fog fog{};
    // Counts the steps for which GameStep returned true, so it can be lower than the number of
    // turns.
    int moves = 0;
    int answers = 0;

    explicit MidGame(Resources *r) : res(r) { game.resources = r; }
    ~MidGame() {
        GameFree(&game);
        MapFree(&map);
        FogFree(&fog);
        pending_reset();
        prompt_dismiss();
    }
    MidGame(const MidGame &) = delete;
    MidGame &operator=(const MidGame &) = delete;

    // A new game of `world`, then `steps` steps of the walker, who halfway
    // through sails on to the next zone of the pack when `travel` is set;
    // false when a zone's map could not be loaded.
    bool play(int world, int steps, bool travel = false) {
        const int classes = classes_count() > 0 ? classes_count() : 1;
        GameInitSeeded(&game, "Walker", world % classes, DIFFICULTY_NORMAL, 0, world);
        if (!GameReloadZoneMap(&game, &map, game.zone)) return false;
        FogRevealFor(res, &fog, &map, game.x, game.y);
        // The world number is mixed into a fixed start value, giving each world its own walk.
        uint32_t rng = 0x2545F491u ^ static_cast<uint32_t>(world);
        static const int dirs[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
        for (int i = 0; i < steps && !game.won && !GameIsOver(&game); ++i) {
            // The voyage is tried on one turn only, i == steps / 2, and only with no question
            // open. The next zone wraps round: from index 3 of 4 it is (3 + 1) % 4 = 0.
            if (travel && i == steps / 2 && pending_flow == FLOW_NONE && res->zone_count > 1) {
                const int here = resources_zone_index(res, game.zone);
                if (!GameSwitchZone(&game, &map, &fog, res->zones[(here + 1) % res->zone_count].id))
                    return false;
            }
            // Answering uses up a turn, so steps limits moves and answers together.
            if (pending_flow != FLOW_NONE) {
                answer(rng);
            } else {
                rng = rng * 1664525u + 1013904223u;
                // Bits 16 to 18 pick one of the eight directions, because the lowest bits of such
                // a generator repeat after very few draws.
                const int *d = dirs[(rng >> 16) & 7];
                moves += GameStep(&game, &map, &fog, res, d[0], d[1]) ? 1 : 0;
            }
            player_io_drain_messages(&game);
            pending_week_phase = 0;
        }
        // A question raised by the last step is answered here, since the loop has no further turn
        // for it.
        if (pending_flow != FLOW_NONE) answer(rng);
        player_io_drain_messages(&game);
        return true;
    }

   private:
    // Takes the generator by reference because the chest choice draws from it, which shifts the
    // directions walked afterwards. Flows without a case of their own get a plain yes with number
    // 0 and no fight.
    void answer(uint32_t &rng) {
        int code = ANSWER_YES, number = 0, fight = FIGHT_NONE;
        switch (pending_flow) {
            case FLOW_RECRUIT:
                number = 9999;
                break;
            case FLOW_NAVIGATE:
                code = ANSWER_A;
                break;
            case FLOW_DISMISS_ARMY:
            case FLOW_DISMISS_LAST:
            case FLOW_DISCARD_SPELL:
            case FLOW_SEARCH:
                code = ANSWER_NO;
                break;
            case FLOW_CHEST_CHOICE:
                rng = rng * 1664525u + 1013904223u;
                code = (rng >> 20) & 1 ? ANSWER_A : ANSWER_B;
                break;
            case FLOW_SIEGE_MONSTER:
            case FLOW_SIEGE_VILLAIN:
            // The fight is settled before the answer is given, as player_io_answer takes its
            // result as an argument. A return of 0 from the headless combat counts as won.
            case FLOW_FOE_HOSTILE: {
                const bool foe = pending_flow == FLOW_FOE_HOSTILE;
                CombatTarget target{};
                if (foe)
                    CombatTargetForFoe(&game, pending_foe_id, &target);
                else
                    CombatTargetForCastle(&game, pending_castle_id, &target);
                fight = combat_run_headless(&game, foe ? 1 : 0, &target, 0) == 0 ? FIGHT_WON : FIGHT_LOST;
                break;
            }
            default:
                break;
        }
        ++answers;
        AnswerOutcome o{};
        player_io_answer(&game, &map, &fog, res, player_answer(code, number), fight, &o);
        // The outcome flags are tested independently, so one answer can lead to several of these
        // follow-ups.
        if (o.won) show_win_game(&game, res);
        if (o.time_up) show_lose_game(&game, res);
        if (o.defeated) GameTempDeath(&game, &map, &fog, res);
        if (o.week_paid > 0) schedule_week_end(&game, o.week_paid);
    }
};
