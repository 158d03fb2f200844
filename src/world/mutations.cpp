// Lasting zone changes kept in the Game and replayed onto every fresh map,
// and the scripted zone events that fire once when the hero steps on them.
#include "world/mutations.h"

#include <cstring>

#include "adventure/player_io.h"
#include "resources/resources.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/purse.h"

namespace {

// Records keep zone ids cut to their field, so a longer id is cut the same
// way before it is compared with them.
struct ZoneKey {
    // Cut and terminated on construction, so a long id given by a caller still matches the shorter
    // form held in the records.
    char id[GAME_ID_SIZE];
    explicit ZoneKey(const char *zone_id) { game_copy_id(id, sizeof id, zone_id); }
    bool is(const char *record_zone) const { return std::strcmp(id, record_zone) == 0; }
};

// A linear scan shared by the consumed and bridge tables. The numbers are compared first, so the
// string compare runs only for records on the same cell.
template <typename T>
bool has_cell(const GrowTable<T> &t, const ZoneKey &zone, int x, int y) {
    for (int i = 0; i < t.count; ++i)
        if (t.items[i].x == x && t.items[i].y == y && zone.is(t.items[i].zone)) return true;
    return false;
}

// The first event listed for a cell wins; a second one on the same cell is not reached, even once
// the first has fired.
const ZoneEvent *event_at(const ZoneDef *zone, int x, int y) {
    for (int i = 0; i < zone->event_count; ++i)
        if (zone->events[i].x == x && zone->events[i].y == y) return &zone->events[i];
    return nullptr;
}

// Gives -1 for an unknown spell, for an index past the game's charge array and when that array is
// absent, so callers need one check before indexing spell_charges.
int spell_slot(const Game *game, const char *spell_id) {
    int i = spell_index_by_id(spell_id);
    if (i < 0 || i >= game->spell_count || !game->spell_charges) return -1;
    return i;
}

// Measures what the hero has against one requirement. An artifact counts as 0 or 1 and an unknown
// kind as 0, so an unknown kind asking for 1 or more blocks the event.
long long holding(const Game *game, const EventRequirement &req) {
    switch (req.kind) {
        case REQ_SPELL: {
            int i = spell_slot(game, req.id);
            return i < 0 ? 0 : game->spell_charges[i];
        }
        case REQ_TROOP: {
            // The same troop may stand in several army slots, so stacks are added up: 30 and 20
            // meet a need for 50. The wide sum keeps full stacks from overflowing.
            long long sum = 0;
            for (const ArmySlot &slot : game->army)
                if (slot.troop_id[0] && std::strcmp(slot.troop_id, req.id) == 0) sum += slot.count;
            return sum;
        }
        case REQ_GOLD:
            return game->gold;
        case REQ_ARTIFACT: {
            const ArtifactDef *a = artifact_by_id(req.id);
            if (!a || a->index < 0 || a->index >= game->artifact_count || !game->artifacts_found) return 0;
            return game->artifacts_found[a->index] ? 1 : 0;
        }
        default:
            return 0;
    }
}

int lowered(int value, int by) {
    // Widened before subtracting so the difference can't overflow an int. The result stops at
    // zero: 5 lowered by 8 gives 0.
    long long v = static_cast<long long>(value) - by;
    return v < 0 ? 0 : static_cast<int>(v);
}

}  // namespace

void GameAddPlacement(Game *game, const char *zone_id, int x, int y, int kind, const char *id) {
    if (!game || !zone_id) return;
    // The count goes up only once there is room, so a failed reserve adds nothing. No check for an
    // earlier record on the cell is made here, unlike for consumed tiles and bridges.
    if (!GameReservePlacements(game, game->placements.count + 1)) return;
    Placement &p = game->placements.items[game->placements.count++];
    game_copy_id(p.zone, sizeof p.zone, zone_id);
    p.x = x;
    p.y = y;
    p.kind = kind;
    game_copy_id(p.id, sizeof p.id, id);
}

void GameAddConsumed(Game *game, const char *zone_id, int x, int y) {
    if (!game || !zone_id) return;
    ZoneKey zone(zone_id);
    // One record per cell is enough, since replay only clears the tile; repeated calls must not
    // grow the table.
    if (has_cell(game->consumed, zone, x, y)) return;
    if (!GameReserveConsumed(game, game->consumed.count + 1)) return;
    ConsumedTile &c = game->consumed.items[game->consumed.count++];
    // The key is already cut and terminated, so its bytes are copied as they are. This relies on
    // the record's zone field being no larger than the key and cut to the same length.
    std::memcpy(c.zone, zone.id, sizeof c.zone);
    c.x = x;
    c.y = y;
}

void GameAddBridge(Game *game, const char *zone_id, int x, int y, int vertical) {
    if (!game || !zone_id) return;
    ZoneKey zone(zone_id);
    // The first bridge on a cell stays: a later call with another direction changes nothing.
    if (has_cell(game->bridges, zone, x, y)) return;
    if (!GameReserveBridges(game, game->bridges.count + 1)) return;
    Bridge &b = game->bridges.items[game->bridges.count++];
    std::memcpy(b.zone, zone.id, sizeof b.zone);
    b.x = x;
    b.y = y;
    b.vertical = vertical;
}

// Replays by kind, not in the order things happened: consumed tiles, then bridges, then the tiles
// of fired events. Where they meet on one cell, the event's tile is written last.
void GameApplyTileMutations(Game *game, Map *map, const char *zone_id) {
    if (!game || !map || !zone_id) return;
    ZoneKey zone(zone_id);
    for (int i = 0; i < game->consumed.count; ++i) {
        const ConsumedTile &c = game->consumed.items[i];
        if (zone.is(c.zone)) MapClearInteractive(map, c.x, c.y);
    }
    for (int i = 0; i < game->bridges.count; ++i) {
        const Bridge &b = game->bridges.items[i];
        if (zone.is(b.zone)) MapLayBridge(map, b.x, b.y, b.vertical != 0);
    }
    const Resources *res = game->resources;
    const ZoneDef *def = res ? resources_zone_by_id(res, zone_id) : nullptr;
    // Consumed tiles and bridges need only the Game and are in place by now; event effects live in
    // the zone definition, so without one there is nothing more to replay.
    if (!def) return;
    // Reveal effects are not replayed: the zone's stored fog already holds them.
    for (int i = 0; i < game->events_done.count; ++i) {
        const EventDone &done = game->events_done.items[i];
        if (!zone.is(done.zone)) continue;
        for (int e = 0; e < def->event_count; ++e) {
            const ZoneEvent &ev = def->events[e];
            char cut[GAME_ID_SIZE];
            // The record holds the event id cut to its field, so the pack's full id is cut
            // likewise before comparing; otherwise a long id would never match and its tiles would
            // be lost on reload.
            game_copy_id(cut, sizeof cut, ev.id);
            if (std::strcmp(cut, done.event_id) != 0) continue;
            for (int k = 0; k < ev.effect_count; ++k)
                if (ev.effects[k].reveal == 0)
                    MapSetTileFromCode(map, res, ev.effects[k].x, ev.effects[k].y, ev.effects[k].tile_code);
        }
    }
}

bool GameReloadZoneMap(Game *game, Map *map, const char *zone_id) {
    if (!game || !map || !zone_id || !zone_id[0] || !game->resources) return false;
    // The load lays the game's placed objects, so it has to come before the mutations: a placed
    // object already used up is then cleared again by its consumed record.
    if (!MapLoadZoneWithPlacements(map, game->resources, zone_id, game)) return false;
    GameApplyTileMutations(game, map, zone_id);
    return true;
}

bool GameEventFired(const Game *game, const char *zone_id, const char *event_id) {
    if (!game || !zone_id || !event_id) return false;
    ZoneKey zone(zone_id);
    // Both ids are cut as they were when recorded, so callers can pass the full ids from the pack.
    char id[GAME_ID_SIZE];
    game_copy_id(id, sizeof id, event_id);
    for (int i = 0; i < game->events_done.count; ++i) {
        const EventDone &done = game->events_done.items[i];
        if (zone.is(done.zone) && std::strcmp(done.event_id, id) == 0) return true;
    }
    return false;
}

// Checks everything first, then reserves the record, pays, applies the effects and records the
// event. Up to the reserve nothing in the game state is altered here, so a false return costs the
// hero nothing.
bool GameTryFireEvent(Game *game, Map *map, Fog *fog, int x, int y) {
    if (!game || !map || !game->resources || !game->zone[0]) return false;
    const Resources *res = game->resources;
    const ZoneDef *zone = resources_zone_by_id(res, game->zone);
    if (!zone || zone->event_count <= 0 || !zone->events) return false;
    const ZoneEvent *ev = event_at(zone, x, y);
    if (!ev || GameEventFired(game, game->zone, ev->id)) return false;

    for (int i = 0; i < ev->requirement_count; ++i) {
        const EventRequirement &req = ev->requirements[i];
        if (holding(game, req) >= req.count) continue;
        // The first unmet requirement ends the attempt. The event stays unfired, so the hint shows
        // again on each try until the need is met.
        if (ev->hint[0]) player_io_note(game, ev->title, ev->hint);
        return false;
    }
    // Room for the record is secured before anything is paid. If this failed after payment, the
    // event would go unrecorded and could charge the hero again on the next step.
    if (!GameReserveEventsDone(game, game->events_done.count + 1)) return false;

    // Only gold and spell charges are paid; troops and artifacts are shown, not given.
    for (int i = 0; i < ev->requirement_count; ++i) {
        const EventRequirement &req = ev->requirements[i];
        if (!req.consume) continue;
        if (req.kind == REQ_GOLD) {
            game->gold = lowered(game->gold, static_cast<int>(purse_price(req.count, 1)));
        } else if (req.kind == REQ_SPELL) {
            int s = spell_slot(game, req.id);
            if (s >= 0)
                game->spell_charges[s] = lowered(game->spell_charges[s], static_cast<int>(purse_price(req.count, 1)));
        }
    }
    for (int i = 0; i < ev->effect_count; ++i) {
        const EventEffect &eff = ev->effects[i];
        if (eff.reveal) {
            // Without a fog the reveal is skipped, yet the event still counts as fired.
            if (fog) FogRevealRect(fog, map, map->width / 2, map->height / 2, map->width, map->height);
        } else {
            MapSetTileFromCode(map, res, eff.x, eff.y, eff.tile_code);
        }
    }
    // The slot was reserved above, so this write can't run past the table. From here on
    // GameEventFired returns true and a reload replays the tile effects.
    EventDone &done = game->events_done.items[game->events_done.count++];
    game_copy_id(done.zone, sizeof done.zone, game->zone);
    game_copy_id(done.event_id, sizeof done.event_id, ev->id);
    player_io_note_scene_event(game, ev->title, ev->body, ev->scene_index);
    return true;
}
