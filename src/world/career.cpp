// The hero's career: villain contracts taken in towns, promotion in rank, the
// king's blessing and tributes, and the score of a game.
#include "world/career.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "recorder/recorder.h"
#include "resources/resources.h"
#include "world/game.h"
#include "world/purse.h"
#include "world/rule_tables.h"

namespace {

// Ranks run from 0 to 3, which matches the limit of four ranks that the promotion code puts on a
// class.
constexpr int MAX_RANK_INDEX = 3;

// Sums of stats are formed in 64 bits and then held at the int limits, so a stat near INT_MAX
// stays there instead of wrapping to a negative value.
int clamp_int(int64_t v) {
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

// Raises a stat by a gain without passing the cap (a stat already beyond it
// stays where it is); returns what was really added.
int raise_capped(int &field, int64_t gain) {
    if (gain <= 0 || field >= CAREER_STAT_CAP) return 0;
    // The returned amount can be smaller than the gain: a stat of 64990 with a gain of 50 stops at
    // 65000 and returns 10. Callers pass that 10 on to the current leadership and to the gains
    // they report.
    const int64_t raised = field + gain > CAREER_STAT_CAP ? CAREER_STAT_CAP : field + gain;
    const int added = static_cast<int>(raised - field);
    field = static_cast<int>(raised);
    return added;
}

// max(1, value x pct / 100) for a positive value and pct, else 0.
int64_t percent_gain(int value, int pct) {
    if (value < 1 || pct < 1) return 0;
    // Integer division would turn small gains into nothing, hence the floor of 1: 250 at 10
    // percent gives 25, while 3 at 10 percent gives 0 and is raised to 1. The product of two
    // positive ints fits in 64 bits.
    const uint64_t g = static_cast<uint64_t>(value) * static_cast<uint64_t>(pct) / 100u;
    return g < 1 ? 1 : static_cast<int64_t>(g);
}

// The format must hold exactly one %s, for the id. A label longer than 63 characters is cut.
void record(const char *format, const char *id) {
    char label[64];
    std::snprintf(label, sizeof label, format, id);
    recorder_capture(label);
}

// A missing cycle array counts as length 0, so the loops and slot checks built on this length do
// not touch a null pointer.
int cycle_len(const Game *game) {
    return game->contract_cycle ? game->contract_cycle_len : 0;
}

// The caller must have checked that the slot lies inside the cycle. An empty slot returns null and
// leaves the active contract as it was.
const char *take_slot(Game *game, int slot) {
    const char *villain = game->contract_cycle[slot];
    if (!villain[0]) return nullptr;
    game_copy_id(game->active_contract, sizeof game->active_contract, villain);
    record("contract:new:%s", game->active_contract);
    return game->active_contract;
}

// An index outside the table, or a missing table, counts as not caught.
bool caught(const Game *game, int index) {
    return game->villains_caught && index >= 0 && index < game->villain_count && game->villains_caught[index];
}

}  // namespace

bool GameVillainContractObtainable(const Game *game, const char *villain_id) {
    if (!game || !villain_id || !*villain_id) return false;
    // The villain already under contract qualifies even when he no longer stands in the cycle.
    if (std::strcmp(game->active_contract, villain_id) == 0) return true;
    const int offered = game->resources ? game->resources->cycle_length : 0;
    // Only the first cycle_length slots are on offer, and the search is also held to the slots the
    // game really has. Without resources nothing is offered.
    const int n = offered < cycle_len(game) ? offered : cycle_len(game);
    for (int i = 0; i < n; ++i)
        if (std::strcmp(game->contract_cycle[i], villain_id) == 0) return true;
    return false;
}

const char *GameTakeNextContract(Game *game) {
    if (!game || !game->at_town[0]) return nullptr;
    const int n = cycle_len(game);
    if (n <= 0) return nullptr;
    const int next = game->last_contract + 1;
    // The position wraps to the first slot after the last: with 5 slots, 4 is followed by 0. It
    // moves before the slot is looked at, so an empty slot still uses up its turn and the next
    // call goes on to the following one.
    game->last_contract = next >= n || next < 0 ? 0 : next;
    return take_slot(game, game->last_contract);
}

const char *GameTakeContractAt(Game *game, int slot) {
    if (!game || !game->at_town[0] || slot < 0 || slot >= cycle_len(game)) return nullptr;
    // Checked before last_contract is moved, so asking for an empty slot changes nothing, unlike
    // the step made by GameTakeNextContract.
    if (!game->contract_cycle[slot][0]) return nullptr;
    game->last_contract = slot;
    return take_slot(game, slot);
}

bool GameFulfillContract(Game *game, const char *villain_id) {
    if (!game || !villain_id || !*villain_id) return false;
    const VillainDef *v = villain_by_id(villain_id);
    if (!v) return false;
    // The id is copied first: it may point into the cycle slot emptied below.
    char id[GAME_ID_SIZE];
    game_copy_id(id, sizeof id, v->id);

    // The reward and the caught mark come before the search of the cycle. A false result for a
    // known villain therefore still means that he was paid for and marked.
    game->gold = clamp_int(static_cast<int64_t>(game->gold) + purse_gain(v->reward));
    if (game->villains_caught && v->index >= 0 && v->index < game->villain_count)
        game->villains_caught[v->index] = true;

    const int n = cycle_len(game);
    int slot = -1;
    for (int i = 0; i < n && slot < 0; ++i)
        if (std::strcmp(game->contract_cycle[i], id) == 0) slot = i;
    // A contract on some other villain stays in force; only one on this villain is cleared.
    if (std::strcmp(game->active_contract, id) == 0)
        std::memset(game->active_contract, 0, sizeof game->active_contract);
    if (slot < 0) return false;

    std::memset(game->contract_cycle[slot], 0, GAME_ID_SIZE);
    // The slot was emptied above and stays empty when no candidate is left, which take_slot then
    // reports as null. The search starts at max_contract and takes the first villain not caught.
    // The caught mark has to be set before this loop, or the villain just delivered could be put
    // back into his own slot.
    for (int i = game->max_contract < 0 ? 0 : game->max_contract; i < villains_count(); ++i) {
        const VillainDef *next = villain_by_index(i);
        if (next && !caught(game, next->index)) {
            game_copy_id(game->contract_cycle[slot], GAME_ID_SIZE, next->id);
            break;
        }
    }
    if (game->max_contract < INT_MAX) game->max_contract += 1;
    record("contract:done:%s", id);
    return true;
}

// The number is counted from the flags each time, so there is no separate counter to keep in step.
// Promotion, audiences and the score all use it.
int GameVillainsCaught(const Game *game) {
    int n = 0;
    for (int i = 0; game && game->villains_caught && i < game->villain_count; ++i)
        n += game->villains_caught[i] ? 1 : 0;
    return n;
}

// Counted from the flags in the same way; the blessing and the score depend on it.
int GameArtifactsFound(const Game *game) {
    int n = 0;
    for (int i = 0; game && game->artifacts_found && i < game->artifact_count; ++i)
        n += game->artifacts_found[i] ? 1 : 0;
    return n;
}

bool GameMaybeRankUp(Game *game) {
    if (!game) return false;
    const ClassDef *c = class_by_id(game->class_id);
    if (!c) return false;
    // Ranks past the fourth are ignored.
    const int ranks = c->rank_count > 4 ? 4 : c->rank_count;
    const int villains = GameVillainsCaught(game);
    const int r = game->rank_index;
    // Nothing is changed unless the rank is valid, a higher one exists and its villain count is
    // reached, so this may be called at any time.
    if (r < 0 || r >= MAX_RANK_INDEX || r + 1 >= ranks || villains < c->ranks[r + 1].villains_needed)
        return false;

    int n = r + 1;
    // One call can climb several ranks. With 2, 6 and 10 villains needed for ranks 1, 2 and 3, a
    // hero of rank 0 with 7 villains passes rank 1, reaches 2 because 6 <= 7, and stops there
    // because 10 > 7.
    while (n + 1 < ranks && n + 1 <= MAX_RANK_INDEX && c->ranks[n + 1].villains_needed <= villains)
        ++n;
    game->rank_index = n;
    game_copy_id(game->rank_id, sizeof game->rank_id, c->ranks[n].id);
    game_copy_id(game->rank_title, sizeof game->rank_title, c->ranks[n].name);

    int before[4] = {0, 0, 0, 0};
    int after[4] = {0, 0, 0, 0};
    // Stats are read for the old and the new rank, in the order leadership, max spells, spell
    // power, commission. Only the difference is added below, so what the hero gained from chests
    // or tributes is kept: a base of 130 going from a rank worth 100 to one worth 200 becomes 230.
    class_stats_at_rank(c, r, &before[0], &before[1], &before[2], &before[3]);
    class_stats_at_rank(c, n, &after[0], &after[1], &after[2], &after[3]);
    const int64_t leadership = static_cast<int64_t>(after[0]) - before[0];
    game->max_spells = clamp_int(static_cast<int64_t>(game->max_spells) + after[1] - before[1]);
    game->spell_power = clamp_int(static_cast<int64_t>(game->spell_power) + after[2] - before[2]);
    game->commission_weekly = clamp_int(static_cast<int64_t>(game->commission_weekly) + after[3] - before[3]);
    game->leadership_base = clamp_int(game->leadership_base + leadership);
    // Current leadership moves by the same difference as the base, so the distance between the two
    // is kept unless a limit is hit.
    game->leadership_current = clamp_int(game->leadership_current + leadership);
    record("rank:%s", game->rank_id);
    return true;
}

int GameAudienceWithKing(Game *game, int *still_needed) {
    if (still_needed) *still_needed = 0;
    if (!game) return 2;
    const ClassDef *c = class_by_id(game->class_id);
    const int ranks = c ? (c->rank_count > 4 ? 4 : c->rank_count) : 0;
    const int next = game->rank_index + 1;
    // A negative rank index gives a next rank below 1 and is answered like the top rank.
    if (!c || next < 1 || next >= ranks) return 2;
    const int villains = GameVillainsCaught(game);
    if (villains < c->ranks[next].villains_needed) {
        if (still_needed) *still_needed = c->ranks[next].villains_needed - villains;
        return 0;
    }
    // The tests above cover the ones inside GameMaybeRankUp, so the promotion goes through and its
    // result need not be read.
    GameMaybeRankUp(game);
    return 1;
}

int GameSeekBlessing(Game *game, int *artifacts_missing, int gains[3]) {
    if (artifacts_missing) *artifacts_missing = 0;
    if (gains) gains[0] = gains[1] = gains[2] = 0;
    // A missing game gets the same answer as a hero already blessed.
    if (!game || game->blessed) return 2;
    const int found = GameArtifactsFound(game);
    if (found < artifacts_count()) {
        if (artifacts_missing) *artifacts_missing = artifacts_count() - found;
        return 1;
    }
    const int pct = game->resources ? game->resources->blessing_leadership_pct : 0;
    const int64_t g = percent_gain(game->leadership_base, pct);
    const int added = raise_capped(game->leadership_base, g);
    // Current leadership receives what the base really gained after the cap, not the full
    // percentage.
    game->leadership_current = clamp_int(static_cast<int64_t>(game->leadership_current) + added);
    // The blessing is used up even when the percentage or the cap left nothing to gain.
    game->blessed = true;
    if (gains) gains[0] = added;
    return 0;
}

bool GamePayTribute(Game *game, int *gold_missing, int gains[3]) {
    if (gold_missing) *gold_missing = 0;
    if (gains) gains[0] = gains[1] = gains[2] = 0;
    if (!game) return false;
    const Resources *res = game->resources;
    // A missing or negative price makes the tribute free.
    const int cost = res && res->tribute_cost > 0 ? res->tribute_cost : 0;
    // A refused tribute changes neither gold nor stats; gold_missing then holds the shortfall,
    // such as 300 for a price of 1000 and 700 gold.
    if (game->gold < cost) {
        if (gold_missing) *gold_missing = cost - game->gold;
        return false;
    }
    game->gold -= cost;
    if (game->tributes < INT_MAX) game->tributes += 1;

    const int lead_pct = res ? res->tribute_leadership_pct : 0;
    const int magic_pct = res ? res->tribute_magic_pct : 0;
    // Every gain is taken from the stats as they were before this tribute.
    const int64_t lead = percent_gain(game->leadership_base, lead_pct);
    const int64_t power = percent_gain(game->spell_power, magic_pct);
    const int64_t spells = percent_gain(game->max_spells, magic_pct);
    const int lead_added = raise_capped(game->leadership_base, lead);
    // As with the blessing, the current value follows the capped gain of the base.
    game->leadership_current = clamp_int(static_cast<int64_t>(game->leadership_current) + lead_added);
    const int power_added = raise_capped(game->spell_power, power);
    const int spells_added = raise_capped(game->max_spells, spells);
    if (gains) {
        gains[0] = lead_added;
        gains[1] = power_added;
        gains[2] = spells_added;
    }
    return true;
}

// Records with an empty id are skipped, whatever owner they carry.
int GameCastlesOwned(const Game *game) {
    int n = 0;
    for (int i = 0; game && game->castles && i < game->castle_count; ++i)
        n += game->castles[i].id[0] && game->castles[i].owner == OWNER_PLAYER ? 1 : 0;
    return n;
}

int GameComputeScore(const Game *game) {
    if (!game || !game->resources) return 0;
    const Resources *res = game->resources;
    // Pack values and counts may be large: the sum is kept exact on 128 bits.
    using Wide = __int128;
    // With 500 a villain, 250 an artifact, 500 a castle and 1 a follower killed, a game with 3
    // villains, 2 artifacts, 1 castle and 40 killed gives 1500 + 500 + 500 - 40 = 2460.
    Wide s = Wide(res->per_villain) * GameVillainsCaught(game) +
             Wide(res->per_artifact) * GameArtifactsFound(game) +
             Wide(res->per_castle) * GameCastlesOwned(game) -
             Wide(res->kill_penalty) * game->followers_killed;
    if (game->difficulty == DIFFICULTY_EASY) {
        if (res->easy_halves) s /= 2;
    } else if (game->difficulty >= 1 && game->difficulty <= 4) {
        // The range test above protects this table index. A difficulty outside it leaves the sum
        // unscaled.
        s *= res->difficulty_multiplier[game->difficulty];
    }
    // Clamping comes last, after scaling, so a large kill penalty ends at 0 rather than at a
    // negative score.
    return s < 0 ? 0 : (s > INT_MAX ? INT_MAX : static_cast<int>(s));
}
