// game.json sprite paths, animation path sets, villain frame paths, class
// hero art and the combat grid piece paths.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "resources/resources.h"
#include "resources/resources_json.h"

// Fallback paths for the combat pictures, copied into res->sprites by parse_sprites before the
// JSON is looked at. The position in this table is the slot number in SpritePaths::combat, so the
// order matters as much as the names. The table needs one entry for each of the
// COMBAT_PICTURE_COUNT slots; a shorter list would leave null pointers at the end for res_copy_str
// to read.
static const char *const BUILTIN_COMBAT[COMBAT_PICTURE_COUNT] = {
    "art/combat/field_grass.png",    "art/combat/obstacle_01.png",    "art/combat/obstacle_02.png",
    "art/combat/obstacle_03.png",    "art/combat/castle_spike.png",   "art/combat/castle_wall_01.png",
    "art/combat/castle_wall_02.png", "art/combat/castle_wall_03.png", "art/combat/castle_wall_04.png",
    "art/combat/castle_wall_05.png", "art/combat/castle_wall_06.png", "art/combat/cursor_01.png",
    "art/combat/cursor_02.png",      "art/combat/cursor_03.png",      "art/combat/cursor_04.png",
};

// Accepts two shapes. A plain array is one list of frames and goes to slot 0. An object holds a
// list for each direction, sets directional and fills slots 0 to 3 in the order south, east, west,
// north. Any other node leaves the set as anim_set_free left it and counts as success. False comes
// only from res_parse_path_list, and directions read before the failure stay in out.
bool parse_anim_set(const cJSON *node, AnimPathSet *out) {
    if (!out) return true;
    anim_set_free(out);
    if (cJSON_IsArray(node)) return res_parse_path_list(node, &out->frames[0], &out->counts[0]);
    if (!cJSON_IsObject(node)) return true;
    out->directional = 1;
    static const char *const dirs[4] = {"south", "east", "west", "north"};
    for (int i = 0; i < 4; ++i)
        if (!res_parse_path_list(res_json_get(node, dirs[i]), &out->frames[i], &out->counts[i])) return false;
    return true;
}

// The slot arrives as a bare pointer, so its size is lost and 128 is assumed. Use this only for
// fields of at least 128 bytes; fields of another size go through res_json_copy with their own
// sizeof.
static void str128(char *slot, const cJSON *obj, const char *key) {
    res_json_copy(slot, 128, obj, key);
}

// Fills the interface pictures from the "ui" object, which parse_sprites has already checked. It
// stops at the first path list that fails, so the fields after that point are not read and
// parse_sprites passes the failure on.
static bool read_ui(SpritePaths *s, const cJSON *ui) {
    str128(s->puzzle_cover, ui, "puzzle_cover");
    str128(s->town_backdrop, ui, "town_backdrop");
    str128(s->castle_backdrop, ui, "castle_backdrop");
    str128(s->plains_backdrop, ui, "plains_backdrop");
    str128(s->forest_backdrop, ui, "forest_backdrop");
    str128(s->hillcave_backdrop, ui, "hillcave_backdrop");
    str128(s->dungeon_backdrop, ui, "dungeon_backdrop");
    str128(s->ending_win, ui, "ending_win");
    str128(s->ending_lose, ui, "ending_lose");
    if (!res_parse_path_list(res_json_get(ui, "view_icons_extra"), &s->view_icons_extra,
                             &s->view_icons_extra_count))
        return false;
    str128(s->alcove_backdrop, ui, "alcove_backdrop");
    str128(s->sail_backdrop, ui, "sail_backdrop");
    str128(s->palace_welcome, ui, "palace_welcome");
    str128(s->palace_barracks, ui, "palace_barracks");
    str128(s->palace_throne, ui, "palace_throne");
    str128(s->scene_column_capital, ui, "scene_column_capital");
    str128(s->scene_column_shaft, ui, "scene_column_shaft");
    str128(s->scene_column_base, ui, "scene_column_base");
    res_json_copy(s->alcove_troop, sizeof s->alcove_troop, ui, "alcove_troop");
    str128(s->alcove_figure, ui, "alcove_figure");
    if (!res_parse_path_list(res_json_get(ui, "alcove_figure_animation"), &s->alcove_figure_animation,
                             &s->alcove_figure_animation_count))
        return false;
    const cJSON *place = res_json_get(ui, "alcove_figure_place");
    // Zeroed first so that a file without a place for the figure gives an empty rectangle at 0,0.
    s->alcove_figure_x = s->alcove_figure_y = s->alcove_figure_w = s->alcove_figure_h = 0;
    if (place) {
        s->alcove_figure_x = res_json_int(place, "x", 0);
        s->alcove_figure_y = res_json_int(place, "y", 0);
        s->alcove_figure_w = res_json_int(place, "w", 0);
        s->alcove_figure_h = res_json_int(place, "h", 0);
        // The width is settled before the height because the height may borrow it. A place with w
        // 40 and no h becomes 40 by 40, and w -5 with no h becomes 0 by 0.
        if (s->alcove_figure_w < 0) s->alcove_figure_w = 0;
        if (s->alcove_figure_h < 1) s->alcove_figure_h = s->alcove_figure_w;
    }
    int ms = res_json_int(ui, "alcove_figure_frame_ms", 0);
    // Zero stands for no frame time given; negative values are folded into it.
    s->alcove_figure_frame_ms = ms > 0 ? ms : 0;
    str128(s->chrome_overworld, ui, "chrome_overworld");
    str128(s->splash_logo, ui, "splash_logo");
    str128(s->splash_title, ui, "splash_title");
    str128(s->alcove_portrait, ui, "alcove_portrait");
    str128(s->title_battle, ui, "title_battle");
    str128(s->title_eagle, ui, "title_eagle");
    str128(s->title_words, ui, "title_words");
    str128(s->class_picker, ui, "class_picker");
    str128(s->class_highlight, ui, "class_highlight");
    if (!res_parse_path_list(res_json_get(ui, "class_picker_selected"), &s->class_picker_selected,
                             &s->class_picker_selected_count))
        return false;
    res_json_copy(s->panel_frame, sizeof s->panel_frame, ui, "panel_frame");
    str128(s->siege_back_wall, ui, "siege_back_wall");
    str128(s->siege_back_wall_left, ui, "siege_back_wall_left");
    str128(s->siege_back_wall_right, ui, "siege_back_wall_right");
    str128(s->siege_grid, ui, "siege_grid");
    str128(s->field_grid, ui, "field_grid");
    // Falls back to "field" when the key is missing. resources_combat_ground_is_terrain compares
    // this text with "terrain", so any other word counts as not terrain.
    res_copy_str(s->combat_ground, sizeof s->combat_ground, res_json_str(ui, "combat_ground", "field"));
    return true;
}

// Same pattern as read_ui, for the "hud" object: single paths are copied in place, and a path list
// that fails ends the read with false.
static bool read_hud(SpritePaths *s, const cJSON *hud) {
    str128(s->contract_silhouette, hud, "contract_silhouette");
    str128(s->boat_silhouette, hud, "boat_silhouette");
    str128(s->siege_silhouette, hud, "siege_silhouette");
    if (!res_parse_path_list(res_json_get(hud, "siege_animation"), &s->siege_animation,
                             &s->siege_animation_count))
        return false;
    str128(s->magic_silhouette, hud, "magic_silhouette");
    if (!res_parse_path_list(res_json_get(hud, "magic_animation"), &s->magic_animation,
                             &s->magic_animation_count))
        return false;
    str128(s->puzzle_grid, hud, "puzzle_grid");
    str128(s->gold_purse, hud, "gold_purse");
    str128(s->days, hud, "days");
    str128(s->bar_strip, hud, "bar_strip");
    return true;
}

// Writes the built-in combat, ground, font and palette values first, so they hold even when node
// is missing, then lets each section of the file override its part. Sections that are absent or of
// the wrong type are skipped. A false return means that a path list could not be read, and
// res->sprites is then partly filled.
bool parse_sprites(Resources *res, const cJSON *node) {
    SpritePaths *s = &res->sprites;
    for (int i = 0; i < COMBAT_PICTURE_COUNT; ++i)
        res_copy_str(s->combat[i], sizeof s->combat[i], BUILTIN_COMBAT[i]);
    s->combat_count = COMBAT_PICTURE_COUNT;
    res_copy_str(s->combat_ground, sizeof s->combat_ground, "field");
    res_copy_str(s->font, sizeof s->font, "art/font/gv-font.png");
    res_copy_str(s->palette, sizeof s->palette, "palettes/palette.bin");
    if (!cJSON_IsObject(node)) return true;

    const cJSON *hero = res_json_get(node, "hero");
    if (cJSON_IsObject(hero)) {
        if (!parse_anim_set(res_json_get(hero, "walk"), &s->hero_walk)) return false;
        if (!parse_anim_set(res_json_get(hero, "idle"), &s->hero_idle)) return false;
        if (!parse_anim_set(res_json_get(hero, "boat"), &s->hero_boat)) return false;
    }
    const cJSON *combat = res_json_get(node, "combat");
    if (cJSON_IsArray(combat)) {
        // An array in the file replaces the built-in list as a whole, so the count restarts at
        // zero. Strings are packed from slot 0 and other elements take no slot: "a", 3, "b" gives
        // slots 0 and 1 and a count of 2. Slots past the count still hold built-in paths, so
        // readers have to respect combat_count. Strings beyond COMBAT_PICTURE_COUNT are ignored.
        s->combat_count = 0;
        for (const cJSON *el = combat->child; el && s->combat_count < COMBAT_PICTURE_COUNT; el = el->next)
            if (cJSON_IsString(el)) res_copy_str(s->combat[s->combat_count++], 128, el->valuestring);
    }
    const cJSON *font = res_json_get(node, "font");
    if (cJSON_IsString(font)) res_copy_str(s->font, sizeof s->font, font->valuestring);
    const cJSON *palette = res_json_get(node, "palette");
    if (cJSON_IsString(palette)) res_copy_str(s->palette, sizeof s->palette, palette->valuestring);

    const cJSON *ui = res_json_get(node, "ui");
    if (cJSON_IsObject(ui) && !read_ui(s, ui)) return false;

    const cJSON *hud = res_json_get(node, "hud");
    if (cJSON_IsObject(hud) && !read_hud(s, hud)) return false;
    const cJSON *rail = res_json_get(node, "rail");
    if (cJSON_IsObject(rail)) {
        str128(s->rail_menu, rail, "menu");
        str128(s->rail_map, rail, "map");
        str128(s->rail_army, rail, "army");
        str128(s->rail_goto, rail, "goto");
        str128(s->rail_cast, rail, "cast");
    }
    const cJSON *panel = res_json_get(node, "combat_panel");
    if (cJSON_IsObject(panel)) {
        str128(s->panel_shoot, panel, "shoot");
        str128(s->panel_wait, panel, "wait");
        str128(s->panel_fly, panel, "fly");
    }
    return true;
}

// Hands the caller a new heap block in *out, which the caller must free, and returns the number of
// paths in it. Zero goes with a null *out: no villain, or no memory. An explicit animation list is
// copied as it stands; without one, four names are built from the portrait path. The copy means
// the result does not depend on the villain's own list staying alive.
int res_villain_frame_paths(const VillainDef *villain, ResPath **out) {
    if (!out) return 0;
    *out = nullptr;
    if (!villain) return 0;
    if (villain->anim && villain->anim_count > 0) {
        ResPath *copy =
            static_cast<ResPath *>(malloc(sizeof(ResPath) * static_cast<size_t>(villain->anim_count)));
        if (!copy) return 0;
        memcpy(copy, villain->anim, sizeof(ResPath) * static_cast<size_t>(villain->anim_count));
        *out = copy;
        return villain->anim_count;
    }
    char stem[128];
    res_copy_str(stem, sizeof stem, villain->portrait);
    size_t n = strlen(stem);
    // Strips a frame number together with the extension, or else just the extension. The test
    // looks at positions, not at digits: in "art/v_00.png", 12 characters long, index 5 is '_' and
    // index 8 is '.', so the stem is "art/v" and the frames run from "art/v_00.png" to
    // "art/v_03.png". A plain "art/v.png" gives the same stem. An extension of another length is
    // left on.
    if (n >= 7 && stem[n - 7] == '_' && stem[n - 4] == '.')
        stem[n - 7] = '\0';
    else if (n >= 4 && stem[n - 4] == '.')
        stem[n - 4] = '\0';
    ResPath *paths = static_cast<ResPath *>(calloc(4, sizeof(ResPath)));
    if (!paths) return 0;
    for (int i = 0; i < 4; ++i) {
        int w = snprintf(paths[i], sizeof(ResPath), "%s_%02d.png", stem, i);
        // A name too long for ResPath is blanked, since a cut-off path would name a different
        // file. The return value is still 4, so callers can meet empty entries.
        if (w < 0 || w >= static_cast<int>(sizeof(ResPath))) paths[i][0] = '\0';
    }
    *out = paths;
    return 4;
}

// Relies on class_hero_art running parallel to classes, with the same index and at least
// class_count entries. The first class with a matching id decides the result. The pointer refers
// into res and must not be freed.
const ClassHeroArt *resources_class_hero(const Resources *res, const char *class_id) {
    if (!res || !class_id || !res->classes || !res->class_hero_art) return nullptr;
    for (int i = 0; i < res->class_count; ++i) {
        if (strcmp(res->classes[i].id, class_id) != 0) continue;
        const ClassHeroArt *art = &res->class_hero_art[i];
        int frames = 0;
        for (int k = 0; k < 4; ++k)
            frames += art->walk.counts[k] + art->idle.counts[k] + art->boat.counts[k];
        // A class whose entry has neither a tile nor a single frame is reported as having no art,
        // so a non-null result has at least one of the two.
        return (art->tile[0] || frames > 0) ? art : nullptr;
    }
    return nullptr;
}

bool resources_combat_ground_is_terrain(const Resources *res) {
    return res && strcmp(res->sprites.combat_ground, "terrain") == 0;
}

// Builds "base_column_row.png" for one piece of a grid, counting from zero: base "art/g", column
// 2, row 3 gives "art/g_2_3.png". An empty base means that no grid is configured and yields false.
static bool grid_path(const char *base, int column, int row, int columns, int rows, char *out, size_t size) {
    // Cleared before the checks, so a caller that ignores a false return reads an empty string and
    // not an old path.
    if (out && size > 0) out[0] = '\0';
    if (!out || size < 1 || !base || !base[0] || column < 0 || column >= columns || row < 0 || row >= rows)
        return false;
    snprintf(out, size, "%s_%d_%d.png", base, column, row);
    return true;
}

// The siege grid has 6 columns and 6 rows, so row 5 is accepted here although the field grid
// refuses it. A null res passes a null base, which grid_path turns into false.
bool resources_siege_grid_path(const Resources *res, int column, int row, char *out, size_t size) {
    return grid_path(res ? res->sprites.siege_grid : nullptr, column, row, 6, 6, out, size);
}

// Uses the zone's own field grid if it names one and the shared one from the sprites otherwise. A
// zone_index outside the zone list is no error and simply selects the shared grid. The field has 6
// columns and 5 rows.
bool resources_field_grid_path(const Resources *res, int zone_index, int column, int row, char *out,
                               size_t size) {
    const char *base = nullptr;
    if (res) {
        base = res->sprites.field_grid;
        if (res->zones && zone_index >= 0 && zone_index < res->zone_count &&
            res->zones[zone_index].field_grid[0])
            base = res->zones[zone_index].field_grid;
    }
    return grid_path(base, column, row, 6, 5, out, size);
}
