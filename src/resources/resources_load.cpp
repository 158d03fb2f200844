// resources_load: reads game.json through the pack stack into a Resources
// record, section by section, checks it and publishes it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "resources/resources_catalogs.h"
#include "resources/resources_json.h"

// Builds a complete Resources record from a pack's game.json, or refuses the pack with a printed
// reason. resources_load finds the file through the pack stack, bounds its catalogs on the raw
// text, gets a tree and hands it to read_sections, which runs the section readers and cross-checks
// in a fixed order. The locale strings, intro, ending and credits follow. Some faults stop the
// load at once, while missing strings and intro errors are counted in the record and judged at the
// end. Only a record that passes all of this is published. The tables here supply values the pack
// leaves out.
static const int def_days[4] = {900, 600, 400, 200};
static const int def_chance_gold[4] = {61, 66, 76, 71};
static const int def_chance_commission[4] = {81, 86, 86, 81};
static const int def_chance_spell_power[4] = {83, 89, 89, 86};
static const int def_chance_max_spells[4] = {86, 92, 93, 91};
static const int def_chance_new_spell[4] = {101, 101, 101, 101};
static const int def_gold_min[4] = {0, 4, 9, 19};
static const int def_gold_max[4] = {5, 16, 21, 31};
static const int def_commission_min[4] = {9, 49, 99, 199};
static const int def_commission_max[4] = {41, 51, 101, 301};
static const int def_max_spells_base[4] = {1, 1, 2, 2};
static const int def_mult[5] = {0, 1, 2, 4, 8};
static const int def_instant_army[4] = {3, 2, 1, 1};
static const int default_options_fallback[7] = {4, 1, 1, 1, 1, 0, 5};
// The order must match the `terrain` names in read_root_rules: grass, forest, mountain, water,
// desert, fog. Entry 3, 0xFF5555FF, is therefore the default for water.
static const Colour def_minimap[6] = {0xFF00AA00u, 0xFF55FF55u, 0xFFAA5500u,
                                      0xFF5555FFu, 0xFFFFFF55u, 0xFF000000u};
// Same order as `levels` in read_root_rules, from easy to impossible.
static const Colour def_difficulty_bar[4] = {0xFF00AAAAu, 0xFFAA0000u, 0xFF5555FFu, 0xFFAA00AAu};

// Upper bounds of the render settings, so that every size derived from them
// fits comfortably in an int, and a screen of the design size (64 MiB at
// most; a 4K screen takes 32 MiB) keeps within the memory ceiling.
static const int RENDER_TILE_PX_MAX = 512;
// An odd number, so the limit is itself a viewport size that read_render can accept.
static const int RENDER_TILES_MAX = 63;
static const int RENDER_NATIVE_MAX = 4096;

// Both arrays share the deduced N, so a default table of the wrong length fails to compile instead
// of being copied short or past its end.
template <size_t N>
static void set_ints(int (&dst)[N], const int (&src)[N]) {
    memcpy(dst, src, sizeof dst);
}

// Cannot refuse the pack: each missing or mistyped value takes a default. Ranges are not checked
// here either, so a number the pack gives is stored as it stands.
static void read_root_rules(Resources *res, const cJSON *root) {
    res_json_copy(res->title, sizeof res->title, root, "title");
    res_json_copy(res->pack_id, sizeof res->pack_id, root, "pack_id");
    res_json_copy(res->pack_name, sizeof res->pack_name, root, "pack_name");
    res->version = res_json_int(root, "version", 1);

    const cJSON *time = res_json_get(root, "time");
    res->day_steps = res_json_int(time, "day_steps", 40);
    res->week_days = res_json_int(time, "week_days", 5);
    const cJSON *days = res_json_get(time, "days_per_difficulty");
    static const char *const levels[4] = {"easy", "normal", "hard", "impossible"};
    // The same four names key the days here and the difficulty bar colours further down, and their
    // order fixes the index in both arrays.
    for (int i = 0; i < 4; ++i)
        res->days_per_difficulty[i] = res_json_int(days, levels[i], def_days[i]);

    const cJSON *economy = res_json_get(root, "economy");
    res->alcove_cost = res_json_int(economy, "alcove_cost", 5000);

    const cJSON *magic = res_json_get(root, "magic");
    // These switches are on only for a JSON true; 1 or "true" leaves them off, as does leaving the
    // key out.
    res->rites_per_zone = cJSON_IsTrue(res_json_get(magic, "rites_per_zone"));
    res->max_per_spell = cJSON_IsTrue(res_json_get(magic, "max_per_spell"));
    res->weekly_renewal = cJSON_IsTrue(res_json_get(magic, "weekly_renewal"));

    const cJSON *foes = res_json_get(root, "foes");
    res->evade_needs_free_square = cJSON_IsTrue(res_json_get(foes, "evade_needs_free_square"));

    const cJSON *aud = res_json_get(root, "audiences");
    // The block's presence is the switch: an empty {} turns audiences on with the default figures.
    // Without the block the figures below are still filled in, but the flag stays 0.
    res->audiences = cJSON_IsObject(aud) ? 1 : 0;
    res->blessing_leadership_pct = res_json_int(aud, "blessing_leadership_pct", 50);
    res->tribute_cost = res_json_int(aud, "tribute_cost", 50000);
    res->tribute_leadership_pct = res_json_int(aud, "tribute_leadership_pct", 25);
    res->tribute_magic_pct = res_json_int(aud, "tribute_magic_pct", 25);

    res->boat_cost_normal = res_json_int(economy, "boat_cost_normal", 500);
    res->boat_cost_cheap = res_json_int(economy, "boat_cost_cheap", 100);
    res->siege_cost = res_json_int(economy, "siege_cost", 3000);
    res->unpaid_troops_leave = cJSON_IsTrue(res_json_get(economy, "unpaid_troops_leave"));
    const cJSON *chest = res_json_get(economy, "chest");
    // The defaults go in before the pack's arrays because res_json_int_array overwrites only the
    // positions it finds. A "gold_min" of [2, 6] thus ends as {2, 6, 9, 19}.
    set_ints(res->chance_gold, def_chance_gold);
    set_ints(res->chance_commission, def_chance_commission);
    set_ints(res->chance_spell_power, def_chance_spell_power);
    set_ints(res->chance_max_spells, def_chance_max_spells);
    set_ints(res->chance_new_spell, def_chance_new_spell);
    set_ints(res->gold_min, def_gold_min);
    set_ints(res->gold_max, def_gold_max);
    set_ints(res->commission_min, def_commission_min);
    set_ints(res->commission_max, def_commission_max);
    set_ints(res->max_spells_base, def_max_spells_base);
    res_json_int_array(chest, "chance_gold", res->chance_gold, 4);
    res_json_int_array(chest, "chance_commission", res->chance_commission, 4);
    res_json_int_array(chest, "chance_spell_power", res->chance_spell_power, 4);
    res_json_int_array(chest, "chance_max_spells", res->chance_max_spells, 4);
    res_json_int_array(chest, "chance_new_spell", res->chance_new_spell, 4);
    res_json_int_array(chest, "gold_min", res->gold_min, 4);
    res_json_int_array(chest, "gold_max", res->gold_max, 4);
    res_json_int_array(chest, "commission_min", res->commission_min, 4);
    res_json_int_array(chest, "commission_max", res->commission_max, 4);
    res_json_int_array(chest, "max_spells_base", res->max_spells_base, 4);
    const cJSON *scoring = res_json_get(economy, "scoring");
    res->per_villain = res_json_int(scoring, "per_villain", 500);
    res->per_artifact = res_json_int(scoring, "per_artifact", 250);
    res->per_castle = res_json_int(scoring, "per_castle", 100);
    res->kill_penalty = res_json_int(scoring, "kill_penalty", 1);
    set_ints(res->difficulty_multiplier, def_mult);
    res_json_int_array(scoring, "difficulty_multiplier", res->difficulty_multiplier, 5);
    // Unlike the switches read with cJSON_IsTrue, this one is on unless the pack says false.
    res->easy_halves = res_json_bool(scoring, "easy_halves", true);

    const cJSON *tuning = res_json_get(root, "tuning");
    set_ints(res->instant_army_multiplier, def_instant_army);
    res_json_int_array(tuning, "instant_army_multiplier", res->instant_army_multiplier, 4);
    res->search_cost_days = res_json_int(tuning, "search_cost_days", 10);
    const cJSON *td = res_json_get(tuning, "temp_death");
    // Empty when the pack names no troop. The name is only stored here, since the troops are not
    // parsed yet; resources_check_temp_death runs after them.
    res_json_copy(res->temp_death_troop, sizeof res->temp_death_troop, td, "troop");
    res->temp_death_count = res_json_int(td, "count", 20);

    const cJSON *colors = res_json_get(root, "colors");
    // The defaults must be in place first, because res_json_color keeps the present colour when a
    // name is missing or its text is malformed.
    memcpy(res->minimap_terrain, def_minimap, sizeof def_minimap);
    memcpy(res->difficulty_bar, def_difficulty_bar, sizeof def_difficulty_bar);
    static const char *const terrain[6] = {"grass", "forest", "mountain", "water", "desert", "fog"};
    const cJSON *mm = res_json_get(colors, "minimap_terrain");
    for (int i = 0; i < 6; ++i)
        res_json_color(mm, terrain[i], &res->minimap_terrain[i]);
    const cJSON *bar = res_json_get(colors, "difficulty_bar");
    for (int i = 0; i < 4; ++i)
        res_json_color(bar, levels[i], &res->difficulty_bar[i]);

    const cJSON *contract = res_json_get(root, "contract");
    res->cycle_length = res_json_int(contract, "cycle_length", 5);
    res->initial_last_contract = res_json_int(contract, "initial_last_contract", 4);
}

// Fills `curve` with every element of `arr` (a non-number counting as 0).
static bool read_curve(const cJSON *arr, SpawnCurve *curve) {
    // An empty array succeeds and leaves the curve as it was, which in a freshly zeroed record
    // means null values and a count of 0.
    int n = cJSON_GetArraySize(arr);
    if (n <= 0) return true;
    bool failed = false;
    curve->values = static_cast<int *>(res_calloc(n, sizeof(int), "spawn curve values", &failed));
    if (!curve->values) return false;
    // A non-number still uses up its position, so later values keep their index: [5, null, 9]
    // becomes {5, 0, 9}.
    int i = 0;
    for (const cJSON *el = arr->child; el && i < n; el = el->next, ++i)
        curve->values[i] = cJSON_IsNumber(el) ? el->valueint : 0;
    curve->count = i;
    return true;
}

static bool read_spawn(Resources *res, const cJSON *spawn) {
    SpawnTables *s = &res->spawn;
    // Without a spawn object the tables stay zeroed. The calm defaults of 1 and 2 below apply only
    // when the object exists but omits those keys.
    if (!cJSON_IsObject(spawn)) return true;
    s->calm_radius = res_json_int(spawn, "calm_radius", 0);
    s->calm_max_slot = res_json_int(spawn, "calm_max_slot", 1);
    s->calm_max_stacks = res_json_int(spawn, "calm_max_stacks", 2);
    const cJSON *tiers = res_json_get(spawn, "tier_chance_curve");
    if (cJSON_IsArray(tiers)) {
        int t = 0;
        // The index advances past an element that is not an array, so later tiers keep their
        // place. A fifth tier and beyond are ignored.
        for (const cJSON *el = tiers->child; el && t < 4; el = el->next, ++t)
            if (cJSON_IsArray(el) && !read_curve(el, &s->tier_chance_curve[t])) return false;
    }
    const cJSON *pools = res_json_get(spawn, "tier_troop_pool");
    if (cJSON_IsArray(pools)) {
        int p = 0;
        for (const cJSON *el = pools->child; el && p < 4; el = el->next, ++p) {
            if (!cJSON_IsArray(el)) continue;
            int n = cJSON_GetArraySize(el);
            // Zero must be skipped before the allocation, since res_calloc gives null for it and
            // the next test would take that as running out of memory.
            if (n <= 0) continue;
            bool failed = false;
            SpawnPool *pool = &s->tier_troop_pool[p];
            pool->ids = static_cast<ResId *>(res_calloc(n, sizeof(ResId), "spawn pool troops", &failed));
            if (!pool->ids) return false;
            int i = 0;
            // A non-string leaves an empty id in its slot and is still counted, so ["a", 5, "b"]
            // gives a count of 3 with ids[1] empty.
            for (const cJSON *id = el->child; id && i < n; id = id->next, ++i)
                if (cJSON_IsString(id)) res_copy_str(pool->ids[i], sizeof(ResId), id->valuestring);
            pool->count = i;
        }
    }
    const cJSON *kinds = res_json_get(spawn, "kind_chance_curve");
    if (cJSON_IsArray(kinds)) {
        int p = 0;
        for (const cJSON *el = kinds->child; el && p < 4; el = el->next, ++p) {
            if (!cJSON_IsArray(el)) continue;
            // Set as soon as the row is an array, even an empty one, so a row the pack supplied
            // can be told from one it left out.
            s->kind_curve_present[p] = 1;
            int t = 0;
            for (const cJSON *c = el->child; c && t < 4; c = c->next, ++t)
                if (cJSON_IsArray(c) && !read_curve(c, &s->kind_chance_curve[p][t])) return false;
        }
    }
    return true;
}

static bool read_font(Resources *res, const cJSON *font) {
    // The font block is optional; without it the settings stay zeroed and the pack is accepted.
    if (!cJSON_IsObject(font)) return true;
    FontSettings *f = &res->font;
    res_json_copy(f->file, sizeof f->file, font, "file");
    res_json_copy(f->license, sizeof f->license, font, "license");
    f->size = res_json_int(font, "size", 0);
    f->caps = res_json_bool(font, "caps", false) ? 1 : 0;
    // Size 0, also the result of leaving the key out, passes as "none given"; otherwise 6 to 64 is
    // required, so 5 and 65 are refused. An empty file name is refused whatever the size.
    if (!f->file[0] || f->size < 0 || (f->size != 0 && (f->size < 6 || f->size > 64))) {
        printf("resources: font block needs a file and a size of 6..64 (or none) (got \"%s\", %d)\n", f->file,
               f->size);
        return false;
    }
    return true;
}

// Requires a known mode, then checks the numbers in stages: shape and minimums, upper bounds, and
// for modern mode the screen they add up to. The order matters, because the screen sum relies on
// sizes already bounded.
static bool read_render(Resources *res, const cJSON *render) {
    RenderSettings *r = &res->render;
    const char *mode = res_json_str(render, "mode", "");
    // Legacy mode takes fixed numbers and ignores all other keys of the block.
    if (strcmp(mode, "legacy") == 0) {
        *r = RenderSettings{RENDER_LEGACY, 48, 34, 5, 5, 1, 0, 0, 0};
    } else if (strcmp(mode, "modern") == 0) {
        r->mode = RENDER_MODERN;
        r->tile_w = res_json_int(render, "tile_w", 96);
        r->tile_h = res_json_int(render, "tile_h", 96);
        r->tiles_w = res_json_int(render, "tiles_w", 7);
        r->tiles_h = res_json_int(render, "tiles_h", 7);
        r->ui_scale = res_json_int(render, "ui_scale", 1);
        r->native_w = res_json_int(render, "native_w", 0);
        r->native_h = res_json_int(render, "native_h", 0);
        int dim = res_json_int(render, "dim", 55);
        // Clamped to 0..100 instead of refused, unlike the sizes: 130 becomes 100 and -5 becomes
        // 0.
        r->dim = dim < 0 ? 0 : dim > 100 ? 100 : dim;
    } else {
        r->mode = RENDER_NONE;
        printf("resources: pack declares no render.mode (expected \"legacy\" or \"modern\")\n");
        return false;
    }
    // An odd count has a single middle tile. The minimums also stop negative odd numbers, which
    // the remainder test alone would let through.
    if (r->tiles_w % 2 == 0 || r->tiles_h % 2 == 0 || r->tiles_w < 3 || r->tiles_h < 3 || r->tile_w < 8 ||
        r->tile_h < 8 || r->ui_scale < 1 || r->ui_scale > 8) {
        printf(
            "resources: render viewport must be odd and at least 3x3 with tiles at least 8px and ui_scale "
            "1..8 "
            "(got %dx%d tiles of %dx%d, ui_scale %d)\n",
            r->tiles_w, r->tiles_h, r->tile_w, r->tile_h, r->ui_scale);
        return false;
    }
    // Bounding each factor keeps the products small: even 63 tiles of 512 pixels come to 32256.
    if (r->tiles_w > RENDER_TILES_MAX || r->tiles_h > RENDER_TILES_MAX || r->tile_w > RENDER_TILE_PX_MAX ||
        r->tile_h > RENDER_TILE_PX_MAX) {
        printf(
            "resources: render viewport of %dx%d tiles of %dx%d is too large (at most %dx%d tiles of "
            "%dx%d)\n",
            r->tiles_w, r->tiles_h, r->tile_w, r->tile_h, RENDER_TILES_MAX, RENDER_TILES_MAX,
            RENDER_TILE_PX_MAX, RENDER_TILE_PX_MAX);
        return false;
    }
    // The screen size below is derived for modern mode only, as legacy has just its fixed numbers.
    if (r->mode != RENDER_MODERN) return true;
    // A small viewport is still charged for at least 6 columns and 5 rows, so 3x3 tiles need as
    // much screen as a 5x5 viewport with the same tile size.
    int64_t cols = r->tiles_w > 6 ? r->tiles_w : 6;
    int64_t rows = r->tiles_h > 5 ? r->tiles_h : 5;
    // Two extra columns plus margins that grow with ui_scale. The defaults, 7x7 tiles of 96 at
    // scale 1, need 96 * 9 + 32 = 896 by 96 * 7 + 24 = 696. The tile bounds above keep both sums
    // within an int, so the casts in the messages lose nothing.
    int64_t need_w = static_cast<int64_t>(r->tile_w) * (cols + 2) + 32LL * r->ui_scale;
    int64_t need_h = static_cast<int64_t>(r->tile_h) * rows + 24LL * r->ui_scale;
    if (need_w > RENDER_NATIVE_MAX || need_h > RENDER_NATIVE_MAX) {
        printf("resources: render viewport of %dx%d tiles of %dx%d needs a %dx%d screen, more than %dx%d\n",
               r->tiles_w, r->tiles_h, r->tile_w, r->tile_h, static_cast<int>(need_w),
               static_cast<int>(need_h), RENDER_NATIVE_MAX, RENDER_NATIVE_MAX);
        return false;
    }
    // Both zero means that the pack sets no native size. Setting just one is refused, since the
    // other stays 0 and falls below the need.
    if (r->native_w != 0 || r->native_h != 0) {
        if (r->native_w < need_w || r->native_h < need_h) {
            printf(
                "resources: render.native_w/native_h %dx%d cannot hold the %dx%d viewport (needs at least "
                "%dx%d)\n",
                r->native_w, r->native_h, r->tiles_w, r->tiles_h, static_cast<int>(need_w),
                static_cast<int>(need_h));
            return false;
        }
        if (r->native_w > RENDER_NATIVE_MAX || r->native_h > RENDER_NATIVE_MAX) {
            printf("resources: render.native_w/native_h %dx%d is too large (at most %dx%d)\n", r->native_w,
                   r->native_h, RENDER_NATIVE_MAX, RENDER_NATIVE_MAX);
            return false;
        }
    }
    return true;
}

// A missing zone or name is counted instead of refused on the spot, so that one run can report
// several gaps. resources_load turns a count above zero into a refusal at the end.
static void read_world(Resources *res, const cJSON *world) {
    const cJSON *sz = res_json_get(world, "starting_zone");
    if (cJSON_IsString(sz)) {
        res_copy_str(res->starting_zone, sizeof res->starting_zone, sz->valuestring);
    } else {
        printf("resources: pack missing string key 'world.%s'\n", "starting_zone");
        ++res->missing_string_count;
    }
    const cJSON *dn = res_json_get(world, "default_name");
    if (cJSON_IsString(dn)) {
        res_copy_str(res->default_name, sizeof res->default_name, dn->valuestring);
    } else {
        printf("resources: pack missing string key 'world.%s'\n", "default_name");
        ++res->missing_string_count;
    }
    // "en" stands in only for a missing or non-string value; an explicit empty string is stored as
    // such and resources_load replaces it later.
    res_copy_str(res->language, sizeof res->language, res_json_str(world, "language", "en"));
    res->clear_keeps_ground = cJSON_IsTrue(res_json_get(world, "clear_keeps_ground"));
    res->castle_gate_report = cJSON_IsTrue(res_json_get(world, "castle_gate_report"));
    // Defaults first again, so a shorter list from the pack changes only its leading options.
    set_ints(res->default_options, default_options_fallback);
    res_json_int_array(world, "default_options", res->default_options, 7);
}

// Opens the folder part of `path` as a pack when the stack is empty; gives the
// file name to read from the stack, or null after printing the refusal.
static const char *enter_pack_folder(const char *path) {
    const char *slash = strrchr(path, '/');
    // A bare file name opens nothing and is read from whatever packs are already on the stack.
    if (!slash) return path;
    // With a pack already on the stack the folder part is dropped. With an empty stack,
    // "packs/demo/game.json" opens "packs/demo" and gives "game.json".
    if (pack_stack_count() == 0) {
        char folder[512];
        size_t n = static_cast<size_t>(slash - path);
        if (n > sizeof folder - 1) n = sizeof folder - 1;
        memcpy(folder, path, n);
        folder[n] = '\0';
        Pack *pack = pack_open(folder);
        if (!pack || !pack_stack_push(pack)) {
            // A pack that could not be pushed has no other holder, so it is closed here; a pushed
            // one stays open for the reads that follow.
            if (pack) pack_close(pack);
            printf("resources: failed to open pack at %s\n", folder);
            return nullptr;
        }
    }
    return slash + 1;
}

// Most rows a catalog of game.json may hold: far more than any game needs
// (the default pack has 26 towns, 4 zones, 25 troops and 17 villains), and few
// enough that the rows, the game's tables built from them and the solver's
// copies of a game stay small. Checked on the text, before any tree is built.
static const struct {
    // Must equal the member name in game.json exactly. A catalog that is not in this table passes
    // catalogs_fit at any size.
    const char *name;
    int max;
} kCatalogLimits[] = {
    {"towns", 1024},    {"castles", 1024},       {"zones", 64},       {"tile_codes", 1024},
    {"troops", 1024},   {"troop_aliases", 1024}, {"spells", 256},     {"classes", 64},
    {"villains", 1024}, {"portraits", 1024},     {"artifacts", 1024},
};

int resources_catalog_limit(const char *catalog) {
    for (const auto &limit : kCatalogLimits)
        if (catalog && strcmp(limit.name, catalog) == 0) return limit.max;
    // Negative for a null or unlisted name, so it cannot be mistaken for a limit of zero rows.
    return -1;
}

// A catalog of exactly the limit passes: 1024 towns load and 1025 are refused. Malformed text is
// not reported here, because the size scan just ends early and the parse gives the error.
static bool catalogs_fit(const char *name, const char *text, size_t length) {
    for (const ResJsonMemberSize &member : res_json_member_sizes(text, length)) {
        const int max = resources_catalog_limit(member.name.c_str());
        if (max < 0 || member.count <= max) continue;
        printf("resources: %s lists %lld %s, more than the %d a pack may hold; refusing to load\n", name,
               member.count, member.name.c_str(), max);
        return false;
    }
    return true;
}

// Everything between the parse and the locale file; false refuses the pack.
static bool read_sections(Resources *res, const cJSON *root) {
    // The first refusal ends the sequence, leaving the record partly filled. Keep the order when
    // adding a section: a check has to come after the parsers whose rows it reads.
    read_root_rules(res, root);
    if (!read_spawn(res, res_json_get(root, "spawn"))) return false;
    if (!read_font(res, res_json_get(root, "font"))) return false;
    if (!read_render(res, res_json_get(root, "render"))) return false;
    read_world(res, res_json_get(root, "world"));
    if (!parse_towns(res, res_json_get(root, "towns"))) return false;
    if (!parse_castles(res, res_json_get(root, "castles"))) return false;
    if (!parse_zones(res, res_json_get(root, "zones"))) return false;
    if (!parse_tile_codes(res, res_json_get(root, "tile_codes"))) return false;
    // No result is tested for the map art, nor for audio and controls below, so none of them
    // refuses the pack at this point.
    parse_map_art(res, res_json_get(root, "map_art"));
    if (!resources_build_map_objects(res)) return false;
    if (!resources_check_tile_codes(res)) return false;
    if (!parse_troops(res, res_json_get(root, "troops"))) return false;
    // Depends on the troop_count that parse_troops has just set; a pack without troops skips the
    // scene names.
    if (res->troop_count > 0 && !resources_build_scene_names(res)) return false;
    if (!parse_troop_aliases(res, res_json_get(root, "troop_aliases"))) return false;
    if (!parse_spells(res, res_json_get(root, "spells"))) return false;
    if (!parse_classes(res, res_json_get(root, "classes"))) return false;
    if (!parse_villains(res, res_json_get(root, "villains"))) return false;
    if (!parse_portraits(res, res_json_get(root, "portraits"))) return false;
    if (!parse_artifacts(res, res_json_get(root, "artifacts"))) return false;
    // The checks across catalogs wait until the troops, spells, classes, villains, portraits and
    // artifacts have been parsed, so they see finished tables.
    if (!resources_check_villain_indexes(res)) return false;
    if (!resources_check_catalog_positions(res)) return false;
    if (!resources_check_temp_death(res)) return false;
    if (!parse_sprites(res, res_json_get(root, "sprites"))) return false;
    parse_audio(res, res_json_get(root, "audio"));
    if (!parse_combat(res, res_json_get(root, "combat"))) return false;
    parse_controls(res, res_json_get(root, "controls"));
    return true;
}

bool resources_load(Resources *res, const char *path) {
    if (!res) return false;
    // Zeroing gives the readers their starting state: null lists, zero counts and empty strings.
    // It frees nothing, so lists left from an earlier load must be released before the call.
    memset(static_cast<void *>(res), 0, sizeof *res);
    if (!path || !path[0]) path = "game.json";
    const char *name = enter_pack_folder(path);
    if (!name) return false;

    size_t size = 0;
    const unsigned char *bytes = pack_stack_read(name, &size);
    if (!bytes) {
        printf("resources: failed to read %s\n", name);
        return false;
    }
    const char *text = reinterpret_cast<const char *>(bytes);
    // Done before a tree is asked for, so that an oversized catalog is refused without the cost of
    // parsing it here.
    if (!catalogs_fit(name, text, size)) return false;
    // The pack parsed its game.json when it was opened; those very bytes are
    // not parsed again.
    cJSON *root = pack_stack_take_game_json(bytes);
    // Null means that no ready tree came with these bytes, so they are parsed now. Either way this
    // function owns `root` and deletes it below.
    if (!root) {
        PackJsonError why = PackJsonError::none;
        root = res_json_parse(text, size, name, &why);
        if (!root) {
            // Only a syntax error needs a line here; res_json_parse has already printed its own
            // for excess size and for memory.
            if (why == PackJsonError::syntax) printf("resources: failed to parse %s\n", name);
            return false;
        }
    }

    bool ok = read_sections(res, root);
    if (ok) {
        // An override wins over the pack's language, which is passed along as the base. With
        // override "fr" and language "de" the call gets "fr" and "de"; with no override both are
        // "de".
        const char *wanted = resources_locale_override();
        const char *base = res->language[0] ? res->language : "en";
        if (!wanted[0]) wanted = base;
        cJSON *doc = load_locale_strings(wanted, base);
        // Counted as one missing string, so the pack is refused further down, but the intro,
        // ending and credits are still read and can report their own errors.
        if (!doc) ++res->missing_string_count;
        bool strings_ok = res_parse_strings(res, doc);
        res_parse_intro(res, res_json_get(root, "intro"), doc);
        // Frees the locale tree, and accepts the null of a failed load. Nothing kept in the record
        // may point into it.
        cJSON_Delete(doc);
        parse_ending(res, res_json_get(root, "ending"));
        // parse_credits stands first in the && so that it runs even when the strings have already
        // failed.
        ok = parse_credits(res, res_json_get(root, "credits")) && strings_ok;
    }
    // Reached whether or not the sections were accepted, so the tree is freed on both paths.
    cJSON_Delete(root);
    if (!ok) return false;

    // Includes the keys counted by read_world and a locale that failed to load, not just single
    // messages.
    if (res->missing_string_count > 0) {
        printf(
            "resources: pack is missing %d required string key(s); refusing to load. Every UI/message string "
            "must be supplied by the pack.\n",
            res->missing_string_count);
        return false;
    }
    if (res->intro_error_count > 0) {
        printf("resources: the pack's intro script has %d error(s); refusing to load.\n",
               res->intro_error_count);
        return false;
    }
    // Comes last, so a record that failed any step above is never published.
    resources_publish(res);
    return true;
}
