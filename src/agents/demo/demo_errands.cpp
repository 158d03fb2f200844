// The demo agent's errands: business in towns and at the home castle, one
// walking step, a dig for the scepter, the continent to sail to, a battle
// foreseen with the raise-control spell, and how many troops it would buy.
#include "agents/demo/demo_errands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adventure/pending_flows.h"
#include "adventure/adventure_step.h"
#include "agents/combat_policy.h"
#include "agents/demo/demo.h"
#include "agents/demo/demo_nav.h"
#include "combat/combat_headless.h"
#include "resources/resources.h"
#include "world/army.h"
#include "world/calendar.h"
#include "world/career.h"
#include "world/castle_report.h"
#include "world/game.h"
#include "world/rule_tables.h"
#include "world/towns.h"

namespace {

// The copy of the hero every foreseen battle is fought with.
Game s_predict_game;

// The hook is optional. It runs before the purchase or contract is attempted, so it can fire for
// an errand that the game then refuses.
void present(DemoTownErrand errand) {
    const DemoHooks *h = demo_hooks();
    if (h->present_town) h->present_town(h->user, errand);
}

// Returns a pointer into the game's own town array. Slots with an empty id are skipped, so an
// empty id never matches.
const Town *game_town(const Game *g, const char *id) {
    for (int i = 0; i < g->town_count; ++i)
        if (g->towns[i].id[0] && std::strcmp(g->towns[i].id, id) == 0) return &g->towns[i];
    return nullptr;
}

// The raise-control spell of the pack, or null.
const SpellDef *raise_control_spell() {
    const int i = spell_index_by_adventure_effect(ADV_EFFECT_RAISE_CONTROL);
    return i >= 0 ? spell_by_index(i) : nullptr;
}

// Only castles held by monsters or a villain are noted; for another owner an earlier note stays as
// it was. When the note table is full the news is dropped.
void note_castle_owner(const Game *g, const char *castle_id) {
    const Castle *c = GameFindCastleConst(g, castle_id);
    if (!c || (c->owner != OWNER_MONSTERS && c->owner != OWNER_VILLAIN)) return;
    DemoCastleNote *n = demo_note_touch(castle_id);
    if (!n) return;
    n->villain = c->owner == OWNER_VILLAIN ? 1 : 0;
    // For monsters the id is written as empty, so a villain noted earlier does not linger in the
    // record.
    std::snprintf(n->villain_id, sizeof n->villain_id, "%s", n->villain ? c->villain : "");
}

// Adds up the stacks in 64 bits, since a troop may fill several slots, and clamps the sum to the
// int range.
int troops_held(const Game *g, const char *troop_id) {
    int64_t n = 0;
    for (const ArmySlot &s : g->army)
        if (s.count > 0 && std::strcmp(s.troop_id, troop_id) == 0) n += s.count;
    return n > INT32_MAX ? INT32_MAX : static_cast<int>(n);
}

}  // namespace

// Does at most one errand a call and returns true once it succeeds, so a visit with several
// errands needs several calls. The order is contract, siege weapons, spell, boat, which gives
// earlier errands first claim on the gold. False means nothing was done.
bool town_business(Game *g, Resources *res) {
    if (!g || !g->at_town[0]) return false;
    DemoMemory &s = *demo_state();
    const TownDef *town = resources_town_by_id(res, g->at_town);

    // Comes before the errands because each of them returns early, and the castle's owner should
    // be noted whichever one succeeds.
    if (town && town->intel_castle[0]) note_castle_owner(g, town->intel_castle);

    if (!g->active_contract[0]) {
        present(DEMO_TOWN_CONTRACT);
        if (const char *contract = GameTakeNextContract(g)) {
            std::printf("[DEMO] contract: %s (day %d)\n", contract, g->days_left);
            return true;
        }
    }

    // The sum is made in 64 bits so that it cannot overflow. With a cost of 3000 the hero needs at
    // least 3501 gold, which keeps more than 500 in hand.
    if (!g->siege_weapons && int64_t{g->gold} > int64_t{res->siege_cost} + 500) {
        present(DEMO_TOWN_SIEGE);
        if (GameBuySiege(g) == 0) {
            std::printf("[DEMO] bought siege weapons (day %d)\n", g->days_left);
            return true;
        }
    }

    const SpellDef *raise = raise_control_spell();
    const Town *here = game_town(g, g->at_town);
    if (g->knows_magic && raise && here && std::strcmp(here->spell_for_sale, raise->id) == 0 &&
        GameTownHasRites(g, g->at_town) && GameKnownSpells(g) < g->max_spells &&
        int64_t{g->gold} > int64_t{raise->cost} + 600) {
        present(DEMO_TOWN_SPELL);
        int bought = 0;
        // Gold is tested again before each charge, and a refusal also ends the loop. If a charge
        // takes 500 from 2000 gold, it buys at 2000 and at 1500, then stops at 1000 because that
        // is not above 1100.
        while (int64_t{g->gold} > int64_t{raise->cost} + 600 && GameBuySpell(g, g->at_town) == 0)
            ++bought;
        if (bought > 0) {
            std::printf("[DEMO] bought %d raise_control charge%s (day %d)\n", bought, bought == 1 ? "" : "s",
                        g->days_left);
            return true;
        }
    }

    // The order of the tests matters: GameCancelBoat acts on the game, so it comes last and runs
    // only when a boat is held and the wish, the gold and the dock have passed. A town with a
    // negative boat_x is passed over.
    if (s.want_boat && int64_t{g->gold} > int64_t{GameBoatCost(g)} + 100 && town && town->boat_x >= 0 &&
        (!g->has_boat || GameCancelBoat(g) == 2)) {
        present(DEMO_TOWN_BOAT);
        if (GameRentBoat(g, town->boat_x, town->boat_y, town->zone) == 0) {
            std::printf("[DEMO] rented a boat at %s (day %d)\n", g->at_town, g->days_left);
            s.want_boat = 0;
            // A boat just rented counts as in use, or the idle-boat rule would
            // give it back on the next tick, still in this town.
            s.last_boat_tick = s.ticks;
            return true;
        }
    }
    return false;
}

// Buys one kind of troop a call. Without siege weapons or war, an army of power 150 or more
// recruits nothing here, whatever gold it has.
bool home_business(Game *g) {
    if (!g || !g->at_home_castle[0] || g->gold <= 600) return false;
    if (!(g->siege_weapons || demo_army_power(g) < 150 || demo_state()->war)) return false;
    int n = 0;
    const TroopDef *t = best_home_buy(g, &n);
    if (!t || GameBuyTroop(g, t->id, n) != 0) return false;
    std::printf("[DEMO] recruited %d %s (day %d)\n", n, t->id, g->days_left);
    return true;
}

bool walk_toward(Game *g, Map *map, Fog *fog, Resources *res, int x, int y) {
    int dx = 0, dy = 0;
    if (!demo_path_step(g, map, fog, x, y, &dx, &dy) || (dx == 0 && dy == 0)) return false;
    // These are taken before the step because GameStep can change them. Only a newly raised
    // question or a new arrival counts as progress, not one that was already there.
    const int flow_before = pending_flow;
    const bool town_before = g->at_town[0], home_before = g->at_home_castle[0], own_before = g->at_castle[0];
    const bool moved = GameStep(g, map, fog, res, dx, dy);
    const bool asked = pending_flow != FLOW_NONE && pending_flow != flow_before;
    const bool arrived = (g->at_town[0] && !town_before) || (g->at_home_castle[0] && !home_before) ||
                         (g->at_castle[0] && !own_before);
    if (asked || arrived || moved) return true;
    // A refused step blames the goal only when the hero stands next to it, diagonals included.
    // From (5,5) a goal at (6,6) is blocked, but one at (7,5) is two cells off and stays open.
    if (std::max(std::abs(x - g->x), std::abs(y - g->y)) <= 1) block_spot(g, x, y);
    return false;
}

void dig_here(Game *g, Resources *res) {
    DemoMemory &s = *demo_state();
    ++s.digs;
    std::printf("[DEMO] digging at %s (%d,%d), candidate %d of %d (day %d)\n", g->zone, g->x, g->y, 1,
                s.candidates_found, g->days_left);
    bool won = false, time_up = false;
    int paid = 0;
    flow_apply_search(g, res, 1, &won, &time_up, &paid);
    // A full table drops the spot, though the dig has already been counted in digs.
    if (won || s.dug_count >= DEMO_DUG_MAX) return;
    DemoSpot &spot = s.dug[s.dug_count++];
    std::snprintf(spot.zone, sizeof spot.zone, "%s", g->zone);
    spot.x = g->x;
    spot.y = g->y;
}

// Tries the contract villain's zone first, then the lowest discovered zone not marked in
// sailed_away, then the zone of a stored candidate. Returns -1 when none of them differs from the
// current zone.
int pick_sail_zone(Game *g, Resources *res) {
    if (!g || !res) return -1;
    const DemoMemory &s = *demo_state();
    const int here = resources_zone_index(res, g->zone);
    auto discovered = [&](int k) { return k < g->zone_count && g->zones_discovered && g->zones_discovered[k]; };
    if (g->active_contract[0]) {
        if (const VillainDef *v = villain_by_id(g->active_contract)) {
            const int k = resources_zone_index(res, v->zone);
            if (k >= 0 && k < DEMO_SAIL_ZONES && k != here && discovered(k)) return k;
        }
    }
    for (int k = 0; k < DEMO_SAIL_ZONES && k < res->zone_count; ++k)
        if (k != here && discovered(k) && !s.sailed_away[k]) return k;
    // This last resort ignores sailed_away, so the agent can return to a zone for a candidate
    // there.
    for (int i = 0; i < s.candidates_stored; ++i) {
        const int k = resources_zone_index(res, s.candidates[i].zone);
        if (k >= 0 && k != here) return k;
    }
    return -1;
}

// Returns the fewest raise-control casts that win with at least the needed number of stacks left:
// 0 if no cast is needed, -1 if no number of held charges is enough.
int demo_predict_boost(Game *g, int is_foe, const CombatTarget *target, int needed, CombatRecording *recording,
                       int *survivors) {
    if (!g) return -1;
    int casts = 0;
    const int raise = spell_index_by_adventure_effect(ADV_EFFECT_RAISE_CONTROL);
    if (g->knows_magic && raise >= 0 && raise < g->spell_count && g->spell_charges) casts = g->spell_charges[raise];
    if (casts < 0) return -1;
    for (int i = 0; i <= casts; ++i) {
        // Copied afresh for each trial, since the battle before it has changed the copy's army and
        // leadership.
        if (!GameCopy(&s_predict_game, g)) return -1;
        Game *copy = &s_predict_game;
        const int64_t lead = int64_t{copy->leadership_current} + int64_t{i} * GameRaiseControlAmount(copy);
        copy->leadership_current = lead > INT32_MAX ? INT32_MAX : static_cast<int>(lead);
        // Emptied before each trial, so on success the recording holds only the winning battle.
        if (recording) recording->count = 0;
        const int r = combat_run_headless_rec(copy, is_foe, target, 256, demo_player_fn, nullptr, recording);
        // Counts surviving stacks, not single troops.
        int live = 0;
        for (const ArmySlot &slot : copy->army)
            if (slot.troop_id[0] && slot.count > 0) ++live;
        if (r == 0 && live >= needed) {
            if (survivors) *survivors = live;
            return i;
        }
    }
    return -1;
}

bool morale_safe_with(const Game *g, const char *troop_id) {
    const TroopDef *t = troop_id ? troop_by_id(troop_id) : nullptr;
    if (!g || !t) return false;
    for (const ArmySlot &s : g->army) {
        if (!s.troop_id[0] || s.count <= 0 || std::strcmp(s.troop_id, t->id) == 0) continue;
        const TroopDef *o = troop_by_id(s.troop_id);
        if (!o) continue;
        // Both directions are asked, because the morale table need not give the same answer when
        // the groups are swapped.
        if (morale_result(o->morale_group, t->morale_group) == 'L' ||
            morale_result(t->morale_group, o->morale_group) == 'L')
            return false;
    }
    return true;
}

// The count is the smallest of what gold, leadership and the game allow, cut further by upkeep
// outside war. Zero means do not buy.
int recruit_count_for(Game *g, const TroopDef *t) {
    if (!g || !t || t->recruit_cost <= 0 || !morale_safe_with(g, t->id)) return 0;
    bool room = false;
    for (const ArmySlot &s : g->army)
        if (!s.troop_id[0] || s.count == 0 || std::strcmp(s.troop_id, t->id) == 0) room = true;
    if (!room) return 0;

    const DemoMemory &st = *demo_state();
    const Resources *res = g->resources;
    const int64_t power = demo_army_power(g);
    const int64_t price = t->recruit_cost;
    // With siege weapons, or with a weak army, 1500 gold is held back. Otherwise the price of the
    // weapons plus 2000 is kept, so a cost of 3000 reserves 5000.
    const int64_t reserve = g->siege_weapons || power < 150 ? 1500 : int64_t{res ? res->siege_cost : 0} + 2000;
    const int64_t by_gold = (int64_t{g->gold} - reserve) / price;
    int64_t by_lead = 0;
    // With leadership 100, 10 hit points and 4 already held, this gives 100 / 10 - 4 = 6. Holding
    // more than that gives 0, not a negative count.
    if (t->hit_points > 0) by_lead = std::max<int64_t>(0, g->leadership_base / t->hit_points - troops_held(g, t->id));
    int64_t n = std::min(by_gold, by_lead);
    n = std::min<int64_t>(n, GameMaxRecruitable(g, t->id));
    if (!st.war) {
        // Army upkeep may use half the weekly commission, and a recruit is reckoned at a tenth of
        // its price. With commission 1000 and upkeep 300, 200 is left, so a troop costing 50 is
        // capped at 200 / 5 = 40. The price test below also prevents a division by zero.
        const int64_t left = int64_t{g->commission_weekly} / 2 - GameArmyWeeklyUpkeep(g);
        if (price >= 10 && left > 0) n = std::min(n, left / (price / 10));
        const int64_t m = left > 0 ? n : 0;
        // A weak army takes even a small purchase. A stronger one needs at least 4 troops worth
        // 400 gold: 5 at 50 come to 250 and are dropped, 8 pass.
        if (power < 150)
            n = m;
        else if (!(m >= 4 && m * price >= 400))
            n = 0;
    }
    // Gold below the reserve can make the count negative, which becomes 0 here.
    return n > 0 ? static_cast<int>(std::min<int64_t>(n, INT32_MAX)) : 0;
}

const TroopDef *best_home_buy(Game *g, int *count) {
    const TroopDef *best = nullptr;
    int64_t best_value = 0;
    int best_n = 0;
    for (int i = 0; g && i < troops_count(); ++i) {
        const TroopDef *t = troop_by_index(i);
        if (!t || std::strcmp(t->dwelling, "castle") != 0 || t->recruit_cost <= 0) continue;
        // The king sells a troop only to a hero who leads enough for it; one he
        // would refuse is no errand, or the agent would keep coming back for it.
        if (!GameCastleOffersTroop(g, t)) continue;
        const int n = recruit_count_for(g, t);
        if (n <= 0) continue;
        // Compares the power of the whole purchase, so many cheap troops can beat a few strong
        // ones. A tie keeps the earlier troop.
        const int64_t value = troop_power(t, n);
        if (value > best_value) {
            best = t;
            best_value = value;
            best_n = n;
        }
    }
    if (count) *count = best ? best_n : 0;
    return best;
}
