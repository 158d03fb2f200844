// Steps, days and week ends (commission, troop pay, boat rent, astrology,
// renewal, fallen castles), forecasts, time spells and artifact powers.
#include "world/calendar.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "audio/audio.h"
#include "recorder/recorder.h"
#include "resources/resources.h"
#include "world/army.h"
#include "world/game.h"
#include "world/map.h"
#include "world/new_game.h"
#include "world/purse.h"
#include "world/rule_tables.h"

namespace {

// Upper bound on leadership_current after a control raise; the base leadership is not held to it.
constexpr int RAISE_CONTROL_CAP = 65000;

// Pack numbers are outside input: sums and products are formed in 64 bits
// and kept within an int.
int clamp_int(long long v) {
    // Saturates rather than wraps, so an oversized sum stays at the nearest int limit and keeps
    // its sign.
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

// A negative pack value counts as 0, and without a pack a day has 40 steps.
int day_steps(const Game *game) {
    return game->resources ? std::max(game->resources->day_steps, 0) : 40;
}

int week_days(const Game *game) {
    return game->resources ? game->resources->week_days : 5;
}

// A difficulty outside 0 to 3 reads entry 0, so the table index stays in range.
int days_of_difficulty(const Game *game) {
    const Resources *res = game->resources;
    if (!res) return 900;
    int d = game->difficulty >= 0 && game->difficulty <= 3 ? game->difficulty : 0;
    return res->days_per_difficulty[d];
}

// Full weeks elapsed since the start. With 900 days, 5-day weeks and 893 days left, 7 / 5 gives
// week 1. A week length of 0 or less gives 0 instead of a division by zero.
int week_number(const Game *game) {
    int w = week_days(game);
    return w > 0 ? clamp_int((static_cast<long long>(days_of_difficulty(game)) - game->days_left) / w) : 0;
}

bool slot_filled(const ArmySlot &slot) {
    return slot.troop_id[0] && slot.count > 0;
}

// The troop pay of the next week end out of `available` gold; with
// `unpaid_leave`, marks the stacks that cannot be paid in `leaves`.
long long troop_pay(const Game *game, long long available, bool unpaid_leave, bool leaves[GAME_ARMY_SLOTS]) {
    long long paid = 0;
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
        // Every entry is written, since week_end passes an uninitialised array and reads all of
        // it.
        if (leaves) leaves[i] = false;
        const ArmySlot &slot = game->army[i];
        if (unpaid_leave && !slot_filled(slot)) continue;
        long long pay = GameStackWeeklyUpkeep(slot.troop_id, slot.count);
        // Slots are paid in order, and a stack that is too dear does not stop the later ones: with
        // 100 gold and pays of 60, 50 and 30, the second leaves and the third is still paid, 90 in
        // all. Without unpaid_leave the full sum is returned, even above `available`.
        if (unpaid_leave && pay > available - paid) {
            if (leaves) leaves[i] = true;
            continue;
        }
        paid += pay;
    }
    return paid;
}

// Index of the spell with this effect if a charge is left, else -1. The casts rely on it for the
// null and range checks before they take a charge.
int spell_with_effect(const Game *game, int effect) {
    int i = spell_index_by_adventure_effect(effect);
    if (i < 0 || i >= game->spell_count || !game->spell_charges || game->spell_charges[i] <= 0) return -1;
    return i;
}

void record_step() {
    recorder_capture("step");
    audio_play_tune(TUNE_WALK);
}

bool garrison_empty(const Castle &c) {
    for (const GarrisonSlot &s : c.garrison)
        if (s.count > 0) return false;
    return true;
}

// Adds only to stacks of that troop already present; it never opens a new slot.
void grow(GarrisonSlot *slots, const char *troop, int g) {
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i)
        if (slots[i].count != 0 && std::strcmp(slots[i].troop_id, troop) == 0)
            slots[i].count = clamp_int(static_cast<long long>(slots[i].count) + g);
}

// The order matters: commission comes in before troop pay so it can cover it, boat rent comes out
// of what is left, and castles fall before the week's growth so that a new garrison can share in
// it.
void week_end(Game *game, int *commission) {
    const Resources *res = game->resources;
    game->leadership_current = game->leadership_base;
    int w = week_number(game);
    game->week_troop = GamePickAstrologyCreature(game, w);

    // Taken before the commission is added, so it holds the gold carried over from the week.
    game->last_week_on_hand = game->gold;
    game->gold = clamp_int(static_cast<long long>(game->gold) + game->commission_weekly);
    game->last_commission = game->commission_weekly;
    long long available = std::max(0, game->gold);

    bool unpaid_leave = res && res->unpaid_troops_leave;
    bool leaves[GAME_ARMY_SLOTS];
    long long paid = troop_pay(game, available, unpaid_leave, leaves);
    bool any_left = false;
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
        // Cleared for every slot, so left_unpaid holds only the stacks that left at this week end,
        // each at its old slot index.
        game->left_unpaid[i] = ArmySlot{};
        if (!leaves[i]) continue;
        game->left_unpaid[i] = game->army[i];
        game->army[i] = ArmySlot{};
        any_left = true;
    }
    // Compacting waits until the loop is done because `leaves` is indexed by the old slot
    // positions.
    if (any_left) GameCompactArmy(game);
    // Where unpaid troops stay, the pay may exceed the gold. With 300 available and 500 due, 300
    // is reported, gold drops to -200, the boat then reports 0 paid, and the final check lifts
    // gold back to 0.
    game->last_week_army = clamp_int(std::min(paid, available));
    game->last_week_boat = 0;
    game->gold = clamp_int(game->gold - paid);

    // The boat is kept even when its rent cannot be paid.
    if (game->has_boat) {
        int cost = GameBoatCost(game);
        game->last_week_boat = std::min(cost, std::max(0, game->gold));
        game->gold = clamp_int(static_cast<long long>(game->gold) - cost);
    }
    if (game->gold < 0) game->gold = 0;

    // Runs after the pay, so stacks that astrology turns into another troop were still paid at
    // their former rate.
    GameApplyAstrology(game, game->week_troop);
    game->week_renewed_spell = GamePickRenewedSpell(game, w);
    // The index may be -1 when nothing is to be renewed; GameRenewSpell ignores it.
    GameRenewSpell(game, game->week_renewed_spell);

    for (int i = 0; i < game->castle_count && game->castles; ++i) {
        Castle &c = game->castles[i];
        // A castle of the player with no troops in its garrison goes back to the monsters at each
        // week end.
        if (!c.id[0] || c.owner != OWNER_PLAYER || !garrison_empty(c)) continue;
        c.owner = OWNER_MONSTERS;
        game_copy_id(c.villain, sizeof c.villain, "");
        repopulate_castle(game, i);
        // If the hero stands at the castle just lost, his at_castle is cleared so that it no
        // longer names it.
        if (std::strcmp(game->at_castle, c.id) == 0)
            game_copy_id(game->at_castle, sizeof game->at_castle, "");
    }

    const TroopDef *star = troop_by_index(game->week_troop);
    if (star && star->id[0] && star->growth_per_week > 0) {
        for (int i = 0; i < game->castle_count && game->castles; ++i) {
            Castle &c = game->castles[i];
            // Castles of the player and special ones do not grow; the other owners' garrisons and
            // the living foes below do.
            if (c.owner != OWNER_PLAYER && c.owner != OWNER_SPECIAL)
                grow(c.garrison, star->id, star->growth_per_week);
        }
        for (int i = 0; i < game->foes.count; ++i)
            if (game->foes.items[i].alive)
                grow(game->foes.items[i].garrison, star->id, star->growth_per_week);
    }
    if (commission) *commission = game->commission_weekly;
}

}  // namespace

// Closes one day. The step count is refilled and any time stop left over is dropped. The end of
// the game is tested before the week end, so the last day brings no commission, pay or growth.
void end_day(Game *game, bool *week_ended, int *commission) {
    if (week_ended) *week_ended = false;
    if (commission) *commission = 0;
    if (!game) return;
    if (game->days_left > 0) game->days_left -= 1;
    game->steps_left_today = day_steps(game);
    game->time_stop = 0;
    // A count below zero (only a damaged save holds one) ends the game too,
    // so that no loop over days can run for ever.
    if (game->days_left <= 0) {
        game->game_over = true;
        return;
    }
    int w = week_days(game);
    // Weeks are told by the days left, not the days gone: from 900 with 5-day weeks, they end at
    // 895, 890 and so on.
    if (w <= 0 || game->days_left % w != 0) return;
    week_end(game, commission);
    if (week_ended) *week_ended = true;
}

void GameOnStep(Game *game, bool full_day, bool *day_ended, bool *week_ended, int *commission) {
    if (day_ended) *day_ended = false;
    if (week_ended) *week_ended = false;
    if (commission) *commission = 0;
    if (!game || game->game_over) return;
    // Under time stop a step uses up the stop alone, even on full-day terrain; the day's steps
    // stay as they are.
    if (game->time_stop > 0) {
        game->time_stop -= 1;
        return;
    }
    if (full_day) {
        // Emptying the day's steps makes the loop below end the day at once, whatever was left.
        game->steps_left_today = 0;
    } else if (game->steps_left_today > 0) {
        game->steps_left_today -= 1;
        if (game->steps_left_today > 0) {
            record_step();
            return;
        }
    }
    // Usually one pass. A day that opens without steps is spent as well, and since end_day lowers
    // days_left the loop stops at the latest when the game is over.
    while (!GameIsOver(game)) {
        bool week = false;
        int paid = 0;
        end_day(game, &week, &paid);
        if (day_ended) *day_ended = true;
        if (week && week_ended) *week_ended = true;
        if (paid > 0 && commission) *commission = paid;
        if (game->steps_left_today > 0) break;
    }
    record_step();
}

// Returns how many weeks ended. The count is cut to the days left, and a negative one does
// nothing. The total is the gross commission, before troop pay and boat rent.
int GameSpendDays(Game *game, int days, int *commission_total) {
    if (commission_total) *commission_total = 0;
    if (!game) return 0;
    int n = std::min(days, game->days_left);
    int weeks = 0;
    long long total = 0;
    for (int i = 0; i < n && !GameIsOver(game); ++i) {
        bool week = false;
        int paid = 0;
        end_day(game, &week, &paid);
        if (week) {
            weeks += 1;
            total += paid;
        }
    }
    if (commission_total) *commission_total = clamp_int(total);
    return weeks;
}

int GameSpendWeek(Game *game, int *commission_total) {
    if (commission_total) *commission_total = 0;
    if (!game) return 0;
    int w = week_days(game);
    if (w <= 0) w = 5;
    // Days already spent in the current week. With 900 days in all, 893 left and 5-day weeks, 7 %
    // 5 is 2, so 3 days are spent and 890 is reached. On a week boundary it is 0 and a whole week
    // passes.
    long long into = (static_cast<long long>(days_of_difficulty(game)) - game->days_left) % w;
    // C++ keeps the sign of the dividend, so more days left than the difficulty grants would give
    // a negative remainder.
    if (into < 0) into += w;
    int d = w - static_cast<int>(into);
    if (d <= 0) d = w;
    return GameSpendDays(game, d, commission_total);
}

bool GameIsOver(const Game *game) {
    return game && (game->game_over || game->days_left == 0);
}

int GameWeekId(const Game *game) {
    return game ? week_number(game) : 0;
}

bool GameTerrainCostsFullDay(int terrain) {
    return terrain == TERRAIN_DESERT;
}

// The tenth is taken per head, before the count, and rounds down: a recruit cost of 25 gives a
// unit price of 2, and one below 10 gives 0.
int GameStackWeeklyUpkeep(const char *troop_id, int count) {
    if (!troop_id || !troop_id[0] || count <= 0) return 0;
    const TroopDef *t = troop_by_id(troop_id);
    return t ? clamp_int(purse_price(t->recruit_cost / 10, count)) : 0;
}

int GameArmyWeeklyUpkeep(const Game *game) {
    if (!game) return 0;
    long long sum = 0;
    for (const ArmySlot &slot : game->army)
        sum += GameStackWeeklyUpkeep(slot.troop_id, slot.count);
    return clamp_int(sum);
}

int GameBoatCost(const Game *game) {
    if (!game || !game->resources) return 0;
    const int cost = GameHasPower(game, ARTIFACT_CHEAPER_BOAT_RENTAL) ? game->resources->boat_cost_cheap
                                                                       : game->resources->boat_cost_normal;
    return static_cast<int>(purse_price(cost, 1));
}

int GameWeeklyOutgoings(const Game *game) {
    if (!game) return 0;
    return clamp_int(static_cast<long long>(GameArmyWeeklyUpkeep(game)) +
                     (game->has_boat ? GameBoatCost(game) : 0));
}

// Forecast that follows week_end: commission first, then pay through the same troop_pay. Where
// unpaid troops leave, a stack that could not be paid costs nothing here: gold 50 and commission
// 100 with pays of 120 and 60 give 100 - 120 = -20. Boat rent counts in full even if the gold
// would not cover it.
int GameWeeklyNetGold(const Game *game) {
    if (!game) return 0;
    bool unpaid_leave = game->resources && game->resources->unpaid_troops_leave;
    long long available = std::max(0LL, static_cast<long long>(game->gold) + game->commission_weekly);
    long long net =
        static_cast<long long>(game->commission_weekly) - troop_pay(game, available, unpaid_leave, nullptr);
    if (game->has_boat) net -= GameBoatCost(game);
    return clamp_int(net);
}

int GameTimeStopStepsPerCast(const Game *game) {
    return game ? clamp_int(static_cast<long long>(game->spell_power) * 10) : 0;
}

int GameRaiseControlAmount(const Game *game) {
    return game ? clamp_int(static_cast<long long>(game->spell_power) * 100) : 0;
}

void GameCastTimeStop(Game *game) {
    if (!game) return;
    int s = spell_with_effect(game, ADV_EFFECT_TIME_STOP);
    if (s < 0) return;
    game->spell_charges[s] -= 1;
    // Casts add up, but only within the day, as end_day sets the stop back to 0.
    game->time_stop = clamp_int(static_cast<long long>(game->time_stop) + GameTimeStopStepsPerCast(game));
}

void GameCastRaiseControl(Game *game) {
    if (!game) return;
    int s = spell_with_effect(game, ADV_EFFECT_RAISE_CONTROL);
    if (s < 0) return;
    game->spell_charges[s] -= 1;
    // Only the current leadership rises, and week_end sets it back to the base. With spell power
    // 3, 64900 + 300 is cut to 65000.
    long long raised = static_cast<long long>(game->leadership_current) + GameRaiseControlAmount(game);
    game->leadership_current = clamp_int(std::min<long long>(raised, RAISE_CONTROL_CAP));
}

void GameCastFindVillain(Game *game) {
    // Without an active contract the cast stops before a charge is spent. After this, the charge
    // is gone even if no castle holds the villain.
    if (!game || !game->active_contract[0]) return;
    int s = spell_with_effect(game, ADV_EFFECT_FIND_VILLAIN);
    if (s < 0) return;
    game->spell_charges[s] -= 1;
    for (int i = 0; i < game->castle_count && game->castles; ++i) {
        Castle &c = game->castles[i];
        if (c.id[0] && c.owner == OWNER_VILLAIN && std::strcmp(c.villain, game->active_contract) == 0) {
            c.known = true;
            break;
        }
    }
}

// Depends only on the week, the seed and the troop count, so the same week gives the same troop
// when asked again. Changing the constants would change the weeks of existing seeds.
int GamePickAstrologyCreature(const Game *game, int week) {
    if (!game) return 0;
    uint32_t w = static_cast<uint32_t>(week);
    // Every fourth week, week 0 included, belongs to troop 0.
    if ((w & 3u) == 0) return 0;
    uint32_t c = static_cast<uint32_t>(std::max(troops_count(), 1));
    uint32_t h = (w ^ static_cast<uint32_t>(game->seed)) * 1664525u + 1013904223u;
    // The other weeks draw from 1 to c - 1, so troop 0 is left out: 25 troops give h % 24 + 1, or
    // 1 to 24. With a single troop the index 1 is out of range and falls back to 0 below.
    uint32_t m = c >= 2 ? c - 1 : 1;
    uint32_t index = h % m + 1;
    return index >= c ? 0 : static_cast<int>(index);
}

int GamePickRenewedSpell(const Game *game, int week) {
    if (!game || !game->resources || !game->resources->weekly_renewal || !game->spells_learned) return -1;
    int learned = 0;
    for (int i = 0; i < game->spell_count; ++i)
        learned += game->spells_learned[i] ? 1 : 0;
    if (learned == 0) return -1;
    // The shift drops the low 8 bits, which are the weakest in a product like this, before the
    // remainder is taken.
    uint32_t k =
        ((static_cast<uint32_t>(week) ^ static_cast<uint32_t>(game->seed) ^ 1540483477u) * 389569705u +
         1196435762u) >>
        8;
    k %= static_cast<uint32_t>(learned);
    // k counts through the learned spells only: with 2, 5 and 9 learned, k = 1 skips 2 and returns
    // 5.
    for (int i = 0; i < game->spell_count; ++i) {
        if (!game->spells_learned[i]) continue;
        if (k == 0) return i;
        k -= 1;
    }
    return -1;
}

void GameRenewSpell(Game *game, int spell_index) {
    if (!game || !game->spell_charges || spell_index < 0 || spell_index >= game->spell_count) return;
    // Only tops up; a spell holding more charges than max_spells keeps them.
    if (game->spell_charges[spell_index] < game->max_spells)
        game->spell_charges[spell_index] = game->max_spells;
}

const char *GameApplyAstrology(Game *game, int troop_index) {
    if (!game) return "";
    const TroopDef *troop = troop_by_index(troop_index);
    if (!troop) return "";
    for (int i = 0; i < game->dwellings.count; ++i) {
        Dwelling &d = game->dwellings.items[i];
        // Dwellings of the week's troop are filled to their maximum.
        if (std::strcmp(d.troop_id, troop->id) == 0) d.count = d.max_population;
    }
    // In a week of troop 0, army stacks with the absorb ability become troop 0. The count stays,
    // and the stack is not merged with another of the same troop.
    if (troop_index == 0) {
        for (ArmySlot &slot : game->army) {
            if (!slot.troop_id[0] || slot.count == 0) continue;
            const TroopDef *t = troop_by_id(slot.troop_id);
            if (t && (t->abilities & TROOP_ABSORB))
                game_copy_id(slot.troop_id, sizeof slot.troop_id, troop->id);
        }
    }
    return troop->id;
}

bool GameClaimArtifact(Game *game, int artifact_index) {
    if (!game || !game->artifacts_found || artifact_index < 0 || artifact_index >= game->artifact_count ||
        game->artifacts_found[artifact_index])
        return false;
    // Marked before the bonus is applied; a second claim is refused above, so the doublings below
    // happen once per artifact.
    game->artifacts_found[artifact_index] = true;
    const ArtifactDef *art = artifact_by_index(artifact_index);
    if (!art) return true;
    switch (art->power) {
        case ARTIFACT_DOUBLE_LEADERSHIP:
            game->leadership_base = clamp_int(2LL * game->leadership_base);
            // The current leadership is set to the new base, which replaces any raise still
            // running.
            game->leadership_current = game->leadership_base;
            break;
        case ARTIFACT_INCREASE_COMMISSION:
            game->commission_weekly = clamp_int(static_cast<long long>(game->commission_weekly) + 2000);
            break;
        case ARTIFACT_DOUBLE_SPELL_POWER:
            game->spell_power = clamp_int(2LL * game->spell_power);
            break;
        case ARTIFACT_DOUBLE_MAX_SPELLS:
            game->max_spells = clamp_int(2LL * game->max_spells);
            break;
        // Other powers change nothing here; they are looked up when needed through GameHasPower,
        // as GameBoatCost does for cheaper rental.
        default:
            break;
    }
    char label[64];
    std::snprintf(label, sizeof label, "artifact:%s", art->id);
    recorder_capture(label);
    return true;
}

bool GameHasPower(const Game *game, int power) {
    if (!game || !game->artifacts_found) return false;
    for (int i = 0; i < game->artifact_count; ++i) {
        if (!game->artifacts_found[i]) continue;
        const ArtifactDef *art = artifact_by_index(i);
        if (art && art->power == power) return true;
    }
    return false;
}
