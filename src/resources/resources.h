// The Resources record: everything one game pack declares, its publication as
// the current record, the catalog lookups and the small text helpers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "resources/intro.h"
#include "resources/locale.h"

struct cJSON;

// 0xAARRGGBB.
typedef uint32_t Colour;

typedef char ResPath[128];
typedef char ResId[32];

enum RenderMode { RENDER_NONE = 0, RENDER_LEGACY = 1, RENDER_MODERN = 2 };

// A placeholder name (without the per-cent signs) and its value; a null value
// counts as the empty text.
struct TemplatePair {
    const char *key;
    const char *value;
};

// ---------------------------------------------------------------- spawn

struct SpawnCurve {
    int *values;
    int count;
};

struct SpawnPool {
    ResId *ids;
    int count;
};

struct SpawnTables {
    SpawnCurve tier_chance_curve[4];
    SpawnPool tier_troop_pool[4];
    uint8_t kind_curve_present[4];
    SpawnCurve kind_chance_curve[4][4];  // [pool][tier]
    int calm_radius;
    int calm_max_slot;
    int calm_max_stacks;
};

// ---------------------------------------------------------------- render, font

struct RenderSettings {
    RenderMode mode;
    int tile_w, tile_h;    // pixels of one map tile
    int tiles_w, tiles_h;  // adventure viewport in tiles, both odd
    int ui_scale;          // 1 to 8
    int native_w, native_h;
    int dim;  // 0 to 100
};

struct FontSettings {
    char file[128];
    int size;  // 0, or 6 to 64
    int caps;
    char license[128];
};

// ---------------------------------------------------------------- towns, castles

struct TownDef {
    int index;
    char id[32];
    char name[48];
    char zone[32];
    int x, y;
    int boat_x, boat_y;
    int gate_x, gate_y;
    char intel_castle[32];
    char pinned_spell[32];
    char art[32];
    char informant[32];
    char headman[32];
    char townhead[32];
    char invitations[32];
    uint8_t intel_artifact;
    char backdrop[128];
};

// Texts of the audience with the king, in key order.
struct CastleAudienceTexts {
    char intro[320];
    char rank_up[320];
    char more_needed[320];
    char final_rank[320];
    char blessing_granted[320];
    char blessing_needed[320];
    char blessing_already[320];
    char tribute_paid[320];
    char tribute_needed[320];
};

struct CastleDef {
    int index;
    char id[32];
    char name[48];
    char zone[32];
    int x, y;
    int gate_x, gate_y;
    int difficulty_tier;
    int footprint;  // 0 for 3x2, 1 for 1x1
    char art[32];
    // Read from the `special` object.
    char flow[32];
    uint8_t excluded_from_siege;
    uint8_t excluded_from_intel;
    uint8_t excluded_from_contract;
    char dialog_header[48];
    char dialog_body[320];
    char win_condition[32];
    CastleAudienceTexts audience;
    char portrait[32];
    char figure[32];
    char promotion[4][32];
    char barracks_portrait[32];
    char barracks_figure[32];
    char greeter_figure[32];
};

// ---------------------------------------------------------------- zones

struct ZoneArrival {
    char origin[32];
    int x, y;
};

enum RequirementKind { REQ_SPELL = 0, REQ_TROOP = 1, REQ_GOLD = 2, REQ_ARTIFACT = 3 };

struct EventRequirement {
    int kind;  // RequirementKind
    char id[32];
    int count;
    uint8_t consume;
};

struct EventEffect {
    int reveal;  // 1: reveal the whole zone
    int x, y;
    uint8_t tile_code;
};

struct ZoneEvent {
    char id[32];
    int x, y;
    char scene[128];
    int scene_index;  // position in the scene-name list, -1 for none
    char title[48];
    char body[320];
    char hint[320];
    int requirement_count;
    EventRequirement *requirements;
    int effect_count;
    EventEffect *effects;
};

struct ZoneSign {
    int x, y;
    char id[32];
    char title[64];
    char body[256];
};

struct CastleDecoration {
    int dx, dy;
    char art[32];
};

struct ZoneCastleSpot {
    int x, y;
    char castle_id[32];
    int decoration_count;
    CastleDecoration *decorations;
};

struct ChestSpot {
    int x, y;
    char id[32];
    uint8_t fixed;
    int gold;
    char artifact[32];
};

struct ArtifactSpot {
    int x, y;
    char id[32];
};

struct DwellingSpot {
    int x, y;
    char id[32];
    char kind[32];
    char troop[32];
};

struct WanderingArmyDef {
    int x, y;
    char id[32];
    uint8_t is_static;
    char army_troops[5][32];
    int army_counts[5];
    int army_slot_count;  // 0 to 5
    char requires_troop[32];
    char scene[128];
    int scene_index;
    char title[48];
};

// Zone dimensions accepted at load.
constexpr int ZONE_SIZE_MAX = 1024;

struct ZoneDef {
    char id[32];
    char name[48];
    char map[128];
    char town_backdrop[128];
    char treasure_scene[128];
    char tile_set[32];
    int tile_set_art_count;
    ResId *tile_set_arts;
    char army_art[32];
    char field_grid[128];
    char alcove_art[32];
    char pontifex[32];
    int alcove_cost;  // negative: the pack-wide price
    char boatmaster[32];
    char siegemaster[32];
    int width;
    int height;
    int hero_spawn_x, hero_spawn_y;
    int arrival_count;
    ZoneArrival *arrivals;
    int event_count;
    ZoneEvent *events;
    int neighbor_count;
    ResId *neighbors;
    int sign_count;
    ZoneSign *signs;
    int town_count;
    int *towns;  // positions in the top-level town catalog
    int castle_count;
    ZoneCastleSpot *castles;
    int chest_count;
    ChestSpot *chests;
    int artifact_count;
    ArtifactSpot *artifacts;
    int dwelling_count;
    DwellingSpot *dwellings;
    int wandering_army_count;
    WanderingArmyDef *wandering_armies;
    int salt_artifacts;
    int salt_navmaps;
    int salt_orbs;
    int salt_telecaves;
    int salt_dwellings;
    int salt_friendly_foes;
    int preferred_troop_count;
    ResId *preferred_troops;
    int dwelling_range_lo, dwelling_range_hi;
    uint8_t is_home;
    int home_spawn_x, home_spawn_y;
    int magic_alcove_x, magic_alcove_y;
};

// ---------------------------------------------------------------- art paths

// The frame paths of one animated picture: one plain list in slot 0, or four
// directional lists (south, east, west, north).
struct AnimPathSet {
    uint8_t directional;
    int counts[4];
    ResPath *frames[4];
};

// A class's own hero pictures, parallel to the class catalog.
struct ClassHeroArt {
    AnimPathSet walk;
    AnimPathSet idle;
    AnimPathSet boat;
    char tile[128];
    char disgraced[128];
    char class_desc[320];
};

// ---------------------------------------------------------------- tile codes, map art

struct TileCodeDef {
    uint8_t present;
    char art[32];
    int terrain;  // TerrainKind
    uint8_t blocks_foot;
    uint8_t is_bridge;
    int variant_count;
    ResId *variants;
    char ground[32];
    uint8_t object;
};

enum MapArtTerrain {
    MAT_GRASS,
    MAT_FOREST,
    MAT_MOUNTAIN,
    MAT_WATER,
    MAT_DESERT,
    MAT_RIVER,
    MAT_TERRAIN_COUNT
};
enum MapArtBridge { MAB_EW, MAB_NS, MAB_RIVER_EW, MAB_RIVER_NS, MAB_COUNT };
enum MapArtObject {
    MAO_CHEST,
    MAO_ARTIFACT_CHEST,
    MAO_ARTIFACT_RING,
    MAO_SIGN,
    MAO_TOWN,
    MAO_WANDERING_ARMY,
    MAO_ALCOVE,
    MAO_DWELLING_PLAINS,
    MAO_DWELLING_FOREST,
    MAO_DWELLING_HILLS,
    MAO_DWELLING_DUNGEON,
    MAO_COUNT
};
enum MapArtCastlePart { MAC_TL, MAC_TM, MAC_TR, MAC_ML, MAC_GATE, MAC_MR, MAC_COUNT };

struct MapArtTable {
    char default_ground[32];
    char cleared_water[32];
    char terrain_ground[MAT_TERRAIN_COUNT][32];
    char bridges[MAB_COUNT][32];
    char objects[MAO_COUNT][32];
    char castle_3x2[MAC_COUNT][32];
    char castle_1x1[32];
    int detail_count;
    char details[8][32];
    int apron_counts[2][4];    // [wood: forest, mountain][side: n, e, s, w]
    char aprons[2][4][4][32];  // [wood][side][slot]
    char fills[2][8][32];      // [wood][ne, es, sw, nw, then the sand corners]
};

extern const MapArtTable MAP_ART_STD;

// ---------------------------------------------------------------- catalogs

enum TroopAbility {
    TROOP_FLY = 1,
    TROOP_REGEN = 2,
    TROOP_MAGIC = 4,
    TROOP_IMMUNE = 8,
    TROOP_ABSORB = 16,
    TROOP_LEECH = 32,
    TROOP_SCYTHE = 64,
    TROOP_UNDEAD = 128,
};

struct TroopDef {
    int index;
    char id[32];
    char name[48];
    char sprite[128];
    char portrait[128];
    int anim_count;
    ResPath *anim;
    int skill_level;
    int hit_points;
    int move_rate;
    int melee[2];
    int ranged[3];
    int recruit_cost;
    int spoils_factor;
    int abilities;  // TroopAbility bits
    char dwelling[32];
    int max_population;
    int growth_per_week;
    char morale_group;
    int tier_counts[4];
};

struct SpellDef {
    int index;
    char id[32];
    char name[48];
    int is_adventure;
    int cost;
    char description[160];
};

struct ClassRank {
    char id[32];
    char name[48];
    int villains_needed;
    int leadership;
    int max_spells;
    int spell_power;
    int commission;
    uint8_t knows_magic;
    int instant_army;
};

struct ClassDef {
    int index;
    char id[32];
    char name[48];
    char portrait[128];
    int starting_gold;
    int starting_troop_count;
    ResId *starting_troop_ids;
    int *starting_troop_counts;
    int rank_count;
    ClassRank ranks[4];
};

struct VillainDef {
    int index;
    char id[32];
    char name[48];
    char portrait[128];
    int anim_count;
    ResPath *anim;
    char zone[32];
    int reward;
    int puzzle_cell;
    char army_troops[5][32];
    int army_counts[5];
};

struct PortraitDef {
    char id[32];
    int anim_count;
    ResPath *anim;
};

enum ArtifactPower {
    ARTIFACT_POWER_NONE = 0,
    ARTIFACT_INCREASED_DAMAGE = 1,
    ARTIFACT_QUARTER_PROTECTION = 2,
    ARTIFACT_DOUBLE_LEADERSHIP = 3,
    ARTIFACT_INCREASE_COMMISSION = 4,
    ARTIFACT_DOUBLE_SPELL_POWER = 5,
    ARTIFACT_DOUBLE_MAX_SPELLS = 6,
    ARTIFACT_CHEAPER_BOAT_RENTAL = 7,
};

struct ArtifactDef {
    int index;
    char id[32];
    char name[48];
    char icon[128];
    int power;  // ArtifactPower
    char effect[160];
    int puzzle_cell;
    char zone[32];
    int local_idx;
};

// ---------------------------------------------------------------- combat, controls

struct CombatSettings {
    char morale_chart[5][5];  // [group of a stack][group of another]: 'H', 'L' or 'N'
    uint8_t morale_as_army_view;
    int field_obstacle_chance;
    uint8_t guardian_full_band;
    int number_name_count;
    int *number_name_mins;
    char (*number_name_labels)[24];
};

struct ControlSetting {
    char id[32];
    char label[24];
    char type[16];
    int range;
    uint8_t hidden;
    uint8_t audio;
};

constexpr int CONTROL_ROWS_MAX = 7;

struct ControlsSection {
    int count;
    ControlSetting rows[CONTROL_ROWS_MAX];
};

// ---------------------------------------------------------------- credits, ending

struct CreditGroup {
    char label[64];
    int name_count;
    char (*names)[64];
};

struct CreditsSection {
    char image[128];
    int group_count;
    CreditGroup *groups;
    int copyright_count;
    char (*copyright)[64];
};

struct EndingSettings {
    char grass_tile[128];
    char carpet_tile[128];
    char hero_tile[128];
    int grid_width;
    int grid_height;
    int carpet_column;
    int carpet_length;
    int frame_count;
    int ticks_per_step;
    uint8_t troop_border;
};

// ---------------------------------------------------------------- sprites, audio

constexpr int COMBAT_PICTURE_COUNT = 15;

struct SpritePaths {
    AnimPathSet hero_walk;
    AnimPathSet hero_idle;
    AnimPathSet hero_boat;
    int combat_count;
    char combat[COMBAT_PICTURE_COUNT][128];
    char font[128];
    char palette[128];
    char puzzle_cover[128];
    char town_backdrop[128];
    char castle_backdrop[128];
    char plains_backdrop[128];
    char forest_backdrop[128];
    char hillcave_backdrop[128];
    char dungeon_backdrop[128];
    char ending_win[128];
    char ending_lose[128];
    int view_icons_extra_count;
    ResPath *view_icons_extra;
    char contract_silhouette[128];
    char boat_silhouette[128];
    char siege_silhouette[128];
    int siege_animation_count;
    ResPath *siege_animation;
    char magic_silhouette[128];
    int magic_animation_count;
    ResPath *magic_animation;
    char alcove_backdrop[128];
    char sail_backdrop[128];
    char palace_welcome[128];
    char palace_barracks[128];
    char palace_throne[128];
    char scene_column_capital[128];
    char scene_column_shaft[128];
    char scene_column_base[128];
    char alcove_troop[32];
    char alcove_figure[128];
    int alcove_figure_animation_count;
    ResPath *alcove_figure_animation;
    int alcove_figure_x, alcove_figure_y, alcove_figure_w, alcove_figure_h;
    int alcove_figure_frame_ms;
    char puzzle_grid[128];
    char rail_menu[128];
    char rail_map[128];
    char rail_army[128];
    char rail_goto[128];
    char rail_cast[128];
    char panel_shoot[128];
    char panel_wait[128];
    char panel_fly[128];
    char gold_purse[128];
    char days[128];
    char bar_strip[128];
    char chrome_overworld[128];
    char splash_logo[128];
    char splash_title[128];
    char alcove_portrait[128];
    char title_battle[128];
    char title_eagle[128];
    char title_words[128];
    char class_picker[128];
    char class_highlight[128];
    int class_picker_selected_count;
    ResPath *class_picker_selected;
    char panel_frame[16];
    char siege_back_wall[128];
    char siege_back_wall_left[128];
    char siege_back_wall_right[128];
    char siege_grid[128];
    char field_grid[128];
    char combat_ground[16];
};

struct AudioPaths {
    char track_openworld[128];
    char track_combat[128];
    char track_intro[128];
    char tune_walk[128];
    char tune_bump[128];
    char tune_chest[128];
    char tune_defeat[128];
    char tune_victory[128];
};

// ---------------------------------------------------------------- the record

struct Resources {
    // 1. Identity
    char title[48];
    int version;
    char pack_id[64];
    char pack_name[64];

    // 2. Rules
    int day_steps;
    int week_days;
    int days_per_difficulty[4];  // easy, normal, hard, impossible
    int alcove_cost;
    uint8_t rites_per_zone;
    uint8_t max_per_spell;
    uint8_t weekly_renewal;
    uint8_t evade_needs_free_square;
    uint8_t audiences;
    int blessing_leadership_pct;
    int tribute_cost;
    int tribute_leadership_pct;
    int tribute_magic_pct;
    uint8_t unpaid_troops_leave;
    int boat_cost_normal;
    int boat_cost_cheap;
    int siege_cost;
    int chance_gold[4];
    int chance_commission[4];
    int chance_spell_power[4];
    int chance_max_spells[4];
    int chance_new_spell[4];
    int gold_min[4];
    int gold_max[4];
    int commission_min[4];
    int commission_max[4];
    int max_spells_base[4];
    int per_villain;
    int per_artifact;
    int per_castle;
    int kill_penalty;
    int difficulty_multiplier[5];
    uint8_t easy_halves;
    int cycle_length;
    int initial_last_contract;

    // 3. Spawn
    SpawnTables spawn;

    // 4. World
    char starting_zone[32];
    char language[32];
    uint8_t clear_keeps_ground;
    uint8_t castle_gate_report;
    char default_name[48];
    int default_options[7];  // delay, sounds, walk beep, animation, CGA, music, volume

    // 5. Render
    RenderSettings render;

    // 6. Font
    FontSettings font;

    // 7. Tuning
    int instant_army_multiplier[4];
    int search_cost_days;
    char temp_death_troop[32];
    int temp_death_count;

    // 8. Colours
    Colour minimap_terrain[6];  // grass, forest, mountain, water, desert, fog
    Colour difficulty_bar[4];   // easy, normal, hard, impossible

    // 9. UI strings
    UiStrings ui;

    // 10. World catalogs
    int town_count;
    TownDef *towns;
    int castle_count;
    CastleDef *castles;
    int zone_count;
    ZoneDef *zones;
    int scene_count;
    ResPath *scenes;
    ClassHeroArt *class_hero_art;  // class_count rows, or null

    // 11. Tile codes, indexed by the map byte
    TileCodeDef tile_codes[256];

    // 12. Map art
    MapArtTable map_art;

    // 13. Map-object names
    int map_object_count;
    ResId *map_objects;

    // 14. Catalogs
    int troop_count;
    TroopDef *troops;
    int troop_alias_count;
    ResId *troop_alias_names;
    ResId *troop_alias_ids;
    int spell_count;
    SpellDef *spells;
    int class_count;
    ClassDef *classes;
    int villain_count;
    VillainDef *villains;
    int artifact_count;
    ArtifactDef *artifacts;

    // 15. Combat and controls
    CombatSettings combat;
    ControlsSection controls;

    // 16. End texts, banners, combat log
    EndText win;
    EndText lose;
    BannerTable banners;
    char combat_log[COMBAT_LOG_SLOT_COUNT][LOCALE_TEXT_WIDTH];

    // 17. Credits and ending
    CreditsSection credits;
    EndingSettings ending;

    // 18. Locale tables and portraits
    int villain_desc_count;
    VillainDesc *villain_descs;
    int spell_lore_count;
    SpellText *spell_lore;
    int spell_brief_count;
    SpellText *spell_brief;
    int portrait_count;
    PortraitDef *portraits;
    int town_dock_count;
    TownDock *town_docks;
    int town_invite_count;
    TownInvite *town_invites;

    // 19. Art and audio paths
    SpritePaths sprites;
    AudioPaths audio;

    // 20. Counters and intro
    int missing_string_count;
    IntroScript intro;
    int intro_error_count;
};

// ---------------------------------------------------------------- publication

Resources *resources_current();
int resources_generation();
void resources_republish(Resources *res);
void resources_free(Resources *res);
void resources_set_locale(const char *code);
// The override set above ("" when none).
const char *resources_locale_override();

// Reads `path` (null or empty: "game.json") through the pack stack into `res`
// and publishes it; false when the pack is refused (free `res` anyway).
bool resources_load(Resources *res, const char *path);
// Most rows the catalog of that game.json name ("towns", "zones", ...) may
// hold; -1 for a name that is no catalog. A pack over a limit is refused.
int resources_catalog_limit(const char *catalog);

// ---------------------------------------------------------------- lookups on the published record

const TroopDef *troop_by_id(const char *id);
const TroopDef *troop_by_index(int i);
int troops_count();
// The published catalog's troops, troops_count() of them in index order (null
// when none is published): troop_by_index(i) is troops_table() + i.
const TroopDef *troops_table();
const SpellDef *spell_by_id(const char *id);
const SpellDef *spell_by_index(int i);
int spells_count();
int spell_index_by_id(const char *id);
const ClassDef *class_by_id(const char *id);
const ClassDef *class_by_index(int i);
int classes_count();
const VillainDef *villain_by_id(const char *id);
const VillainDef *villain_by_index(int i);
int villains_count();
const ArtifactDef *artifact_by_id(const char *id);
const ArtifactDef *artifact_by_index(int i);
int artifacts_count();
int artifact_index_for_tile(const char *zone_id, int local_index);
int troop_morale_groups(char *out, int cap);

// ---------------------------------------------------------------- lookups on a given record

const TownDef *resources_town_by_id(const Resources *res, const char *id);
const TownDef *resources_zone_town(const Resources *res, const ZoneDef *zone, int i);
const CastleDef *resources_castle_by_id(const Resources *res, const char *id);
bool resources_castle_is_home(const CastleDef *castle);
const CastleDef *resources_home_castle(const Resources *res);
const ZoneDef *resources_zone_by_id(const Resources *res, const char *id);
int resources_zone_index(const Resources *res, const char *id);
const VillainDesc *resources_villain_desc(const Resources *res, const char *villain_id);
const TownInvite *resources_town_invite(const Resources *res, const char *town_id);
const char *resources_town_dock(const Resources *res, const char *town_id);
const char *resources_spell_lore(const Resources *res, const char *spell_id);
const char *resources_spell_brief(const Resources *res, const char *spell_id);
int resources_portrait_index(const Resources *res, const char *id);
const MapArtTable *resources_map_art(const Resources *res);
bool resources_art_is_object(const Resources *res, const char *art);
const char *resources_troop_alias(const Resources *res, const char *alias);
bool resources_parse_castle_footprint(const char *text, int *out);
int resources_tile_code_from_key(const char *key);

// Zones.
void resources_zone_arrival(const ZoneDef *zone, const char *origin, int *x, int *y);
bool resources_tile_from_set(const Resources *res, const char *set, const char *art);

// Sprites and hero art.
int res_villain_frame_paths(const VillainDef *villain, ResPath **out);
const ClassHeroArt *resources_class_hero(const Resources *res, const char *class_id);
bool resources_combat_ground_is_terrain(const Resources *res);
bool resources_siege_grid_path(const Resources *res, int column, int row, char *out, size_t size);
bool resources_field_grid_path(const Resources *res, int zone_index, int column, int row, char *out,
                               size_t size);

// ---------------------------------------------------------------- spawn, buckets, templates, colours

int resources_spawn_slot(const SpawnTables *spawn, int pool, int tier, int roll);
const char *resources_spawn_troop(const SpawnTables *spawn, int pool, int tier, int roll);
const char *resources_spawn_troop_at(const SpawnTables *spawn, int pool, int slot);

const char *resources_count_bucket_label(const CountBucket *buckets, int n, int count, const char *fallback);

void resources_format_template(char *out, int size, const char *templ, const TemplatePair *pairs, int npairs);

Colour res_parse_color_hex(const char *text, Colour def);

// The colour in red, green, blue, alpha byte order in memory (little-endian).
inline uint32_t colour_to_packed_rgba(Colour c) {
    return (c & 0xFF00FF00u) | ((c & 0x00FF0000u) >> 16) | ((c & 0x000000FFu) << 16);
}

// ---------------------------------------------------------------- pack files

void resources_resolve_path(const Resources *res, const char *name, char *out, size_t size);
void res_copy_str(char *dst, size_t size, const char *src);

// ---------------------------------------------------------------- section readers of resources_load
// Each gives false only when memory ran out (a line on standard error says
// which list), and resources_load then refuses the pack.

// Makes `res` the published record; used by resources_load on success.
void resources_publish(Resources *res);

// False, after a line naming it, for a spot that is neither -1 (none) nor on a
// map of the largest size.
bool res_spot_in_range(const char *what, const char *id, const char *part, int x, int y);
bool parse_towns(Resources *res, const cJSON *node);
bool parse_castles(Resources *res, const cJSON *node);
bool parse_zones(Resources *res, const cJSON *node);
bool resources_build_scene_names(Resources *res);
bool parse_tile_codes(Resources *res, const cJSON *node);
void parse_map_art(Resources *res, const cJSON *node);
// The map-object list (false: out of memory) and the tile-code clash check
// (false: the pack is refused, with its line).
bool resources_build_map_objects(Resources *res);
bool resources_check_tile_codes(const Resources *res);
bool parse_sprites(Resources *res, const cJSON *node);
bool parse_anim_set(const cJSON *node, AnimPathSet *out);
void anim_set_free(AnimPathSet *set);
void parse_audio(Resources *res, const cJSON *node);
bool parse_combat(Resources *res, const cJSON *node);
void parse_controls(Resources *res, const cJSON *node);
void parse_ending(Resources *res, const cJSON *node);
bool parse_credits(Resources *res, const cJSON *node);

// Troop `abilities` text into TroopAbility bits.
int resources_parse_abilities(const char *text);
