// The state snapshot document, format version 11: the Game member by member in
// a fixed order, the fogs as hexadecimal rows, the tiles around the hero and
// the dialog, prompt, quick-quit question and view on screen.
#include "save/state_snapshot.h"

#include <cjson/cJSON.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/fast_quit.h"
#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rule_tables.h"

namespace {

// Adds members and remembers whether cJSON ever ran out of memory, so that a
// document is either whole or not given at all.
struct Builder {
    // Starts true and is cleared by check() the first time cJSON returns null; nothing sets it
    // back. Later additions that succeed therefore can't hide an earlier failure, and one test
    // after the whole build is enough.
    bool ok = true;

    // Passes the item through unchanged so that it can wrap a cJSON call in place. Any newly
    // created node has to go through here, or running out of memory would leave a gap in the
    // document that nobody notices.
    cJSON *check(cJSON *item) {
        if (!item) ok = false;
        return item;
    }
    // A null obj is skipped without touching ok, because the failed creation that produced the
    // null has already cleared it. Callers can therefore chain additions without testing each
    // result.
    void num(cJSON *obj, const char *key, double v) {
        if (obj) check(cJSON_AddNumberToObject(obj, key, v));
    }
    // A null text is written as an empty string, so the member is still present and a null value
    // doesn't count as an out-of-memory failure.
    void str(cJSON *obj, const char *key, const char *v) {
        if (obj) check(cJSON_AddStringToObject(obj, key, v ? v : ""));
    }
    void flag(cJSON *obj, const char *key, bool v) {
        if (obj) check(cJSON_AddBoolToObject(obj, key, v));
    }
    // Returns the new child, which the parent owns, or null. After a failure the null travels down
    // the branch: the children asked of it are null too and their members are skipped, while the
    // build runs on to its end.
    cJSON *object(cJSON *obj, const char *key) {
        return obj ? check(cJSON_AddObjectToObject(obj, key)) : nullptr;
    }
    cJSON *array(cJSON *obj, const char *key) {
        return obj ? check(cJSON_AddArrayToObject(obj, key)) : nullptr;
    }
    // A new object appended to an array.
    cJSON *element(cJSON *arr) {
        // Unlike the keyed helpers, array items are made first and attached second. Once attached
        // they belong to the array and are freed with the document, so callers must not delete
        // them.
        if (!arr) return nullptr;
        cJSON *item = check(cJSON_CreateObject());
        if (item) cJSON_AddItemToArray(arr, item);
        return item;
    }
    void push_str(cJSON *arr, const char *v) {
        if (!arr) return;
        cJSON *item = check(cJSON_CreateString(v ? v : ""));
        if (item) cJSON_AddItemToArray(arr, item);
    }
    void push_num(cJSON *arr, double v) {
        if (!arr) return;
        cJSON *item = check(cJSON_CreateNumber(v));
        if (item) cJSON_AddItemToArray(arr, item);
    }
    // Writes an explicit JSON null, which keeps the place of a missing entry so that the items
    // after it don't move down one index.
    void push_null(cJSON *arr) {
        if (!arr) return;
        cJSON *item = check(cJSON_CreateNull());
        if (item) cJSON_AddItemToArray(arr, item);
    }
    // Where the pack puts a town or a castle.
    void site(cJSON *obj, const char *zone, int x, int y, int gate_x, int gate_y) {
        str(obj, "zone", zone);
        num(obj, "x", x);
        num(obj, "y", y);
        num(obj, "gate_x", gate_x);
        num(obj, "gate_y", gate_y);
    }
    // { "zone", "x", "y" } starting an element of a table.
    cJSON *place(cJSON *arr, const char *zone, int x, int y) {
        // Returns the element so that the caller can add the members particular to its table after
        // the shared three. The result may be null, which the other helpers accept.
        cJSON *item = element(arr);
        str(item, "zone", zone);
        num(item, "x", x);
        num(item, "y", y);
        return item;
    }
};

// The document holds words instead of enum numbers, so renumbering the enum doesn't change the
// format. A value outside the named cases is written as "easy", not reported.
const char *difficulty_name(int d) {
    switch (d) {
        case DIFFICULTY_NORMAL:
            return "normal";
        case DIFFICULTY_HARD:
            return "hard";
        case DIFFICULTY_IMPOSSIBLE:
            return "impossible";
        default:
            return "easy";
    }
}

const char *mount_name(int m) {
    switch (m) {
        case MOUNT_SAIL:
            return "sail";
        case MOUNT_FLY:
            return "fly";
        default:
            return "ride";
    }
}

const char *owner_name(int o) {
    switch (o) {
        case OWNER_MONSTERS:
            return "monsters";
        case OWNER_VILLAIN:
            return "villain";
        case OWNER_SPECIAL:
            return "special";
        default:
            return "player";
    }
}

// The three members are left out when they are empty or zero, so a seq of 0 can't be told from no
// seq at all. The double holds ms exactly up to 2^53.
void recorder_members(Builder &b, cJSON *doc, const char *trigger, int seq, int64_t ms) {
    if (trigger && trigger[0]) b.str(doc, "trigger", trigger);
    if (seq != 0) b.num(doc, "seq", seq);
    if (ms != 0) b.num(doc, "ms", static_cast<double>(ms));
}

void add_character(Builder &b, cJSON *doc, const Game *g) {
    cJSON *c = b.object(doc, "character");
    b.str(c, "name", g->name);
    b.str(c, "class", g->class_id);
    b.num(c, "rank_index", g->rank_index);
    b.str(c, "rank_title", g->rank_title);
    b.str(c, "difficulty", difficulty_name(g->difficulty));
    b.str(c, "mount", mount_name(g->mount));
}

void add_stats(Builder &b, cJSON *doc, const Game *g) {
    cJSON *s = b.object(doc, "stats");
    b.num(s, "gold", g->gold);
    b.num(s, "commission_weekly", g->commission_weekly);
    b.num(s, "leadership_base", g->leadership_base);
    b.num(s, "leadership_current", g->leadership_current);
    b.num(s, "followers_killed", g->followers_killed);
    b.num(s, "score", g->score);
    b.num(s, "spell_power", g->spell_power);
    b.num(s, "max_spells", g->max_spells);
    b.flag(s, "knows_magic", g->knows_magic);
    b.num(s, "siege_weapons", g->siege_weapons);
    b.num(s, "time_stop", g->time_stop);
    b.num(s, "steps_left_today", g->steps_left_today);
    b.num(s, "days_left", g->days_left);
    b.flag(s, "game_over", g->game_over);
    b.flag(s, "won", g->won);
    b.num(s, "last_commission", g->last_commission);
    b.num(s, "last_week_on_hand", g->last_week_on_hand);
    b.num(s, "last_week_army", g->last_week_army);
    b.num(s, "last_week_boat", g->last_week_boat);
    // These two members exist only when the loaded pack has audiences. For other packs the keys
    // are absent instead of being written as false and 0.
    if (g->resources && g->resources->audiences) {
        b.flag(s, "blessed", g->blessed);
        b.num(s, "tributes", g->tributes);
    }
    // Options are stored by position alone: the n-th number is options[n]. Reordering the options
    // in Game would change the meaning of documents already written.
    cJSON *options = b.array(s, "options");
    for (int i = 0; i < GAME_OPTION_COUNT; ++i)
        b.push_num(options, g->options[i]);
}

void add_position(Builder &b, cJSON *doc, const Game *g) {
    cJSON *p = b.object(doc, "position");
    b.str(p, "zone", g->zone);
    b.num(p, "x", g->x);
    b.num(p, "y", g->y);
    b.num(p, "last_x", g->last_x);
    b.num(p, "last_y", g->last_y);
    b.flag(p, "facing_left", g->facing_left);
    b.num(p, "facing", g->facing);
    // Any mode other than TRAVEL_BOAT is written as "walk". Flying doesn't show here; it is told
    // by "mount" in the character object.
    b.str(p, "travel_mode", g->travel_mode == TRAVEL_BOAT ? "boat" : "walk");
    b.flag(p, "hud_visible", g->hud_visible);
}

// A slot needs both a troop id and a non-zero count; an id left behind with count 0 is treated as
// empty. It is a template so that any slot type with these two members will do.
template <typename Slot>
bool slot_filled(const Slot &s) {
    return s.troop_id[0] && s.count != 0;
}

// Turns a flag table into a list of ids: flags {1, 0, 1} give the ids at indexes 0 and 2. An index
// the catalog doesn't know is dropped. Callers create the array in the argument list, so a null
// table still leaves an empty array under its key.
void add_catalog_flags(Builder &b, cJSON *arr, const bool *flags, int count, const char *(*id_of)(int)) {
    if (!flags) return;
    for (int i = 0; i < count; ++i)
        if (flags[i])
            if (const char *id = id_of(i)) b.push_str(arr, id);
}

// This and the two functions after it give the catalog lookups one common signature for
// add_catalog_flags, with null for an index that has no entry.
const char *spell_id_at(int i) {
    const SpellDef *s = spell_by_index(i);
    return s ? s->id : nullptr;
}
const char *villain_id_at(int i) {
    const VillainDef *v = villain_by_index(i);
    return v ? v->id : nullptr;
}
const char *artifact_id_at(int i) {
    const ArtifactDef *a = artifact_by_index(i);
    return a ? a->id : nullptr;
}

void add_zone_flags(Builder &b, cJSON *arr, const Game *g, const bool *flags) {
    const Resources *res = g->resources;
    if (!res || !flags) return;
    // Flags and pack zones share one index, and the loop stops at the smaller of the two counts:
    // with 5 pack zones and 4 in the game, indexes 0 to 3 are looked at. Neither table is read
    // past its end.
    for (int i = 0; i < res->zone_count && i < g->zone_count; ++i)
        if (flags[i]) b.push_str(arr, res->zones[i].id);
}

void add_army_and_magic(Builder &b, cJSON *doc, const Game *g) {
    cJSON *army = b.array(doc, "army");
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
        if (!slot_filled(g->army[i])) continue;
        cJSON *e = b.element(army);
        // Empty slots are skipped, so the position in the array isn't the slot. Stacks in slots 0
        // and 2 become two elements, with "slot" 0 and 2.
        b.num(e, "slot", i);
        b.str(e, "troop", g->army[i].troop_id);
        b.num(e, "count", g->army[i].count);
    }
    cJSON *spells = b.object(doc, "spells");
    // Charges are keyed by spell id, and a known spell with 0 charges is written too. The null
    // test sits in the loop condition, so a missing table leaves an empty object.
    for (int i = 0; g->spell_charges && i < g->spell_count; ++i)
        if (const char *id = spell_id_at(i)) b.num(spells, id, g->spell_charges[i]);
    add_catalog_flags(b, b.array(doc, "spells_learned"), g->spells_learned, g->spell_count, spell_id_at);

    cJSON *contract = b.object(doc, "contract");
    b.str(contract, "active", g->active_contract);
    // The cycle is written in its stored order with its entries unfiltered, so an index into
    // contract_cycle is also an index into this array.
    cJSON *cycle = b.array(contract, "cycle");
    for (int i = 0; g->contract_cycle && i < g->contract_cycle_len; ++i)
        b.push_str(cycle, g->contract_cycle[i]);
    b.num(contract, "last_contract", g->last_contract);
    b.num(contract, "max_contract", g->max_contract);
    add_catalog_flags(b, b.array(contract, "villains_caught"), g->villains_caught, g->villain_count,
                      villain_id_at);
    add_catalog_flags(b, b.array(contract, "villains_prefought"), g->villains_prefought, g->villain_count,
                      villain_id_at);

    cJSON *artifacts = b.object(doc, "artifacts");
    add_catalog_flags(b, b.array(artifacts, "found"), g->artifacts_found, g->artifact_count, artifact_id_at);

    cJSON *world = b.object(doc, "world");
    add_zone_flags(b, b.array(world, "zones_discovered"), g, g->zones_discovered);
    // Without rites in the pack the key is missing altogether, which differs from the empty array
    // written when the pack has rites but no zone is flagged.
    if (g->resources && g->resources->rites_per_zone)
        add_zone_flags(b, b.array(world, "zone_rites"), g, g->zone_rites);
    add_zone_flags(b, b.array(world, "orbs_found"), g, g->orbs_found);

    cJSON *boat = b.object(doc, "boat");
    b.flag(boat, "has_boat", g->has_boat);
    b.num(boat, "x", g->boat_x);
    b.num(boat, "y", g->boat_y);
    b.str(boat, "zone", g->boat_zone);
}

void add_towns_and_castles(Builder &b, cJSON *doc, const Game *g) {
    const Resources *res = g->resources;
    cJSON *towns = b.array(doc, "towns");
    for (int i = 0; g->towns && i < g->town_count; ++i) {
        const Town &t = g->towns[i];
        if (!t.id[0]) continue;
        cJSON *e = b.element(towns);
        b.str(e, "id", t.id);
        b.flag(e, "visited", t.visited);
        if (t.spell_for_sale[0]) b.str(e, "spell_for_sale", t.spell_for_sale);
        // The position and gate come from the pack's definition, not from the Game. A town whose
        // id the pack doesn't define, or a game without resources, gets an element without these
        // members.
        if (const TownDef *def = res ? resources_town_by_id(res, t.id) : nullptr)
            b.site(e, def->zone, def->x, def->y, def->gate_x, def->gate_y);
    }
    cJSON *castles = b.array(doc, "castles");
    for (int i = 0; g->castles && i < g->castle_count; ++i) {
        const Castle &c = g->castles[i];
        if (!c.id[0]) continue;
        cJSON *e = b.element(castles);
        b.str(e, "id", c.id);
        b.flag(e, "visited", c.visited);
        b.flag(e, "known", c.known);
        b.flag(e, "taken", c.taken);
        b.str(e, "owner", owner_name(c.owner));
        if (c.villain[0]) b.str(e, "villain", c.villain);
        if (const CastleDef *def = res ? resources_castle_by_id(res, c.id) : nullptr)
            b.site(e, def->zone, def->x, def->y, def->gate_x, def->gate_y);
        // Created before the slots are looked at, so a castle with no filled slot still has an
        // empty garrison array.
        cJSON *garrison = b.array(e, "garrison");
        for (int s = 0; s < GAME_ARMY_SLOTS; ++s) {
            if (!slot_filled(c.garrison[s])) continue;
            cJSON *slot = b.element(garrison);
            b.str(slot, "troop", c.garrison[s].troop_id);
            b.num(slot, "count", c.garrison[s].count);
            // Empty slots are left out, so the place of each stack is told.
            b.num(slot, "slot", s);
        }
    }
}

void add_tables(Builder &b, cJSON *doc, const Game *g) {
    cJSON *scepter = b.object(doc, "scepter");
    b.str(scepter, "zone", g->scepter_zone);
    b.num(scepter, "x", g->scepter_x);
    b.num(scepter, "y", g->scepter_y);

    cJSON *consumed = b.array(doc, "consumed");
    for (int i = 0; i < g->consumed.count; ++i) {
        const ConsumedTile &c = g->consumed.items[i];
        b.place(consumed, c.zone, c.x, c.y);
    }
    cJSON *bridges = b.array(doc, "bridges");
    for (int i = 0; i < g->bridges.count; ++i) {
        const Bridge &br = g->bridges.items[i];
        // place() may return null when memory runs out; flag() then skips it, which makes the
        // nesting possible without a test in between.
        b.flag(b.place(bridges, br.zone, br.x, br.y), "vertical", br.vertical != 0);
    }
    cJSON *events = b.array(doc, "events_done");
    for (int i = 0; i < g->events_done.count; ++i) {
        cJSON *e = b.element(events);
        b.str(e, "zone", g->events_done.items[i].zone);
        b.str(e, "id", g->events_done.items[i].event_id);
    }
    cJSON *placements = b.array(doc, "placements");
    for (int i = 0; i < g->placements.count; ++i) {
        const Placement &p = g->placements.items[i];
        cJSON *e = b.place(placements, p.zone, p.x, p.y);
        b.str(e, "kind", InteractToString(p.kind));
        b.str(e, "id", p.id);
    }
    cJSON *foes = b.array(doc, "foes");
    for (int i = 0; i < g->foes.count; ++i) {
        const Foe &f = g->foes.items[i];
        cJSON *e = b.place(foes, f.zone, f.x, f.y);
        b.num(e, "origin_x", f.origin_x);
        b.num(e, "origin_y", f.origin_y);
        b.str(e, "id", f.id);
        b.flag(e, "alive", f.alive);
        b.flag(e, "friendly", f.friendly);
        b.flag(e, "static", f.is_static);
        b.str(e, "requires_troop", f.requires_troop);
        b.num(e, "scene_index", f.scene_index);
        b.str(e, "scene_title", f.scene_title);
        cJSON *garrison = b.array(e, "garrison");
        // Foe garrisons differ from castle garrisons: empty slots are written as well, so the
        // array index is the slot and no "slot" member is needed. The troop's key is "id" here,
        // not "troop".
        for (int s = 0; s < GAME_ARMY_SLOTS; ++s) {
            cJSON *slot = b.element(garrison);
            b.str(slot, "id", f.garrison[s].troop_id);
            b.num(slot, "count", f.garrison[s].count);
        }
    }
    cJSON *dwellings = b.array(doc, "dwellings");
    for (int i = 0; i < g->dwellings.count; ++i) {
        const Dwelling &d = g->dwellings.items[i];
        cJSON *e = b.place(dwellings, d.zone, d.x, d.y);
        b.str(e, "troop", d.troop_id);
        b.num(e, "count", d.count);
        b.num(e, "max_population", d.max_population);
    }
}

// Reads res, map and live without testing them, so the caller must make sure that none is null.
// The fog is keyed by zone id, and undiscovered zones are left out.
void add_map_state(Builder &b, cJSON *doc, const Game *g, const Map *map, const Fog *live) {
    const Resources *res = g->resources;
    cJSON *state = b.object(doc, "map_state");
    std::string row;
    // One index serves the pack's zones, zones_discovered and zone_fog, so the three must be in
    // the same order; the two limits keep it inside both counts.
    for (int i = 0; i < res->zone_count && i < g->zone_count; ++i) {
        if (!g->zones_discovered || !g->zones_discovered[i]) continue;
        const ZoneDef &zone = res->zones[i];
        int width = zone.width, height = zone.height;
        const Fog *fog = g->zone_fog ? &g->zone_fog[i] : nullptr;
        // For the zone the map has loaded, the live fog and the map's own size replace the stored
        // fog and the pack's size. With an empty zone_id no zone matches and the stored fogs are
        // used throughout.
        if (map->zone_id[0] && std::strcmp(map->zone_id, zone.id) == 0) {
            width = map->width;
            height = map->height;
            fog = live;
        }
        // Must come before the fog test below, so that a discovered zone without fog still
        // appears, with an empty "fog" array.
        cJSON *rows = b.array(b.object(state, zone.id), "fog");
        // A zone found on a map but never entered has no fog yet: no rows.
        if (!fog || !fog->cells || fog->width <= 0 || fog->height <= 0) continue;
        // One hex digit covers four cells, rounded up, plus one byte for the NUL: width 10 needs
        // (10 + 3) / 4 = 3 digits, so 4 bytes. snapshot_fog_row writes exactly that many, and the
        // buffer is reused for each row of the zone.
        row.assign(static_cast<size_t>(width > 0 ? (width + 3) / 4 : 0) + 1, '\0');
        for (int y = 0; y < height; ++y) {
            snapshot_fog_row(fog, width, y, row.data());
            b.push_str(rows, row.c_str());
        }
    }
}

// Whether the hero could enter the cell as he travels now.
bool walk_flag(const Game *g, const MapTile *t, int x, int y) {
    // Flight is tested first, so a flying hero is judged by the flight rule even if travel_mode
    // still says boat.
    bool walk = g->mount == MOUNT_FLY           ? adventure_walkable_in_flight(t)
                : g->travel_mode == TRAVEL_BOAT ? adventure_walkable_in_boat(t)
                                                : adventure_walkable_on_foot(t);
    // The cell holding the hero's boat counts as enterable whatever the terrain test said, since
    // stepping onto it means boarding. The zone must match too, or a boat at the same coordinates
    // elsewhere would open the cell; an empty boat_zone is taken as the current zone.
    if (g->has_boat && x == g->boat_x && y == g->boat_y &&
        (!g->boat_zone[0] || std::strcmp(g->boat_zone, g->zone) == 0))
        walk = true;
    return walk;
}

void add_tiles(Builder &b, cJSON *doc, const Game *g, const Map *map, const Fog *fog) {
    cJSON *tiles = b.object(doc, "tiles");
    cJSON *origin = b.array(tiles, "origin");
    // The window is 5 by 5 with the hero in the middle, and origin is its first cell. For a hero
    // at (10, 7) origin is (8, 5), and the cell (11, 6) is window[1][3]: row first, then column.
    b.push_num(origin, g->x - 2);
    b.push_num(origin, g->y - 2);
    cJSON *window = b.array(tiles, "window");
    for (int y = g->y - 2; y <= g->y + 2; ++y) {
        cJSON *row = b.check(cJSON_CreateArray());
        if (row && window) cJSON_AddItemToArray(window, row);
        for (int x = g->x - 2; x <= g->x + 2; ++x) {
            const MapTile *t = MapGetTile(map, x, y);
            // A cell without a tile becomes null instead of being skipped, so that near the map's
            // edge the columns still line up with origin.
            if (!t) {
                b.push_null(row);
                continue;
            }
            cJSON *cell = b.element(row);
            b.str(cell, "t", TerrainName(t->terrain));
            if (t->interaction != INTERACT_NONE) b.str(cell, "i", InteractToString(t->interaction));
            // "b" and "br" are written only when set and "i", "id" and "art" only when there is
            // something to name, so an absent member means no. "walk" is written either way.
            if (t->blocked) b.num(cell, "b", 1);
            if (const char *id = MapStrGet(map, t->object); id[0]) b.str(cell, "id", id);
            if (const char *art = MapStrGet(map, t->art); art[0]) b.str(cell, "art", art);
            if (t->bridge) b.num(cell, "br", 1);
            b.flag(cell, "walk", walk_flag(g, t, x, y));
        }
    }
    cJSON *seen = b.array(tiles, "fog");
    for (int y = g->y - 2; y <= g->y + 2; ++y) {
        cJSON *row = b.check(cJSON_CreateArray());
        if (row && seen) cJSON_AddItemToArray(seen, row);
        // Same rows and columns as the window, with 1 for a seen cell. The bounds test comes
        // first, so cells off the map give 0 without asking the fog. This is plain numbers, unlike
        // the hex rows of map_state.
        for (int x = g->x - 2; x <= g->x + 2; ++x)
            b.push_num(row, MapInBounds(map, x, y) && FogSeen(fog, x, y) ? 1 : 0);
    }
}

void add_screen(Builder &b, cJSON *doc) {
    // The three questions are tested independently, so more than one can be in the document at
    // once. An absent member means that it isn't on screen.
    if (dialog_is_active()) {
        cJSON *d = b.object(doc, "dialog");
        b.str(d, "title", dialog_header_text());
        b.str(d, "body", dialog_body_text());
    }
    if (prompt_is_active()) {
        cJSON *p = b.object(doc, "prompt");
        b.str(p, "kind", prompt_kind_str());
        b.str(p, "title", prompt_header_text());
        b.str(p, "body", prompt_body_text());
    }
    if (main_fast_quit_active()) {
        cJSON *q = b.object(doc, "fast_quit_prompt");
        b.str(q, "kind", "yes_no");
        b.str(q, "title", "fast_quit");
        b.str(q, "body", "Quit without saving (y/n)");
    }
    b.num(doc, "view", views_active());
}

}  // namespace

// Reverses the digits snapshot_fog_row writes. Upper case is accepted too, although the writer
// uses lower case. Any other character, the terminating NUL included, gives -1, so callers must
// test for that before using the value as bits.
int snapshot_hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Packs one row of fog into hex text. The caller's buffer must hold (width + 3) / 4 digits and a
// NUL; a width of 0 or less gives an empty string.
void snapshot_fog_row(const Fog *fog, int width, int y, char *out) {
    static const char digits[] = "0123456789abcdef";
    const int n = width > 0 ? (width + 3) / 4 : 0;
    for (int k = 0; k < n; ++k) {
        int v = 0;
        for (int j = 0; j < 4; ++j) {
            const int x = 4 * k + j;
            // The leftmost cell is the highest bit: cells 0 and 3 seen give 8 | 1 = 9. Cells past
            // the width stay 0, so at width 10 the last digit holds just cells 8 and 9 and is "c"
            // when both are seen.
            if (x < width && FogSeen(fog, x, y)) v |= 8 >> j;
        }
        out[k] = digits[v];
    }
    out[n] = '\0';
}

// The caller owns the returned document and frees it with cJSON_Delete. Null means that memory ran
// out. The combat state and the snapshot path don't affect the result.
cJSON *state_build_snapshot(const Game *game, const CombatState *combat, const Map *map, const Fog *fog,
                            const char *trigger, const char *snapshot_path, int seq, int64_t ms) {
    (void)combat;
    (void)snapshot_path;
    cJSON *doc = cJSON_CreateObject();
    if (!doc) return nullptr;
    Builder b;
    b.num(doc, "version", SNAPSHOT_VERSION);
    recorder_members(b, doc, trigger, seq, ms);
    // Without a game the document ends after the version, the recorder members and this mode.
    if (!game) {
        b.str(doc, "mode", "unattached");
    } else {
        const Resources *res = game->resources;
        b.str(doc, "mode", "adventure");
        b.flag(doc, "seed_from_catalog", game->seed_from_catalog);
        // Either seed_index or the seed pair is written, never both, so a reader has to look at
        // seed_from_catalog first.
        if (game->seed_from_catalog) {
            b.num(doc, "seed_index", game->seed_index);
        } else {
            // The number keeps what readers of the format expect; as a double
            // it loses the lowest bits of seeds above 2^53, so the exact value
            // follows it in decimal.
            b.num(doc, "seed", static_cast<double>(game->seed));
            // The largest 64-bit value has 20 digits, so 24 bytes hold it with its NUL. For 2^53 +
            // 1 the double above gives 9007199254740992, while this text keeps the final 3.
            char exact[24];
            std::snprintf(exact, sizeof exact, "%" PRIu64, game->seed);
            b.str(doc, "seed_u64", exact);
        }
        if (res && res->pack_id[0]) b.str(doc, "pack_id", res->pack_id);
        // The hash is that of the pack on top of the stack at this moment, while pack_id comes
        // from the game's own resources. Either is left out when empty.
        const char *hash = pack_hash(pack_stack_top());
        if (hash && hash[0]) b.str(doc, "pack_hash", hash);
        add_character(b, doc, game);
        add_stats(b, doc, game);
        add_position(b, doc, game);
        add_army_and_magic(b, doc, game);
        add_towns_and_castles(b, doc, game);
        add_tables(b, doc, game);
        // This guard is what add_map_state relies on, as it doesn't test these pointers itself.
        // Without all three the "map_state" key is missing.
        if (map && fog && res) add_map_state(b, doc, game, map, fog);
        if (map) add_tiles(b, doc, game, map, fog);
        add_screen(b, doc);
    }
    // The single test for the whole build. Deleting doc also frees the branches attached to it, so
    // a caller gets a complete document or none.
    if (!b.ok) {
        cJSON_Delete(doc);
        return nullptr;
    }
    return doc;
}
