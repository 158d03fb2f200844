// game.json towns, castles, tile codes and map art, the list of map-object
// picture names and the check that no terrain code draws a map object.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "resources/resources.h"
#include "resources/resources_json.h"

// Standard picture names that parse_map_art copies before it applies the file's overrides. The
// entries are positional: each inner list must keep the order of the key tables in parse_map_art,
// because both are indexed with the same MAT, MAB, MAO and MAC numbers. The sixth ground, for
// river, is empty, and the seventh object, for the "alcove" key, shares its picture with the hills
// dwelling. The closing zero and empty braces leave details, aprons and fills blank until a file
// supplies them.
const MapArtTable MAP_ART_STD = {
    "grass",
    "water",
    {"grass", "forest", "mountain", "water", "desert", ""},
    {"bridge_ew", "bridge_ns", "bridge_river_ew", "bridge_river_ns"},
    {"chest", "artifact_chest", "artifact_ring", "sign", "town", "wandering_army", "dwelling_hills",
     "dwelling_plains", "dwelling_forest", "dwelling_hills", "dwelling_dungeon"},
    {"castle_tl", "castle_tm", "castle_tr", "castle_ml", "castle_gate", "castle_mr"},
    "castle",
    0,
    {},
    {},
    {},
    {},
};

// The values already in *x and *y serve as the fallbacks, so callers must set them first. A
// missing key keeps the caller's value, and each axis is handled on its own.
static void read_xy(const cJSON *obj, int *x, int *y) {
    *x = res_json_int(obj, "x", *x);
    *y = res_json_int(obj, "y", *y);
}

// A spot on a zone map, or -1 for none. Anything else can lie on no map, and
// near the int limit the rules' neighbour arithmetic would overflow.
bool res_spot_in_range(const char *what, const char *id, const char *part, int x, int y) {
    // Each axis is tested separately, so a half-set spot such as -1,5 also passes.
    if (x >= -1 && x < ZONE_SIZE_MAX && y >= -1 && y < ZONE_SIZE_MAX) return true;
    printf("resources: %s '%s' %s %d,%d lies off every map (-1, or 0..%d each)\n", what, id, part, x, y,
           ZONE_SIZE_MAX - 1);
    return false;
}

// Fills one TownDef for each array element in file order. An empty or missing list is a success
// that allocates nothing. Running out of memory or a spot off the map ends the load with false.
bool parse_towns(Resources *res, const cJSON *node) {
    int n = res_json_len(node);
    if (n <= 0) return true;
    bool failed = false;
    res->towns = static_cast<TownDef *>(res_calloc(n, sizeof(TownDef), "towns", &failed));
    if (!res->towns) return false;
    int i = 0;
    for (const cJSON *el = node->child; el && i < n; el = el->next, ++i) {
        TownDef *t = &res->towns[i];
        t->index = res_json_int(el, "index", -1);
        res_json_copy(t->id, sizeof t->id, el, "id");
        res_json_copy(t->name, sizeof t->name, el, "name");
        res_json_copy(t->zone, sizeof t->zone, el, "zone");
        // The -1 values are written before each read_xy because they are its fallbacks: a town
        // without a "boat" or "gate" entry ends up with -1,-1 there, which the range check accepts
        // as none.
        t->x = t->y = -1;
        read_xy(el, &t->x, &t->y);
        t->boat_x = t->boat_y = -1;
        read_xy(res_json_get(el, "boat"), &t->boat_x, &t->boat_y);
        t->gate_x = t->gate_y = -1;
        read_xy(res_json_get(el, "gate"), &t->gate_x, &t->gate_y);
        res_json_copy(t->intel_castle, sizeof t->intel_castle, el, "intel_castle");
        res_json_copy(t->pinned_spell, sizeof t->pinned_spell, el, "pinned_spell");
        res_json_copy(t->art, sizeof t->art, el, "art");
        res_json_copy(t->informant, sizeof t->informant, el, "informant");
        res_json_copy(t->headman, sizeof t->headman, el, "headman");
        res_json_copy(t->townhead, sizeof t->townhead, el, "townhead");
        res_json_copy(t->invitations, sizeof t->invitations, el, "invitations");
        t->intel_artifact = res_json_bool(el, "intel_artifact", false);
        res_json_copy(t->backdrop, sizeof t->backdrop, el, "backdrop");
        if (!res_spot_in_range("town", t->id, "position", t->x, t->y) ||
            !res_spot_in_range("town", t->id, "boat", t->boat_x, t->boat_y) ||
            !res_spot_in_range("town", t->id, "gate", t->gate_x, t->gate_y))
            return false;
    }
    // Set only after every town has passed its checks, so a failed load never raises the count
    // over half-read records.
    res->town_count = i;
    return true;
}

// Writes 0 for the 3x2 footprint and 1 for 1x1. Null and empty text mean 3x2 and succeed. Unknown
// text returns false but still writes 0, so a caller can warn and carry on with a usable value. A
// null out makes this a pure check of the text.
bool resources_parse_castle_footprint(const char *text, int *out) {
    int v = 0;
    bool ok = true;
    if (text && text[0] && strcmp(text, "3x2") != 0) {
        if (strcmp(text, "1x1") == 0)
            v = 1;
        else
            ok = false;
    }
    if (out) *out = v;
    return ok;
}

// Reads the extra fields of a castle that has a "special" object. The nested "dialog" and
// "audience" objects are optional, and their texts are not touched when they are absent.
static void parse_castle_special(CastleDef *c, const cJSON *sp) {
    res_json_copy(c->flow, sizeof c->flow, sp, "flow");
    c->excluded_from_siege = res_json_bool(sp, "excluded_from_siege", false);
    c->excluded_from_intel = res_json_bool(sp, "excluded_from_intel", false);
    c->excluded_from_contract = res_json_bool(sp, "excluded_from_contract", false);
    const cJSON *dialog = res_json_get(sp, "dialog");
    if (cJSON_IsObject(dialog)) {
        res_json_copy(c->dialog_header, sizeof c->dialog_header, dialog, "header");
        res_json_copy(c->dialog_body, sizeof c->dialog_body, dialog, "body");
    }
    res_json_copy(c->win_condition, sizeof c->win_condition, sp, "win_condition");
    const cJSON *aud = res_json_get(sp, "audience");
    if (cJSON_IsObject(aud)) {
        CastleAudienceTexts *a = &c->audience;
        res_json_copy(a->intro, sizeof a->intro, aud, "intro");
        res_json_copy(a->rank_up, sizeof a->rank_up, aud, "rank_up");
        res_json_copy(a->more_needed, sizeof a->more_needed, aud, "more_needed");
        res_json_copy(a->final_rank, sizeof a->final_rank, aud, "final_rank");
        res_json_copy(a->blessing_granted, sizeof a->blessing_granted, aud, "blessing_granted");
        res_json_copy(a->blessing_needed, sizeof a->blessing_needed, aud, "blessing_needed");
        res_json_copy(a->blessing_already, sizeof a->blessing_already, aud, "blessing_already");
        res_json_copy(a->tribute_paid, sizeof a->tribute_paid, aud, "tribute_paid");
        res_json_copy(a->tribute_needed, sizeof a->tribute_needed, aud, "tribute_needed");
    }
    res_json_copy(c->portrait, sizeof c->portrait, sp, "portrait");
    res_json_copy(c->figure, sizeof c->figure, sp, "figure");
    const cJSON *promo = res_json_get(sp, "promotion");
    if (cJSON_IsArray(promo)) {
        int i = 0;
        // The index advances for every element, so an entry that is not a string leaves its slot
        // alone and the later ones keep their positions. Elements after the fourth are ignored.
        for (const cJSON *el = promo->child; el && i < 4; el = el->next, ++i)
            if (cJSON_IsString(el)) res_copy_str(c->promotion[i], sizeof c->promotion[i], el->valuestring);
    }
    res_json_copy(c->barracks_portrait, sizeof c->barracks_portrait, sp, "barracks_portrait");
    res_json_copy(c->barracks_figure, sizeof c->barracks_figure, sp, "barracks_figure");
    res_json_copy(c->greeter_figure, sizeof c->greeter_figure, sp, "greeter_figure");
}

// Follows the same plan as parse_towns, with castle_count set at the end, but checks the position
// and the gate at two separate points because the default gate is computed from the position.
bool parse_castles(Resources *res, const cJSON *node) {
    int n = res_json_len(node);
    if (n <= 0) return true;
    bool failed = false;
    res->castles = static_cast<CastleDef *>(res_calloc(n, sizeof(CastleDef), "castles", &failed));
    if (!res->castles) return false;
    int i = 0;
    for (const cJSON *el = node->child; el && i < n; el = el->next, ++i) {
        CastleDef *c = &res->castles[i];
        c->index = res_json_int(el, "index", -1);
        res_json_copy(c->id, sizeof c->id, el, "id");
        res_json_copy(c->name, sizeof c->name, el, "name");
        res_json_copy(c->zone, sizeof c->zone, el, "zone");
        c->x = c->y = -1;
        read_xy(el, &c->x, &c->y);
        // This check must precede the y + 1 below: a y at the int limit would overflow there.
        if (!res_spot_in_range("castle", c->id, "position", c->x, c->y)) return false;
        // Without a "gate" entry the gate lies one row further along y: a castle at 10,7 gets
        // 10,8, and an unset axis stays -1. For a castle on the last row, ZONE_SIZE_MAX - 1, that
        // default falls off the map, so the second check rejects it unless the file gives a gate y
        // of its own.
        c->gate_x = c->x < 0 ? -1 : c->x;
        c->gate_y = c->y < 0 ? -1 : c->y + 1;
        read_xy(res_json_get(el, "gate"), &c->gate_x, &c->gate_y);
        if (!res_spot_in_range("castle", c->id, "gate", c->gate_x, c->gate_y)) return false;
        c->difficulty_tier = res_json_int(el, "difficulty_tier", 0);
        const char *fp = res_json_str(el, "footprint", "");
        // An unknown footprint is only reported. Unlike a bad position it does not fail the load,
        // because the parser has already stored the 3x2 value.
        if (!resources_parse_castle_footprint(fp, &c->footprint))
            printf("resources: castle '%s' footprint '%s' unknown, using 3x2\n", c->id, fp);
        res_json_copy(c->art, sizeof c->art, el, "art");
        const cJSON *sp = res_json_get(el, "special");
        if (cJSON_IsObject(sp)) parse_castle_special(c, sp);
    }
    res->castle_count = i;
    return true;
}

// ---------------------------------------------------------------- tile codes

int resources_tile_code_from_key(const char *key) {
    // Accepts a single character, or the four characters backslash, x and two hex digits. The
    // result is 0 to 255, which fits the 256 entries of tile_codes, and -1 stands for any other
    // key. A non-ASCII character takes several bytes in UTF-8, so it is no single-character key
    // and has to be written in hex.
    if (!key) return -1;
    size_t n = strlen(key);
    // The cast keeps bytes from 0x80 up positive where char is signed; otherwise they would look
    // like the -1 result.
    if (n == 1) return static_cast<unsigned char>(key[0]);
    if (n == 4 && key[0] == '\\' && (key[1] == 'x' || key[1] == 'X')) {
        int v = 0;
        for (int i = 2; i < 4; ++i) {
            char c = key[i];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) return -1;
            // Each digit shifts the earlier one up by 16: "\x1F" gives 1, then 1 * 16 + 15 = 31.
            v = v * 16 + d;
        }
        return v;
    }
    return -1;
}

// Turns a terrain word into its index in this list, which has the same order as the terrain table
// in parse_map_art. A null, empty or unknown word gives 0, the same as "grass".
static int terrain_from_text(const char *t) {
    static const char *const names[] = {"grass", "forest", "mountain", "water", "desert", "river"};
    for (int i = 0; i < 6; ++i)
        if (t && strcmp(t, names[i]) == 0) return i;
    return 0;
}

// Takes the member names of the object as tile keys and skips those that do not decode. Codes the
// file does not mention keep their entries. Two spellings of one code, such as "A" and "\x41",
// land in the same entry 65, and the later one overwrites the plain fields.
bool parse_tile_codes(Resources *res, const cJSON *node) {
    if (!cJSON_IsObject(node)) return true;
    for (const cJSON *m = node->child; m; m = m->next) {
        int code = resources_tile_code_from_key(m->string);
        if (code < 0) continue;
        TileCodeDef *t = &res->tile_codes[code];
        t->present = 1;
        res_json_copy(t->art, sizeof t->art, m, "art");
        t->terrain = terrain_from_text(res_json_str(m, "terrain", ""));
        t->blocks_foot = cJSON_IsTrue(res_json_get(m, "blocks_foot"));
        t->is_bridge = cJSON_IsTrue(res_json_get(m, "is_bridge"));
        res_json_copy(t->ground, sizeof t->ground, m, "ground");
        t->object = cJSON_IsTrue(res_json_get(m, "object"));
        const cJSON *var = res_json_get(m, "variants");
        // Leaving here, before the free, keeps variants that an earlier member stored for the same
        // code. Only an array replaces them, and an empty array removes them.
        if (!cJSON_IsArray(var)) continue;
        free(t->variants);
        t->variants = nullptr;
        t->variant_count = 0;
        int want = 0;
        // First of two passes with the same test. This one sizes the array and the second fills
        // it, so the two conditions must stay identical or the fill would run past the allocation.
        for (const cJSON *el = var->child; el; el = el->next)
            if (cJSON_IsString(el) && el->valuestring[0]) ++want;
        if (want == 0) continue;
        bool failed = false;
        t->variants = static_cast<ResId *>(res_calloc(want, sizeof(ResId), "tile variants", &failed));
        if (!t->variants) return false;
        for (const cJSON *el = var->child; el; el = el->next)
            if (cJSON_IsString(el) && el->valuestring[0])
                res_copy_str(t->variants[t->variant_count++], sizeof(ResId), el->valuestring);
    }
    return true;
}

// ---------------------------------------------------------------- map art

static void copy_if_string(char *slot, const cJSON *obj, const char *key) {
    const cJSON *item = res_json_get(obj, key);
    if (cJSON_IsString(item)) res_copy_str(slot, 32, item->valuestring);
}

// Packs the non-empty strings of an array into the slots and returns how many were stored, at most
// max. Skipped elements leave no gap. Slots past the result are not cleared, so readers have to go
// by the count.
static int fill_names(const cJSON *arr, char (*slots)[32], int max) {
    int n = 0;
    if (!cJSON_IsArray(arr)) return 0;
    for (const cJSON *el = arr->child; el && n < max; el = el->next)
        if (cJSON_IsString(el) && el->valuestring[0]) res_copy_str(slots[n++], 32, el->valuestring);
    return n;
}

// Starts from MAP_ART_STD on every call, so overrides of an earlier load do not linger, and then
// replaces single names. The key tables below must match the MAT, MAB, MAO and MAC numbering,
// since the loops use one index for both the key and the slot.
void parse_map_art(Resources *res, const cJSON *node) {
    MapArtTable *m = &res->map_art;
    *m = MAP_ART_STD;
    if (!cJSON_IsObject(node)) return;
    copy_if_string(m->default_ground, node, "default");
    copy_if_string(m->cleared_water, node, "cleared_water");
    static const char *const terrain[] = {"grass", "forest", "mountain", "water", "desert", "river"};
    static const char *const bridges[] = {"ew", "ns", "river_ew", "river_ns"};
    static const char *const objects[] = {"chest",
                                          "artifact_chest",
                                          "artifact_ring",
                                          "sign",
                                          "town",
                                          "wandering_army",
                                          "alcove",
                                          "dwelling_plains",
                                          "dwelling_forest",
                                          "dwelling_hills",
                                          "dwelling_dungeon"};
    static const char *const parts[] = {"tl", "tm", "tr", "ml", "gate", "mr"};
    const cJSON *o = res_json_get(node, "terrain_ground");
    for (int i = 0; i < MAT_TERRAIN_COUNT; ++i)
        copy_if_string(m->terrain_ground[i], o, terrain[i]);
    o = res_json_get(node, "bridges");
    for (int i = 0; i < MAB_COUNT; ++i)
        copy_if_string(m->bridges[i], o, bridges[i]);
    o = res_json_get(node, "objects");
    for (int i = 0; i < MAO_COUNT; ++i)
        copy_if_string(m->objects[i], o, objects[i]);
    o = res_json_get(node, "castle_3x2");
    for (int i = 0; i < MAC_COUNT; ++i)
        copy_if_string(m->castle_3x2[i], o, parts[i]);
    copy_if_string(m->castle_1x1, node, "castle_1x1");
    m->detail_count = fill_names(res_json_get(node, "details"), m->details, 8);

    static const char *const woods[] = {"forest", "mountain"};
    static const char *const sides[] = {"n", "e", "s", "w"};
    static const char *const corners[] = {"ne", "es", "sw", "nw"};
    const cJSON *aprons = res_json_get(node, "aprons");
    const cJSON *fills = res_json_get(node, "fills");
    // The first index is the wood: 0 for forest, 1 for mountain. Aprons hold up to 4 names for
    // each of the sides n, e, s, w.
    for (int w = 0; w < 2; ++w) {
        const cJSON *wood = res_json_get(aprons, woods[w]);
        for (int s = 0; s < 4; ++s)
            m->apron_counts[w][s] = fill_names(res_json_get(wood, sides[s]), m->aprons[w][s], 4);
        char sand_key[32];
        snprintf(sand_key, sizeof sand_key, "%s_sand", woods[w]);
        const cJSON *fw = res_json_get(fills, woods[w]);
        const cJSON *fs = res_json_get(fills, sand_key);
        for (int c = 0; c < 4; ++c) {
            // Corners fill eight slots for each wood: 0 to 3 from the plain key and 4 to 7 from
            // the key with "_sand" added. The corner "sw" under "mountain_sand" therefore goes to
            // fills[1][6].
            copy_if_string(m->fills[w][c], fw, corners[c]);
            copy_if_string(m->fills[w][4 + c], fs, corners[c]);
        }
    }
}

// ---------------------------------------------------------------- map-object list and clash check

static void add_object(Resources *res, int cap, const char *name) {
    // Empty names are dropped, and the cap guards the end of the array even if the size computed
    // in resources_build_map_objects were too small.
    if (!name || !name[0] || res->map_object_count >= cap) return;
    // Keeps the list free of duplicates by a linear search, so a name stays at the place where it
    // was first added.
    for (int i = 0; i < res->map_object_count; ++i)
        if (strcmp(res->map_objects[i], name) == 0) return;
    res_copy_str(res->map_objects[res->map_object_count++], sizeof(ResId), name);
}

// Collects the name of every picture that stands for a map object into one list owned by res,
// replacing any earlier list. It reads the map art, towns, castles, zones and tile codes, so all
// of these must be loaded first, and it must run again when one of them changes. Returns false
// when the list cannot be allocated.
bool resources_build_map_objects(Resources *res) {
    free(res->map_objects);
    res->map_objects = nullptr;
    res->map_object_count = 0;
    // Sizes the list for the worst case, where no two names are equal: one for each town and
    // castle, two for each zone (army and alcove), plus the fixed names. Those are 11 objects, one
    // small castle and 6 castle parts, 18 in all, which fit in the 26. Decorations and object tile
    // codes are added below. With two towns, one castle and one zone the sum starts at 2 + 1 + 2 +
    // 26 = 31.
    long cap = static_cast<long>(res->town_count) + res->castle_count + 2L * res->zone_count + 26;
    for (int z = 0; z < res->zone_count; ++z)
        for (int c = 0; c < res->zones[z].castle_count; ++c)
            cap += res->zones[z].castles[c].decoration_count;
    for (int c = 0; c < 256; ++c)
        if (res->tile_codes[c].present && res->tile_codes[c].object) ++cap;
    // The total is kept in a long but res_calloc takes an int, so it has to be within the int
    // range before the casts below.
    if (cap > 0x7FFFFFFFL) return res_out_of_memory(0x7FFFFFFF, "map-object names");
    bool failed = false;
    res->map_objects =
        static_cast<ResId *>(res_calloc(static_cast<int>(cap), sizeof(ResId), "map-object names", &failed));
    if (!res->map_objects) return false;
    const int icap = static_cast<int>(cap);
    const MapArtTable *m = &res->map_art;
    // The fixed names go in as three groups, with the small castle between the alcove and the
    // dwellings. The order shows in the finished list, because add_object appends.
    for (int i = MAO_CHEST; i <= MAO_ALCOVE; ++i)
        add_object(res, icap, m->objects[i]);
    add_object(res, icap, m->castle_1x1);
    for (int i = MAO_DWELLING_PLAINS; i <= MAO_DWELLING_DUNGEON; ++i)
        add_object(res, icap, m->objects[i]);
    for (int i = 0; i < MAC_COUNT; ++i)
        add_object(res, icap, m->castle_3x2[i]);
    for (int i = 0; i < res->town_count; ++i)
        add_object(res, icap, res->towns[i].art);
    for (int i = 0; i < res->castle_count; ++i)
        add_object(res, icap, res->castles[i].art);
    for (int z = 0; z < res->zone_count; ++z) {
        add_object(res, icap, res->zones[z].army_art);
        add_object(res, icap, res->zones[z].alcove_art);
    }
    for (int z = 0; z < res->zone_count; ++z)
        for (int c = 0; c < res->zones[z].castle_count; ++c) {
            const ZoneCastleSpot &spot = res->zones[z].castles[c];
            for (int d = 0; d < spot.decoration_count; ++d)
                add_object(res, icap, spot.decorations[d].art);
        }
    // Must use the same test as the counting loop above, so that each code added here has a slot
    // reserved.
    for (int c = 0; c < 256; ++c)
        if (res->tile_codes[c].present && res->tile_codes[c].object)
            add_object(res, icap, res->tile_codes[c].art);
    return true;
}

// Looks for a tile code not marked as an object whose art or ground picture is also a map object's
// name. It prints the first clash and returns false at once, so several clashes show up one load
// at a time. Codes that are absent or marked as objects are exempt.
bool resources_check_tile_codes(const Resources *res) {
    for (int c = 0; c < 256; ++c) {
        const TileCodeDef *t = &res->tile_codes[c];
        if (!t->present || t->object) continue;
        const char *clash = nullptr;
        // The art is tested before the ground, so when both clash the message names the art. An
        // empty ground means none and is not looked up.
        if (resources_art_is_object(res, t->art))
            clash = t->art;
        else if (t->ground[0] && resources_art_is_object(res, t->ground))
            clash = t->ground;
        if (clash) {
            printf(
                "resources: tile code 0x%02x names '%s', which is also a map object (mark the code "
                "\"object\": "
                "true, or rename one)\n",
                c, clash);
            return false;
        }
    }
    return true;
}
