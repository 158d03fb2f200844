// The art manifest: every picture path of a loaded pack, in the order of its
// sections, then the tile pictures that each zone's map uses.
#include "resources/art_manifest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "world/map.h"

namespace {

// Collects picture paths into one growing list without duplicates. The entry point empties the
// list and runs four passes over the loaded resources: sprites, catalogs, map objects and zone
// tiles. The helpers build paths from names, grids or animation slots and hand them to art_add,
// which drops blank and repeated ones, so a path keeps the place of its first mention and the
// order of the passes matters. The list owns its memory and keeps it between runs until it is
// freed.
void add_list(ArtList *list, int *count, const char (*paths)[128], int n) {
    if (!paths) return;
    for (int i = 0; i < n; ++i)
        art_add(list, count, paths[i]);
}

// Map objects are given by bare name, so "chest" becomes "art/objects/chest.png". The blank check
// has to come before the formatting, as "art/objects/.png" would no longer look blank to art_add.
void add_object(ArtList *list, int *count, const char *art) {
    if (!art || !*art) return;
    char path[128];
    std::snprintf(path, sizeof path, "art/objects/%s.png", art);
    art_add(list, count, path);
}

// Goes row by row, but the file name has the column first: 6 columns and 5 rows give 30 paths,
// from base_0_0.png to base_5_4.png.
void add_grid(ArtList *list, int *count, const char *base, int columns, int rows) {
    if (!base || !*base) return;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            char path[160];
            std::snprintf(path, sizeof path, "%s_%d_%d.png", base, c, r);
            art_add(list, count, path);
        }
}

void add_sprites(const Resources *res, ArtList *list, int *n) {
    const SpritePaths &s = res->sprites;
    art_add_anim(list, n, &s.hero_walk);
    art_add_anim(list, n, &s.hero_idle);
    art_add_anim(list, n, &s.hero_boat);

    // When a siege grid is set, the single combat pictures 5 to 10 are left out, and the grid's 36
    // pictures are listed further down.
    bool siege_grid = s.siege_grid[0] != '\0';
    // The count is capped at the size of the picture table, so a larger one cannot lead the loop
    // past its end.
    int combat = s.combat_count < COMBAT_PICTURE_COUNT ? s.combat_count : COMBAT_PICTURE_COUNT;
    // The field's ground is listed whatever the count: an empty combat list
    // leaves the built-in ground in place 0, and the field still draws it.
    if (!resources_combat_ground_is_terrain(res)) art_add(list, n, s.combat[0]);
    for (int i = 1; i < combat; ++i)
        if (!(siege_grid && i >= 5 && i <= 10)) art_add(list, n, s.combat[i]);

    art_add(list, n, s.font);
    art_add(list, n, res->font.file);
    art_add(list, n, res->font.license);

    for (const char *p :
         {s.puzzle_cover, s.town_backdrop, s.castle_backdrop, s.plains_backdrop, s.forest_backdrop,
          s.hillcave_backdrop, s.dungeon_backdrop, s.alcove_backdrop, s.sail_backdrop})
        art_add(list, n, p);
    // Zones are walked once per kind of picture, which puts the town backdrops of all zones ahead
    // of the first treasure scene. Merging the loops would change the order of the list.
    for (int z = 0; z < res->zone_count; ++z)
        art_add(list, n, res->zones[z].town_backdrop);
    for (int z = 0; z < res->zone_count; ++z)
        art_add(list, n, res->zones[z].treasure_scene);
    for (int t = 0; t < res->town_count; ++t)
        art_add(list, n, res->towns[t].backdrop);

    for (const char *p : {s.palace_welcome, s.palace_barracks, s.palace_throne, s.scene_column_capital,
                          s.scene_column_shaft, s.scene_column_base, s.alcove_figure})
        art_add(list, n, p);
    add_list(list, n, s.alcove_figure_animation, s.alcove_figure_animation_count);
    for (const char *p :
         {s.ending_win, s.ending_lose, s.siege_back_wall, s.siege_back_wall_left, s.siege_back_wall_right})
        art_add(list, n, p);

    add_grid(list, n, s.siege_grid, 6, 6);
    add_grid(list, n, s.field_grid, 6, 5);
    // A zone without a field grid of its own falls back to the shared one, whose paths are already
    // listed and are dropped as duplicates.
    for (int z = 0; z < res->zone_count; ++z)
        add_grid(list, n, res->zones[z].field_grid[0] ? res->zones[z].field_grid : s.field_grid, 6, 5);

    add_list(list, n, s.view_icons_extra, s.view_icons_extra_count);
    art_add(list, n, s.contract_silhouette);
    art_add(list, n, s.boat_silhouette);
    art_add(list, n, s.siege_silhouette);
    add_list(list, n, s.siege_animation, s.siege_animation_count);
    art_add(list, n, s.magic_silhouette);
    add_list(list, n, s.magic_animation, s.magic_animation_count);
    for (const char *p : {s.puzzle_grid,      s.gold_purse,  s.days,         s.rail_menu,
                          s.rail_map,         s.rail_army,   s.rail_goto,    s.rail_cast,
                          s.panel_shoot,      s.panel_wait,  s.panel_fly,    s.bar_strip,
                          s.chrome_overworld, s.splash_logo, s.splash_title, s.alcove_portrait,
                          s.title_battle,     s.title_eagle, s.title_words,  s.class_picker,
                          s.class_highlight})
        art_add(list, n, p);
    add_list(list, n, s.class_picker_selected, s.class_picker_selected_count);
}

void add_catalogs(const Resources *res, ArtList *list, int *n) {
    art_add(list, n, res->ending.grass_tile);
    art_add(list, n, res->ending.carpet_tile);
    art_add(list, n, res->ending.hero_tile);
    for (int c = 0; c < res->class_count; ++c) {
        art_add(list, n, res->classes[c].portrait);
        // The table of hero art per class is optional; without it a class adds its portrait alone.
        if (!res->class_hero_art) continue;
        const ClassHeroArt &h = res->class_hero_art[c];
        art_add_anim(list, n, &h.walk);
        art_add_anim(list, n, &h.idle);
        art_add_anim(list, n, &h.boat);
        art_add(list, n, h.tile);
        art_add(list, n, h.disgraced);
    }
    add_list(list, n, res->scenes, res->scene_count);
    for (int t = 0; t < res->troop_count; ++t) {
        const TroopDef &d = res->troops[t];
        art_add(list, n, d.sprite);
        art_add(list, n, d.portrait);
        add_list(list, n, d.anim, d.anim_count);
    }
    for (int p = 0; p < res->portrait_count; ++p)
        add_list(list, n, res->portraits[p].anim, res->portraits[p].anim_count);
    for (int v = 0; v < res->villain_count; ++v) {
        art_add(list, n, res->villains[v].portrait);
        // The frame paths come in a block that this loop must free. That can happen right after
        // add_list, because art_add copies the text into the list.
        ResPath *frames = nullptr;
        int count = res_villain_frame_paths(&res->villains[v], &frames);
        add_list(list, n, frames, count);
        std::free(frames);
    }
    for (int b = 0; b < res->intro.beat_count; ++b) {
        const IntroBeat &beat = res->intro.beats[b];
        art_add(list, n, beat.backdrop);
        for (int a = 0; a < beat.actor_count; ++a)
            add_list(list, n, beat.actors[a].frames, beat.actors[a].frame_count);
        add_list(list, n, beat.face_frames, beat.face_frame_count);
    }
    for (int a = 0; a < res->artifact_count; ++a)
        art_add(list, n, res->artifacts[a].icon);
}

// Lists what stands on the maps. A shared default picture for towns, armies or alcoves is added
// only when something falls back to it, so a pack that gives its own art throughout does not list
// the default.
void add_map_objects(const Resources *res, ArtList *list, int *n) {
    const MapArtTable &m = res->map_art;
    for (int o : {MAO_CHEST, MAO_ARTIFACT_CHEST, MAO_ARTIFACT_RING, MAO_SIGN, MAO_DWELLING_PLAINS,
                  MAO_DWELLING_FOREST, MAO_DWELLING_HILLS, MAO_DWELLING_DUNGEON})
        add_object(list, n, m.objects[o]);
    // One town without art is enough to need the default: of three towns with two pictures, all
    // three paths are listed. With no towns at all the default is listed as well.
    bool town_default = res->town_count == 0;
    for (int t = 0; t < res->town_count; ++t) {
        add_object(list, n, res->towns[t].art);
        if (!res->towns[t].art[0]) town_default = true;
    }
    if (town_default) add_object(list, n, m.objects[MAO_TOWN]);
    // With no zones the army default is still listed, but the alcove default is not; that one
    // needs a zone that lacks its own alcove art.
    bool army_default = res->zone_count == 0, alcove_default = false;
    for (int z = 0; z < res->zone_count; ++z) {
        const ZoneDef &zone = res->zones[z];
        add_object(list, n, zone.army_art);
        add_object(list, n, zone.alcove_art);
        if (!zone.army_art[0]) army_default = true;
        if (!zone.alcove_art[0]) alcove_default = true;
        for (int c = 0; c < zone.castle_count; ++c)
            for (int d = 0; d < zone.castles[c].decoration_count; ++d)
                add_object(list, n, zone.castles[c].decorations[d].art);
    }
    if (army_default) add_object(list, n, m.objects[MAO_WANDERING_ARMY]);
    if (alcove_default) add_object(list, n, m.objects[MAO_ALCOVE]);
    for (int c = 0; c < res->castle_count; ++c) {
        const CastleDef &castle = res->castles[c];
        // A castle with footprint 1 uses one picture, its own or the shared one. Any other
        // footprint takes the shared set of parts, and the castle's own art is not looked at.
        if (castle.footprint == 1) {
            add_object(list, n, castle.art[0] ? castle.art : m.castle_1x1);
        } else {
            for (int part = 0; part < MAC_COUNT; ++part)
                add_object(list, n, m.castle_3x2[part]);
        }
    }
}

// Works zone by zone because the same tile name can lead to a different file in each zone's tile
// set.
void add_zone_tiles(const Resources *res, ArtList *list, int *n) {
    const MapArtTable &m = res->map_art;
    for (int z = 0; z < res->zone_count; ++z) {
        const ZoneDef &zone = res->zones[z];
        const char *set = zone.tile_set;
        uint8_t used[256] = {};
        // When the codes of the zone's map cannot be found out, every code counts as used: the
        // list may then name tiles the map does not need, but it misses none.
        if (!MapZoneCodes(&zone, used)) std::memset(used, 1, sizeof used);
        for (int c = 0; c < 256; ++c) {
            const TileCodeDef &def = res->tile_codes[c];
            if (!used[c] || !def.present) continue;
            list_terrain(res, list, n, set, def.art, false);
            list_terrain(res, list, n, set, def.ground, false);
            if (def.variants)
                for (int v = 0; v < def.variant_count; ++v)
                    list_terrain(res, list, n, set, def.variants[v], false);
        }
        // From here on the tiles do not depend on the codes found in the map, so they are listed
        // for each zone.
        list_terrain(res, list, n, set, m.default_ground, false);
        list_terrain(res, list, n, set, m.cleared_water, false);
        for (int t = 0; t < MAT_TERRAIN_COUNT; ++t)
            list_terrain(res, list, n, set, m.terrain_ground[t], false);
        for (int b = 0; b < MAB_COUNT; ++b)
            list_terrain(res, list, n, set, m.bridges[b], false);
        int details = m.detail_count < 8 ? m.detail_count : 8;
        // Details, aprons and fills are passed with must_exist set, so a name without a loadable
        // file is left out rather than listed as missing.
        for (int d = 0; d < details; ++d)
            list_terrain(res, list, n, set, m.details[d], true);
        for (int wood = 0; wood < 2; ++wood)
            for (int side = 0; side < 4; ++side) {
                int aprons = m.apron_counts[wood][side] < 4 ? m.apron_counts[wood][side] : 4;
                for (int a = 0; a < aprons; ++a)
                    list_terrain(res, list, n, set, m.aprons[wood][side][a], true);
                // Each wood value has eight fills, and a side takes two of them, four places
                // apart: side 1 lists fills 1 and 5.
                list_terrain(res, list, n, set, m.fills[wood][side], true);
                list_terrain(res, list, n, set, m.fills[wood][side + 4], true);
            }
    }
}

}  // namespace

// The list must start zeroed or come from an earlier call, as its pointer and capacity are used as
// they are. The search for a duplicate goes through the whole list, so the cost per path grows
// with its length. *count is written only when a path is really added.
void art_add(ArtList *list, int *count, const char *path) {
    if (!list || !path || !*path) return;
    for (int i = 0; i < list->count; ++i)
        if (std::strcmp(list->paths[i], path) == 0) return;
    if (list->count >= list->capacity) {
        // Capacity goes 256, 512, 1024 and so on; the 257th path causes the second allocation.
        int cap = list->capacity > 0 ? list->capacity * 2 : 256;
        auto *grown = static_cast<char(*)[128]>(std::realloc(list->paths, static_cast<size_t>(cap) * 128));
        // The old block is still valid when realloc fails, so the list stays intact and only this
        // path is dropped.
        if (!grown) return;
        list->paths = grown;
        list->capacity = cap;
    }
    // A slot holds 127 characters and the terminating zero; a longer path is cut to fit.
    std::snprintf(list->paths[list->count], sizeof list->paths[list->count], "%s", path);
    list->count += 1;
    if (count) *count = list->count;
}

void art_add_anim(ArtList *list, int *count, const AnimPathSet *set) {
    if (!set) return;
    for (int slot = 0; slot < 4; ++slot)
        if (set->frames[slot]) add_list(list, count, set->frames[slot], set->counts[slot]);
}

// Picks the folder for a tile name: objects first, then the zone's tile set if it has that tile,
// else the common tiles. With set "snow" and art "grass" that is art/tiles/snow/grass.png or
// art/tiles/grass.png.
void list_terrain(const Resources *res, ArtList *list, int *count, const char *set, const char *art,
                  bool must_exist) {
    if (!art || !*art) return;
    char path[200];
    if (resources_art_is_object(res, art))
        std::snprintf(path, sizeof path, "art/objects/%s.png", art);
    else if (set && *set && resources_tile_from_set(res, set, art))
        std::snprintf(path, sizeof path, "art/tiles/%s/%s.png", set, art);
    else
        std::snprintf(path, sizeof path, "art/tiles/%s.png", art);
    // Loading the file is the test for its existence; the bytes are released at once, as only the
    // path is wanted.
    if (must_exist) {
        size_t size = 0;
        const unsigned char *bytes = LoadAssetBytes(path, &size);
        if (!bytes) return;
        UnloadAssetBytes(bytes);
    }
    art_add(list, count, path);
}

// Can be called again on the same list: the count is reset but the memory is reused. Null
// resources give an empty list, not the previous content.
int resources_art_manifest(const Resources *res, ArtList *list) {
    if (!list) return 0;
    list->count = 0;
    if (!res) return 0;
    int n = 0;
    add_sprites(res, list, &n);
    add_catalogs(res, list, &n);
    add_map_objects(res, list, &n);
    add_zone_tiles(res, list, &n);
    return list->count;
}

// Leaves the list zeroed, so it can be filled again or freed twice without harm.
void resources_art_list_free(ArtList *list) {
    if (!list) return;
    std::free(list->paths);
    list->paths = nullptr;
    list->count = 0;
    list->capacity = 0;
}
