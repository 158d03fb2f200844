// game.json zones: one ZoneDef per continent with its events, signs, spots,
// wandering armies and salt rules, and the pack's list of scene names.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "resources/resources.h"
#include "resources/resources_json.h"

// Turns the pack's zones node into the ZoneDef rows held by Resources. parse_zones drops the old
// rows and passes each element to read_zone, which fills the plain members, lets read_lists
// allocate and fill the arrays, and then has zone_texts_fit refuse a zone with too many map texts.
// Towns must be loaded before zones, since a zone stores them as indices into that table. Events
// and armies leave here with scene_index -1, and resources_build_scene_names gives them their
// numbers once the zones are complete. A reader that returns false stops the parse with the rows
// partly filled. The two lookups at the end only read the finished rows.
static const char GARNOVEL_PREFIX[] = "assets/garnovel/";

// Rows for every element of an array member; null with count 0 for none.
template <typename T>
static T *alloc_rows(const cJSON *arr, int *n, const char *what, bool *failed) {
    *n = cJSON_IsArray(arr) ? cJSON_GetArraySize(arr) : 0;
    // Callers test `failed` and not the returned pointer, because a null result can also mean an
    // empty list.
    T *rows = static_cast<T *>(res_calloc(*n, sizeof(T), what, failed));
    // The fill loops are guarded by this count, so it must not stay above 0 when there are no rows
    // behind it.
    if (!rows) *n = 0;
    return rows;
}

// Replaces the list, so *list must be null or a heap block from an earlier call. A member that is
// absent or no array leaves an empty list and counts as success; false means only that the
// allocation failed.
static bool read_string_list(const cJSON *arr, ResId **list, int *count, const char *what) {
    free(*list);
    *list = nullptr;
    *count = 0;
    if (!cJSON_IsArray(arr)) return true;
    int n = cJSON_GetArraySize(arr);
    bool failed = false;
    *list = static_cast<ResId *>(res_calloc(n, sizeof(ResId), what, &failed));
    if (failed) return false;
    // The count moves only for strings while room was made for every element: ["a", 5, "b"]
    // allocates three rows and ends with count 2, holding "a" and "b" without a gap.
    for (const cJSON *el = arr->child; el; el = el->next)
        if (cJSON_IsString(el)) res_copy_str((*list)[(*count)++], sizeof(ResId), el->valuestring);
    return true;
}

// Gives -1 for a missing or non-string tile, which read_event takes, like any negative code, as a
// reason to skip the effect.
static int tile_code_of(const cJSON *tile) {
    if (!cJSON_IsString(tile)) return -1;
    return resources_tile_code_from_key(tile->valuestring);
}

// Expects a zeroed row, because the requirement and effect counts are only incremented here.
// Absent members get defaults and odd list elements are skipped, so false is returned only when
// memory runs out.
static bool read_event(ZoneEvent *e, const cJSON *el) {
    res_json_copy(e->id, sizeof e->id, el, "id");
    e->x = res_json_int(el, "x", -1);
    e->y = res_json_int(el, "y", -1);
    res_json_copy(e->scene, sizeof e->scene, el, "scene");
    // Stays -1 until resources_build_scene_names has run over the finished zones.
    e->scene_index = -1;
    res_json_copy(e->title, sizeof e->title, el, "title");
    res_json_copy(e->body, sizeof e->body, el, "body");
    res_json_copy(e->hint, sizeof e->hint, el, "hint");
    bool failed = false;
    int n = 0;
    const cJSON *req = res_json_get(el, "requires");
    e->requirements = alloc_rows<EventRequirement>(req, &n, "event requirements", &failed);
    if (failed) return false;
    // `req` may be null when n is 0, so its child is read only when there are rows.
    for (const cJSON *r = n ? req->child : nullptr; r; r = r->next) {
        if (!cJSON_IsObject(r)) continue;
        // Elements that are no objects are passed over without taking a row, so the accepted ones
        // sit together at the front and any spare rows lie beyond requirement_count.
        EventRequirement *q = &e->requirements[e->requirement_count++];
        const cJSON *id = nullptr;
        // The first key that holds a string decides the kind, in the order spell, troop, artifact.
        // An element naming both a spell and a troop is therefore a spell requirement, and one
        // naming none of them is about gold.
        if (cJSON_IsString(id = res_json_get(r, "spell")))
            q->kind = REQ_SPELL;
        else if (cJSON_IsString(id = res_json_get(r, "troop")))
            q->kind = REQ_TROOP;
        else if (cJSON_IsString(id = res_json_get(r, "artifact")))
            q->kind = REQ_ARTIFACT;
        else {
            // After the failed tests `id` still holds the "artifact" member, which may exist
            // without being a string. Clearing it keeps the copy below from using a valuestring
            // that is not there.
            id = nullptr;
            q->kind = REQ_GOLD;
        }
        if (id) res_copy_str(q->id, sizeof q->id, id->valuestring);
        // The default depends on the kind, and "count" then overrides it: {"gold": 500} needs 500,
        // {"gold": 500, "count": 200} needs 200, and a troop without "count" needs 1.
        q->count = q->kind == REQ_GOLD ? res_json_int(r, "gold", 0) : 1;
        q->count = res_json_int(r, "count", q->count);
        q->consume = cJSON_IsTrue(res_json_get(r, "consume"));
    }
    const cJSON *eff = res_json_get(el, "effects");
    e->effects = alloc_rows<EventEffect>(eff, &n, "event effects", &failed);
    if (failed) return false;
    for (const cJSON *f = n ? eff->child : nullptr; f; f = f->next) {
        if (!cJSON_IsObject(f)) continue;
        // Reveal is looked at first, so an element that has both "reveal": true and a tile becomes
        // a reveal effect with no position.
        if (cJSON_IsTrue(res_json_get(f, "reveal"))) {
            e->effects[e->effect_count++] = EventEffect{1, -1, -1, 0};
            continue;
        }
        int code = tile_code_of(res_json_get(f, "tile"));
        // Checked before the cast to uint8_t below, which would turn -1 into 255.
        if (code < 0) continue;
        e->effects[e->effect_count++] =
            EventEffect{0, res_json_int(f, "x", -1), res_json_int(f, "y", -1), static_cast<uint8_t>(code)};
    }
    return true;
}

// A missing coordinate becomes 0 here, unlike events and effects, where it becomes -1.
static void read_spot_xy(const cJSON *el, int *x, int *y) {
    *x = res_json_int(el, "x", 0);
    *y = res_json_int(el, "y", 0);
}

// Needs z->id for its messages and the hero spawn for the arrivals, so read_zone sets both first.
// Two patterns are used: lists that skip elements allocate with the local n and count the accepted
// rows themselves, while the others take the zone's count from alloc_rows and give element i row
// i, whatever its type.
static bool read_lists(Resources *res, ZoneDef *z, const cJSON *el) {
    bool failed = false;
    int n = 0;

    const cJSON *arr = res_json_get(el, "arrivals");
    // Arrivals are an object and not an array: each member's key is the origin, which cJSON keeps
    // in m->string. Members with an empty key or a value that is no object are left out.
    if (cJSON_IsObject(arr)) {
        n = cJSON_GetArraySize(arr);
        z->arrivals =
            static_cast<ZoneArrival *>(res_calloc(n, sizeof(ZoneArrival), "zone arrivals", &failed));
        if (failed) return false;
        for (const cJSON *m = arr->child; m; m = m->next) {
            if (!cJSON_IsObject(m) || !m->string || !m->string[0]) continue;
            ZoneArrival *a = &z->arrivals[z->arrival_count++];
            res_copy_str(a->origin, sizeof a->origin, m->string);
            // A coordinate that is left out falls back to the hero spawn on that axis alone.
            a->x = res_json_int(m, "x", z->hero_spawn_x);
            a->y = res_json_int(m, "y", z->hero_spawn_y);
        }
    }

    const cJSON *events = res_json_get(el, "events");
    z->events = alloc_rows<ZoneEvent>(events, &n, "zone events", &failed);
    if (failed) return false;
    for (const cJSON *ev = n ? events->child : nullptr; ev; ev = ev->next) {
        if (!cJSON_IsObject(ev)) continue;
        // The event is counted before it is read, so lists allocated by a read that fails half way
        // still belong to a row within event_count.
        if (!read_event(&z->events[z->event_count++], ev)) return false;
    }

    if (!read_string_list(res_json_get(el, "neighbors"), &z->neighbors, &z->neighbor_count, "zone neighbors"))
        return false;

    const cJSON *signs = res_json_get(el, "signs");
    z->signs = alloc_rows<ZoneSign>(signs, &z->sign_count, "zone signs", &failed);
    if (failed) return false;
    int i = 0;
    for (const cJSON *s = z->sign_count ? signs->child : nullptr; s && i < z->sign_count; s = s->next, ++i) {
        ZoneSign *sg = &z->signs[i];
        read_spot_xy(s, &sg->x, &sg->y);
        res_json_copy(sg->id, sizeof sg->id, s, "id");
        const char *title = res_json_str(s, "title", "");
        const char *body = res_json_str(s, "body", "");
        res_copy_str(sg->title, sizeof sg->title, title);
        res_copy_str(sg->body, sizeof sg->body, body);
        // The longest text that fits is one less than the array, for the terminator. A text of
        // exactly that length is kept whole and gives no message.
        if (strlen(title) > sizeof sg->title - 1 || strlen(body) > sizeof sg->body - 1)
            printf("resources: sign '%s' cut to %zu/%zu characters\n", sg->id, sizeof sg->title - 1,
                   sizeof sg->body - 1);
    }

    const cJSON *towns = res_json_get(el, "towns");
    z->towns = alloc_rows<int>(towns, &n, "zone towns", &failed);
    if (failed) return false;
    for (const cJSON *t = n ? towns->child : nullptr; t; t = t->next) {
        const char *id = res_json_str(t, "id", "");
        // Only the id is taken from the zone's entry. An id missing from the top-level table is
        // reported and skipped, and the zone still loads.
        const TownDef *town = resources_town_by_id(res, id);
        if (!town) {
            printf("resources: zone '%s' town '%s' not in top-level towns[], skipped\n", z->id, id);
            continue;
        }
        // Subtracting the start of the table turns the pointer into an index, so res->towns must
        // keep its order for as long as the zones are in use.
        z->towns[z->town_count++] = static_cast<int>(town - res->towns);
    }

    const cJSON *castles = res_json_get(el, "castles");
    z->castles = alloc_rows<ZoneCastleSpot>(castles, &z->castle_count, "zone castles", &failed);
    if (failed) return false;
    i = 0;
    for (const cJSON *c = z->castle_count ? castles->child : nullptr; c && i < z->castle_count;
         c = c->next, ++i) {
        ZoneCastleSpot *spot = &z->castles[i];
        read_spot_xy(c, &spot->x, &spot->y);
        res_json_copy(spot->castle_id, sizeof spot->castle_id, c, "id");
        // A castle spot that fails this check refuses the whole parse, whereas an unknown town is
        // merely skipped.
        if (!res_spot_in_range("castle", spot->castle_id, "spot", spot->x, spot->y)) return false;
        const cJSON *decos = res_json_get(c, "decorations");
        spot->decorations =
            alloc_rows<CastleDecoration>(decos, &spot->decoration_count, "castle decorations", &failed);
        if (failed) return false;
        int k = 0;
        for (const cJSON *d = spot->decoration_count ? decos->child : nullptr;
             d && k < spot->decoration_count; d = d->next, ++k) {
            spot->decorations[k].dx = res_json_int(d, "dx", 0);
            spot->decorations[k].dy = res_json_int(d, "dy", 0);
            res_json_copy(spot->decorations[k].art, sizeof spot->decorations[k].art, d, "art");
            const int dx = spot->decorations[k].dx, dy = spot->decorations[k].dy;
            // Offsets may be negative, and both limits are allowed: exactly ZONE_SIZE_MAX passes
            // in either direction and one more refuses the pack.
            if (dx < -ZONE_SIZE_MAX || dx > ZONE_SIZE_MAX || dy < -ZONE_SIZE_MAX || dy > ZONE_SIZE_MAX) {
                printf("resources: castle '%s' decoration offset %d,%d is out of range (-%d..%d each)\n",
                       spot->castle_id, dx, dy, ZONE_SIZE_MAX, ZONE_SIZE_MAX);
                return false;
            }
        }
    }

    const cJSON *chests = res_json_get(el, "chests");
    z->chests = alloc_rows<ChestSpot>(chests, &z->chest_count, "zone chests", &failed);
    if (failed) return false;
    i = 0;
    for (const cJSON *c = z->chest_count ? chests->child : nullptr; c && i < z->chest_count;
         c = c->next, ++i) {
        ChestSpot *ch = &z->chests[i];
        read_spot_xy(c, &ch->x, &ch->y);
        res_json_copy(ch->id, sizeof ch->id, c, "id");
        ch->gold = res_json_int(c, "gold", 0);
        ch->fixed = cJSON_IsTrue(res_json_get(c, "fixed"));
        res_json_copy(ch->artifact, sizeof ch->artifact, c, "artifact");
    }

    const cJSON *arts = res_json_get(el, "artifacts");
    z->artifacts = alloc_rows<ArtifactSpot>(arts, &z->artifact_count, "zone artifacts", &failed);
    if (failed) return false;
    i = 0;
    for (const cJSON *a = z->artifact_count ? arts->child : nullptr; a && i < z->artifact_count;
         a = a->next, ++i) {
        read_spot_xy(a, &z->artifacts[i].x, &z->artifacts[i].y);
        res_json_copy(z->artifacts[i].id, sizeof z->artifacts[i].id, a, "id");
    }

    const cJSON *dws = res_json_get(el, "dwellings");
    z->dwellings = alloc_rows<DwellingSpot>(dws, &z->dwelling_count, "zone dwellings", &failed);
    if (failed) return false;
    i = 0;
    for (const cJSON *d = z->dwelling_count ? dws->child : nullptr; d && i < z->dwelling_count;
         d = d->next, ++i) {
        DwellingSpot *dw = &z->dwellings[i];
        read_spot_xy(d, &dw->x, &dw->y);
        res_json_copy(dw->id, sizeof dw->id, d, "id");
        res_json_copy(dw->kind, sizeof dw->kind, d, "kind");
        res_json_copy(dw->troop, sizeof dw->troop, d, "troop");
    }

    const cJSON *armies = res_json_get(el, "wandering_armies");
    z->wandering_armies =
        alloc_rows<WanderingArmyDef>(armies, &z->wandering_army_count, "wandering armies", &failed);
    if (failed) return false;
    i = 0;
    for (const cJSON *a = z->wandering_army_count ? armies->child : nullptr; a && i < z->wandering_army_count;
         a = a->next, ++i) {
        WanderingArmyDef *w = &z->wandering_armies[i];
        read_spot_xy(a, &w->x, &w->y);
        res_json_copy(w->id, sizeof w->id, a, "id");
        w->is_static = cJSON_IsTrue(res_json_get(a, "static"));
        res_json_copy(w->requires_troop, sizeof w->requires_troop, a, "requires_troop");
        res_json_copy(w->scene, sizeof w->scene, a, "scene");
        w->scene_index = -1;
        res_json_copy(w->title, sizeof w->title, a, "title");
        const cJSON *army = res_json_get(a, "army");
        if (cJSON_IsArray(army)) {
            // Stacks fill the slots in list order, and those after the fifth are ignored. The
            // bound keeps k inside the army's five slots; army_slot_count starts at 0 because the
            // row was zeroed.
            for (const cJSON *s = army->child; s && w->army_slot_count < 5; s = s->next) {
                int k = w->army_slot_count++;
                res_json_copy(w->army_troops[k], sizeof w->army_troops[k], s, "troop");
                w->army_counts[k] = res_json_int(s, "count", 0);
            }
        }
    }
    return true;
}

// qsort passes pointers to the array's elements, and the elements are themselves string pointers,
// hence the extra level of dereferencing before strcmp.
static int compare_texts(const void *a, const void *b) {
    return strcmp(*static_cast<const char *const *>(a), *static_cast<const char *const *>(b));
}

// Texts a zone's map may take on besides those the pack names: tile-code art
// and grounds, the map-art table, and what play adds (bridges, cleared tiles).
static const long long MAP_FIXED_TEXTS = 600;

// The zone map keeps each distinct text once under a 16-bit id. A zone that
// could need more ids than that is refused now, not when play reaches it.
static bool zone_texts_fit(const Resources *res, const ZoneDef *z) {
    // Upper limit on the calls of `add` below: id, title and body for a sign, two texts for a
    // town, castle or chest, one for the other rows, and 2 for the zone's own art. Two signs and
    // one town give 6 + 2 + 2 = 10. `add` does not check for room, so another `add` call needs a
    // matching term here.
    long long n = 3LL * z->sign_count + 2LL * z->town_count + 2LL * z->castle_count + 2LL * z->chest_count +
                  z->artifact_count + z->dwelling_count + z->wandering_army_count + 2;
    for (int i = 0; i < z->castle_count; ++i) n += z->castles[i].decoration_count;
    const char **texts = static_cast<const char **>(malloc(static_cast<size_t>(n) * sizeof(const char *)));
    // The message takes an int, so a larger count is shown as the greatest int.
    if (!texts) return res_out_of_memory(n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n), "zone map texts");
    long long used = 0;
    // Null and empty texts are dropped, so `used` can end below n.
    auto add = [&](const char *text) {
        if (text && text[0]) texts[used++] = text;
    };
    add(z->army_art);
    add(z->alcove_art);
    for (int i = 0; i < z->sign_count; ++i) {
        add(z->signs[i].id);
        add(z->signs[i].title);
        add(z->signs[i].body);
    }
    for (int i = 0; i < z->town_count; ++i) {
        const TownDef *town = resources_zone_town(res, z, i);
        // A town or castle that the pack's tables lack adds no art; for a castle the id from the
        // spot is still counted.
        if (town) {
            add(town->id);
            add(town->art);
        }
    }
    for (int i = 0; i < z->castle_count; ++i) {
        const ZoneCastleSpot &spot = z->castles[i];
        add(spot.castle_id);
        const CastleDef *def = resources_castle_by_id(res, spot.castle_id);
        if (def) add(def->art);
        for (int d = 0; d < spot.decoration_count; ++d)
            add(spot.decorations[d].art);
    }
    for (int i = 0; i < z->chest_count; ++i) {
        add(z->chests[i].id);
        add(z->chests[i].artifact);
    }
    for (int i = 0; i < z->artifact_count; ++i)
        add(z->artifacts[i].id);
    for (int i = 0; i < z->dwelling_count; ++i)
        add(z->dwellings[i].id);
    for (int i = 0; i < z->wandering_army_count; ++i)
        add(z->wandering_armies[i].id);
    // Sorting puts equal texts side by side, so one pass can count them: "b", "a", "b" becomes
    // "a", "b", "b", where only two entries differ from the one before.
    qsort(texts, static_cast<size_t>(used), sizeof(const char *), compare_texts);
    long long distinct = 0;
    for (long long i = 0; i < used; ++i)
        if (i == 0 || strcmp(texts[i], texts[i - 1]) != 0) ++distinct;
    // Frees only the array of pointers; the texts themselves belong to the zone and the pack's
    // tables.
    free(texts);
    // New games put a placement or a friendly army with an id of its own on
    // chests, and armies without an id get one.
    const long long bound = distinct + z->chest_count + z->wandering_army_count + MAP_FIXED_TEXTS;
    // The bound leans to the high side, as it adds one text for every chest and army and the fixed
    // allowance. With 1000 distinct texts, 40 chests and 20 armies it is 1000 + 40 + 20 + 600 =
    // 1660.
    if (bound <= 65535) return true;
    printf("resources: zone '%s' may need %lld distinct texts on its map, more than 65535\n", z->id, bound);
    return false;
}

// Expects a zeroed row. The order matters: id before anything that prints it, hero spawn before
// read_lists, and the lists before zone_texts_fit counts them. False makes parse_zones give up the
// remaining zones too.
static bool read_zone(Resources *res, ZoneDef *z, const cJSON *el) {
    res_json_copy(z->id, sizeof z->id, el, "id");
    res_json_copy(z->name, sizeof z->name, el, "name");
    char map[128];
    res_json_copy(map, sizeof map, el, "map");
    // sizeof includes the terminator, so 1 is taken off to compare the 16 visible characters.
    // "assets/garnovel/maps/a.json" is stored as "maps/a.json", and a path without the prefix is
    // stored as it is.
    const size_t plen = sizeof GARNOVEL_PREFIX - 1;
    res_copy_str(z->map, sizeof z->map, strncmp(map, GARNOVEL_PREFIX, plen) == 0 ? map + plen : map);
    res_json_copy(z->town_backdrop, sizeof z->town_backdrop, el, "town_backdrop");
    res_json_copy(z->treasure_scene, sizeof z->treasure_scene, el, "treasure_scene");
    res_json_copy(z->tile_set, sizeof z->tile_set, el, "tile_set");
    if (!read_string_list(res_json_get(el, "tile_set_arts"), &z->tile_set_arts, &z->tile_set_art_count,
                          "tile set arts"))
        return false;
    res_json_copy(z->army_art, sizeof z->army_art, el, "army_art");
    res_json_copy(z->field_grid, sizeof z->field_grid, el, "field_grid");
    res_json_copy(z->alcove_art, sizeof z->alcove_art, el, "alcove_art");
    res_json_copy(z->pontifex, sizeof z->pontifex, el, "pontifex");
    // -1 marks a zone that names no cost, so that a cost of 0 can still be told apart from it.
    z->alcove_cost = res_json_int(el, "alcove_cost", -1);
    res_json_copy(z->boatmaster, sizeof z->boatmaster, el, "boatmaster");
    res_json_copy(z->siegemaster, sizeof z->siegemaster, el, "siegemaster");
    z->width = res_json_int(el, "width", 64);
    z->height = res_json_int(el, "height", 64);
    // A zone that gives no size gets 64 by 64; a size that is given must lie in 1 to ZONE_SIZE_MAX
    // on both axes, or the parse ends here.
    if (z->width < 1 || z->width > ZONE_SIZE_MAX || z->height < 1 || z->height > ZONE_SIZE_MAX) {
        printf("resources: zone '%s' size %dx%d is out of range (1..%d each)\n", z->id, z->width, z->height,
               ZONE_SIZE_MAX);
        return false;
    }
    const cJSON *spawn = res_json_get(el, "hero_spawn");
    z->hero_spawn_x = res_json_int(spawn, "x", 0);
    z->hero_spawn_y = res_json_int(spawn, "y", 0);

    if (!read_lists(res, z, el) || !zone_texts_fit(res, z)) return false;

    const cJSON *salt = res_json_get(el, "salt");
    z->salt_artifacts = res_json_int(salt, "artifacts", 0);
    z->salt_navmaps = res_json_int(salt, "navmaps", 0);
    z->salt_orbs = res_json_int(salt, "orbs", 0);
    z->salt_telecaves = res_json_int(salt, "telecaves", 0);
    z->salt_dwellings = res_json_int(salt, "dwellings", 0);
    z->salt_friendly_foes = res_json_int(salt, "friendly_foes", 0);
    // Both ends stay at -1 unless the range has exactly two elements. Each end is then taken on
    // its own: [3, "x"] gives 3 and -1, while [1, 2, 3] leaves both at -1.
    z->dwelling_range_lo = z->dwelling_range_hi = -1;
    if (!read_string_list(res_json_get(salt, "preferred_troops"), &z->preferred_troops,
                          &z->preferred_troop_count, "preferred troops"))
        return false;
    const cJSON *range = res_json_get(salt, "dwelling_range");
    if (cJSON_IsArray(range) && cJSON_GetArraySize(range) == 2) {
        if (cJSON_IsNumber(range->child)) z->dwelling_range_lo = range->child->valueint;
        if (cJSON_IsNumber(range->child->next)) z->dwelling_range_hi = range->child->next->valueint;
    }

    z->is_home = cJSON_IsTrue(res_json_get(el, "is_home"));
    const cJSON *home = res_json_get(el, "home_spawn");
    z->home_spawn_x = res_json_int(home, "x", -1);
    z->home_spawn_y = res_json_int(home, "y", -1);
    const cJSON *alcove = res_json_get(el, "magic_alcove");
    z->magic_alcove_x = res_json_int(alcove, "x", -1);
    z->magic_alcove_y = res_json_int(alcove, "y", -1);
    return true;
}

void resources_free_zones(Resources *res);

// A node that is neither array nor object keeps the zones already loaded and reports success.
// Otherwise the old zones are gone before the first new one is read, so a failure does not bring
// them back. An object is walked like an array, with its keys ignored.
bool parse_zones(Resources *res, const cJSON *node) {
    if (!cJSON_IsArray(node) && !cJSON_IsObject(node)) return true;
    resources_free_zones(res);
    int n = cJSON_GetArraySize(node);
    bool failed = false;
    res->zones = static_cast<ZoneDef *>(res_calloc(n, sizeof(ZoneDef), "zones", &failed));
    if (failed) return false;
    for (const cJSON *el = n ? node->child : nullptr; el && res->zone_count < n; el = el->next) {
        // Rows are appended at zone_count, which relies on resources_free_zones having set it to
        // 0. The zone is counted before it is read, so one that fails half way is still within the
        // count.
        ZoneDef *z = &res->zones[res->zone_count++];
        if (!read_zone(res, z, el)) return false;
    }
    return true;
}

// ---------------------------------------------------------------- scene names

static int scene_position(Resources *res, const char *scene) {
    // An empty scene name takes no row and gets the index -1.
    if (!scene[0]) return -1;
    for (int i = 0; i < res->scene_count; ++i)
        if (strcmp(res->scenes[i], scene) == 0) return i;
    // No check for room is needed: the caller allocated one row per event and army, and each of
    // them adds at most one name.
    res_copy_str(res->scenes[res->scene_count], sizeof(ResPath), scene);
    return res->scene_count++;
}

// Run it after the zones are parsed, and again whenever they change, as the indices in events and
// armies point into this list. The old list is freed first and every index is assigned anew.
bool resources_build_scene_names(Resources *res) {
    free(res->scenes);
    res->scenes = nullptr;
    res->scene_count = 0;
    long cap = 0;
    for (int z = 0; z < res->zone_count; ++z)
        cap += res->zones[z].event_count + res->zones[z].wandering_army_count;
    if (cap <= 0) return true;
    // The sum is kept in a long, but the allocator takes an int, so a larger sum must be refused
    // before the cast.
    if (cap > 0x7FFFFFFFL) return res_out_of_memory(0x7FFFFFFF, "scene names");
    bool failed = false;
    res->scenes =
        static_cast<ResPath *>(res_calloc(static_cast<int>(cap), sizeof(ResPath), "scene names", &failed));
    if (failed) return false;
    // Names are numbered in order of first use, and repeats share a number: the scenes "a", "",
    // "b", "a" get 0, -1, 1, 0 and leave scene_count at 2.
    for (int z = 0; z < res->zone_count; ++z) {
        ZoneDef *zone = &res->zones[z];
        for (int i = 0; i < zone->event_count; ++i)
            zone->events[i].scene_index = scene_position(res, zone->events[i].scene);
        for (int i = 0; i < zone->wandering_army_count; ++i)
            zone->wandering_armies[i].scene_index = scene_position(res, zone->wandering_armies[i].scene);
    }
    return true;
}

// ---------------------------------------------------------------- lookups

void resources_zone_arrival(const ZoneDef *zone, const char *origin, int *x, int *y) {
    // Without a zone the outputs keep what the caller put there; with one, the hero spawn is the
    // answer unless an arrival matches the origin.
    if (!zone) return;
    int ax = zone->hero_spawn_x, ay = zone->hero_spawn_y;
    if (origin && origin[0] && zone->arrivals)
        for (int i = 0; i < zone->arrival_count; ++i)
            if (strcmp(zone->arrivals[i].origin, origin) == 0) {
                // The first row with this origin wins. Either output pointer may be null.
                ax = zone->arrivals[i].x;
                ay = zone->arrivals[i].y;
                break;
            }
    if (x) *x = ax;
    if (y) *y = ay;
}

// Several zones may share a tile set, and one that accepts the art is enough. A zone of that set
// without an art list accepts every art, so a list in another zone does not narrow it; a zone
// whose list lacks the art just passes the search on.
bool resources_tile_from_set(const Resources *res, const char *set, const char *art) {
    if (!res || !art || !set || !set[0] || !res->zones) return false;
    for (int z = 0; z < res->zone_count; ++z) {
        const ZoneDef *zone = &res->zones[z];
        if (strcmp(zone->tile_set, set) != 0) continue;
        if (zone->tile_set_art_count == 0) return true;
        for (int i = 0; i < zone->tile_set_art_count; ++i)
            if (strcmp(zone->tile_set_arts[i], art) == 0) return true;
    }
    return false;
}
