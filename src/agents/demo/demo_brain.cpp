// The demo agent's decision procedure: its one memory record, one decision a
// tick (answer the question, run the errands, walk to the best goal, or fall
// back on a fight, a dig or a week of waiting), and the army estimates and
// bounded tables the errands and the navigation share.
#include "agents/demo/demo_brain.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "adventure/adventure_step.h"
#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "agents/combat_policy.h"
#include "agents/demo/demo.h"
#include "agents/demo/demo_errands.h"
#include "agents/demo/demo_nav.h"
#include "combat/combat_headless.h"
#include "combat/combat_targets.h"
#include "resources/resources.h"
#include "world/army.h"
#include "world/calendar.h"
#include "world/career.h"
#include "world/castle_report.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rule_tables.h"
#include "world/towns.h"
#include "world/zone_travel.h"

namespace {

constexpr int kRecordingEntries = 16384;
// Foes past this many candidates, in table order, are not considered as a last-resort challenge.
constexpr int kChallengeMax = 160;
// Reachable cells up to which the hero counts as boxed in.
constexpr int kBoxedIn = 12;
constexpr int kFightSteps = 256;

// The single memory record, which demo_state() hands to the other demo code. There is only one, so
// only one run can be in progress at a time.
DemoMemory s_st;

bool same(const char *a, const char *b) {
    return std::strcmp(a, b) == 0;
}

int chebyshev(int ax, int ay, int bx, int by) {
    return std::max(std::abs(ax - bx), std::abs(ay - by));
}

// Latches the stop: every later tick returns false at once until the memory is cleared. It returns
// false itself so that the tick can end with "return stop(...)".
bool stop(const char *reason, bool stuck = false, bool won = false) {
    s_st.stopped = 1;
    if (stuck) s_st.stuck = 1;
    if (won) s_st.won = 1;
    std::snprintf(s_st.stop_reason, sizeof s_st.stop_reason, "%s", reason);
    return false;
}

// Ends a tick that did something useful. Resetting the waits means the waiting limits count only
// weeks spent idle in a row.
bool acted() {
    s_st.waits = 0;
    return true;
}

void forget_target() {
    s_st.target = DemoTarget{};
}

// Falls back to 10 days when the resources are missing or give no positive cost, so the dig
// deadlines never shrink to nothing.
int search_cost_days(const Resources *res) {
    return res && res->search_cost_days > 0 ? res->search_cost_days : 10;
}

// A weighted sum of what changes when the game moves on, compared from tick to tick to notice a
// standstill. One step east alone adds 131, and a day passing takes away 7. It is a cheap signal,
// not a unique key.
int64_t progress_hash(const Game *g) {
    int64_t h = int64_t{g->gold} * 31 + int64_t{g->days_left} * 7 + int64_t{g->x} * 131 + int64_t{g->y} * 17 +
                int64_t{g->consumed.count} * 977 + int64_t{GameVillainsCaught(g)} * 3163 +
                int64_t{GameArtifactsFound(g)} * 419 + int64_t{static_cast<unsigned char>(g->zone[0])} * 13;
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i)
        h += int64_t{g->army[i].count} * (i + 2);
    return h;
}

const Foe *living_foe_at(const Game *g, int x, int y) {
    for (int i = 0; i < g->foes.count; ++i) {
        const Foe &f = g->foes.items[i];
        // The zone must match too, since the same coordinates occur in every zone.
        if (f.alive && f.x == x && f.y == y && same(f.zone, g->zone)) return &f;
    }
    return nullptr;
}

const Dwelling *dwelling_at(const Game *g, int x, int y) {
    for (int i = 0; i < g->dwellings.count; ++i) {
        const Dwelling &d = g->dwellings.items[i];
        if (d.x == x && d.y == y && same(d.zone, g->zone)) return &d;
    }
    return nullptr;
}

const Town *game_town(const Game *g, const char *id) {
    for (int i = 0; i < g->town_count; ++i)
        if (g->towns[i].id[0] && same(g->towns[i].id, id)) return &g->towns[i];
    return nullptr;
}

int live_stacks(const Game *g) {
    int n = 0;
    for (const ArmySlot &s : g->army)
        if (s.troop_id[0] && s.count > 0) ++n;
    return n;
}

// The live stack with the smallest power, the first of equals; -1 none.
int weakest_stack(const Game *g) {
    int best = -1;
    int64_t best_power = 0;
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
        const ArmySlot &s = g->army[i];
        if (!s.troop_id[0] || s.count <= 0) continue;
        const int64_t p = troop_power(troop_by_id(s.troop_id), s.count);
        // The test on best comes first because best_power starts at 0, which no real stack would
        // undercut. A troop id that is not found has power 0 and so counts as the weakest.
        if (best < 0 || p < best_power) {
            best = i;
            best_power = p;
        }
    }
    return best;
}

// ---------------------------------------------------------------- questions

void answer(Game *g, Map *map, Fog *fog, Resources *res, int code, int number = 0, int fight = FIGHT_NONE,
            AnswerOutcome *out = nullptr) {
    // As used below, code 1 accepts and 2 declines. The number carries a recruit count, and the
    // fight value carries the result of a battle that has already been fought.
    player_io_answer(g, map, fog, res, player_answer(code, number), fight, out);
}

// Settles a siege or a hostile foe. It predicts the battle first, then either declines and
// remembers why, or casts the predicted boosts, fights headlessly and hands the result to the
// pending question. A loss is remembered so that the agent stays away until it is stronger.
void fight(Game *g, Map *map, Fog *fog, Resources *res, int flow) {
    CombatTarget target{};
    const bool siege = flow == FLOW_SIEGE_MONSTER || flow == FLOW_SIEGE_VILLAIN;
    const int is_foe = siege ? 0 : 1;
    // A local copy, because the id is still needed for the log, the garrison and the memo after
    // the question has been answered.
    char id[32];
    bool willing = true;
    if (siege) {
        std::snprintf(id, sizeof id, "%s", pending_castle_id);
        const Castle *c = GameFindCastleConst(g, id);
        CombatTargetForCastle(g, id, &target);
        // The castle is noted even if the siege is then declined, so goal_search() can judge it
        // later without another visit. A full note table returns null and the note is skipped.
        if (DemoCastleNote *n = demo_note_touch(id)) {
            n->villain = flow == FLOW_SIEGE_VILLAIN ? 1 : 0;
            std::snprintf(n->villain_id, sizeof n->villain_id, "%s", n->villain && c ? c->villain : "");
        }
        // A villain is attacked only while his own contract is the active one; otherwise the siege
        // is declined whatever the odds.
        if (flow == FLOW_SIEGE_VILLAIN)
            willing = g->active_contract[0] && c && same(c->villain, g->active_contract);
    } else {
        std::snprintf(id, sizeof id, "%s", pending_foe_id);
        CombatTargetForFoe(g, id, &target);
    }
    // Measured before the battle, since losses would lower it and the memo must hold the strength
    // the army went in with.
    const int64_t power = demo_army_power(g);
    // A forced fight skips the prediction's verdict: either nothing_left() picked this foe on
    // purpose, or evading is blocked. Sieges are never forced.
    const bool forced = !siege && (s_st.chosen_fight || pending_foe_evade_blocked);
    if (forced) s_st.chosen_fight = 0;

    const DemoHooks *hooks = demo_hooks();
    CombatRecording recording{};
    std::vector<CombatRecordingEntry> entries;
    CombatRecording *rec = nullptr;
    // The recording buffer is allocated only when a shell is there to show it; a headless run
    // passes null.
    if (hooks->animate_combat) {
        entries.resize(kRecordingEntries);
        recording.entries = entries.data();
        recording.capacity = kRecordingEntries;
        rec = &recording;
    }
    // The result is the number of raise control casts needed to win, 0 for none, or negative when
    // no win is predicted. A target without an army counts as no win.
    const int boost = target.army ? demo_predict_boost(g, is_foe, &target, flow == FLOW_SIEGE_MONSTER ? 2 : 1, rec,
                                                       nullptr)
                                  : -1;
    if (!forced && !(willing && boost >= 0)) {
        answer(g, map, fog, res, 2);
        // Written only for a fight the agent wanted. Declining for lack of the right contract says
        // nothing about strength and must not keep the agent away later.
        if (willing) demo_memo_write(id, power, false);
        return;
    }
    // Cast before the battle so that it starts with the control the prediction counted on.
    if (boost > 0) {
        std::printf("[DEMO] raise control x%d before the fight (day %d)\n", boost, g->days_left);
        for (int i = 0; i < boost; ++i)
            GameCastRaiseControl(g);
    }
    // What the shell plays is the recording made by the prediction, shown before the real battle
    // is run below.
    if (rec && rec->count > 0) hooks->animate_combat(hooks->user, is_foe, rec);
    entries.clear();
    entries.shrink_to_fit();

    const bool won = combat_run_headless_ex(g, is_foe, &target, kFightSteps, demo_player_fn, nullptr) == 0;
    AnswerOutcome outcome{};
    answer(g, map, fog, res, 1, 0, won ? FIGHT_WON : FIGHT_LOST, &outcome);
    const char *what = siege ? "siege of" : "fight vs";
    if (won) {
        std::printf("[DEMO] won %s %s (day %d)\n", what, id, g->days_left);
        if (siege) {
            // Leaves at least one stack behind in the won castle if two or more live, then goes on
            // while the weekly balance is negative. The weakest goes first and the last live stack
            // always stays with the hero.
            do {
                if (live_stacks(g) < 2) break;
                if (GameGarrisonTroop(g, id, weakest_stack(g)) != 0) break;
            } while (GameWeeklyNetGold(g) < 0);
        }
        return;
    }
    std::printf("[DEMO] lost %s %s (day %d)\n", what, id, g->days_left);
    // The loss is stored at one and a half times the strength, and demo_known_beaten_by() adds a
    // quarter: after losing with 1000 the memo holds 1500, and the target is avoided until power
    // exceeds 1875.
    demo_memo_write(id, power + power / 2, true);
    if (!outcome.defeated) return;
    // Must come before GameTempDeath(), which sends the hero home; afterwards the position would
    // no longer be the place of the defeat.
    block_spot_for(g, g->x, g->y, DEMO_DEFEAT_BLOCK_TICKS);
    GameTempDeath(g, map, fog, res);
    if (demo_verbose())
        std::fprintf(stderr, "[dbg] temp-death boat=%d at (%d,%d)\n", g->has_boat ? 1 : 0, g->x, g->y);
    const TroopDef *t = res ? troop_by_id(res->temp_death_troop) : nullptr;
    std::printf("[DEMO] defeated, sent home with %d %s (day %d)\n", t ? g->army[0].count : 0,
                t ? t->name : "troops", g->days_left);
}

void answer_flow(Game *g, Map *map, Fog *fog, Resources *res) {
    s_st.waits = 0;
    // Remembered so that the end of the function can tell whether the answer really closed the
    // question.
    const int flow = pending_flow;
    if (demo_verbose()) std::fprintf(stderr, "[dbg] flow=%d at (%d,%d)\n", flow, g->x, g->y);
    switch (flow) {
        case FLOW_RECRUIT: {
            const int n = recruit_count_for(g, troop_by_id(pending_dwelling_troop));
            if (demo_verbose())
                std::fprintf(stderr, "[dbg] recruit-answer troop=%s n=%d dw=(%d,%d)\n", pending_dwelling_troop, n,
                             pending_dwelling_x, pending_dwelling_y);
            const int dx = pending_dwelling_x, dy = pending_dwelling_y;
            if (n < 1) {
                block_spot(g, dx, dy);
                answer(g, map, fog, res, 2);
            } else {
                const int gold = g->gold;
                answer(g, map, fog, res, 1, n);
                // Unchanged gold means that nothing was bought, so the dwelling is blocked for a
                // while instead of being visited again on the next tick.
                if (g->gold == gold) block_spot(g, dx, dy);
            }
            break;
        }
        case FLOW_ALCOVE:
            answer(g, map, fog, res, !g->knows_magic && g->gold > res->alcove_cost ? 1 : 2);
            break;
        case FLOW_SIEGE_MONSTER:
        case FLOW_SIEGE_VILLAIN:
        case FLOW_FOE_HOSTILE:
            fight(g, map, fog, res, flow);
            break;
        case FLOW_CHEST_CHOICE:
            // With 499 gold the answer is 4, from 500 on it is 5.
            answer(g, map, fog, res, g->gold < 500 ? 4 : 5);
            break;
        case FLOW_FOE_FRIENDLY: {
            const TroopDef *t = troop_by_id(pending_dwelling_troop);
            int code = 1;
            // Declines troops whose total hit points exceed the base leadership, or that would
            // upset morale: 30 troops of 10 hit points need 300. The product is taken in 64 bits
            // so that a large count cannot overflow.
            if (t && (int64_t{pending_friendly_count} * t->hit_points > g->leadership_base ||
                      !morale_safe_with(g, t->id)))
                code = 2;
            answer(g, map, fog, res, code);
            break;
        }
        default:
            // An unfamiliar question is declined, so no flow is left waiting for an answer that
            // nobody gives.
            answer(g, map, fog, res, 2);
            break;
    }
    // The same question is still open, so it is dropped by force; otherwise each tick would answer
    // it again in vain. For an offer its spot is blocked too; the others use (-1,-1), which lies
    // off the map.
    if (pending_flow == flow) {
        const bool offer = flow == FLOW_RECRUIT || flow == FLOW_FOE_FRIENDLY;
        const int x = offer ? pending_dwelling_x : -1, y = offer ? pending_dwelling_y : -1;
        pending_reset();
        block_spot(g, x, y);
    }
}

// ---------------------------------------------------------------- goals

struct Goal {
    int d = -1;
    int x = 0, y = 0;
    void offer(int dist, int cx, int cy) {
        // A negative distance means unreachable and is ignored. The strict comparison keeps the
        // first of equals, which in the map scan is the topmost and then the leftmost.
        if (dist >= 0 && (d < 0 || dist < d)) {
            d = dist;
            x = cx;
            y = cy;
        }
    }
    bool found() const { return d >= 0; }
};

// The goal picked for this tick. A null label means that nothing has been chosen yet, and the code
// below relies on that test.
struct Choice {
    const char *why = nullptr;
    int x = 0, y = 0;
    // Whether the tick stores the goal and keeps walking to it on later ticks. Foes and joiners
    // are not kept, so those are chosen afresh each time.
    bool remember = true;
    void set(const char *label, const Goal &g, bool keep = true) {
        why = label;
        x = g.x;
        y = g.y;
        remember = keep;
    }
    void set(const char *label, int cx, int cy) {
        why = label;
        x = cx;
        y = cy;
        remember = true;
    }
};

// ACTED means the search itself used up the tick, by digging or sailing, so there is no goal to
// walk to.
enum class Search { NONE, GOAL, ACTED };

// Rebuilt at the start of each goal_search(). The helpers below and nothing_left() read the last
// build, so they may only run after a search in the same tick.
DemoField s_field;

// Travelling by boat to another continent; false when the zone would not load.
bool sail(Game *g, Map *map, Fog *fog, Resources *res, int zone) {
    const int here = resources_zone_index(res, g->zone);
    // Marked before the switch, while the game still names the zone being left.
    if (here >= 0 && here < DEMO_SAIL_ZONES) s_st.sailed_away[here] = 1;
    const char *id = res->zones[zone].id;
    std::printf("[DEMO] sailing to %s (day %d)\n", id, g->days_left);
    if (!GameSwitchZone(g, map, fog, id)) return false;
    int paid = 0;
    // The voyage costs a week, and the fog is then cleared around the position in the new zone.
    GameSpendWeek(g, &paid);
    FogRevealFor(res, fog, map, g->x, g->y);
    return true;
}

// Counts both layers, so a cell reached on foot and by boat counts twice. It stops at the limit,
// which makes a small limit a cheap test.
int reachable_cells(int limit) {
    int n = 0;
    for (int l = 0; l < 2; ++l)
        for (int y = 0; y < DEMO_FIELD_H; ++y)
            for (int x = 0; x < DEMO_FIELD_W; ++x)
                if (s_field.dist[l][y][x] >= 0 && ++n >= limit) return n;
    return n;
}

bool boat_layer_reached() {
    for (int y = 0; y < DEMO_FIELD_H; ++y)
        for (int x = 0; x < DEMO_FIELD_W; ++x)
            if (s_field.dist[1][y][x] >= 0) return true;
    return false;
}

struct Distances {
    Goal pickup, foe, castle, home, town, any_town, dwell, alcove, join, charges;
};

void debug_line(const Game *g, const Map *map, const Fog *fog, const Choice &c, const Distances &d, int64_t power) {
    const int reach = reachable_cells(1 << 30);
    int foot = 0;
    for (int y = 0; y < DEMO_FIELD_H; ++y)
        for (int x = 0; x < DEMO_FIELD_W; ++x)
            if (s_field.dist[0][y][x] >= 0) ++foot;
    std::fprintf(stderr,
                 "[dbg] t=%d pos=(%d,%d) why=%s goal=(%d,%d) reach=%d/%d gold=%d pw=%ld pick_d=%d foe_d=%d "
                 "cast_d=%d home_d=%d town_d=%d any_d=%d dwell_d=%d net=%d siege=%d waits=%d cand=%d/%d "
                 "lead=%d/%d war=%d intel=%d boat=%d(%d,%d,%s)\n",
                 s_st.ticks, g->x, g->y, c.why ? c.why : "-", c.x, c.y, foot, reach, g->gold,
                 static_cast<long>(power), d.pickup.d, d.foe.d, d.castle.d, d.home.d, d.town.d, d.any_town.d,
                 d.dwell.d, GameWeeklyNetGold(g), g->siege_weapons, s_st.waits, s_st.candidates_stored,
                 s_st.candidates_found, g->leadership_base, g->leadership_current, s_st.war, s_st.note_count,
                 g->has_boat ? 1 : 0, g->boat_x, g->boat_y, g->boat_zone[0] ? g->boat_zone : "-");
    // With so few cells reached, each one is listed to show what pens the hero in.
    if (reach < 9)
        for (int y = 0; y < DEMO_FIELD_H; ++y)
            for (int x = 0; x < DEMO_FIELD_W; ++x)
                if (s_field.dist[0][y][x] >= 0 || s_field.dist[1][y][x] >= 0)
                    std::fprintf(stderr, "[dbg]  reachcell (%d,%d) d=%d/%d\n", x, y, s_field.dist[0][y][x],
                                 s_field.dist[1][y][x]);
    // Prints the 3 by 3 block around a cell; tiles off the map show -1.
    auto rows = [&](const char *prefix, int cx, int cy, bool boat) {
        for (int y = cy - 1; y <= cy + 1; ++y) {
            std::fprintf(stderr, "%s", prefix);
            for (int x = cx - 1; x <= cx + 1; ++x) {
                const MapTile *t = MapGetTile(map, x, y);
                const int seen = FogSeen(fog, x, y) ? 1 : 0;
                if (boat)
                    std::fprintf(stderr, "(%2d,%2d T%d I%d f%d d%d)", x, y, t ? t->terrain : -1,
                                 t ? t->interaction : -1, seen, demo_field_dist(&s_field, map, x, y));
                else
                    std::fprintf(stderr, "(%2d,%2d T%d I%d f%d b%d w%d)", x, y, t ? t->terrain : -1,
                                 t ? t->interaction : -1, seen, t ? t->blocked : -1,
                                 adventure_walkable_on_foot(t) ? 1 : 0);
            }
            std::fprintf(stderr, "\n");
        }
    };
    if (g->has_boat && (!g->boat_zone[0] || same(g->boat_zone, g->zone))) rows("[dbg] boatnb ", g->boat_x, g->boat_y, true);
    if (reach < 5) rows("[dbg]   ", g->x, g->y, false);
}

// One goal search (steps 7 to 15 of a tick).
Search goal_search(Game *g, Map *map, Fog *fog, Resources *res, bool war_before, Choice *out) {
    // Picks where to go next: it collects the nearest goal of each kind, then takes the first kind
    // that qualifies in a fixed order of preference. It also updates the war flag, and may dig or
    // sail at once.
    demo_field_build(g, map, fog, &s_field);
    int64_t power = demo_army_power(g);
    Distances d;
    const int64_t gold = g->gold;

    for (int y = 0; y < map->height; ++y)
        for (int x = 0; x < map->width; ++x) {
            // Only tiles the player has uncovered are considered, so the agent does not profit
            // from what the fog hides.
            if (!FogSeen(fog, x, y)) continue;
            const MapTile *tile = MapGetTile(static_cast<const Map *>(map), x, y);
            if (!tile || !tile->interaction || demo_spot_blocked(g, x, y)) continue;
            const int dist = demo_field_dist(&s_field, map, x, y);
            if (dist < 0) continue;
            switch (tile->interaction) {
                case INTERACT_CASTLE_GATE: {
                    const char *id = MapStrGet(map, tile->object);
                    // Castles are goals only once siege weapons are owned. The home castle,
                    // castles already visited and owned, and those known to be too strong are
                    // passed over below.
                    if (!id[0] || !g->siege_weapons) break;
                    const CastleDef *def = resources_castle_by_id(res, id);
                    if (!def || resources_castle_is_home(def)) break;
                    const Castle *c = GameFindCastleConst(g, id);
                    if (c && c->visited && c->owner == OWNER_PLAYER) break;
                    // A castle noted as a villain's is skipped unless his contract is active. One
                    // without a note is still offered, and the visit then creates the note.
                    if (const DemoCastleNote *n = demo_note_find(id))
                        if (n->villain && (!g->active_contract[0] || !same(n->villain_id, g->active_contract)))
                            break;
                    if (demo_known_beaten_by(id, power)) break;
                    d.castle.offer(dist, x, y);
                    break;
                }
                case INTERACT_TOWN: {
                    // Every reachable town is kept for buying a boat or siege weapons, while the
                    // next test keeps the unvisited ones as goals in their own right.
                    d.any_town.offer(dist, x, y);
                    const Town *t = game_town(g, MapStrGet(map, tile->object));
                    if (!t || !t->visited) d.town.offer(dist, x, y);
                    break;
                }
                case INTERACT_CHEST:
                case INTERACT_ARTIFACT:
                case INTERACT_ORB:
                case INTERACT_NAVMAP:
                    d.pickup.offer(dist, x, y);
                    break;
                case INTERACT_DWELLING_PLAINS:
                case INTERACT_DWELLING_FOREST:
                case INTERACT_DWELLING_HILLS:
                case INTERACT_DWELLING_DUNGEON: {
                    // Recruiting takes at least 4001 gold and a use for the troops: siege weapons,
                    // an army under 150 power, or a war already on at the start of the tick.
                    if (gold < 4001 || !(g->siege_weapons || power < 150 || war_before)) break;
                    const Dwelling *w = dwelling_at(g, x, y);
                    if (w && (w->count < 1 || recruit_count_for(g, troop_by_id(w->troop_id)) < 1)) break;
                    d.dwell.offer(dist, x, y);
                    break;
                }
                case INTERACT_ALCOVE:
                    // Asks for 7000 gold beyond the price before making the trip, although the
                    // question itself is accepted with anything above the price.
                    if (!g->knows_magic && gold > int64_t{res->alcove_cost} + 7000) d.alcove.offer(dist, x, y);
                    break;
                case INTERACT_FOE: {
                    const Foe *f = living_foe_at(g, x, y);
                    if (!f) break;
                    if (f->friendly) {
                        d.join.offer(dist, x, y);
                        break;
                    }
                    const int64_t fp = demo_units_power(f->garrison, GAME_ARMY_SLOTS);
                    // The army must be at least one and a half times as strong as the foe, in
                    // whole numbers: against 200 it takes 300, as 3000 < 3000 is false, while 299
                    // is refused.
                    if (fp < 1 || 10 * power < 15 * fp || demo_known_beaten_by(f->id, power)) break;
                    d.foe.offer(dist, x, y);
                    break;
                }
                default:
                    break;
            }
        }

    // Adds castles known from earlier visits, using the positions in the resources. The same
    // contract, ownership and strength rules apply as for gates found in the scan.
    if (g->siege_weapons) {
        power = demo_army_power(g);
        for (int i = 0; i < s_st.note_count; ++i) {
            const DemoCastleNote &n = s_st.notes[i];
            const Castle *c = GameFindCastleConst(g, n.castle);
            if (c && c->visited && c->owner == OWNER_PLAYER) continue;
            if (n.villain && (!g->active_contract[0] || !same(n.villain_id, g->active_contract))) continue;
            if (demo_known_beaten_by(n.castle, power)) continue;
            const CastleDef *def = resources_castle_by_id(res, n.castle);
            if (!def || !same(def->zone, g->zone) || demo_spot_blocked(g, def->x, def->y)) continue;
            const int dist = demo_field_dist(&s_field, map, def->x, def->y);
            if (dist >= 0 && (!d.castle.found() || dist < d.castle.d)) d.castle.offer(dist, def->x, def->y);
        }
    }

    const int raise = spell_index_by_adventure_effect(ADV_EFFECT_RAISE_CONTROL);
    const SpellDef *raise_def = raise >= 0 ? spell_by_index(raise) : nullptr;
    // A trip to buy raise control needs magic, room for another spell and 600 gold beyond its
    // price, and a visited town in this zone that sells it and has the rites.
    if (g->knows_magic && raise_def && GameKnownSpells(g) < g->max_spells && gold > int64_t{raise_def->cost} + 600)
        for (int i = 0; i < g->town_count; ++i) {
            const Town &t = g->towns[i];
            if (!t.id[0] || !t.visited || !same(t.spell_for_sale, raise_def->id) || !GameTownHasRites(g, t.id))
                continue;
            const TownDef *def = resources_town_by_id(res, t.id);
            if (!def || !same(def->zone, g->zone)) continue;
            d.charges.offer(demo_field_dist(&s_field, map, def->x, def->y), def->x, def->y);
        }

    const CastleDef *home = resources_home_castle(res);
    // Shopping at home needs 601 gold, something worth buying there, and a reason: war, siege
    // weapons or an army of at most 149 power.
    if (home && same(home->zone, g->zone) && (war_before || g->siege_weapons || power <= 149) && gold >= 601 &&
        best_home_buy(g, nullptr))
        d.home.offer(demo_field_dist(&s_field, map, home->x, home->y), home->x, home->y);

    // War is on while a castle can be attacked, or while a noted castle holds the villain of the
    // active contract, even if that castle cannot be reached now.
    s_st.war = d.castle.found() ? 1 : 0;
    if (!s_st.war && g->active_contract[0])
        for (int i = 0; i < s_st.note_count; ++i)
            if (s_st.notes[i].villain && same(s_st.notes[i].villain_id, g->active_contract)) s_st.war = 1;

    Choice c;
    DemoSpot spot{};
    const bool have_spot = demo_scepter_nearest(g, &spot);
    const int k = search_cost_days(res);
    const int found = s_st.candidates_found;
    // Digging comes first once time is short. With a search cost of 10 days, two candidates make
    // it due below 50 days left (2 * 10 + 30), and below 70 days left it is due for any number of
    // candidates.
    if (have_spot && same(spot.zone, g->zone) &&
        ((found >= 1 && found <= 3 && g->days_left < found * k + 30) || g->days_left < 6 * k + 10)) {
        if (g->x == spot.x && g->y == spot.y) {
            dig_here(g, res);
            return Search::ACTED;
        }
        c.set("dig", spot.x, spot.y);
    } else if (d.join.found()) {
        c.set("join", d.join, false);
    } else if (d.pickup.found()) {
        c.set("pickup", d.pickup);
    } else if (d.alcove.found()) {
        // Distance 0 is left out: the hero already stands there and the errands have had their
        // turn this tick, so walking would change nothing.
        c.set("alcove", d.alcove);
    } else if (d.charges.d > 0) {
        c.set("charges", d.charges);
    } else if (d.town.found()) {
        c.set("town", d.town);
    } else if (d.castle.found()) {
        c.set("castle", d.castle);
    } else if (d.foe.found()) {
        c.set("foe", d.foe, false);
    } else if (!g->siege_weapons && d.any_town.d > 0 && gold > int64_t{res->siege_cost} + 500) {
        c.set("armory", d.any_town);
    } else {
        // Leaving for another continent is considered only with no war on and no scepter candidate
        // left in play.
        const int zone = !s_st.war && found == 0 ? pick_sail_zone(g, res) : -1;
        if (zone >= 0) {
            if (g->travel_mode == TRAVEL_BOAT) {
                // A failed sailing leaves the label null, so the search goes on to recruiting and
                // the fallbacks instead of ending here.
                if (sail(g, map, fog, res, zone)) return Search::ACTED;
            } else if (g->has_boat && (!g->boat_zone[0] || same(g->boat_zone, g->zone))) {
                const int bd = demo_field_dist(&s_field, map, g->boat_x, g->boat_y);
                if (bd >= 0) c.set("board", g->boat_x, g->boat_y);
            } else if (!g->has_boat && d.any_town.found() && gold > int64_t{GameBoatCost(g)} + 100) {
                // The flag tells the town errand what the visit is for; walking to the town alone
                // would not rent a boat.
                s_st.want_boat = 1;
                c.set("rent", d.any_town);
            }
            if (!c.why && d.dwell.found()) c.set("recruit", d.dwell);
        } else if (d.dwell.found()) {
            c.set("recruit", d.dwell);
        } else if (d.home.d > 0) {
            c.set("home", d.home);
        }
    }

    // The fallbacks: dig at a sole remaining candidate whatever the date, explore the edge of the
    // known map, sail even during a war, or rent a boat.
    if (!c.why) {
        int fx = 0, fy = 0;
        int zone = -1;
        if (found == 1 && have_spot && same(spot.zone, g->zone)) {
            if (g->x == spot.x && g->y == spot.y) {
                dig_here(g, res);
                return Search::ACTED;
            }
            c.set("dig", spot.x, spot.y);
        } else if (demo_frontier_pick(g, map, fog, &s_field, &fx, &fy)) {
            c.set("explore", fx, fy);
        } else if ((zone = pick_sail_zone(g, res)) >= 0 && g->travel_mode == TRAVEL_BOAT) {
            if (sail(g, map, fog, res, zone)) return Search::ACTED;
        } else if (g->has_boat && (!g->boat_zone[0] || same(g->boat_zone, g->zone)) && boat_layer_reached()) {
            // The boat is at hand; nothing to walk to.
        } else if (d.any_town.found() && gold > int64_t{GameBoatCost(g)} + 100) {
            s_st.want_boat = 1;
            c.set("rent", d.any_town);
        }
    }

    if (demo_verbose()) debug_line(g, map, fog, c, d, power);
    // NONE makes the tick search a second time with relaxed rules before it gives up on walking.
    if (!c.why) return Search::NONE;
    *out = c;
    return Search::GOAL;
}

struct Challenger {
    const Foe *foe;
    int64_t power;
};

// Nothing left to walk to: a fight, a late dig, a week of waiting, or the end.
bool nothing_left(Game *g, Map *map, Fog *fog, Resources *res) {
    const int64_t power = demo_army_power(g);
    // Holds pointers into the foe table that are good only during this call; n starts at 0, so
    // entries from an earlier call are never read.
    static Challenger foes[kChallengeMax];
    int n = 0;
    for (int i = 0; i < g->foes.count && n < kChallengeMax; ++i) {
        const Foe &f = g->foes.items[i];
        if (!f.alive || f.friendly || !same(f.zone, g->zone) || !FogSeen(fog, f.x, f.y)) continue;
        if (demo_field_dist(&s_field, map, f.x, f.y) < 0) continue;
        // Weakest first; equals keep their table order.
        Challenger c{&f, demo_units_power(f.garrison, GAME_ARMY_SLOTS)};
        int j = n++;
        // An insertion sort as the foes are found; stopping at equal power is what keeps their
        // order stable.
        for (; j > 0 && foes[j - 1].power > c.power; --j)
            foes[j] = foes[j - 1];
        foes[j] = c;
    }
    const Foe *pick = nullptr;
    for (int i = 0; i < n && !pick; ++i) {
        CombatTarget t{};
        CombatTargetForFoe(g, foes[i].foe->id, &t);
        // Predictions are run from the weakest foe up and end at the first win, so no more battles
        // are simulated than needed.
        if (demo_predict_boost(g, 1, &t, 1, nullptr, nullptr) >= 0) pick = foes[i].foe;
    }
    if (!pick && n > 0) {
        // The limit is one above the threshold, so counting stops at 13 cells: 12 is boxed in, 13
        // is not.
        const bool boxed = reachable_cells(kBoxedIn + 1) <= kBoxedIn;
        // With no win in sight the weakest foe is challenged anyway. A boxed-in hero does so at
        // once with under 200 power or after 4 idle weeks, others only after DEMO_WAIT_WEEKS.
        if (boxed ? (power < 200 || s_st.waits >= 4) : s_st.waits >= DEMO_WAIT_WEEKS) pick = foes[0].foe;
    }
    if (pick) {
        s_st.waits = 0;
        if (chebyshev(pick->x, pick->y, g->x, g->y) <= 1) {
            // Set before the step that meets the foe. If that raises a question, the next tick
            // answers it before the flag is cleared, and fight() then goes ahead without a
            // favourable prediction.
            s_st.chosen_fight = 1;
            std::printf("[DEMO] challenging %s, nothing else left (day %d)\n", pick->id, g->days_left);
            GameStep(g, map, fog, res, pick->x - g->x, pick->y - g->y);
            return true;
        }
        const int px = pick->x, py = pick->y;
        if (walk_toward(g, map, fog, res, px, py)) return true;
    }

    DemoSpot spot{};
    if (demo_scepter_nearest(g, &spot) && s_st.candidates_found < 5 && same(spot.zone, g->zone) &&
        s_st.waits >= 10) {
        if (g->x == spot.x && g->y == spot.y) {
            dig_here(g, res);
            return true;
        }
        if (walk_toward(g, map, fog, res, spot.x, spot.y)) return true;
    }

    // Waiting past the usual limit is allowed while income is positive and the gold has not yet
    // passed the price of siege weapons by 2000, as another week brings them closer.
    const bool saving = !g->siege_weapons && GameWeeklyNetGold(g) > 0 &&
                        int64_t{g->gold} <= int64_t{res ? res->siege_cost : 0} + 2000;
    if ((s_st.waits < DEMO_WAIT_WEEKS || saving) && !GameIsOver(g)) {
        int paid = 0;
        GameSpendWeek(g, &paid);
        // Returns true directly instead of through acted(), which would reset the count that ends
        // the waiting.
        ++s_st.waits;
        return true;
    }
    return stop("no moves left", true);
}

}  // namespace

DemoMemory *demo_state() {
    return &s_st;
}

// ---------------------------------------------------------------- blocked spots

void block_spot_for(const Game *g, int x, int y, int duration) {
    if (!g) return;
    int slot = -1;
    // Reuses the first expired entry, then appends, and with a full table of live entries
    // overwrites slot 0, so a new block is always recorded.
    for (int i = 0; i < s_st.blocked_count && slot < 0; ++i)
        if (s_st.ticks - s_st.blocked_set[i] >= s_st.blocked_duration[i]) slot = i;
    if (slot < 0) slot = s_st.blocked_count < DEMO_BLOCKED_MAX ? s_st.blocked_count++ : 0;
    DemoSpot &s = s_st.blocked[slot];
    std::snprintf(s.zone, sizeof s.zone, "%s", g->zone);
    s.x = x;
    s.y = y;
    s_st.blocked_set[slot] = s_st.ticks;
    s_st.blocked_duration[slot] = duration;
}

void block_spot(Game *g, int x, int y) {
    block_spot_for(g, x, y, DEMO_BLOCK_TICKS);
}

bool demo_spot_blocked(const Game *g, int x, int y) {
    if (!g) return false;
    for (int i = 0; i < s_st.blocked_count; ++i) {
        // A spot blocked at tick 100 for 40 ticks is closed through tick 139 and open again from
        // 140.
        if (s_st.ticks - s_st.blocked_set[i] >= s_st.blocked_duration[i]) continue;
        const DemoSpot &s = s_st.blocked[i];
        if (!same(s.zone, g->zone)) continue;
        // A block longer than the ordinary one, given after a defeat, also covers everything
        // within two cells, a 5 by 5 square; an ordinary block covers its own cell only.
        const int r = s_st.blocked_duration[i] > DEMO_BLOCK_TICKS ? 2 : 0;
        if (chebyshev(s.x, s.y, x, y) <= r) return true;
    }
    return false;
}

// ---------------------------------------------------------------- fight memory and castle notes

namespace {
DemoFightMemo *memo_find(const char *id) {
    for (int i = 0; i < s_st.memo_count; ++i)
        if (same(s_st.memo[i].id, id)) return &s_st.memo[i];
    return nullptr;
}
}  // namespace

// Keeps one memo per id, and a newer result replaces the older. Once the table is full, new ids
// are dropped while known ones are still updated.
void demo_memo_write(const char *id, int64_t power, bool lost) {
    if (!id) return;
    DemoFightMemo *m = memo_find(id);
    if (!m) {
        if (s_st.memo_count >= DEMO_MEMO_MAX) return;
        m = &s_st.memo[s_st.memo_count++];
        std::snprintf(m->id, sizeof m->id, "%s", id);
    }
    m->power = power;
    m->lost = lost ? 1 : 0;
}

// True until the army has outgrown the remembered strength by more than a quarter: a memo of 1000
// still holds at 1250 and no longer at 1251. An id without a memo is never held back.
bool demo_known_beaten_by(const char *id, int64_t power) {
    const DemoFightMemo *m = id ? memo_find(id) : nullptr;
    return m && m->power >= 0 && power <= m->power + m->power / 4;
}

// Stricter about the cause than the test above: only a battle really lost counts, not a declined
// one, and no quarter is added to the stored strength.
bool demo_known_loss(const char *id, int64_t power) {
    const DemoFightMemo *m = id ? memo_find(id) : nullptr;
    return m && m->lost && m->power >= power;
}

DemoCastleNote *demo_note_find(const char *castle_id) {
    for (int i = 0; castle_id && i < s_st.note_count; ++i)
        if (same(s_st.notes[i].castle, castle_id)) return &s_st.notes[i];
    return nullptr;
}

// Finds or creates the note. The pointer leads into the memory record, so it must not be kept past
// demo_begin() or demo_end(); null means no id or a full table.
DemoCastleNote *demo_note_touch(const char *castle_id) {
    if (!castle_id) return nullptr;
    if (DemoCastleNote *n = demo_note_find(castle_id)) return n;
    if (s_st.note_count >= DEMO_NOTES_MAX) return nullptr;
    DemoCastleNote *n = &s_st.notes[s_st.note_count++];
    *n = DemoCastleNote{};
    std::snprintf(n->castle, sizeof n->castle, "%s", castle_id);
    return n;
}

// ---------------------------------------------------------------- power

int64_t troop_power(const TroopDef *t, int64_t n) {
    // Strength grows with count, hit points, skill and average damage, taking the better of melee
    // and ranged. Ten troops with 5 hit points, skill 3 and damage 2 to 4 give 10 * 5 * 8 * 3 / 10
    // = 120.
    if (!t || n <= 0) return 0;
    int64_t m = (int64_t{t->melee[0]} + t->melee[1]) / 2;
    if (t->ranged[2] > 0) m = std::max<int64_t>(m, (int64_t{t->ranged[0]} + t->ranged[1]) / 2);
    // Weak troops count as doing at least 1 damage, so rounding the average down cannot make a
    // live stack worthless.
    if (m < 1) m = 1;
    return n * t->hit_points * (int64_t{t->skill_level} + 5) * m / 10;
}

int64_t demo_army_power(const Game *g) {
    int64_t total = 0;
    if (!g) return 0;
    for (const ArmySlot &s : g->army) {
        if (!s.troop_id[0] || s.count <= 0) continue;
        const TroopDef *t = troop_by_id(s.troop_id);
        if (!t) continue;
        const int64_t p = troop_power(t, s.count);
        // A stack whose hit points exceed the current leadership is subtracted, not added: 50
        // troops of 10 hit points count against an army with 400 leadership. The total can
        // therefore be negative.
        total += int64_t{s.count} * t->hit_points > g->leadership_current ? -p : p;
    }
    return total;
}

int64_t demo_units_power(const GarrisonSlot *slots, int count) {
    int64_t total = 0;
    for (int i = 0; slots && i < count; ++i)
        if (slots[i].troop_id[0] && slots[i].count > 0) total += troop_power(troop_by_id(slots[i].troop_id), slots[i].count);
    return total;
}

// ---------------------------------------------------------------- the tick

bool demo_brain_tick(Game *g, Map *map, Fog *fog, Resources *res) {
    // One decision. Open questions come first, then errands on the spot, the remembered target, a
    // new goal and at last the fallbacks; whichever acts first ends the tick. False means the
    // agent has stopped or an argument is missing.
    if (s_st.stopped) return false;
    if (!g || !map || !fog || !res) return false;
    ++s_st.ticks;
    // Checked before game_over, so a won game is reported as won even if both flags are set.
    if (g->won) return stop("scepter recovered", false, true);
    if (g->game_over) return stop("out of days");

    const int64_t h = progress_hash(g);
    if (h == s_st.progress_hash) {
        // Counts ticks in a row with the same hash; any change starts it again from 0. This is the
        // guard against endlessly repeating a move that has no effect.
        if (s_st.unchanged >= DEMO_STUCK_TICKS) {
            ++s_st.unchanged;
            return stop("stuck", true);
        }
        ++s_st.unchanged;
    } else {
        s_st.unchanged = 0;
        s_st.progress_hash = h;
    }

    player_io_drain_messages(g);

    if (g->travel_mode == TRAVEL_BOAT) {
        s_st.last_boat_tick = s_st.ticks;
    } else if (g->has_boat && s_st.ticks - s_st.last_boat_tick > 800) {
        // Giving the boat back only works in a town; elsewhere it stays rented.
        if (GameCancelBoat(g) == 2 && !g->has_boat)
            std::printf("[DEMO] cancelled the boat rental (day %d)\n", g->days_left);
    }

    // An open question is settled before anything else, and that takes the whole tick.
    if (pending_flow != FLOW_NONE) {
        answer_flow(g, map, fog, res);
        return true;
    }

    // Saved now because goal_search() rewrites the flag, and the second pass must judge by the
    // same value as the first.
    const bool war_before = s_st.war;
    if (town_business(g, res) || home_business(g)) return acted();

    // The balance is negative and the gold does not cover a week's upkeep, so the weakest stack is
    // dismissed, but never the last one.
    if (GameWeeklyNetGold(g) < 0 && g->gold < GameArmyWeeklyUpkeep(g) && GameArmyStackCount(g) > 1) {
        const int slot = weakest_stack(g);
        int refused_slot = -1;
        if (slot >= 0 && !flow_apply_dismiss_army(g, 4 + slot, &refused_slot)) return acted();
    }

    // Cleared only after the question above had its chance to use it, so a challenge counts for
    // the next question and not for later ones.
    s_st.chosen_fight = 0;
    s_st.relaxed = 0;

    DemoTarget &t = s_st.target;
    if (t.active && same(t.zone, g->zone)) {
        const MapTile *tile = MapGetTile(static_cast<const Map *>(map), t.x, t.y);
        // The target stands only while its tile still holds what made it a goal; a chest that has
        // been taken clears it. Kind 0 marks a plain cell, which has nothing to check.
        if (!t.kind || (tile && tile->interaction == t.kind)) {
            // The walk uses the rules under which the target was found, since a goal from the
            // relaxed pass might not be reachable under the strict ones.
            s_st.relaxed = t.relaxed;
            const bool progress = walk_toward(g, map, fog, res, t.x, t.y);
            s_st.relaxed = 0;
            // Being next to the target is enough to forget it, so a tile that is entered but not
            // consumed does not hold the hero there.
            if (!progress || chebyshev(t.x, t.y, g->x, g->y) <= 1) forget_target();
            if (progress) return acted();
        } else {
            forget_target();
        }
    } else {
        forget_target();
    }

    // Reached only when no remembered target was walked to, so the candidates are brought up to
    // date just before a new goal is chosen from them.
    demo_scepter_update(g, fog);

    Choice c;
    Search found = Search::NONE;
    for (int pass = 0; pass < 2 && found == Search::NONE; ++pass) {
        // Stays set through the walk below and is stored with the target; the next tick resets it.
        if (pass == 1) s_st.relaxed = 1;
        found = goal_search(g, map, fog, res, war_before, &c);
    }
    if (found == Search::ACTED) return acted();
    if (found == Search::NONE) return nothing_left(g, map, fog, res);

    if (c.remember) {
        const MapTile *tile = MapGetTile(static_cast<const Map *>(map), c.x, c.y);
        t.active = 1;
        t.x = c.x;
        t.y = c.y;
        std::snprintf(t.zone, sizeof t.zone, "%s", g->zone);
        t.kind = tile ? tile->interaction : 0;
        t.relaxed = s_st.relaxed;
    }
    if (walk_toward(g, map, fog, res, c.x, c.y)) return acted();
    // The goal turned out not to be walkable, so it is dropped and the fallbacks take over instead
    // of trying the same walk next tick.
    forget_target();
    return nothing_left(g, map, fog, res);
}
