// The sprite bank: every picture the pack names outside the map tiles, loaded
// once at start-up (once per path) and kept for the whole run.
#pragma once

#include "platform/platform_render.h"

struct Resources;

// The frame textures of one animated sprite: four lists (south, east, west,
// north) when directional, else list 0 only.
struct AnimSet {
    int directional;
    int counts[4];
    Texture *frames[4];
};

constexpr int SIEGE_GRID_COLUMNS = 6;
constexpr int SIEGE_GRID_ROWS = 6;
constexpr int FIELD_GRID_COLUMNS = 6;
constexpr int FIELD_GRID_ROWS = 5;
constexpr int FIELD_GRID_PIECES = FIELD_GRID_COLUMNS * FIELD_GRID_ROWS;
constexpr int SPRITE_COMBAT_PICTURES = 15;
constexpr int SPRITE_MIN_ARTIFACT_SLOTS = 8;

// Arrays are owned by the bank; each count says how many entries its arrays
// hold (0 when an allocation failed or the pack lists none).
struct SpriteBank {
    const Resources *res;

    AnimSet hero_walk, hero_idle, hero_boat;

    int class_count;
    AnimSet *class_walk, *class_idle, *class_boat;
    Texture *class_tile;
    Texture *class_portrait;
    Texture *class_disgraced;

    int scene_count;
    Texture *scenes;

    int villain_count;
    Texture *villain_portrait;
    int *villain_frame_counts;
    Texture **villain_frames;

    int portrait_count;
    int *portrait_frame_counts;
    Texture **portrait_frames;

    int icon_count;
    int artifact_icon_slots;
    Texture *icons;

    int troop_count;
    Texture *troop_sprite;
    Texture *troop_portrait;
    int *troop_frame_counts;
    Texture **troop_frames;

    Texture puzzle_cover, town_backdrop, castle_backdrop, plains_backdrop, forest_backdrop, hillcave_backdrop,
        dungeon_backdrop, ending_win, ending_lose;
    Texture contract_silhouette, boat_silhouette, siege_silhouette, magic_silhouette, puzzle_grid, gold_purse,
        days;
    Texture rail_menu, rail_map, rail_army, rail_goto, rail_cast;
    Texture panel_shoot, panel_wait, panel_fly;
    int siege_anim_count;
    Texture *siege_anim;
    int magic_anim_count;
    Texture *magic_anim;
    Texture alcove_backdrop, sail_backdrop;

    int zone_count;
    Texture *zone_town_backdrop;
    Texture *zone_treasure_scene;
    int town_count;
    Texture *town_backdrops;

    Texture column_capital, column_shaft, column_base, palace_welcome, palace_barracks, palace_throne,
        alcove_figure;
    int alcove_figure_anim_count;
    Texture *alcove_figure_anim;
    Texture bar_strip, chrome_overworld, splash_logo, splash_title, title_battle, title_eagle, title_words,
        alcove_portrait, class_picker, class_highlight;
    int class_picker_selected_count;
    Texture *class_picker_selected;
    Texture ending_grass, ending_carpet, ending_hero;
    Texture siege_back_wall, siege_back_wall_left, siege_back_wall_right;

    bool siege_grid_ready;
    Texture siege_grid[SIEGE_GRID_COLUMNS * SIEGE_GRID_ROWS];  // row by row

    int field_grid_zone_count;
    bool *field_grid_ready;
    Texture *field_grid;  // FIELD_GRID_PIECES a zone, row by row

    Texture combat[SPRITE_COMBAT_PICTURES];

    // Every texture the fields above show, each once: fields that name the
    // same picture share its texture, and only this list frees them.
    int texture_count;
    int texture_capacity;
    Texture *textures;
};

void sprites_load(SpriteBank *bank, const Resources *res);
void sprites_unload(SpriteBank *bank);

// The bank's pictures, decoded ahead on other threads while the caller goes
// on (the program opens its window meanwhile); sprites_load_decoded then
// loads the bank as sprites_load does, with the same lines for pictures that
// fail, and finishes and frees the pictures. The pack stack and the resources
// must stay as they are in between. sprites_pictures_free finishes and frees
// pictures that are not loaded after all; null does nothing.
struct SpritePictures;
SpritePictures *sprites_decode_begin(const Resources *res);
void sprites_load_decoded(SpriteBank *bank, const Resources *res, SpritePictures *pictures);
void sprites_pictures_free(SpritePictures *pictures);

enum HeroAnimKind : int { HERO_ANIM_WALK = 0, HERO_ANIM_IDLE = 1, HERO_ANIM_BOAT = 2 };

// The class's own set of that kind when it has frames, else the pack-wide one.
const AnimSet *sprites_hero_anim(const SpriteBank *bank, const char *class_id, int kind);
// The class's end-game tile when loaded, else the ending's hero tile.
Texture sprites_end_hero(const SpriteBank *bank, const char *class_id);
bool sprites_field_grid_ok(const SpriteBank *bank, int zone);
Texture sprites_field_cell(const SpriteBank *bank, int zone, int column, int row);
