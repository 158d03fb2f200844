// New-game generation: the world's seed, the hero, and the salting of spells,
// chests, bands, villains and castles, in the one order of draws agents rely on.
#include "world/new_game.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "app/fatal_error.h"
#include "resources/resources.h"
#include "world/chest_dwelling.h"
#include "world/game.h"
#include "world/game_rng.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/purse.h"
#include "world/rule_tables.h"

namespace {

// Both ends are included. All draws made here come from one seeded stream, so adding, dropping or
// moving a single call changes everything generated after it for the same seed.
int r(int lo, int hi) {
    return game_rng_next(lo, hi);
}

// Null covers both a game without resources and an index out of range, so callers test only the
// result.
const ZoneDef *zone_at(const Game *game, int i) {
    const Resources *res = game->resources;
    return res && res->zones && i >= 0 && i < res->zone_count ? &res->zones[i] : nullptr;
}

// Counts from the pack below zero mean none.
int at_least_zero(int n) {
    return n > 0 ? n : 0;
}

// A band's stack count for tier t: raised to 2 when the pack gives less than 3.
int band_base(const TroopDef *troop, int tier) {
    // A missing troop also gives 2. A pack count of 1 becomes 2, and 3 stays 3. The tier indexes
    // the table unchecked; both callers keep it within 0 to 3.
    int base = troop ? troop->tier_counts[tier] : 2;
    return base < 3 ? 2 : base;
}

// A count below 1 from the pack leaves the slot empty.
void set_slot(GarrisonSlot &slot, const char *troop, int64_t count) {
    // An empty result still writes both id and count, so whatever the slot held before is wiped.
    // The count comes in as 64 bits so that a caller's sum can't overflow before it is cut to
    // INT_MAX.
    const bool filled = troop && troop[0] && count > 0;
    game_copy_id(slot.troop_id, sizeof slot.troop_id, filled ? troop : "");
    slot.count = filled ? static_cast<int>(std::min<int64_t>(count, INT_MAX)) : 0;
}

// Step 4 of the seed: a world chosen from the clock, the class and the name.
int derived_seed_index(int class_index, const char *name) {
    // The class goes through uint32_t so that a negative index isn't sign-extended over the high
    // bits.
    uint64_t h = static_cast<uint64_t>(std::time(nullptr)) ^
                 (static_cast<uint64_t>(static_cast<uint32_t>(class_index)) * 0x9E3779B1ull);
    for (const char *p = name ? name : ""; *p; ++p)
        h = h * 31u + static_cast<unsigned char>(*p);
    // Only the low byte is kept, giving 0 to 255. With class 0 and no name, a clock of 1000 gives
    // 1000 & 255 = 232. The same class and name at the same clock value give the same world.
    return static_cast<int>(h & 0xFF);
}

void set_name(Game *game, const char *name, const Resources *res) {
    if (name && name[0]) {
        game_copy_id(game->name, sizeof game->name, name);
        // Only a plain ASCII small letter is raised ('a' 97 becomes 'A' 65); other first bytes
        // stay as typed. The pack's default name is taken unchanged.
        if (game->name[0] >= 'a' && game->name[0] <= 'z')
            game->name[0] = static_cast<char>(game->name[0] - 32);
    } else {
        game_copy_id(game->name, sizeof game->name, res ? res->default_name : "");
    }
}

void set_class(Game *game, int class_index) {
    // An index out of range falls back to class 0. If even that is missing, only rank_index is set
    // and the other fields keep what they held.
    if (class_index < 0 || class_index >= classes_count()) class_index = 0;
    const ClassDef *cls = class_by_index(class_index);
    if (!cls) cls = class_by_index(0);
    game->rank_index = 0;
    if (!cls) return;
    game_copy_id(game->class_id, sizeof game->class_id, cls->id);
    game_copy_id(game->rank_id, sizeof game->rank_id, cls->ranks[0].id);
    game_copy_id(game->rank_title, sizeof game->rank_title, cls->ranks[0].name);
    int leadership = 0;
    class_stats_at_rank(cls, 0, &leadership, &game->max_spells, &game->spell_power, &game->commission_weekly);
    game->leadership_base = game->leadership_current = leadership;
    game->gold = static_cast<int>(purse_gain(cls->starting_gold));
    game->knows_magic = cls->ranks[0].knows_magic != 0;
    game->siege_weapons = 0;
    // Troops keep their place in the pack's list: a skipped entry leaves its slot alone instead of
    // moving later ones up. Entries past the army's size are dropped.
    int n = std::min(cls->starting_troop_count, GAME_ARMY_SLOTS);
    for (int i = 0; i < n && cls->starting_troop_ids && cls->starting_troop_counts; ++i) {
        if (!cls->starting_troop_ids[i][0] || cls->starting_troop_counts[i] <= 0) continue;
        game_copy_id(game->army[i].troop_id, sizeof game->army[i].troop_id, cls->starting_troop_ids[i]);
        game->army[i].count = cls->starting_troop_counts[i];
    }
}

// The first zone marked as home wins and uses its home spawn; otherwise the pack's starting zone
// is used with its hero spawn. If that id matches no zone, it is still stored, with the hero at 0,
// 0 and nothing marked as discovered.
void set_start(Game *game, const Resources *res) {
    game->zone[0] = '\0';
    game->x = game->y = 0;
    int found = -1;
    for (int i = 0; res && i < res->zone_count; ++i)
        if (res->zones[i].is_home) {
            found = i;
            game_copy_id(game->zone, sizeof game->zone, res->zones[i].id);
            game->x = res->zones[i].home_spawn_x;
            game->y = res->zones[i].home_spawn_y;
            break;
        }
    if (found < 0 && res) {
        game_copy_id(game->zone, sizeof game->zone, res->starting_zone);
        found = resources_zone_index(res, res->starting_zone);
        if (found >= 0) {
            game->x = res->zones[found].hero_spawn_x;
            game->y = res->zones[found].hero_spawn_y;
        }
    }
    if (found >= 0 && found < game->zone_count && game->zones_discovered)
        game->zones_discovered[found] = true;
}

// A negative coordinate means the zone has no alcove. Recording the tile as consumed makes each
// later map load clear it.
void consume_alcove(Game *game, const ZoneDef &zone) {
    if (zone.magic_alcove_x >= 0 && zone.magic_alcove_y >= 0)
        GameAddConsumed(game, zone.id, zone.magic_alcove_x, zone.magic_alcove_y);
}

// The artifact of this zone numbered `a` that no fixed chest holds, moving
// `a` past the ones that a fixed chest already holds; null when none.
const ArtifactDef *next_salted_artifact(const ZoneDef &zone, int &a) {
    // The caller keeps `a` between calls, so each call goes on where the last one stopped and a
    // zone's artifact number is not handed out twice.
    int n = artifacts_count();
    if (a >= n) {
        a += 1;
        return nullptr;
    }
    for (;;) {
        const ArtifactDef *art = artifact_by_index(artifact_index_for_tile(zone.id, a));
        if (!art) {
            a += 1;
            return nullptr;
        }
        // With number 0 in a fixed chest, a call starting at 0 skips it, returns number 1 and
        // leaves `a` at 2. Since `a` grows on each pass, the loop ends at the catalog's end at the
        // latest.
        bool fixed = false;
        for (int i = 0; i < zone.chest_count && !fixed; ++i)
            fixed = std::strcmp(zone.chests[i].artifact, art->id) == 0;
        a += 1;
        if (!fixed) return art;
        if (a >= n) {
            a = n + 1;
            return nullptr;
        }
    }
}

// The troop of the zone's salted dwelling number j, or null when none qualifies.
const TroopDef *salted_dwelling_troop(const ZoneDef &zone, int j) {
    // The pack's preferred troops are used first, in order and without a draw. An unknown id there
    // gives null and does not fall through to the range below.
    if (j < zone.preferred_troop_count && zone.preferred_troops) return troop_by_id(zone.preferred_troops[j]);
    int lo = zone.dwelling_range_lo, hi = zone.dwelling_range_hi;
    int troops = troops_count();
    if (lo < 0 || lo > hi || lo >= troops) return nullptr;
    hi = std::min(hi, troops - 1);
    // Castle troops are rejected and drawn again, so the tries are capped in case the range holds
    // nothing else. A range of 2 to 5 allows 20 * 4 + 1 = 81 draws. Every rejected draw still
    // moves the random stream on.
    long long tries = 20LL * (hi - lo + 1) + 1;
    for (long long i = 0; i < tries; ++i) {
        const TroopDef *t = troop_by_index(r(lo, hi));
        if (t && t->id[0] && std::strcmp(t->dwelling, "castle") != 0) return t;
    }
    return nullptr;
}

}  // namespace

// Picks a random plain grass cell in two passes: count the candidates, draw one number, then walk
// to that candidate. If the map can't be loaded or has no usable cell, the zone is kept and the
// position stays -1, -1.
void bury_scepter(Game *game, int zone_index) {
    if (!game) return;
    const ZoneDef *zone = zone_at(game, zone_index);
    if (!zone) return;
    game_copy_id(game->scepter_zone, sizeof game->scepter_zone, zone->id);
    game->scepter_x = game->scepter_y = -1;
    Map map{};
    if (!MapLoadZone(&map, game->resources, zone->id)) return;
    auto candidate = [&](const MapTile &t) {
        return t.terrain == TERRAIN_GRASS && t.interaction == INTERACT_NONE && !t.blocked;
    };
    size_t cells = static_cast<size_t>(map.width) * static_cast<size_t>(map.height);
    int n = 0;
    // Bridge cells are counted here although they can't be chosen, so the range of the draw
    // includes them; the second pass deals with a draw that lands on one.
    for (size_t i = 0; i < cells; ++i)
        n += candidate(map.tiles[i]) ? 1 : 0;
    if (n > 0) {
        int d = r(0, n - 1);
        long long taken = -1, first = -1;
        int seen = 0;
        for (size_t i = 0; i < cells && taken < 0; ++i) {
            const MapTile &t = map.tiles[i];
            if (!candidate(t)) continue;
            if (first < 0 && !t.bridge) first = static_cast<long long>(i);
            // A draw that lands on a bridge moves on to the next candidate without one. With
            // candidates at cells 3, 7 (a bridge) and 9, a draw of 1 passes 3, rejects 7 and takes
            // 9.
            if (seen++ >= d && !t.bridge) taken = static_cast<long long>(i);
        }
        // The walk found no bridge-free candidate from the drawn one onward, so it falls back to
        // the first in the map. This is still -1 when every candidate is a bridge.
        if (taken < 0) taken = first;
        if (taken >= 0) {
            // Cells are stored row by row: in a map 64 wide, cell 135 is x 7, y 2.
            game->scepter_x = static_cast<int>(taken % map.width);
            game->scepter_y = static_cast<int>(taken / map.width);
        }
    }
    MapFree(&map);
}

// Gives each town a spell in three passes: the pack's pinned ones, then every unpinned spell once
// while towns are free, then random repeats for the towns left. With 5 towns, 4 spells and 1
// pinned, three spells are spread out and the last town draws from all four.
void salt_spells(Game *game) {
    if (!game || !game->resources || !game->towns || game->town_count < 1) return;
    const Resources *res = game->resources;
    // Rows carry their town's id even when no spell is sold, so that row i
    // is always town i.
    for (int i = 0; i < game->town_count; ++i) {
        Town &t = game->towns[i];
        game_copy_id(t.id, sizeof t.id, i < res->town_count ? res->towns[i].id : "");
        t.visited = false;
        game_copy_id(t.spell_for_sale, sizeof t.spell_for_sale, "");
    }
    int spells = spells_count();
    if (spells < 1) return;

    // Marks spells already sold by a pinned town, so that the spreading pass spends its free towns
    // on the others. Two towns may be pinned to the same spell.
    std::vector<bool> pinned(static_cast<size_t>(spells), false);
    for (int i = 0; i < game->town_count && i < res->town_count; ++i) {
        const SpellDef *s = res->towns[i].pinned_spell[0] ? spell_by_id(res->towns[i].pinned_spell) : nullptr;
        if (!s) continue;
        game_copy_id(game->towns[i].spell_for_sale, sizeof game->towns[i].spell_for_sale, s->id);
        if (s->index >= 0 && s->index < spells) pinned[static_cast<size_t>(s->index)] = true;
    }
    // Counts the towns still without a spell. The draw loop below relies on it: while it is above
    // zero a free town exists, so redrawing can end.
    int open = 0;
    for (int i = 0; i < game->town_count; ++i)
        open += game->towns[i].spell_for_sale[0] ? 0 : 1;
    for (int s = 0; s < spells && open > 0; ++s) {
        if (pinned[static_cast<size_t>(s)]) continue;
        const SpellDef *spell = spell_by_index(s);
        int t;
        do {
            // Taken towns are simply drawn again, so the number of draws depends on the seed as
            // well as on the pack.
            t = r(0, game->town_count - 1);
        } while (game->towns[t].spell_for_sale[0]);
        game_copy_id(game->towns[t].spell_for_sale, sizeof game->towns[t].spell_for_sale,
                     spell ? spell->id : "");
        open -= 1;
    }
    for (int i = 0; i < game->town_count; ++i) {
        if (game->towns[i].spell_for_sale[0]) continue;
        // Here any spell may come up, pinned or already spread, so duplicates between towns are
        // expected.
        const SpellDef *spell = spell_by_index(r(0, spells - 1));
        game_copy_id(game->towns[i].spell_for_sale, sizeof game->towns[i].spell_for_sale,
                     spell ? spell->id : "");
    }
}

// Adds one band to the foe table. A row that lists troops is copied as written and uses no random
// draws; otherwise, as for friendly bands, the stacks are rolled from the spawn tables.
void add_foe(Game *game, int zone_index, const char *zone_id, int x, int y, const char *id, bool friendly,
             bool is_static, const WanderingArmyDef *army) {
    if (!game || !GameReserveFoes(game, game->foes.count + 1)) return;
    Foe &f = game->foes.items[game->foes.count++];
    // The table slot may hold old data, so the whole record is reset; garrison slots not filled
    // below then stay empty.
    f = Foe{};
    game_copy_id(f.zone, sizeof f.zone, zone_id);
    f.x = f.origin_x = x;
    f.y = f.origin_y = y;
    game_copy_id(f.id, sizeof f.id, id);
    f.alive = true;
    f.friendly = friendly;
    f.is_static = is_static;
    f.scene_index = -1;
    if (army) {
        game_copy_id(f.requires_troop, sizeof f.requires_troop, army->requires_troop);
        f.scene_index = army->scene_index;
        game_copy_id(f.scene_title, sizeof f.scene_title, army->title);
        // A row without troops still passes on its troop condition and scene, then goes on to the
        // rolled garrison below.
        if (army->army_slot_count > 0) {
            int n = std::min(army->army_slot_count, GAME_ARMY_SLOTS);
            for (int i = 0; i < n; ++i)
                set_slot(f.garrison[i], army->army_troops[i], army->army_counts[i]);
            return;
        }
    }
    const Resources *res = game->resources;
    if (!res) return;
    const SpawnTables &spawn = res->spawn;
    // The tier repeats every four zones: zone 5 gets tier 1.
    int tier = zone_index >= 0 ? zone_index % 4 : 0;
    const ZoneDef *zone = zone_at(game, zone_index);
    // The calm area is a square, as the larger of the two distances counts. With a spawn at 10, 10
    // and a radius of 3 it spans 7 to 13 on both axes. A radius of 0 turns it off.
    bool calm =
        spawn.calm_radius > 0 && zone &&
        std::max(std::abs(x - zone->hero_spawn_x), std::abs(y - zone->hero_spawn_y)) <= spawn.calm_radius;
    // An ordinary band gets 1 to 3 stacks. In the calm area a limit of 2 gives 1 or 2, and a limit
    // of 0 still gives one. The cap of 4 before adding 1 holds a large pack value to five stacks.
    int stacks = std::min(r(0, calm ? std::max(spawn.calm_max_stacks - 1, 0) : 2), 4) + 1;
    for (int i = 0; i < stacks; ++i) {
        // Pool and roll are drawn in separate statements because C++ leaves the order of function
        // arguments open, and the draw order has to stay fixed.
        int pool = r(0, 3);
        int roll = r(1, 100);
        const char *troop =
            calm ? resources_spawn_troop_at(
                       &spawn, pool,
                       std::min(resources_spawn_slot(&spawn, pool, tier, roll), spawn.calm_max_slot))
                 : resources_spawn_troop(&spawn, pool, tier, roll);
        const TroopDef *def = troop && troop[0] ? troop_by_id(troop) : nullptr;
        // An unknown troop leaves a gap at this index and skips the count draw, so later stacks
        // don't move up.
        if (!def) continue;
        int base = band_base(def, tier);
        // Adds up to half the base on top: a base of 10 gives 10 to 15, a base of 2 gives 2 or 3.
        set_slot(f.garrison[i], def->id, int64_t{base} + r(0, base / 2));
    }
}

// Fills one zone: its listed bands first, then its fixed artifacts, then random chests turned into
// the six salted kinds. Chests are marked kind by kind but filled in chest order, and both orders
// decide which draws go where.
void salt_continent(Game *game, int zone_index, int artifacts, int navmaps, int orbs, int telecaves,
                    int dwellings, int friendly_foes) {
    if (!game) return;
    const ZoneDef *zone = zone_at(game, zone_index);
    if (!zone) return;
    for (int i = 0; i < zone->wandering_army_count; ++i) {
        const WanderingArmyDef &row = zone->wandering_armies[i];
        char id[32];
        // GameFoeArmy rebuilds this id to find the row again, so the fallback format, the row
        // number and the buffer size must stay the same in both places.
        if (row.id[0])
            game_copy_id(id, sizeof id, row.id);
        else
            std::snprintf(id, sizeof id, "static_foe_%d", i);
        add_foe(game, zone_index, zone->id, row.x, row.y, id, false, row.is_static != 0, &row);
    }
    int fixed = 0;
    std::vector<int> candidates;
    for (int i = 0; i < zone->chest_count; ++i) {
        const ChestSpot &c = zone->chests[i];
        // A chest with a named artifact is placed directly and counts toward the zone's total. A
        // fixed chest without one is left out of the candidates and stays as the map has it.
        if (c.artifact[0]) {
            GameAddPlacement(game, zone->id, c.x, c.y, INTERACT_ARTIFACT, c.artifact);
            fixed += 1;
        } else if (!c.fixed) {
            candidates.push_back(i);
        }
    }
    // The positions match the mark values 1 to 6 in the switch below, less one. Only artifacts are
    // reduced by the fixed ones: 4 wanted with 1 fixed leaves 3 to salt.
    const int counts[6] = {
        at_least_zero(artifacts - fixed), at_least_zero(navmaps),   at_least_zero(orbs),
        at_least_zero(telecaves),         at_least_zero(dwellings), at_least_zero(friendly_foes)};
    int need = 0;
    for (int n : counts)
        need += n;
    int c = static_cast<int>(candidates.size());
    if (need == 0) return;
    // All or nothing: with too few chests no kind is salted and no draw is made. The bands and
    // fixed artifacts added above remain.
    if (c < need) {
        std::printf("salt_continent: zone '%s' has %d chests, need %d. Skipping.\n", zone->id, c, need);
        return;
    }
    // One mark per candidate: 0 is free, otherwise the kind plus 1. A marked chest is never marked
    // again, so it gets one kind at most.
    std::vector<int> marks(static_cast<size_t>(c), 0);
    for (int kind = 0; kind < 6; ++kind) {
        int marked = 0;
        // Draws that hit a marked chest are wasted but count toward the cap, 200 per kind for 10
        // chests. A kind that reaches the cap ends up with fewer than it asked for.
        for (long long draws = 0; marked < counts[kind] && draws < 20LL * c; ++draws) {
            int h = r(0, c - 1);
            if (marks[static_cast<size_t>(h)] != 0) continue;
            marks[static_cast<size_t>(h)] = kind + 1;
            marked += 1;
        }
    }
    int next_artifact = 0, navmap = 0, orb = 0, telecave = 0, dwelling = 0, friendly = 0;
    char id[48];
    // The numbers in the ids follow chest order, not the order of marking. Dwellings and friendly
    // bands draw here too, so their draws interleave as the chests come.
    for (int k = 0; k < c; ++k) {
        const ChestSpot &chest = zone->chests[candidates[static_cast<size_t>(k)]];
        switch (marks[static_cast<size_t>(k)]) {
            case 1:
                // When no artifact is left, no placement is added and the tile remains an ordinary
                // chest.
                if (const ArtifactDef *art = next_salted_artifact(*zone, next_artifact))
                    GameAddPlacement(game, zone->id, chest.x, chest.y, INTERACT_ARTIFACT, art->id);
                break;
            case 2:
                std::snprintf(id, sizeof id, "navmap_%d", navmap++);
                GameAddPlacement(game, zone->id, chest.x, chest.y, INTERACT_NAVMAP, id);
                break;
            case 3:
                std::snprintf(id, sizeof id, "orb_%d", orb++);
                GameAddPlacement(game, zone->id, chest.x, chest.y, INTERACT_ORB, id);
                break;
            case 4:
                std::snprintf(id, sizeof id, "telecave_%d", telecave++);
                GameAddPlacement(game, zone->id, chest.x, chest.y, INTERACT_TELECAVE, id);
                break;
            case 5: {
                // No troop that qualifies: the chest stays a chest, and the
                // next dwelling keeps its number.
                const TroopDef *troop = salted_dwelling_troop(*zone, dwelling);
                if (troop) {
                    int kind = DwellingInteractFromKind(troop->dwelling);
                    // The troop id is cut to 20 characters so that the number after it always
                    // fits: 3 + 20 + 1 + 11 digits and sign stay below the 48 bytes.
                    std::snprintf(id, sizeof id, "sd_%.20s_%d", troop->id, dwelling);
                    GameAddPlacement(game, zone->id, chest.x, chest.y,
                                     kind != INTERACT_NONE ? kind : INTERACT_DWELLING_PLAINS, id);
                    game_enforce_dwelling_pinned(game, zone->id, chest.x, chest.y, troop->id);
                }
                dwelling += 1;
                break;
            }
            case 6:
                std::snprintf(id, sizeof id, "salt_foe_friendly_%d", friendly++);
                // No army row is passed, so add_foe rolls the stacks, with the calm area applied
                // as for other bands.
                add_foe(game, zone_index, zone->id, chest.x, chest.y, id, true, false, nullptr);
                break;
            default:
                break;
        }
    }
}

// Puts each villain into a random castle of his own zone that monsters still hold. Owners must be
// reset to OWNER_MONSTERS beforehand, since that is the only owner accepted here, and a castle
// once given is not given twice.
void salt_villains(Game *game) {
    if (!game || !game->resources || !game->castles) return;
    const Resources *res = game->resources;
    int castles = std::min(game->castle_count, res->castle_count);
    // Finds the last castle open to contracts, so the draw range ends there. Excluded castles
    // before it can still be drawn and are rejected below.
    int last = -1;
    for (int i = 0; i < castles; ++i)
        if (!res->castles[i].excluded_from_contract) last = i;
    int villains = villains_count();
    if (last < 0 || villains <= 0) return;
    for (int v = 0; v < villains; ++v) {
        const VillainDef *villain = villain_by_index(v);
        if (!villain || !villain->zone[0]) continue;
        // With the last open castle at index 3, each villain gets 80 tries. One whose zone has no
        // free castle uses them all up and stays without one.
        for (long long tries = 20LL * (last + 1); tries > 0; --tries) {
            int h = r(0, last);
            const CastleDef &def = res->castles[h];
            Castle &castle = game->castles[h];
            if (def.excluded_from_contract || castle.owner != OWNER_MONSTERS ||
                std::strcmp(def.zone, villain->zone) != 0)
                continue;
            castle.owner = OWNER_VILLAIN;
            game_copy_id(castle.villain, sizeof castle.villain, villain->id);
            // All slots are written, so the villain's army fully replaces the old garrison.
            for (int s = 0; s < GAME_ARMY_SLOTS; ++s)
                set_slot(castle.garrison[s], villain->army_troops[s], villain->army_counts[s]);
            break;
        }
    }
}

// Rolls a new garrison over the old one, slot by slot, and leaves the owner alone. Each slot uses
// exactly two draws here, whether or not a troop comes out.
void repopulate_castle(Game *game, int castle_index) {
    if (!game || !game->resources || !game->castles) return;
    const Resources *res = game->resources;
    if (castle_index < 0 || castle_index >= game->castle_count || castle_index >= res->castle_count) return;
    int tier = res->castles[castle_index].difficulty_tier;
    // A tier outside 0 to 3 would index past the troop counts, so it is treated as 0.
    if (tier < 0 || tier > 3) tier = 0;
    Castle &castle = game->castles[castle_index];
    for (int s = 0; s < GAME_ARMY_SLOTS; ++s) {
        int pool = r(0, 3);
        int roll = r(1, 100);
        const char *troop = resources_spawn_troop(&res->spawn, pool, tier, roll);
        if (troop && troop[0])
            set_slot(castle.garrison[s], troop, band_base(troop_by_id(troop), tier));
        else
            set_slot(castle.garrison[s], "", 0);
    }
}

// Finds the pack row a band came from by rebuilding each row's id as salt_continent does. Friendly
// bands are salted without a row, so they give null at once.
const WanderingArmyDef *GameFoeArmy(const Game *game, const Foe *foe) {
    if (!game || !foe || foe->friendly || !game->resources) return nullptr;
    const ZoneDef *zone = resources_zone_by_id(game->resources, foe->zone);
    if (!zone) return nullptr;
    char id[32];
    for (int i = 0; i < zone->wandering_army_count; ++i) {
        const WanderingArmyDef &row = zone->wandering_armies[i];
        if (row.id[0])
            game_copy_id(id, sizeof id, row.id);
        else
            std::snprintf(id, sizeof id, "static_foe_%d", i);
        if (std::strcmp(id, foe->id) == 0) return &row;
    }
    return nullptr;
}

// Builds a whole new game in a fixed sequence. The generator is seeded before the first draw, and
// the scepter, spells, zones, villains and castles then share its stream, so the order of these
// steps is part of what a seed means.
void GameInitSeeded(Game *game, const char *hero_name, int class_index, int difficulty, int ignored,
                    int seed_index) {
    (void)ignored;
    if (!game) return;
    // Read before GameAlloc so that a seed set by the caller survives whatever allocation does to
    // the field.
    uint64_t remembered = game->seed;
    if (!GameAlloc(game)) {
        fatal_user_error("Tallowmark", "Out of memory starting a game.");
        std::exit(2);
    }
    const Resources *res = game->resources;
    player_io_reset(game);
    pending_reset();

    // A given index comes first, then a seed already in the Game, and only then one derived from
    // the clock. A remembered seed of 0 counts as none.
    if (seed_index < 0 && remembered != 0) {
        game->seed = remembered;
        game->seed_from_catalog = false;
    } else {
        if (seed_index < 0) seed_index = derived_seed_index(class_index, hero_name);
        // Any index is wrapped into 0 to 255, so 300 names the same world as 44.
        game->seed_index = seed_index & 0xFF;
        game->seed_from_catalog = true;
        game->seed = GameSeedFromIndex(game->seed_index);
    }
    game_rng_seed(game->seed);
    game->first_draw = r(0, 255);
    // The zone is drawn before the call, and the cell inside it. With no zones the range is 0 to
    // 0, and bury_scepter returns on the missing zone.
    bury_scepter(game, r(0, std::max(res ? res->zone_count : 0, 1) - 1));

    set_name(game, hero_name, res);
    game->difficulty = difficulty;
    set_class(game, class_index);

    if (res) {
        // A pack's clock below 0 runs as an empty one.
        game->steps_left_today = std::max(res->day_steps, 0);
        // A difficulty outside 0 to 3 uses the first entry for the days, although game->difficulty
        // keeps the value as given.
        game->days_left = std::max(res->days_per_difficulty[difficulty >= 0 && difficulty <= 3 ? difficulty : 0], 0);
    } else {
        game->steps_left_today = 40;
        game->days_left = 900;
    }
    game->last_commission = 0;
    game->week_renewed_spell = -1;
    game->last_week_on_hand = game->last_week_army = game->last_week_boat = 0;

    set_start(game, res);
    game->mount = MOUNT_RIDE;
    game->has_boat = false;
    game->boat_x = game->boat_y = -1;
    // Copied after set_start, which is what puts the hero on the map.
    game->last_x = game->x;
    game->last_y = game->y;
    game->time_stop = 0;
    game_copy_id(game->active_contract, sizeof game->active_contract, "");

    game->last_contract = res ? res->initial_last_contract : game->contract_cycle_len - 1;
    game->max_contract = game->contract_cycle_len;
    // The cycle starts in catalog order. Places beyond the number of villains get an empty id.
    for (int i = 0; i < game->contract_cycle_len; ++i) {
        const VillainDef *v = villain_by_index(i);
        game_copy_id(game->contract_cycle[i], GAME_ID_SIZE, v ? v->id : "");
    }
    for (int i = 0; i < GAME_OPTION_COUNT; ++i)
        game->options[i] = res ? res->default_options[i] : 1;

    salt_spells(game);
    // Depends on set_class, which fills knows_magic. For a hero who starts with magic the alcoves
    // are used up in advance: only the starting zone's when rites go by zone, otherwise those of
    // all zones.
    if (game->knows_magic && res) {
        if (res->rites_per_zone) {
            int start = resources_zone_index(res, res->starting_zone);
            if (start >= 0) {
                if (start < game->zone_count && game->zone_rites) game->zone_rites[start] = true;
                consume_alcove(game, res->zones[start]);
            }
        } else {
            for (int i = 0; i < res->zone_count; ++i)
                consume_alcove(game, res->zones[i]);
        }
    }
    for (int i = 0; res && i < res->zone_count; ++i) {
        const ZoneDef &z = res->zones[i];
        salt_continent(game, i, z.salt_artifacts, z.salt_navmaps, z.salt_orbs, z.salt_telecaves,
                       z.salt_dwellings, z.salt_friendly_foes);
    }
    int castles = res ? std::min(game->castle_count, res->castle_count) : 0;
    for (int i = 0; i < castles; ++i) {
        Castle &c = game->castles[i];
        // Every castle is wiped and given to monsters before salt_villains runs, as it looks for
        // exactly that owner.
        c = Castle{};
        game_copy_id(c.id, sizeof c.id, res->castles[i].id);
        c.owner = OWNER_MONSTERS;
    }
    salt_villains(game);
    // Runs after the villains are placed, so only castles they left to monsters are rolled.
    // Excluded castles become special and keep the empty garrison from the reset above.
    for (int i = 0; i < castles; ++i) {
        if (!game->castles[i].id[0]) continue;
        if (res->castles[i].excluded_from_contract)
            game->castles[i].owner = OWNER_SPECIAL;
        else if (game->castles[i].owner == OWNER_MONSTERS)
            repopulate_castle(game, i);
    }
    for (int i = 0; res && i < res->zone_count; ++i) {
        const ZoneDef &z = res->zones[i];
        for (int d = 0; d < z.dwelling_count; ++d) {
            const DwellingSpot &spot = z.dwellings[d];
            // A spot that names its troop is pinned to it; the others pass on only their kind.
            if (spot.troop[0])
                game_enforce_dwelling_pinned(game, z.id, spot.x, spot.y, spot.troop);
            else
                game_enforce_dwelling(game, z.id, spot.x, spot.y, spot.kind);
        }
    }
    // Comes after salt_continent, which created the salted dwellings as placements. Placements
    // whose kind has no dwelling word, such as chest finds, are passed over.
    for (int i = 0; i < game->placements.count; ++i) {
        const Placement &p = game->placements.items[i];
        if (const char *word = DwellingCatalogKind(p.kind))
            game_enforce_dwelling(game, p.zone, p.x, p.y, word);
    }
}

void GameInit(Game *game, const char *hero_name, int class_index, int difficulty, int ignored) {
    // The -1 means no chosen index: a nonzero game->seed is used again, and only a zero one leads
    // to a world picked from the clock.
    GameInitSeeded(game, hero_name, class_index, difficulty, ignored, -1);
}
