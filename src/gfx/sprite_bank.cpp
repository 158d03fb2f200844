// The sprite bank: loading every pack picture outside the map tiles in one
// pass, and the few lookups with fallbacks that the screens share.
#include "gfx/sprite_bank.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gfx/asset_texture.h"
#include "gfx/gfx.h"
#include "platform/platform_thread.h"
#include "resources/resources.h"

// Fills a bank of textures by walking the resources twice with the same code. The first walk,
// inside a background job, makes no textures: it records which pictures a load would ask for and
// then decodes them on several threads. The second walk, in sprites_load_decoded, waits for that
// job, uploads the decoded pixels and fills the real bank. Each texture is owned once, by the
// bank's own list, while the other fields and arrays hold copies of the handle, so unloading frees
// textures from the list and only memory from the rest. Lookups then read the filled bank and fall
// back where a class has no art.
struct SpritePictures {
    // Borrowed: the job reads these resources, so they must stay alive and unchanged until it has
    // finished.
    const Resources *res = nullptr;
    std::vector<std::string> paths;  // resolved, in the order the bank first names them
    std::vector<AssetPicture> pictures;
    // Maps a resolved path to its position, which is the same in paths and in pictures.
    std::unordered_map<std::string, size_t> index;
    // Sum of the decoded sizes accepted so far; note_picture never lets it pass kAheadPixelBytes.
    size_t pixel_bytes = 0;
    PlatformJobs *jobs = nullptr;
};

namespace {

// What the pictures decoded ahead may hold in pixels at most; pictures past
// it decode one by one as the bank loads, as if none had been decoded ahead.
constexpr size_t kAheadPixelBytes = size_t(96) << 20;
// At most this many threads besides the caller's decode pictures ahead.
constexpr int kDecodeThreads = 3;

// The memory is zeroed, and the loaders rely on it: a texture nobody fills has id 0, a count is 0
// and a flag is false. A count of zero or less gives null, as a failed allocation does.
template <typename T>
T *alloc_array(int count) {
    if (count <= 0) return nullptr;
    return static_cast<T *>(std::calloc(size_t(count), sizeof(T)));
}

// Allocates count entries for every one of the arrays, or leaves them all null
// when any allocation fails (or count is 0).
template <typename... T>
bool alloc_group(int count, T **...arrays) {
    // The fold runs from left to right, and the first failure clears ok, so later arrays are set
    // to null without being tried. If the second of three fails, the first is freed again and the
    // third was never allocated. Callers can therefore set their count only on success and know
    // that it covers every array in the group.
    bool ok = count > 0;
    ((*arrays = ok ? alloc_array<T>(count) : nullptr, ok = ok && *arrays != nullptr), ...);
    if (!ok) ((std::free(*arrays), *arrays = nullptr), ...);
    return ok;
}

// One load of the bank: the textures made so far by resolved path, so that
// fields naming the same picture share one texture. A walk that only notes
// the pictures to decode ahead (`noting`) makes no texture; pictures decoded
// ahead (`ahead`) are uploaded from there.
struct Loader {
    SpriteBank *bank;
    const Resources *res;
    // Entries are added only once the bank's list has taken the texture, so a handle found here is
    // one that the bank still holds.
    std::unordered_map<std::string, Texture> by_path;
    SpritePictures *noting = nullptr;
    SpritePictures *ahead = nullptr;
};

// What a noting walk gives for every picture: one that loads, so that the
// walk names every picture a load can ask for.
constexpr Texture kNoted = {1, 1, 1};

// Takes a picture into the set to decode ahead, reading its file now but leaving the pixels for
// decode_job. A picture whose size cannot be told, or that would exceed the memory limit, is left
// out and gets loaded by upload through LoadAssetTexture.
void note_picture(SpritePictures *pictures, const char *resolved) {
    if (pictures->index.count(resolved)) return;
    AssetPicture picture;
    asset_picture_read(&picture, resolved);
    int w = 0;
    int h = 0;
    // The extension is passed with its dot, or as an empty string when the path has none.
    const char *dot = std::strrchr(resolved, '.');
    if (!platform_image_claimed_size(dot ? dot : "", picture.bytes, picture.size, &w, &h)) return;
    // Four bytes per pixel: a 1024 by 1024 picture counts as 4 MiB, so 24 of that size fill the 96
    // MiB limit.
    const size_t pixels = size_t(w) * size_t(h) * 4;
    // Comparing with what is left, instead of adding first, cannot wrap, since pixel_bytes never
    // exceeds the limit. A picture too large for the remainder is passed over, but a smaller one
    // named later may still fit.
    if (pixels > kAheadPixelBytes - pictures->pixel_bytes) return;
    pictures->pixel_bytes += pixels;
    // The position is taken before the path is appended, so it is the index that both vectors give
    // this picture just below.
    pictures->index.emplace(resolved, pictures->paths.size());
    pictures->paths.emplace_back(resolved);
    pictures->pictures.push_back(std::move(picture));
}

// Each index names its own picture, so calls for different indexes write to different elements.
// The vectors no longer grow at this stage, because the walk that fills them has ended before the
// first of these calls.
void decode_job(void *context, int index) {
    SpritePictures *pictures = static_cast<SpritePictures *>(context);
    asset_picture_decode(&pictures->pictures[size_t(index)], pictures->paths[size_t(index)].c_str());
}

// Declared here because note_and_decode_job calls it before its definition.
void load_all(Loader *ld);

// The whole decoding ahead, as one job: the walk that notes the pictures (the
// same walk as a load, on a bank of its own that gets no texture), then the
// pictures side by side. It only reads the resources and the pack stack.
void note_and_decode_job(void *context, int) {
    SpritePictures *pictures = static_cast<SpritePictures *>(context);
    SpriteBank scratch{};
    scratch.res = pictures->res;
    // With noting set, load_one returns before it looks at by_path or the graphics calls, so this
    // walk can run away from the thread that makes the textures.
    Loader noting{&scratch, pictures->res, {}, pictures, nullptr};
    load_all(&noting);
    // The scratch bank's texture list is still empty, because noted pictures never reach own. This
    // frees only the arrays, and the made-up kNoted handles are not passed to gfx_texture_free.
    sprites_unload(&scratch);
    // The 1 stands for the thread this job already runs on, so only kDecodeThreads - 1, that is 2,
    // more are asked for.
    platform_run_side_by_side(static_cast<int>(pictures->paths.size()), 1 + platform_spare_threads(kDecodeThreads - 1),
                              decode_job, pictures);
}

// The picture's texture from the pictures decoded ahead, or decoded now when
// it is not among them or its pixels went into a texture already.
Texture upload(Loader *ld, const char *resolved) {
    // Pixels decoded ahead serve one upload. If own then has no room for the texture, the path
    // stays out of by_path, and the next field naming it finds a picture marked decoded without
    // pixel data; that case falls through to a fresh load.
    if (ld->ahead) {
        auto found = ld->ahead->index.find(resolved);
        if (found != ld->ahead->index.end()) {
            AssetPicture &picture = ld->ahead->pictures[found->second];
            if (!picture.decoded || picture.image.data) return asset_picture_upload(&picture, resolved);
        }
    }
    return LoadAssetTexture(resolved);
}

// Keeps a new texture in the bank's list, which alone owns it; without room
// for it the texture is freed and the picture counts as absent.
bool own(SpriteBank *bank, Texture texture) {
    // The list doubles when full, from 256 to 512 to 1024 and so on, which keeps reallocations
    // few.
    if (bank->texture_count == bank->texture_capacity) {
        int capacity = bank->texture_capacity ? bank->texture_capacity * 2 : 256;
        // The result goes into a separate variable because a failed realloc leaves the old block
        // valid; the bank must keep pointing at it to free the textures already listed.
        void *grown = std::realloc(bank->textures, size_t(capacity) * sizeof(Texture));
        if (!grown) {
            std::fprintf(stderr, "sprites: out of memory for %d textures\n", capacity);
            // No list holds this texture yet, so it has to be freed here or nothing would free it.
            gfx_texture_free(texture);
            return false;
        }
        bank->textures = static_cast<Texture *>(grown);
        bank->texture_capacity = capacity;
    }
    bank->textures[bank->texture_count++] = texture;
    return true;
}

// An empty path is an absent picture: nothing is read and nothing reported.
// A picture that failed is tried again (and reported again) for each field.
Texture load_one(Loader *ld, const char *path) {
    if (!path || !path[0]) return Texture{};
    char resolved[160];
    // Lookups use the resolved path, so two different spellings that resolve to the same file
    // share one texture.
    resources_resolve_path(ld->res, path, resolved, sizeof resolved);
    // This has to come before the cache and the upload, since a noting walk must not make
    // textures.
    if (ld->noting) {
        note_picture(ld->noting, resolved);
        return kNoted;
    }
    auto known = ld->by_path.find(resolved);
    if (known != ld->by_path.end()) return known->second;
    Texture texture = upload(ld, resolved);
    if (texture.id == 0) return texture;
    if (!own(ld->bank, texture)) return Texture{};
    // Point filtering is set once, when the texture is made; later fields that share it get it
    // from by_path with the filter already in place.
    gfx_texture_point(texture);
    ld->by_path.emplace(resolved, texture);
    return texture;
}

// One texture per path; a failed allocation gives a count of 0 and no array.
int load_list(Loader *ld, const ResPath *paths, int count, Texture **out) {
    *out = nullptr;
    // The returned count is the length of the array, not the number of pictures that loaded. With
    // four paths of which the third fails, the result is 4 and entry 2 has id 0, so frame numbers
    // keep their places.
    if (count <= 0 || !paths) return 0;
    Texture *textures = alloc_array<Texture>(count);
    if (!textures) return 0;
    for (int i = 0; i < count; i++)
        textures[i] = load_one(ld, paths[i]);
    *out = textures;
    return count;
}

// The textures themselves belong to the bank's list.
void free_list(Texture **textures, int *count) {
    // Pointer and count are cleared together, so a second call on the same list does nothing.
    std::free(*textures);
    *textures = nullptr;
    *count = 0;
}

// Overwrites the set without freeing what it held, so it must be given an empty or already
// unloaded one. Missing paths leave it empty.
void load_anim_set(Loader *ld, AnimSet *set, const AnimPathSet *paths) {
    *set = AnimSet{};
    if (!paths) return;
    set->directional = paths->directional;
    for (int k = 0; k < 4; k++)
        set->counts[k] = load_list(ld, paths->frames[k], paths->counts[k], &set->frames[k]);
}

// Frees the four frame arrays only; their textures go with the bank's list.
void unload_anim_set(AnimSet *set) {
    for (int k = 0; k < 4; k++)
        free_list(&set->frames[k], &set->counts[k]);
    *set = AnimSet{};
}

// True as soon as one of the four lists has entries. It looks at counts alone, so a list whose
// pictures all failed to load still counts as having frames.
bool anim_has_frames(const AnimSet &set) {
    for (int k = 0; k < 4; k++)
        if (set.counts[k] > 0) return true;
    return false;
}

// Fills the per-class arrays, which are allocated together so that one class_count is valid for
// all six.
void load_classes(Loader *ld) {
    SpriteBank *bank = ld->bank;
    const Resources *res = ld->res;
    // The count is trusted only when the array exists; the other loaders guard their counts the
    // same way.
    int n = res->classes ? res->class_count : 0;
    if (!alloc_group(n, &bank->class_walk, &bank->class_idle, &bank->class_boat, &bank->class_tile,
                     &bank->class_portrait, &bank->class_disgraced))
        return;
    // Set only after the allocation succeeded. On failure it stays 0, which keeps class_index and
    // the unloading loops away from null arrays.
    bank->class_count = n;
    for (int i = 0; i < n; i++) {
        // Hero art is optional. Without it the animation sets, tile and disgraced picture keep
        // their zeroed values, and sprites_hero_anim and sprites_end_hero use the shared ones
        // instead; the portrait comes from the class itself.
        const ClassHeroArt *art = res->class_hero_art ? &res->class_hero_art[i] : nullptr;
        if (art) {
            load_anim_set(ld, &bank->class_walk[i], &art->walk);
            load_anim_set(ld, &bank->class_idle[i], &art->idle);
            load_anim_set(ld, &bank->class_boat[i], &art->boat);
            bank->class_tile[i] = load_one(ld, art->tile);
        }
        bank->class_portrait[i] = load_one(ld, res->classes[i].portrait);
        if (art) bank->class_disgraced[i] = load_one(ld, art->disgraced);
    }
}

void load_villains(Loader *ld) {
    SpriteBank *bank = ld->bank;
    const Resources *res = ld->res;
    int n = res->villains ? res->villain_count : 0;
    // The frame arrays hang off villain_frames, one per villain, each with its length in
    // villain_frame_counts.
    if (!alloc_group(n, &bank->villain_portrait, &bank->villain_frame_counts, &bank->villain_frames)) return;
    bank->villain_count = n;
    for (int i = 0; i < n; i++) {
        const VillainDef &v = res->villains[i];
        bank->villain_portrait[i] = load_one(ld, v.portrait);
        // Without an animation of its own a villain shows four frames named
        // after its portrait.
        ResPath *paths = nullptr;
        // The path array is handed over to this loop and freed below. That can be done straight
        // after load_list, which keeps textures and no paths.
        int count = res_villain_frame_paths(&v, &paths);
        bank->villain_frame_counts[i] = load_list(ld, paths, count, &bank->villain_frames[i]);
        std::free(paths);
    }
}

// Each portrait is stored as a list of animation frames; one without frames gets a count of 0 and
// a null list.
void load_portraits(Loader *ld) {
    SpriteBank *bank = ld->bank;
    const Resources *res = ld->res;
    int n = res->portraits ? res->portrait_count : 0;
    if (!alloc_group(n, &bank->portrait_frame_counts, &bank->portrait_frames)) return;
    bank->portrait_count = n;
    for (int i = 0; i < n; i++)
        bank->portrait_frame_counts[i] =
            load_list(ld, res->portraits[i].anim, res->portraits[i].anim_count, &bank->portrait_frames[i]);
}

void load_icons(Loader *ld) {
    SpriteBank *bank = ld->bank;
    const Resources *res = ld->res;
    int artifacts = res->artifacts ? res->artifact_count : 0;
    // Artifacts get at least the minimum number of slots, so the extra icons start at an index
    // that does not move when a pack has few artifacts. With 12 slots and 10 artifacts, entries 10
    // and 11 stay empty and the first extra icon is entry 12.
    int slots = artifacts > SPRITE_MIN_ARTIFACT_SLOTS ? artifacts : SPRITE_MIN_ARTIFACT_SLOTS;
    int extra = res->sprites.view_icons_extra ? res->sprites.view_icons_extra_count : 0;
    if (extra < 0) extra = 0;
    bank->icons = alloc_array<Texture>(slots + extra);
    if (!bank->icons) return;
    // Readers need this value to find where the extra icons begin, since icon_count covers both
    // parts.
    bank->artifact_icon_slots = slots;
    bank->icon_count = slots + extra;
    for (int i = 0; i < artifacts; i++)
        bank->icons[i] = load_one(ld, res->artifacts[i].icon);
    // Extra icons are placed after all the slots, not after the last artifact that exists.
    for (int i = 0; i < extra; i++)
        bank->icons[slots + i] = load_one(ld, res->sprites.view_icons_extra[i]);
}

void load_troops(Loader *ld) {
    SpriteBank *bank = ld->bank;
    const Resources *res = ld->res;
    int n = res->troops ? res->troop_count : 0;
    // Returning here keeps a pack without troops from being reported as out of memory, because
    // alloc_group also gives false for a count of 0.
    if (n <= 0) return;
    if (!alloc_group(n, &bank->troop_sprite, &bank->troop_portrait, &bank->troop_frame_counts,
                     &bank->troop_frames)) {
        std::fprintf(stderr, "sprites: out of memory for %d troops\n", n);
        return;
    }
    bank->troop_count = n;
    for (int i = 0; i < n; i++) {
        const TroopDef &t = res->troops[i];
        bank->troop_sprite[i] = load_one(ld, t.sprite);
        bank->troop_portrait[i] = load_one(ld, t.portrait);
        bank->troop_frame_counts[i] = load_list(ld, t.anim, t.anim_count, &bank->troop_frames[i]);
    }
}

// Loads the fields that hold one picture each, along with a few lists and the zone and town
// backdrops. A picture the pack does not name gives an empty texture, without a report.
void load_singles(Loader *ld) {
    SpriteBank *bank = ld->bank;
    const Resources *res = ld->res;
    const SpritePaths &s = res->sprites;
    bank->puzzle_cover = load_one(ld, s.puzzle_cover);
    bank->town_backdrop = load_one(ld, s.town_backdrop);
    bank->castle_backdrop = load_one(ld, s.castle_backdrop);
    bank->plains_backdrop = load_one(ld, s.plains_backdrop);
    bank->forest_backdrop = load_one(ld, s.forest_backdrop);
    bank->hillcave_backdrop = load_one(ld, s.hillcave_backdrop);
    bank->dungeon_backdrop = load_one(ld, s.dungeon_backdrop);
    bank->ending_win = load_one(ld, s.ending_win);
    bank->ending_lose = load_one(ld, s.ending_lose);
    bank->contract_silhouette = load_one(ld, s.contract_silhouette);
    bank->boat_silhouette = load_one(ld, s.boat_silhouette);
    bank->siege_silhouette = load_one(ld, s.siege_silhouette);
    bank->magic_silhouette = load_one(ld, s.magic_silhouette);
    bank->puzzle_grid = load_one(ld, s.puzzle_grid);
    bank->gold_purse = load_one(ld, s.gold_purse);
    bank->days = load_one(ld, s.days);
    bank->rail_menu = load_one(ld, s.rail_menu);
    bank->rail_map = load_one(ld, s.rail_map);
    bank->rail_army = load_one(ld, s.rail_army);
    bank->rail_goto = load_one(ld, s.rail_goto);
    bank->rail_cast = load_one(ld, s.rail_cast);
    bank->panel_shoot = load_one(ld, s.panel_shoot);
    bank->panel_wait = load_one(ld, s.panel_wait);
    bank->panel_fly = load_one(ld, s.panel_fly);
    // Each list's count comes from load_list and not from the resources, so it is 0 whenever the
    // array is null.
    bank->siege_anim_count = load_list(ld, s.siege_animation, s.siege_animation_count, &bank->siege_anim);
    bank->magic_anim_count = load_list(ld, s.magic_animation, s.magic_animation_count, &bank->magic_anim);
    bank->alcove_backdrop = load_one(ld, s.alcove_backdrop);
    bank->sail_backdrop = load_one(ld, s.sail_backdrop);

    int zones = res->zones ? res->zone_count : 0;
    // The two zone arrays stand or fall together, and a failure here does not stop the rest of the
    // function from loading.
    if (alloc_group(zones, &bank->zone_town_backdrop, &bank->zone_treasure_scene)) {
        bank->zone_count = zones;
        for (int i = 0; i < zones; i++) {
            bank->zone_town_backdrop[i] = load_one(ld, res->zones[i].town_backdrop);
            bank->zone_treasure_scene[i] = load_one(ld, res->zones[i].treasure_scene);
        }
    }
    int towns = res->towns ? res->town_count : 0;
    bank->town_backdrops = alloc_array<Texture>(towns);
    // Null for a pack without towns as well as for a failed allocation; town_count stays 0 in both
    // cases.
    if (bank->town_backdrops) {
        bank->town_count = towns;
        for (int i = 0; i < towns; i++)
            bank->town_backdrops[i] = load_one(ld, res->towns[i].backdrop);
    }

    bank->column_capital = load_one(ld, s.scene_column_capital);
    bank->column_shaft = load_one(ld, s.scene_column_shaft);
    bank->column_base = load_one(ld, s.scene_column_base);
    bank->palace_welcome = load_one(ld, s.palace_welcome);
    bank->palace_barracks = load_one(ld, s.palace_barracks);
    bank->palace_throne = load_one(ld, s.palace_throne);
    bank->alcove_figure = load_one(ld, s.alcove_figure);
    bank->alcove_figure_anim_count =
        load_list(ld, s.alcove_figure_animation, s.alcove_figure_animation_count, &bank->alcove_figure_anim);
    bank->bar_strip = load_one(ld, s.bar_strip);
    bank->chrome_overworld = load_one(ld, s.chrome_overworld);
    bank->splash_logo = load_one(ld, s.splash_logo);
    bank->splash_title = load_one(ld, s.splash_title);
    bank->title_battle = load_one(ld, s.title_battle);
    bank->title_eagle = load_one(ld, s.title_eagle);
    bank->title_words = load_one(ld, s.title_words);
    bank->alcove_portrait = load_one(ld, s.alcove_portrait);
    bank->class_picker = load_one(ld, s.class_picker);
    bank->class_highlight = load_one(ld, s.class_highlight);
    bank->class_picker_selected_count =
        load_list(ld, s.class_picker_selected, s.class_picker_selected_count, &bank->class_picker_selected);
    // These three are named by the resources' ending block, not by the sprite paths. The hero tile
    // is the one sprites_end_hero falls back to.
    bank->ending_grass = load_one(ld, res->ending.grass_tile);
    bank->ending_carpet = load_one(ld, res->ending.carpet_tile);
    bank->ending_hero = load_one(ld, res->ending.hero_tile);
    bank->siege_back_wall = load_one(ld, s.siege_back_wall);
    bank->siege_back_wall_left = load_one(ld, s.siege_back_wall_left);
    bank->siege_back_wall_right = load_one(ld, s.siege_back_wall_right);
}

void load_siege_grid(Loader *ld) {
    SpriteBank *bank = ld->bank;
    const Resources *res = ld->res;
    // Starts true only when a grid is named, and any missing piece turns it false. The pieces that
    // did load stay in the bank either way.
    bank->siege_grid_ready = res->sprites.siege_grid[0] != '\0';
    for (int row = 0; row < SIEGE_GRID_ROWS; row++) {
        for (int col = 0; col < SIEGE_GRID_COLUMNS; col++) {
            char path[160];
            Texture &piece = bank->siege_grid[row * SIEGE_GRID_COLUMNS + col];
            // When no path can be built, the piece keeps the empty texture from the bank's reset,
            // and the next check marks the grid as not ready.
            if (resources_siege_grid_path(res, col, row, path, sizeof path)) piece = load_one(ld, path);
            if (piece.id == 0) bank->siege_grid_ready = false;
        }
    }
}

// Loads one grid of pieces per zone into a single array, zone after zone and row after row. Each
// zone has its own ready flag, so one incomplete grid does not affect the others.
void load_field_grids(Loader *ld) {
    SpriteBank *bank = ld->bank;
    const Resources *res = ld->res;
    int zones = res->zones ? res->zone_count : 0;
    // At least one slot is allocated, so the arrays exist even without zones; the zone count of 0
    // then keeps sprites_field_grid_ok from accepting an index.
    int slots = zones > 1 ? zones : 1;
    bank->field_grid_ready = alloc_array<bool>(slots);
    bank->field_grid = alloc_array<Texture>(slots * FIELD_GRID_PIECES);
    // Either allocation may have failed alone, so both are freed and cleared to keep the pair
    // consistent.
    if (!bank->field_grid_ready || !bank->field_grid) {
        std::free(bank->field_grid_ready);
        std::free(bank->field_grid);
        bank->field_grid_ready = nullptr;
        bank->field_grid = nullptr;
        return;
    }
    bank->field_grid_zone_count = zones;
    char path[160];
    for (int z = 0; z < zones; z++) {
        // A zone without a path for its first piece has no grid, and its flag stays false.
        if (!resources_field_grid_path(res, z, 0, 0, path, sizeof path)) continue;
        Texture *grid = bank->field_grid + size_t(z) * FIELD_GRID_PIECES;
        bool complete = true;
        // A row with a missing piece is finished, but no further row is loaded, since the grid
        // cannot be used any more. In the noting walk a picture that would fail still counts as
        // present, so the walk does not stop early on its account.
        for (int row = 0; row < FIELD_GRID_ROWS && complete; row++) {
            for (int col = 0; col < FIELD_GRID_COLUMNS; col++) {
                Texture &piece = grid[row * FIELD_GRID_COLUMNS + col];
                if (resources_field_grid_path(res, z, col, row, path, sizeof path))
                    piece = load_one(ld, path);
                if (piece.id == 0) complete = false;
            }
        }
        bank->field_grid_ready[z] = complete;
    }
}

void load_combat(Loader *ld) {
    SpriteBank *bank = ld->bank;
    const Resources *res = ld->res;
    const SpritePaths &s = res->sprites;
    // The pack's count is capped to the size of the bank's array.
    int count = s.combat_count < SPRITE_COMBAT_PICTURES ? s.combat_count : SPRITE_COMBAT_PICTURES;
    if (count < 1) return;
    // A terrain ground is drawn from map tiles, and a siege grid replaces the
    // castle wall pieces.
    if (!resources_combat_ground_is_terrain(res)) bank->combat[0] = load_one(ld, s.combat[0]);
    bool siege_grid = s.siege_grid[0] != '\0';
    for (int i = 1; i < count; i++) {
        // Entries 5 to 10 are the wall pieces, left empty when a siege grid is named. This tests
        // the name and not siege_grid_ready, so they stay empty even if the grid turns out
        // incomplete.
        if (siege_grid && i >= 5 && i <= 10) continue;
        bank->combat[i] = load_one(ld, s.combat[i]);
    }
}

// Gives the first class with this id, or -1.
int class_index(const SpriteBank *bank, const char *class_id) {
    if (!bank || !bank->res || !class_id || !class_id[0] || !bank->res->classes) return -1;
    // Both limits matter: the resources may list classes while the bank holds none after a failed
    // allocation, and the result is used to index the bank's arrays.
    for (int i = 0; i < bank->res->class_count && i < bank->class_count; i++)
        if (std::strcmp(bank->res->classes[i].id, class_id) == 0) return i;
    return -1;
}

// Every field of the bank, in a fixed order.
void load_all(Loader *ld) {
    // Both walks come through here, so a picture loaded from a new place is also decoded ahead
    // without further work. The order decides which pictures claim the memory limit first.
    SpriteBank *bank = ld->bank;
    const Resources *res = ld->res;
    load_anim_set(ld, &bank->hero_walk, &res->sprites.hero_walk);
    load_anim_set(ld, &bank->hero_idle, &res->sprites.hero_idle);
    load_anim_set(ld, &bank->hero_boat, &res->sprites.hero_boat);
    load_classes(ld);
    bank->scene_count = load_list(ld, res->scenes, res->scene_count, &bank->scenes);
    load_villains(ld);
    load_portraits(ld);
    load_icons(ld);
    load_troops(ld);
    load_singles(ld);
    load_siege_grid(ld);
    load_field_grids(ld);
    load_combat(ld);
}

}  // namespace

// Starts the background job and returns at once. The result must go to either sprites_load_decoded
// or sprites_pictures_free, and null is a valid answer: loading then decodes each picture when it
// is needed.
SpritePictures *sprites_decode_begin(const Resources *res) {
    if (!res) return nullptr;
    SpritePictures *pictures = new (std::nothrow) SpritePictures;
    if (!pictures) return nullptr;
    pictures->res = res;
    // The job does not touch the jobs field, so storing the handle after the start does not clash
    // with it.
    pictures->jobs = platform_jobs_begin(1, 1, note_and_decode_job, pictures);
    return pictures;
}

// Takes over pictures in every case, even when bank or res is null. The bank is overwritten
// without being unloaded, so it must not still hold textures.
void sprites_load_decoded(SpriteBank *bank, const Resources *res, SpritePictures *pictures) {
    if (pictures) {
        // The job writes the index and the pictures, so it has to end before the load looks
        // anything up.
        platform_jobs_finish(pictures->jobs);
        // Cleared so that sprites_pictures_free does not finish the same jobs a second time.
        pictures->jobs = nullptr;
    }
    if (bank && res) {
        *bank = SpriteBank{};
        bank->res = res;
        Loader loader{bank, res, {}, nullptr, pictures};
        load_all(&loader);
    }
    // Only now can the decoded pictures go, because upload reads from them during the whole walk.
    sprites_pictures_free(pictures);
}

void sprites_load(SpriteBank *bank, const Resources *res) {
    // Checked before the job starts, so bad arguments cost no decoding.
    if (!bank || !res) return;
    sprites_load_decoded(bank, res, sprites_decode_begin(res));
}

// Also serves to give up a decoding that was begun and is not wanted; it waits for the job first,
// since the job still writes to these pictures.
void sprites_pictures_free(SpritePictures *pictures) {
    if (!pictures) return;
    platform_jobs_finish(pictures->jobs);
    for (AssetPicture &picture : pictures->pictures)
        asset_picture_free(&picture);
    delete pictures;
}

// Works on a partly filled bank too: null arrays can be freed and their counts are 0. The bank is
// reset at the end, so a second call finds nothing to free.
void sprites_unload(SpriteBank *bank) {
    if (!bank) return;
    // The one place where the bank's textures are freed. Shared pictures occur once in this list,
    // however many fields hold the handle.
    for (int i = 0; i < bank->texture_count; i++)
        gfx_texture_free(bank->textures[i]);
    std::free(bank->textures);
    unload_anim_set(&bank->hero_walk);
    unload_anim_set(&bank->hero_idle);
    unload_anim_set(&bank->hero_boat);
    // Inner arrays must go before the outer ones, which hold the pointers to them; the villain,
    // portrait and troop loops below follow the same order.
    for (int i = 0; i < bank->class_count; i++) {
        unload_anim_set(&bank->class_walk[i]);
        unload_anim_set(&bank->class_idle[i]);
        unload_anim_set(&bank->class_boat[i]);
    }
    std::free(bank->class_walk);
    std::free(bank->class_idle);
    std::free(bank->class_boat);
    std::free(bank->class_tile);
    std::free(bank->class_portrait);
    std::free(bank->class_disgraced);
    free_list(&bank->scenes, &bank->scene_count);
    for (int i = 0; i < bank->villain_count; i++)
        free_list(&bank->villain_frames[i], &bank->villain_frame_counts[i]);
    std::free(bank->villain_portrait);
    std::free(bank->villain_frame_counts);
    std::free(bank->villain_frames);
    for (int i = 0; i < bank->portrait_count; i++)
        free_list(&bank->portrait_frames[i], &bank->portrait_frame_counts[i]);
    std::free(bank->portrait_frame_counts);
    std::free(bank->portrait_frames);
    free_list(&bank->icons, &bank->icon_count);
    for (int i = 0; i < bank->troop_count; i++)
        free_list(&bank->troop_frames[i], &bank->troop_frame_counts[i]);
    std::free(bank->troop_sprite);
    std::free(bank->troop_portrait);
    std::free(bank->troop_frame_counts);
    std::free(bank->troop_frames);
    free_list(&bank->siege_anim, &bank->siege_anim_count);
    free_list(&bank->magic_anim, &bank->magic_anim_count);
    free_list(&bank->alcove_figure_anim, &bank->alcove_figure_anim_count);
    free_list(&bank->class_picker_selected, &bank->class_picker_selected_count);
    std::free(bank->zone_town_backdrop);
    std::free(bank->zone_treasure_scene);
    free_list(&bank->town_backdrops, &bank->town_count);
    std::free(bank->field_grid);
    std::free(bank->field_grid_ready);
    *bank = SpriteBank{};
}

// The pointer leads into the bank, so it is valid only until the bank is unloaded or loaded again.
// Any kind other than idle or boat means walking.
const AnimSet *sprites_hero_anim(const SpriteBank *bank, const char *class_id, int kind) {
    if (!bank) return nullptr;
    const AnimSet *fallback = kind == HERO_ANIM_IDLE   ? &bank->hero_idle
                              : kind == HERO_ANIM_BOAT ? &bank->hero_boat
                                                       : &bank->hero_walk;
    int i = class_index(bank, class_id);
    if (i < 0) return fallback;
    const AnimSet *own = kind == HERO_ANIM_IDLE   ? &bank->class_idle[i]
                         : kind == HERO_ANIM_BOAT ? &bank->class_boat[i]
                                                  : &bank->class_walk[i];
    // The choice is for the whole set: a class set with frames in only one of its four lists is
    // returned as it is, and the gaps are not filled from the shared set.
    return anim_has_frames(*own) ? own : fallback;
}

// Prefers the class's own tile if it loaded, otherwise the shared ending hero, which may itself be
// empty.
Texture sprites_end_hero(const SpriteBank *bank, const char *class_id) {
    if (!bank) return Texture{};
    int i = class_index(bank, class_id);
    if (i >= 0 && bank->class_tile[i].id != 0) return bank->class_tile[i];
    return bank->ending_hero;
}

// True only for a zone whose every piece loaded; a null bank or an index outside the zones gives
// false.
bool sprites_field_grid_ok(const SpriteBank *bank, int zone) {
    return bank && bank->field_grid_ready && zone >= 0 && zone < bank->field_grid_zone_count &&
           bank->field_grid_ready[zone];
}

Texture sprites_field_cell(const SpriteBank *bank, int zone, int column, int row) {
    // The column is checked by itself because one past the end would land on the next row's first
    // piece instead of failing.
    if (!sprites_field_grid_ok(bank, zone) || column < 0 || column >= FIELD_GRID_COLUMNS || row < 0 ||
        row >= FIELD_GRID_ROWS)
        return Texture{};
    // Uses the same layout as load_field_grids: zone 1, row 2, column 3 is entry FIELD_GRID_PIECES
    // + 2 * FIELD_GRID_COLUMNS + 3.
    return bank->field_grid[size_t(zone) * FIELD_GRID_PIECES + size_t(row) * FIELD_GRID_COLUMNS + column];
}
