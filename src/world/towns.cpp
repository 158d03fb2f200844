// Towns: spell charges and their room, the magic rites, the alcove's price,
// boats, siege weapons, spells for sale and the informant's artifact hint.
#include "world/towns.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "resources/resources.h"
#include "world/game.h"
#include "world/map.h"
#include "world/purse.h"

namespace {

// Keeps the town side of the game record: spell charges and their limits, rites, boat and siege
// purchases, the spell each town sells and the artifact hint. The purchases share one pattern:
// they test place and conditions first, compare gold with a price from the purse helpers, and
// change the record only once nothing can refuse. GameTouchTown must have made a town's row before
// GameBuySpell can sell there. The hint stores nothing, but works out its answer from the seed,
// the town id and the artifacts still unfound.
constexpr uint64_t INTEL_PRIME = 1099511628211ull;

bool in_town(const Game *game) {
    return game->at_town[0] != '\0';
}

// Run this before anything indexes spell_charges; held_charges relies on it and does no bounds
// test itself.
bool spell_index_valid(const Game *game, int i) {
    return game->spell_charges && i >= 0 && i < game->spell_count;
}

int64_t total_charges(const Game *game) {
    int64_t total = 0;
    for (int i = 0; game->spell_charges && i < game->spell_count; ++i)
        total += game->spell_charges[i];
    return total;
}

// The charges that count against max_spells for this spell.
int64_t held_charges(const Game *game, int spell_index) {
    // With max_per_spell set, only this spell's charges count, otherwise those of all spells
    // together. With max_spells 5 and charges of 3 and 2, the first spell has room for 2 more
    // under the first rule and for none under the second.
    const Resources *res = game->resources;
    return res && res->max_per_spell ? game->spell_charges[spell_index] : total_charges(game);
}

bool zone_rites(const Game *game, const char *zone_id) {
    const int z = resources_zone_index(game->resources, zone_id);
    return z >= 0 && z < game->zone_count && game->zone_rites && game->zone_rites[z];
}

int boat_rent(const Game *game) {
    const Resources *res = game->resources;
    if (!res) return 0;
    return GameArtifactPowerFound(game, ARTIFACT_CHEAPER_BOAT_RENTAL) ? res->boat_cost_cheap
                                                                      : res->boat_cost_normal;
}

// An id the pack does not know is no candidate, while a known artifact whose index lies outside
// the found array counts as unfound.
bool artifact_unfound(const Game *game, const char *artifact_id) {
    const ArtifactDef *a = artifact_by_id(artifact_id);
    if (!a) return false;
    return !(game->artifacts_found && a->index >= 0 && a->index < game->artifact_count &&
             game->artifacts_found[a->index]);
}

// Walks the informant's candidates in order; `visit` returns true to stop.
template <typename F>
void for_each_intel_candidate(const Game *game, F visit) {
    // Placements come first, then the spots listed by each zone. The hint counts candidates in one
    // walk and picks by number in a second, so the order must be the same both times.
    for (int i = 0; i < game->placements.count; ++i) {
        const Placement &p = game->placements.items[i];
        if (p.kind == INTERACT_ARTIFACT && artifact_unfound(game, p.id) && visit(p.zone, p.x, p.y)) return;
    }
    // Read without a null test, so the caller must have checked the resources.
    const Resources *res = game->resources;
    for (int z = 0; z < res->zone_count; ++z) {
        const ZoneDef &zone = res->zones[z];
        for (int i = 0; i < zone.artifact_count; ++i) {
            const ArtifactSpot &spot = zone.artifacts[i];
            if (artifact_unfound(game, spot.id) && visit(zone.id, spot.x, spot.y)) return;
        }
    }
}

}  // namespace

int GameKnownSpells(const Game *game) {
    if (!game) return 0;
    const int64_t total = total_charges(game);
    return total > INT_MAX ? INT_MAX : (total < INT_MIN ? INT_MIN : static_cast<int>(total));
}

// Holding more than max_spells gives 0 rather than a negative room.
int GameSpellRoom(const Game *game, int spell_index) {
    if (!game || !spell_index_valid(game, spell_index)) return 0;
    const int64_t room = game->max_spells - held_charges(game, spell_index);
    return room < 0 ? 0 : (room > INT_MAX ? INT_MAX : static_cast<int>(room));
}

bool GameArtifactPowerFound(const Game *game, int power) {
    if (!game || !game->artifacts_found) return false;
    for (int i = 0; i < game->artifact_count; ++i) {
        const ArtifactDef *a = artifact_by_index(i);
        if (game->artifacts_found[i] && a && a->power == power) return true;
    }
    return false;
}

bool GameHasRites(const Game *game, const char *zone_id) {
    if (!game) return false;
    // Without rites per zone a single flag answers for everywhere, and zone_id may then be null.
    if (!game->resources || !game->resources->rites_per_zone) return game->knows_magic;
    return zone_id && zone_rites(game, zone_id);
}

bool GameTownHasRites(const Game *game, const char *town_id) {
    if (!game || !game->resources || !town_id || !*town_id) return false;
    // Here the rule itself answers, not the hero's knowledge: without rites per zone, any town id
    // that is not empty passes.
    if (!game->resources->rites_per_zone) return true;
    const TownDef *town = resources_town_by_id(game->resources, town_id);
    return town && zone_rites(game, town->zone);
}

int GameAlcoveCost(const Game *game, const char *zone_id) {
    if (!game || !game->resources) return 0;
    const ZoneDef *zone = zone_id ? resources_zone_by_id(game->resources, zone_id) : nullptr;
    // A zone's own cost wins even at 0, which makes the alcove free there; a negative one falls
    // back to the pack's general cost.
    const int cost = zone && zone->alcove_cost >= 0 ? zone->alcove_cost : game->resources->alcove_cost;
    return cost > 0 ? cost : 0;
}

int GameRentBoat(Game *game, int x, int y, const char *zone_id) {
    if (!game || !in_town(game)) return 1;
    const int64_t rent = purse_price(boat_rent(game), 1);
    // Equality is refused too, so the hero always keeps at least 1 gold: a rent of 500 needs 501,
    // and even a free boat needs 1.
    if (game->gold <= rent) return 1;
    purse_pay(game, rent);
    game->has_boat = true;
    game->boat_x = x;
    game->boat_y = y;
    game_copy_id(game->boat_zone, sizeof game->boat_zone, zone_id);
    return 0;
}

int GameCancelBoat(Game *game) {
    if (!game || !in_town(game)) return 2;
    // The boat cannot be given up while the hero is aboard, since travel_mode would then rely on a
    // boat that is gone.
    if (game->travel_mode == TRAVEL_BOAT) return 3;
    game->has_boat = false;
    game->boat_x = game->boat_y = -1;
    game_copy_id(game->boat_zone, sizeof game->boat_zone, "");
    return 2;
}

int GameBuySiege(Game *game) {
    if (!game || !in_town(game)) return 2;
    if (game->siege_weapons) return 1;
    const int64_t cost = purse_price(game->resources ? game->resources->siege_cost : 0, 1);
    if (game->gold <= cost) return 2;
    purse_pay(game, cost);
    game->siege_weapons = 1;
    return 0;
}

int GameBuySpell(Game *game, const char *town_id) {
    if (!game || !town_id || !*town_id || std::strcmp(town_id, game->at_town) != 0) return 1;
    const Town *row = nullptr;
    for (int i = 0; game->towns && i < game->town_count && !row; ++i)
        if (std::strcmp(game->towns[i].id, town_id) == 0) row = &game->towns[i];
    if (!row || !row->spell_for_sale[0]) return 1;
    const SpellDef *spell = spell_by_id(row->spell_for_sale);
    if (!spell) return 1;
    const Resources *res = game->resources;
    if (res && res->rites_per_zone) {
        const TownDef *town = resources_town_by_id(res, town_id);
        if (!town || !zone_rites(game, town->zone)) return 4;
    }
    // The index test must stay first, because held_charges reads the array at that index.
    if (!spell_index_valid(game, spell->index) || held_charges(game, spell->index) >= game->max_spells)
        return 2;
    const int64_t cost = purse_price(spell->cost, 1);
    if (game->gold <= cost) return 3;
    // All refusals are behind this point, so the charge, the learned mark and the payment happen
    // together or not at all.
    game->spell_charges[spell->index] += 1;
    if (game->spells_learned) game->spells_learned[spell->index] = true;
    purse_pay(game, cost);
    return 0;
}

Town *GameTouchTown(Game *game, const char *town_id) {
    if (!game || !town_id || !*town_id || !game->towns || game->town_count <= 0) return nullptr;
    for (int i = 0; i < game->town_count; ++i)
        if (std::strcmp(game->towns[i].id, town_id) == 0) {
            game->towns[i].visited = true;
            return &game->towns[i];
        }
    // Reached only when no row has this id. An empty id marks a free row, and the search above
    // must finish first or a town could get two rows.
    for (int p = 0; p < game->town_count; ++p) {
        Town &t = game->towns[p];
        if (t.id[0]) continue;
        game_copy_id(t.id, sizeof t.id, town_id);
        t.visited = true;
        const int n = spells_count();
        if (n > 0) {
            // The spell is fixed when the row is claimed and depends on the row number, so the
            // order of first visits matters. Row 2 with seed 9 and 14 spells gives 3 ^ 9 = 10, and
            // 10 % 14 picks spell 10.
            const uint64_t pick = ((static_cast<uint64_t>(p) + 1) ^ game->seed) % static_cast<uint64_t>(n);
            game_copy_id(t.spell_for_sale, sizeof t.spell_for_sale,
                         spell_by_index(static_cast<int>(pick))->id);
        }
        return &t;
    }
    return nullptr;
}

bool GameTownArtifactIntel(const Game *game, const char *town_id, char *zone, size_t zone_size, int *x,
                           int *y) {
    if (!game || !town_id || !game->resources) return false;
    uint64_t count = 0;
    for_each_intel_candidate(game, [&](const char *, int, int) {
        ++count;
        return false;
    });
    // Also keeps the remainder below from dividing by zero.
    if (count == 0) return false;
    // Hashes the seed and the town id instead of drawing a random number, so asking again changes
    // nothing in the game.
    uint64_t h = game->seed * INTEL_PRIME;
    for (const char *c = town_id; *c; ++c)
        h = (h ^ static_cast<unsigned char>(*c)) * INTEL_PRIME;
    uint64_t want = (h ^ (h >> 29)) % count;
    for_each_intel_candidate(game, [&](const char *z, int cx, int cy) {
        // Counts down to the chosen candidate: with want at 2, two are passed over and the third
        // is written out and ends the walk.
        if (want-- != 0) return false;
        if (zone && zone_size > 0) game_copy_id(zone, zone_size, z);
        if (x) *x = cx;
        if (y) *y = cy;
        return true;
    });
    return true;
}
