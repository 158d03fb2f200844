// The adventure map renderer: camera, terrain and objects, the modern mode's
// details, aprons and corner fills, the parked boat, the hero and the fog's
// shaded edges, in that order of layers.
#include "screens/map_render.h"

#include <cstring>

#include "gfx/gfx.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "gfx/tile_cache.h"
#include "gfx/tile_variants.h"
#include "resources/resources.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// Pixel position of the hero's cell in the latest completed setup of map_render_draw, which writes
// both before any layer is drawn. draw_hero reads them in the same call and
// map_render_last_hero_cell hands them out afterwards. They are 0 until a first draw, and a draw
// with a null game or map leaves them as they were.
int s_hero_x;
int s_hero_y;

constexpr PackedRgba kWhite = 0xffffffffu;

// |counter| modulo the count, without overflowing on the most negative counter.
unsigned frame_index(int counter, int count) {
    // Negating in unsigned arithmetic is defined even for the lowest int. A negative counter runs
    // by its size rather than wrapping back: -5 with 4 frames gives 5 % 4 = 1. The count must be
    // above 0, which callers check first.
    const unsigned magnitude =
        counter < 0 ? 0u - static_cast<unsigned>(counter) : static_cast<unsigned>(counter);
    return magnitude % static_cast<unsigned>(count);
}
constexpr int kArtSize = MAP_ART_PATH_SIZE;

// The hash seeds of the decorations: fixed, so that they depend only on the
// cell and never on the world.
constexpr uint32_t kDetailSeed = 55201;
// aprons_at adds the side number 0 to 3 to this seed, so each side of a cell gets its own pick.
constexpr uint32_t kApronSeed = 43360;

// The result is used without a null check by the passes, so the fallback table has to exist.
const MapArtTable *art_table(const Map *map) {
    return map->art_table ? map->art_table : resources_map_art(nullptr);
}

// Stretches the whole picture into the rectangle, untinted.
void blit(Texture texture, float x, float y, float w, float h, bool mirrored = false) {
    // A texture id of 0 means no picture, so missing art leaves the layer below showing.
    if (texture.id == 0) return;
    const float sw = static_cast<float>(texture.width);
    // A negative source width asks for the picture flipped left to right; the target rectangle
    // stays the same.
    RectF src = {0.0f, 0.0f, mirrored ? -sw : sw, static_cast<float>(texture.height)};
    gfx_texture_draw(texture, src, RectF{x, y, w, h}, kWhite);
}

// A map art name through the cell's seeded variant, then the tile cache.
void draw_art(const char *name, int x, int y, Vec2 position, Vec2 size) {
    char variant[kArtSize];
    blit(tile_cache_get(tilevar_art(name, x, y, variant, sizeof variant)), position.x, position.y, size.x,
         size.y);
}

// A decoration name of the map-art table, in the map's art folder.
void draw_decoration(const Map *map, const char *name, float x, float y, float w, float h) {
    if (!name || !name[0]) return;
    char path[kArtSize];
    blit(tile_cache_get(MapTerrainArt(map, name, path, sizeof path)), x, y, w, h);
}

// True when the cell's art stands on a separate ground picture. Such cells are drawn in two steps,
// ground then art, and object_at draws the art once more above the decorations.
bool has_own_ground(const MapTile &tile) {
    return tile.interaction != INTERACT_NONE || tile.ground != tile.art;
}

void draw_ground(const Map *map, const MapTile &tile, int x, int y, Vec2 position, Vec2 size) {
    // Ground 0 means the tile names no ground, so the picture comes from its terrain instead.
    if (tile.ground != 0) {
        draw_art(MapStrGet(map, tile.ground), x, y, position, size);
        return;
    }
    // An unknown terrain counts as grass, which keeps the table index in range.
    const int terrain = tile.terrain < MAT_TERRAIN_COUNT ? int(tile.terrain) : int(TERRAIN_GRASS);
    const char *name = art_table(map)->terrain_ground[terrain];
    if (!name[0]) return;
    char path[kArtSize];
    draw_art(MapTerrainArt(map, name, path, sizeof path), x, y, position, size);
}

bool is_wood(int terrain) {
    return terrain == TERRAIN_FOREST || terrain == TERRAIN_MOUNTAIN;
}

bool starts_with(const char *text, const char *prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// What the decoration passes need of one frame.
struct Frame {
    // The pointers are borrowed for one map_render_draw call. fog and bank may be null there: the
    // passes that read fog run only with a fog, and the boat and the hero only with a bank.
    const Game *game;
    const Map *map;
    const Fog *fog;
    const SpriteBank *bank;
    MapCamera cam;
    int tw, th;
    bool modern;
};

// Columns count from the camera's cell, not from the map's edge, and are negative left of it in
// the modern view.
float px(const Frame &f, int c) {
    return static_cast<float>(f.cam.pixel_x + c * f.tw);
}
float py(const Frame &f, int r) {
    return static_cast<float>(f.cam.pixel_y + r * f.th);
}

// A seen tile with nothing on it on open ground: where decorations may go.
const MapTile *open_cell(const Frame &f, int x, int y) {
    const MapTile *t = MapGetTile(f.map, x, y);
    if (!t || !FogSeen(f.fog, x, y)) return nullptr;
    if (t->interaction != INTERACT_NONE || t->bridge) return nullptr;
    if (t->terrain != TERRAIN_GRASS && t->terrain != TERRAIN_DESERT) return nullptr;
    return t;
}

// Terrain alone is not enough: a grass or desert cell whose art has another name gets no detail or
// apron. fills_at leaves this test out, so corners are filled there too.
bool open_ground_art(const Frame &f, const MapTile &t) {
    const char *art = MapStrGet(f.map, t.art);
    return starts_with(art, "grass") || starts_with(art, "desert");
}

// The position in this list is also the side index into the apron table and the seed offset, so
// the order has to match the table.
constexpr int kSides[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // n, e, s, w

void detail_at(const Frame &f, int c, int r, int x, int y) {
    const MapTile *t = open_cell(f, x, y);
    if (!t || !open_ground_art(f, *t)) return;
    const MapArtTable *table = art_table(f.map);
    // Only picks 1 to 4 place a detail, which keeps them sparse. A pick beyond the table's count
    // draws nothing instead of wrapping: with two details, a pick of 3 leaves the cell bare.
    const int h = tilevar_pick(kDetailSeed, x, y, 48);
    if (h < 1 || h > 4 || h > table->detail_count) return;
    // One neighbour of forest, mountain or water is enough to keep the detail away; a missing
    // neighbour at the map's edge does not count.
    for (const auto &side : kSides) {
        const MapTile *n = MapGetTile(f.map, x + side[0], y + side[1]);
        if (n && (is_wood(n->terrain) || n->terrain == TERRAIN_WATER)) return;
    }
    draw_decoration(f.map, table->details[h - 1], px(f, c), py(f, r), static_cast<float>(f.tw),
                    static_cast<float>(f.th));
}

void aprons_at(const Frame &f, int c, int r, int x, int y) {
    const MapTile *t = open_cell(f, x, y);
    if (!t || !open_ground_art(f, *t)) return;
    const MapArtTable *table = art_table(f.map);
    for (int s = 0; s < 4; ++s) {
        const MapTile *n = MapGetTile(f.map, x + kSides[s][0], y + kSides[s][1]);
        if (!n || !is_wood(n->terrain)) continue;
        const int wood = n->terrain == TERRAIN_FOREST ? 0 : 1;
        // Picks 1 to 3 choose a variant and others leave the side bare. For a forest to the east
        // with a pick of 2, the picture is aprons[0][1][1].
        const int v = tilevar_pick(kApronSeed + static_cast<uint32_t>(s), x, y, 5);
        if (v < 1 || v > 3 || v > table->apron_counts[wood][s]) continue;
        // The picture spans three by three cells centred on this one, so it starts one cell up and
        // left and spills over the neighbours.
        draw_decoration(f.map, table->aprons[wood][s][v - 1], px(f, c - 1), py(f, r - 1),
                        static_cast<float>(3 * f.tw), static_cast<float>(3 * f.th));
    }
}

void fills_at(const Frame &f, int c, int r, int x, int y) {
    const MapTile *t = open_cell(f, x, y);
    if (!t) return;
    // Visited north-east, north-west, south-east, south-west; the table keeps
    // its corners as north-east, south-east, south-west, north-west.
    struct Corner {
        int dx, dy, slot;
    };
    constexpr Corner kCorners[4] = {{1, -1, 0}, {-1, -1, 3}, {1, 1, 1}, {-1, 1, 2}};
    const MapArtTable *table = art_table(f.map);
    // Each wood's fills hold four grass corners followed by four desert corners.
    const int sand = t->terrain == TERRAIN_DESERT ? 4 : 0;
    for (const Corner &k : kCorners) {
        const MapTile *a = MapGetTile(f.map, x + k.dx, y);
        const MapTile *b = MapGetTile(f.map, x, y + k.dy);
        // A corner is filled only where the neighbours beside and above or below are the same
        // wood. A desert cell with mountains to the west and south uses slot 2 plus 4, so
        // fills[1][6].
        if (!a || !b || a->terrain != b->terrain || !is_wood(a->terrain)) continue;
        const int wood = a->terrain == TERRAIN_FOREST ? 0 : 1;
        draw_decoration(f.map, table->fills[wood][sand + k.slot], px(f, c - 1), py(f, r - 1),
                        static_cast<float>(3 * f.tw), static_cast<float>(3 * f.th));
    }
}

// Aprons and fills reach into neighbouring cells and can cover an object there. Drawing its art
// again restores it, and leaving out the ground keeps the decorations around it visible.
void object_at(const Frame &f, int c, int r, int x, int y) {
    const MapTile *t = MapGetTile(f.map, x, y);
    if (!t || !FogSeen(f.fog, x, y) || !has_own_ground(*t)) return;
    draw_art(MapStrGet(f.map, t->art), x, y, Vec2{px(f, c), py(f, r)},
             Vec2{static_cast<float>(f.tw), static_cast<float>(f.th)});
}

template <typename Pass>
void each_cell(const Frame &f, Pass pass) {
    // A pass finishes the whole view before the next begins, so one layer's wide pictures cannot
    // land on top of a later layer.
    for (int r = f.cam.first_row; r <= f.cam.last_row; ++r)
        for (int c = f.cam.first_col; c <= f.cam.last_col; ++c)
            pass(f, c, r, f.cam.cell_x + c, f.cam.cell_y + r);
}

bool in_range(const MapCamera &cam, int c, int r) {
    return c >= cam.first_col && c <= cam.last_col && r >= cam.first_row && r <= cam.last_row;
}

void draw_boat(const Frame &f) {
    const Game &g = *f.game;
    // The boat is drawn here only while the hero is on foot; when he sails, draw_hero shows it.
    if (!g.has_boat || g.travel_mode != TRAVEL_FOOT) return;
    // An empty boat zone matches whichever zone is shown.
    if (g.boat_zone[0] && std::strcmp(g.boat_zone, g.zone) != 0) return;
    if (!FogSeen(f.fog, g.boat_x, g.boat_y)) return;
    const int c = g.boat_x - f.cam.cell_x;
    const int r = g.boat_y - f.cam.cell_y;
    if (!in_range(f.cam, c, r)) return;
    Texture boat{};
    sprites_anim_tex(&boat, &f.bank->hero_boat, 0, 0, nullptr);
    blit(boat, px(f, c), py(f, r), static_cast<float>(f.tw), static_cast<float>(f.th));
}

// A null set yields false, so draw_hero keeps the walking set when there is no usable idle one.
bool has_any_frame(const AnimSet *set) {
    for (int i = 0; set && i < 4; ++i)
        if (set->counts[i] > 0 && set->frames[i]) return true;
    return false;
}

// A flying hero rides his first stack: its picture, when the bank has one.
bool flying_picture(const Frame &f, int counter, Texture *out) {
    const Game &g = *f.game;
    const ArmySlot *slot = nullptr;
    // Only the first non-empty stack counts. If it has no picture the result is false and later
    // stacks are not tried.
    for (const ArmySlot &s : g.army) {
        if (s.troop_id[0] && s.count > 0) {
            slot = &s;
            break;
        }
    }
    if (!slot) return false;
    const TroopDef *troop = troop_by_id(slot->troop_id);
    if (!troop || troop->index < 0 || troop->index >= f.bank->troop_count) return false;
    const int i = troop->index;
    const int count = f.bank->troop_frame_counts ? f.bank->troop_frame_counts[i] : 0;
    // An animation frame is preferred, then the still sprite; when neither exists the output is
    // left untouched.
    if (count > 0 && f.bank->troop_frames && f.bank->troop_frames[i]) {
        Texture frame = f.bank->troop_frames[i][frame_index(counter, count)];
        if (frame.id != 0) {
            *out = frame;
            return true;
        }
    }
    if (f.bank->troop_sprite && f.bank->troop_sprite[i].id != 0) {
        *out = f.bank->troop_sprite[i];
        return true;
    }
    return false;
}

void draw_hero(const Frame &f) {
    const Game &g = *f.game;
    const bool boat = g.travel_mode == TRAVEL_BOAT;
    const int facing = g.facing >= 0 && g.facing < 4 ? g.facing : FACING_DOWN;
    const AnimSet *set = sprites_hero_anim(f.bank, g.class_id, boat ? HERO_ANIM_BOAT : HERO_ANIM_WALK);
    if (!boat && !g.hero_moving) {
        const AnimSet *idle = sprites_hero_anim(f.bank, g.class_id, HERO_ANIM_IDLE);
        if (has_any_frame(idle)) set = idle;
    }
    // In the modern standing case the low bit alone is kept, so 6 shows frame 0 and 7 shows frame
    // 1. The reduced counter also drives the flying troop's picture below.
    int counter = g.hero_frame;
    // The modern standing hero only shifts between his first two frames.
    if (f.modern && !boat && !g.hero_moving) counter &= 1;
    Texture picture{};
    bool mirrored = false;
    sprites_anim_tex(&picture, set, facing, counter, &mirrored);
    // Troop pictures have no directions, so the flip chosen for the hero's own set is replaced:
    // only facing left mirrors them.
    if (!boat && g.mount == MOUNT_FLY) {
        Texture troop{};
        if (flying_picture(f, counter, &troop)) {
            picture = troop;
            mirrored = facing == FACING_LEFT;
        }
    }
    blit(picture, static_cast<float>(s_hero_x), static_cast<float>(s_hero_y), static_cast<float>(f.tw),
         static_cast<float>(f.th), mirrored);
}

// Cells beyond the map count as seen in the modern mode, so its border gets no shade; the legacy
// mode shades it like fog.
bool neighbour_seen(const Frame &f, int x, int y) {
    if (!MapInBounds(f.map, x, y)) return f.modern;
    return FogSeen(f.fog, x, y);
}

void draw_shadows(const Frame &f) {
    // Black at about a half, a quarter and an eighth opacity, darkest next to the unseen cell.
    constexpr PackedRgba kBands[3] = {0x80000000u, 0x40000000u, 0x20000000u};
    // Band thickness grows with the tile in whole pixels and never drops below 1: a 48 pixel wide
    // tile gives 2.
    const int sx = f.tw >= 24 ? f.tw / 24 : 1;
    const int sy = f.th >= 17 ? f.th / 17 : 1;
    each_cell(f, [&](const Frame &, int c, int r, int x, int y) {
        if (!MapInBounds(f.map, x, y) || !FogSeen(f.fog, x, y)) return;
        const int cx = f.cam.pixel_x + c * f.tw;
        const int cy = f.cam.pixel_y + r * f.th;
        const bool up = !neighbour_seen(f, x, y - 1);
        const bool down = !neighbour_seen(f, x, y + 1);
        const bool left = !neighbour_seen(f, x - 1, y);
        const bool right = !neighbour_seen(f, x + 1, y);
        for (int k = 0; k < 3; ++k) {
            if (up) gfx_rect(cx, cy + k * sy, f.tw, sy, kBands[k]);
            // Bands at the bottom and right are counted inward from the far edge, so the darkest
            // one again touches the unseen neighbour.
            if (down) gfx_rect(cx, cy + f.th - (k + 1) * sy, f.tw, sy, kBands[k]);
            if (left) gfx_rect(cx + k * sx, cy, sx, f.th, kBands[k]);
            if (right) gfx_rect(cx + f.tw - (k + 1) * sx, cy, sx, f.th, kBands[k]);
        }
    });
}

int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// The modern scroll along one axis: a map smaller than the viewport is
// centred; otherwise the hero is kept in the middle as far as the map allows.
int modern_scroll(int extent, int view, int scroll_wanted) {
    // A map 300 wide in a view of 500 scrolls by -100, which moves it 100 pixels in. Returning
    // here also keeps the clamp's upper limit from going below 0.
    if (extent < view) return (extent - view) / 2;
    return clamp(scroll_wanted, 0, extent - view);
}

}  // namespace

int map_view_x0() {
    const Layout &l = g_layout;
    return l.margin_left + l.rail_w + (l.rail_w != 0 ? l.rail_gap : 0);
}

int map_view_y0() {
    const Layout &l = g_layout;
    return l.margin_top + (l.railed ? 0 : bfont_glyph_h() + 6 * l.unit);
}

// Both modes give a cell's pixel as pixel_x + (x - cell_x) * tile width. The legacy camera is
// anchored on the top left visible cell, the modern one on the hero's cell. A null game or map
// leaves the camera zeroed.
void map_view(MapCamera *out, const Game *game, const Map *map) {
    if (!out) return;
    *out = MapCamera{};
    if (!game || !map) return;
    const Layout &l = g_layout;
    const int x0 = map_view_x0();
    const int y0 = map_view_y0();
    if (!l.modern) {
        int cx = game->x - l.view_cols / 2;
        // The lower limit is applied last, so a map narrower than the view starts at column 0.
        // With 64 columns and 5 in view, a hero at 63 gives 61, cut to 59.
        if (cx > map->width - l.view_cols) cx = map->width - l.view_cols;
        if (cx < 0) cx = 0;
        int cy = game->y - l.view_rows / 2;
        if (cy > map->height - l.view_rows) cy = map->height - l.view_rows;
        if (cy < 0) cy = 0;
        *out = MapCamera{cx, cy, x0, y0, 0, l.view_cols - 1, 0, l.view_rows - 1};
        return;
    }
    // The sizes are divisors below, so zero is replaced by 1.
    const int tw = l.tile_w > 0 ? l.tile_w : 1;
    const int th = l.tile_h > 0 ? l.tile_h : 1;
    const int scroll_x = modern_scroll(map->width * tw, l.map_w, game->x * tw - (l.map_w - tw) / 2);
    // Vertically the hero is placed by whole rows, not centred to the pixel: a view 500 high with
    // tiles of 100 wants two rows above him.
    const int scroll_y = modern_scroll(map->height * th, l.map_h, th * (game->y - (l.map_h / 2) / th));
    const int hx = x0 - scroll_x + game->x * tw;
    const int hy = y0 - scroll_y + game->y * th;
    out->cell_x = game->x;
    out->cell_y = game->y;
    out->pixel_x = hx;
    out->pixel_y = hy;
    // Rounded up so that a partly visible column is included: with 130 pixels left of the hero and
    // tiles of 48, (130 + 47) / 48 gives 3 columns, the outermost cut by 14 pixels.
    out->first_col = -((hx - x0 + tw - 1) / tw);
    // Measured to the last pixel inside the view, so a column starting exactly at the edge is left
    // out.
    out->last_col = (x0 + l.map_w - 1 - hx) / tw;
    out->first_row = -((hy - y0 + th - 1) / th);
    out->last_row = (y0 + l.map_h - 1 - hy) / th;
}

// Works from the game's present position, while map_render_last_hero_cell repeats what was last
// drawn. With a null game or map the outputs are not written.
void map_render_hero_cell(const Game *game, const Map *map, int *x, int *y) {
    if (!game || !map) return;
    MapCamera cam;
    map_view(&cam, game, map);
    if (x) *x = (game->x - cam.cell_x) * g_layout.tile_w + cam.pixel_x;
    if (y) *y = (game->y - cam.cell_y) * g_layout.tile_h + cam.pixel_y;
}

void map_render_last_hero_cell(int *x, int *y) {
    if (x) *x = s_hero_x;
    if (y) *y = s_hero_y;
}

void map_render_cell_ground(const Map *map, int x, int y, Vec2 position, Vec2 size) {
    const MapTile *t = MapGetTile(map, x, y);
    if (t) draw_ground(map, *t, x, y, position, size);
}

void map_render_cell(const Map *map, int x, int y, Vec2 position, Vec2 size) {
    const MapTile *t = MapGetTile(map, x, y);
    if (!t) return;
    // The ground goes first so that it shows through wherever the art is transparent.
    if (has_own_ground(*t)) draw_ground(map, *t, x, y, position, size);
    draw_art(MapStrGet(map, t->art), x, y, position, size);
}

void map_render_draw(const Game *game, const Map *map, const Fog *fog, const SpriteBank *bank) {
    if (!game || !map) return;
    const Layout &l = g_layout;
    Frame f{game, map, fog, bank, {}, l.tile_w, l.tile_h, l.modern != 0};
    map_view(&f.cam, game, map);
    // Set before the layers because draw_hero takes its position from here.
    s_hero_x = (game->x - f.cam.cell_x) * f.tw + f.cam.pixel_x;
    s_hero_y = (game->y - f.cam.cell_y) * f.th + f.cam.pixel_y;

    const int x0 = map_view_x0();
    const int y0 = map_view_y0();
    const int zoom = present_get_zoom();
    // The clip is given in zoomed pixels, while the drawing calls below use unzoomed ones. It must
    // be closed by gfx_clip_end, so nothing may return in between.
    gfx_clip_begin(x0 * zoom, y0 * zoom, l.map_w * zoom, l.map_h * zoom);
    // Cells that are unseen or off the map are not painted later and keep this colour.
    gfx_rect(x0, y0, l.map_w, l.map_h, PAL[0]);

    if (fog) {
        const Vec2 size{static_cast<float>(f.tw), static_cast<float>(f.th)};
        each_cell(f, [&](const Frame &, int c, int r, int x, int y) {
            if (MapInBounds(map, x, y) && FogSeen(fog, x, y))
                map_render_cell(map, x, y, Vec2{px(f, c), py(f, r)}, size);
        });
        // Objects come last of these passes because the aprons and fills before them can overlap
        // their cells.
        if (f.modern) {
            each_cell(f, detail_at);
            each_cell(f, aprons_at);
            each_cell(f, fills_at);
            each_cell(f, object_at);
        }
        if (bank) draw_boat(f);
    }
    if (bank) draw_hero(f);
    if (fog) draw_shadows(f);
    gfx_clip_end();
}

void sprites_anim_tex(Texture *out, const AnimSet *set, int direction, int counter, bool *mirrored) {
    if (mirrored) *mirrored = false;
    if (!out) return;
    *out = Texture{};
    if (!set) return;
    int list = 0;
    // A directional set falls back to list 0, unflipped, when the wanted direction has no frames.
    // Any other set uses list 0 and asks for a flip when facing left, provided the caller passed
    // somewhere to store it.
    if (set->directional) {
        if (direction >= 0 && direction < 4 && set->counts[direction] > 0 && set->frames[direction])
            list = direction;
    } else if (mirrored) {
        *mirrored = direction == FACING_LEFT;
    }
    const int count = set->counts[list];
    // Without frames the output stays an empty texture, which blit skips.
    if (count <= 0 || !set->frames[list]) return;
    *out = set->frames[list][frame_index(counter, count)];
}
