// Zone switching with the per-zone fog and the boat, the gate spells' list and
// journey, the temporary death, and the rules of flying and landing.
#include "world/zone_travel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "recorder/recorder.h"
#include "resources/resources.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"

namespace {

// The zone's place in the game's per-zone arrays, or -1.
int zone_slot(const Game *game, const char *zone_id) {
    // The index found in the resources is also checked against the game's own zone_count, so a
    // catalog with more zones than the game holds cannot index past the per-zone arrays.
    if (!game->resources || !zone_id || !zone_id[0]) return -1;
    int i = resources_zone_index(game->resources, zone_id);
    return i >= 0 && i < game->zone_count ? i : -1;
}

// A copy of the boat's fields, held across GameSwitchZone, which moves the boat along with the
// hero.
struct BoatRecord {
    bool has;
    int x, y;
    char zone[GAME_ID_SIZE];
};

BoatRecord boat_of(const Game *game) {
    BoatRecord b{};
    b.has = game->has_boat;
    b.x = game->boat_x;
    b.y = game->boat_y;
    std::memcpy(b.zone, game->boat_zone, sizeof b.zone);
    return b;
}

// Without a boat the stored position and zone of b are ignored: a zeroed record writes -1, -1 and
// an empty zone, not square 0, 0.
void set_boat(Game *game, const BoatRecord &b) {
    game->has_boat = b.has;
    game->boat_x = b.has ? b.x : -1;
    game->boat_y = b.has ? b.y : -1;
    game_copy_id(game->boat_zone, sizeof game->boat_zone, b.has ? b.zone : "");
}

// Case-blind by character; a name that is a prefix of another comes first.
bool gate_row_before(const GateDestination &a, const GateDestination &b) {
    // "Oak" against "oakton": three letters match, then the terminator (0) meets 't' and the
    // shorter name wins.
    for (size_t i = 0;; ++i) {
        int ca = std::tolower(static_cast<unsigned char>(a.name[i]));
        int cb = std::tolower(static_cast<unsigned char>(b.name[i]));
        if (ca != cb) return ca < cb;
        if (ca == 0) break;
    }
    // Names that differ at most in case are ordered by zone id, here with case counting.
    return std::strcmp(a.zone, b.zone) < 0;
}

// The gate square overrides the place's own square one axis at a time: x 8, y 0 with gate -1, 5
// gives 8, 5. A place without a name is listed by its id.
void fill_row(GateDestination &row, const char *name, const char *id, const char *zone, int x, int y,
              int gate_x, int gate_y) {
    game_copy_id(row.name, sizeof row.name, name && name[0] ? name : id);
    game_copy_id(row.zone, sizeof row.zone, zone);
    row.x = gate_x >= 0 ? gate_x : x;
    row.y = gate_y >= 0 ? gate_y : y;
}

}  // namespace

bool GameSwitchZone(Game *game, Map *map, Fog *fog, const char *zone_id) {
    if (!game || !map || !fog || !zone_id || !game->resources) return false;
    const Resources *res = game->resources;
    const ZoneDef *def = resources_zone_by_id(res, zone_id);
    if (!def) return false;

    // The live fog goes into the slot of the zone being left while game->zone still names it;
    // after the switch it would land in the wrong slot.
    int old_slot = zone_slot(game, game->zone);
    if (old_slot >= 0 && game->zone_fog) FogCopy(&game->zone_fog[old_slot], fog);
    char old_zone[GAME_ID_SIZE];
    std::memcpy(old_zone, game->zone, sizeof old_zone);

    // The loader builds the new map aside, so a failure leaves the old one
    // whole and the hero where he was.
    if (!MapLoadZoneWithPlacements(map, res, zone_id, game)) {
        std::printf("GameSwitchZone: cannot load zone '%s'; staying in '%s'\n", zone_id, old_zone);
        return false;
    }
    // The game's tile changes go onto the fresh map before the arrival tile is read, so the choice
    // between boat and foot sees the changed tiles.
    GameApplyTileMutations(game, map, zone_id);
    game_copy_id(game->zone, sizeof game->zone, zone_id);

    // The map's own arrival square is the default. Coming from another zone may replace it;
    // reloading the same zone keeps it.
    int x = map->arrival_x, y = map->arrival_y;
    if (std::strcmp(old_zone, game->zone) != 0) resources_zone_arrival(def, old_zone, &x, &y);
    game->x = game->last_x = x;
    game->y = game->last_y = y;

    const MapTile *tile = MapGetTile(map, x, y);
    // Water under a bridge counts as land. Arriving on open water grants a boat even to a hero who
    // had none, which the gate journey and the temporary death have to undo.
    if (tile && tile->terrain == TERRAIN_WATER && !tile->bridge) {
        game->travel_mode = TRAVEL_BOAT;
        game->has_boat = true;
    } else {
        game->travel_mode = TRAVEL_FOOT;
    }
    // The boat travels with the hero.
    if (game->has_boat) {
        game->boat_x = x;
        game->boat_y = y;
        game_copy_id(game->boat_zone, sizeof game->boat_zone, game->zone);
    }

    // Saved fog is taken back just for a zone already marked discovered. The mark is set after
    // this test, since otherwise a first visit would skip FogInit and copy a slot no visit had
    // filled.
    int slot = zone_slot(game, game->zone);
    if (slot >= 0 && game->zones_discovered && game->zones_discovered[slot] && game->zone_fog)
        FogCopy(fog, &game->zone_fog[slot]);
    else
        FogInit(fog);
    FogRevealFor(res, fog, map, x, y);
    if (slot >= 0 && game->zones_discovered) game->zones_discovered[slot] = true;

    char label[64];
    std::snprintf(label, sizeof label, "zone:%s", game->zone);
    recorder_capture(label);
    return true;
}

// Rows are collected in catalog order and sorted afterwards, so a small max_rows keeps the first
// visited places of the catalog, not the first by name.
int GameGateDestinations(const Game *game, bool towns, GateDestination *rows, int max_rows) {
    if (!game || !rows || max_rows < 1 || !game->resources) return 0;
    const Resources *res = game->resources;
    int n = 0;
    if (towns) {
        // One index serves both the game's array and the catalog's, so the loop stops at the
        // shorter of the two.
        int count = std::min(game->town_count, res->town_count);
        for (int i = 0; i < count && n < max_rows && game->towns; ++i) {
            const TownDef &t = res->towns[i];
            if (!game->towns[i].visited || !t.zone[0]) continue;
            fill_row(rows[n++], t.name, t.id, t.zone, t.x, t.y, t.gate_x, t.gate_y);
        }
    } else {
        int count = std::min(game->castle_count, res->castle_count);
        for (int i = 0; i < count && n < max_rows && game->castles; ++i) {
            const CastleDef &c = res->castles[i];
            if (!game->castles[i].visited || resources_castle_is_home(&c) || !c.zone[0]) continue;
            fill_row(rows[n++], c.name, c.id, c.zone, c.x, c.y, c.gate_x, c.gate_y);
        }
    }
    if (n >= 2) std::stable_sort(rows, rows + n, gate_row_before);
    return n;
}

bool GameGateTeleport(Game *game, Map *map, Fog *fog, const GateDestination *row, const char *spell_id) {
    if (!game || !map || !fog || !row || !row->zone[0]) return false;
    // The rented boat stays where it was left: on the water under a sailing
    // hero, else where it lay. Without one the hero must not gain one from a
    // water arrival on the way.
    BoatRecord boat = boat_of(game);
    if (game->travel_mode == TRAVEL_BOAT) {
        boat.has = true;
        boat.x = game->x;
        boat.y = game->y;
        std::memcpy(boat.zone, game->zone, sizeof boat.zone);
    }
    // A failed switch returns before the boat, the position or the spell's charge is touched.
    if (!GameSwitchZone(game, map, fog, row->zone)) return false;
    // A row with a negative coordinate leaves the hero on the arrival square that the switch
    // chose.
    if (row->x >= 0 && row->y >= 0) {
        game->x = game->last_x = row->x;
        game->y = game->last_y = row->y;
    }
    game->travel_mode = TRAVEL_FOOT;
    set_boat(game, boat);

    // The charge is spent after the arrival. A null or unknown spell id makes the journey free,
    // and a count of zero is not taken below zero.
    int spell = spell_id ? spell_index_by_id(spell_id) : -1;
    if (spell >= 0 && spell < game->spell_count && game->spell_charges && game->spell_charges[spell] > 0)
        game->spell_charges[spell] -= 1;
    return true;
}

void GameTempDeath(Game *game, Map *map, Fog *fog, const Resources *resources) {
    if (!game) return;
    // Every slot is emptied first, so the troop given below is the whole army; without resources
    // or that troop the army stays empty.
    for (ArmySlot &slot : game->army) {
        game_copy_id(slot.troop_id, sizeof slot.troop_id, "");
        slot.count = 0;
    }
    game->siege_weapons = 0;
    const TroopDef *troop = resources ? troop_by_id(resources->temp_death_troop) : nullptr;
    if (troop) {
        game_copy_id(game->army[0].troop_id, sizeof game->army[0].troop_id, troop->id);
        game->army[0].count = resources->temp_death_count;
    }
    const BoatRecord none{};
    set_boat(game, none);

    // The first zone marked as home wins. It is searched in the resources passed in, while
    // GameSwitchZone looks the id up in game->resources, so both must know it.
    const ZoneDef *home = nullptr;
    for (int i = 0; resources && i < resources->zone_count && !home; ++i)
        if (resources->zones[i].is_home) home = &resources->zones[i];
    // A failed journey leaves the hero where he fell rather than placing him
    // on a map that was not loaded.
    if (home && GameSwitchZone(game, map, fog, home->id)) {
        if (home->home_spawn_x >= 0 && home->home_spawn_y >= 0) {
            game->x = game->last_x = home->home_spawn_x;
            game->y = game->last_y = home->home_spawn_y;
        }
        // The lost boat stays lost even when the home arrival lies on water.
        set_boat(game, none);
    }
    // Set whether or not the journey succeeded, so a hero who fell while flying or sailing ends up
    // riding on foot.
    game->mount = MOUNT_RIDE;
    game->travel_mode = TRAVEL_FOOT;
}

// The flying ability alone is not enough: a flyer of skill level 1 is refused.
bool GameTroopFlies(const TroopDef *troop) {
    return troop && (troop->abilities & TROOP_FLY) && troop->skill_level >= 2;
}

// One grounded or unknown troop keeps the whole army down. Empty slots are skipped, so an army
// without troops passes.
bool GamePlayerCanFly(const Game *game) {
    if (!game) return false;
    for (const ArmySlot &slot : game->army) {
        if (!slot.troop_id[0] || slot.count == 0) continue;
        if (!GameTroopFlies(troop_by_id(slot.troop_id))) return false;
    }
    return true;
}

bool GameMountFly(Game *game) {
    if (!game || game->mount != MOUNT_RIDE || !GamePlayerCanFly(game)) return false;
    game->mount = MOUNT_FLY;
    return true;
}

// A square off the map has no tile and is refused like any terrain but grass.
bool GameCanLandAt(const Game *game, const Map *map, int x, int y) {
    if (!game) return false;
    const MapTile *t = MapGetTile(map, x, y);
    return t && t->terrain == TERRAIN_GRASS && t->interaction == INTERACT_NONE && !t->blocked;
}

bool GameLandHere(Game *game, const Map *map) {
    if (!game || game->mount != MOUNT_FLY || !GameCanLandAt(game, map, game->x, game->y)) return false;
    game->mount = MOUNT_RIDE;
    return true;
}
