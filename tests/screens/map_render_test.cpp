// The adventure map renderer: both cameras, the frame of an animated set, and
// hand-built zones drawn headless with one-colour pictures, so that each layer
// (ground and art, decorations, objects, boat, hero, fog shadows) shows in
// the pixels where it must and nowhere else.
#include "screens/map_render.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/tile_cache.h"
#include "gfx/tile_variants.h"
#include "platform/platform_image.h"
#include "resources/resources.h"
#include "support/headless.h"
#include "support/scoped_target.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/world_fixture.h"

namespace {

constexpr PackedRgba rgb(unsigned r, unsigned g, unsigned b) {
    return r | (g << 8) | (b << 16) | 0xff000000u;
}

constexpr PackedRgba kGrass = rgb(0, 160, 0);
constexpr PackedRgba kForest = rgb(0, 60, 0);
constexpr PackedRgba kWater = rgb(0, 0, 200);
constexpr PackedRgba kSign = rgb(200, 200, 0);
constexpr PackedRgba kSand = rgb(220, 200, 120);
constexpr PackedRgba kDetail = rgb(255, 0, 255);
constexpr PackedRgba kApron = rgb(255, 128, 0);
constexpr PackedRgba kFill = rgb(0, 255, 255);
constexpr PackedRgba kClear = 0x00000000u;

// A picture whose left and right halves have their own colours.
std::string png(int w, int h, PackedRgba left, PackedRgba right) {
    Image image = platform_image_alloc(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const PackedRgba c = x < w / 2 ? left : right;
            unsigned char *p = image.data + (y * w + x) * 4;
            for (int i = 0; i < 4; ++i)
                p[i] = static_cast<unsigned char>(c >> (8 * i));
        }
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(platform_png_encode(image, &bytes));
    platform_image_free(&image);
    return std::string(bytes.begin(), bytes.end());
}

Texture solid(PackedRgba left, PackedRgba right = 0) {
    Image image = gfx_image_solid(8, 8, left);
    if (right) gfx_image_fill_rect(&image, 4, 0, 4, 8, right);
    Texture t = gfx_texture_from_image(image);
    gfx_image_free(image);
    return t;
}

// ---------------------------------------------------------------- cameras

class CameraTest : public ::testing::Test {
   protected:
    void SetUp() override { saved_ = g_layout; }
    void TearDown() override { g_layout = saved_; }

    // A railed layout puts the viewport at the margins, whatever the text.
    void layout(bool modern, int tile, int cols, int rows) {
        g_layout.modern = modern;
        g_layout.railed = 1;
        g_layout.rail_w = g_layout.rail_gap = 0;
        g_layout.margin_left = 10;
        g_layout.margin_top = 20;
        g_layout.tile_w = g_layout.tile_h = tile;
        g_layout.view_cols = cols;
        g_layout.view_rows = rows;
        g_layout.map_w = cols * tile;
        g_layout.map_h = rows * tile;
    }
    // The camera over a map of that size with the hero at (x, y).
    MapCamera look(int map_w, int map_h, int hero_x, int hero_y) {
        map_.width = map_w;
        map_.height = map_h;
        game_.x = hero_x;
        game_.y = hero_y;
        MapCamera cam;
        map_view(&cam, &game_, &map_);
        return cam;
    }
    Layout saved_;
    Map map_{};
    Game game_{};
};

TEST_F(CameraTest, LegacyKeepsWholeCellsInsideTheMap) {
    struct Case {
        int map_w, map_h, hero_x, hero_y;
        int cell_x, cell_y;
    };
    const Case cases[] = {
        {64, 64, 0, 0, 0, 0},   {64, 64, 63, 63, 59, 59}, {64, 64, 30, 40, 28, 38},
        {64, 64, 2, 61, 0, 59}, {3, 2, 2, 1, 0, 0},       {64, 8, 63, 7, 59, 3},
    };
    layout(false, 48, 5, 5);
    for (const Case &c : cases) {
        const MapCamera cam = look(c.map_w, c.map_h, c.hero_x, c.hero_y);
        EXPECT_EQ(cam.cell_x, c.cell_x) << c.map_w << "x" << c.map_h << " hero " << c.hero_x;
        EXPECT_EQ(cam.cell_y, c.cell_y) << c.map_w << "x" << c.map_h << " hero " << c.hero_y;
        EXPECT_EQ(cam.pixel_x, 10);
        EXPECT_EQ(cam.pixel_y, 20);
        EXPECT_EQ(cam.first_col, 0);
        EXPECT_EQ(cam.last_col, 4);
        EXPECT_EQ(cam.first_row, 0);
        EXPECT_EQ(cam.last_row, 4);
        int hx = -1, hy = -1;
        map_render_hero_cell(&game_, &map_, &hx, &hy);
        EXPECT_EQ(hx, 10 + (c.hero_x - c.cell_x) * 48);
        EXPECT_EQ(hy, 20 + (c.hero_y - c.cell_y) * 48);
    }
}

TEST_F(CameraTest, ModernScrollsAroundTheHeroAndCentresASmallMap) {
    struct Case {
        int tile, cols, rows, map_w, map_h, hero_x, hero_y;
        int pixel_x, pixel_y, first_col, last_col, first_row, last_row;
    };
    // Viewport origin (10, 20).
    const Case cases[] = {
        // A wide map: the hero in the middle, seven cells either side.
        {48, 15, 9, 64, 64, 10, 30, 10 + 336, 20 + 192, -7, 7, -4, 4},
        // At the left and top edges the scroll stops at 0.
        {48, 15, 9, 64, 64, 2, 1, 10 + 96, 20 + 48, -2, 12, -1, 7},
        // At the right and bottom edges it stops at the map's end.
        {48, 15, 9, 64, 64, 63, 63, 10 + 14 * 48, 20 + 8 * 48, -14, 0, -8, 0},
        // A map smaller than the viewport is centred.
        {48, 15, 9, 5, 3, 0, 0, 10 + 240, 20 + 144, -5, 9, -3, 5},
        {48, 15, 9, 4, 4, 3, 3, 10 + 264 + 144, 20 + 120 + 144, -9, 6, -6, 3},
        // Half a pixel of centring is dropped toward zero: a scroll of -7, not -8.
        {5, 5, 5, 2, 2, 1, 0, 10 + 7 + 5, 20 + 7, -3, 2, -2, 3},
    };
    for (const Case &c : cases) {
        layout(true, c.tile, c.cols, c.rows);
        const MapCamera cam = look(c.map_w, c.map_h, c.hero_x, c.hero_y);
        const std::string at = "map " + std::to_string(c.map_w) + " hero " + std::to_string(c.hero_x);
        EXPECT_EQ(cam.cell_x, c.hero_x) << at;
        EXPECT_EQ(cam.cell_y, c.hero_y) << at;
        EXPECT_EQ(cam.pixel_x, c.pixel_x) << at;
        EXPECT_EQ(cam.pixel_y, c.pixel_y) << at;
        EXPECT_EQ(cam.first_col, c.first_col) << at;
        EXPECT_EQ(cam.last_col, c.last_col) << at;
        EXPECT_EQ(cam.first_row, c.first_row) << at;
        EXPECT_EQ(cam.last_row, c.last_row) << at;
        int hx = 0, hy = 0;
        map_render_hero_cell(&game_, &map_, &hx, nullptr);
        map_render_hero_cell(&game_, &map_, nullptr, &hy);
        EXPECT_EQ(hx, c.pixel_x);
        EXPECT_EQ(hy, c.pixel_y);
    }
}

TEST_F(CameraTest, NothingWithoutAGameOrAMap) {
    MapCamera cam{1, 2, 3, 4, 5, 6, 7, 8};
    map_view(&cam, nullptr, &map_);
    EXPECT_EQ(cam.last_row, 0);
    int x = -5, y = -5;
    map_render_hero_cell(&game_, nullptr, &x, &y);
    map_render_hero_cell(nullptr, &map_, &x, &y);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, -5);
    map_render_draw(nullptr, &map_, nullptr, nullptr);  // draws nothing, touches nothing
}

// ---------------------------------------------------------------- animated sets

TEST(SpriteAnimTex, PicksTheListAndTheFrame) {
    Texture south[3] = {{1, 8, 8}, {2, 8, 8}, {3, 8, 8}};
    Texture west[2] = {{21, 8, 8}, {22, 8, 8}};
    AnimSet directional{1, {3, 0, 2, 0}, {south, nullptr, west, nullptr}};
    AnimSet plain{0, {3, 0, 0, 0}, {south, nullptr, nullptr, nullptr}};
    AnimSet empty{0, {0, 0, 0, 0}, {nullptr, nullptr, nullptr, nullptr}};
    struct Case {
        const AnimSet *set;
        int direction, counter;
        unsigned id;
        bool mirrored;
    };
    const Case cases[] = {
        {&directional, 2, 0, 21, false},  // its own list, never mirrored
        {&directional, 2, 5, 22, false},
        {&directional, 1, 4, 2, false},  // a list without frames: the first list
        {&directional, 7, 2, 3, false},  // no such direction
        {&plain, 2, 1, 2, true},         // a plain set looks west by mirroring
        {&plain, 1, 3, 1, false},
        {&plain, 0, -4, 2, false},      // |counter|
        {&plain, 2, INT_MIN, 3, true},  // 2^31 mod 3 = 2
        {&empty, 0, 0, 0, false},
        {nullptr, 0, 0, 0, false},
    };
    for (const Case &c : cases) {
        Texture t{99, 1, 1};
        bool mirrored = !c.mirrored;
        sprites_anim_tex(&t, c.set, c.direction, c.counter, &mirrored);
        EXPECT_EQ(t.id, c.id) << "direction " << c.direction << " counter " << c.counter;
        EXPECT_EQ(mirrored, c.mirrored) << "direction " << c.direction << " counter " << c.counter;
    }
    Texture t{};
    sprites_anim_tex(&t, &plain, 2, 0, nullptr);  // the flag is optional
    EXPECT_EQ(t.id, 1u);
}

// ---------------------------------------------------------------- drawn zones

// A 6 x 6 zone of 8-pixel cells in a 5 x 5 viewport at (4, 4), drawn into a
// 48 x 48 target. Every picture is one colour (the sign is yellow on its
// right half and clear on its left, so the ground under it shows).
class MapScene : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(window_.ok());
        saved_ = g_layout;
        g_layout.modern = 0;
        g_layout.railed = 1;
        g_layout.rail_w = g_layout.rail_gap = 0;
        g_layout.margin_left = g_layout.margin_top = 4;
        g_layout.tile_w = g_layout.tile_h = 8;
        g_layout.view_cols = g_layout.view_rows = 5;
        g_layout.map_w = g_layout.map_h = 40;
        g_layout.unit = 1;
        palette_init(nullptr);

        const struct {
            const char *name;
            PackedRgba left, right;
        } arts[] = {
            {"grass", kGrass, kGrass},   {"forest", kForest, kForest}, {"water", kWater, kWater},
            {"sign", kClear, kSign},     {"desert", kSand, kSand},     {"detail_a", kDetail, kDetail},
            {"apron_n", kApron, kApron}, {"fill_ne", kFill, kFill},
        };
        for (const auto &a : arts)
            world_.write(std::string("art/tiles/") + a.name + ".png", png(8, 8, a.left, a.right));
        world_.add_troop("griffin", "plains");
        world_.open();
        tile_cache_attach(world_.res());
        tilevar_init(world_.res(), 0);

        table_ = MAP_ART_STD;
        std::snprintf(table_.terrain_ground[TERRAIN_GRASS], 32, "%s", "grass");
        std::snprintf(table_.terrain_ground[TERRAIN_DESERT], 32, "%s", "desert");
        ASSERT_TRUE(MapAlloc(&map_, 6, 6));
        map_.art_table = &table_;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                set(x, y, "grass", TERRAIN_GRASS);
        FogInit(&fog_);
        ASSERT_TRUE(FogSize(&fog_, 6, 6));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                FogSet(&fog_, x, y, 1);
        game_.x = 2;
        game_.y = 2;
        game_copy_id(game_.zone, sizeof game_.zone, "zone_a");
    }

    void TearDown() override {
        tile_cache_shutdown();
        MapFree(&map_);
        FogFree(&fog_);
        for (Texture t : textures_)
            gfx_texture_free(t);
        g_layout = saved_;
    }

    MapTile &set(int x, int y, const char *art, int terrain, int interaction = INTERACT_NONE) {
        MapTile *t = MapGetTile(&map_, x, y);
        t->art = t->ground = MapStrIntern(&map_, art);
        t->terrain = static_cast<uint8_t>(terrain);
        t->interaction = static_cast<uint8_t>(interaction);
        return *t;
    }

    Texture texture(PackedRgba left, PackedRgba right = 0) {
        textures_.push_back(solid(left, right));
        return textures_.back();
    }

    // Draws the viewport and reads it back.
    std::unique_ptr<Pixels> draw(const SpriteBank *bank = nullptr) {
        gfx_target_begin(target_.get());
        gfx_clear(0xff000000u);
        map_render_draw(&game_, &map_, &fog_, bank);
        gfx_target_end();
        return std::make_unique<Pixels>(target_.get());
    }

    // The pixel at (px, py) inside the map cell (x, y) where the camera puts
    // it; 0 when that is outside the viewport.
    PackedRgba at_cell(const Pixels &p, int x, int y, int px = 4, int py = 4) const {
        MapCamera cam;
        map_view(&cam, &game_, &map_);
        const int sx = cam.pixel_x + (x - cam.cell_x) * 8 + px;
        const int sy = cam.pixel_y + (y - cam.cell_y) * 8 + py;
        if (sx < 4 || sy < 4 || sx >= 44 || sy >= 44) return 0;
        return p.at(sx, sy);
    }

    ScopedHeadless window_{64, 64};
    ScopedTarget target_{48, 48};
    TestWorld world_;
    Layout saved_;
    MapArtTable table_;
    Map map_{};
    Fog fog_{};
    Game game_{};
    std::vector<Texture> textures_;
};

TEST_F(MapScene, SeenCellsShowTheirArtAndUnseenOnesTheBackground) {
    set(3, 2, "water", TERRAIN_WATER);
    FogSet(&fog_, 1, 1, 0);
    auto p = draw();
    EXPECT_EQ(at_cell(*p, 0, 0), kGrass);
    EXPECT_EQ(at_cell(*p, 3, 2), kWater);
    EXPECT_EQ(at_cell(*p, 1, 1), PAL[0]) << "an unseen cell is the unexplored land";
    EXPECT_EQ(p->at(2, 2), 0xff000000u) << "nothing outside the viewport";
    EXPECT_EQ(p->at(45, 20), 0xff000000u);
    int hx = -1, hy = -1;
    map_render_last_hero_cell(&hx, &hy);
    EXPECT_EQ(hx, 4 + 2 * 8);
    EXPECT_EQ(hy, 4 + 2 * 8);
}

TEST_F(MapScene, ATileWithAnInteractionOrItsOwnGroundDrawsTheGroundFirst) {
    // A sign on grass: the clear half of the sign shows the ground.
    MapTile &sign = set(1, 0, "sign", TERRAIN_GRASS, INTERACT_SIGN);
    sign.ground = MapStrIntern(&map_, "desert");
    // The same picture without an interaction but with ground == art: art only.
    set(3, 0, "sign", TERRAIN_GRASS);
    // An interaction and no ground of its own: the table's ground of its terrain.
    MapTile &bare = set(4, 4, "sign", TERRAIN_DESERT, INTERACT_CHEST);
    bare.ground = 0;
    auto p = draw();
    EXPECT_EQ(at_cell(*p, 1, 0, 1), kSand);
    EXPECT_EQ(at_cell(*p, 1, 0, 6), kSign);
    EXPECT_EQ(at_cell(*p, 3, 0, 1), PAL[0]) << "no ground under it: the background shows";
    EXPECT_EQ(at_cell(*p, 3, 0, 6), kSign);
    EXPECT_EQ(at_cell(*p, 4, 4, 1), kSand);
    EXPECT_EQ(at_cell(*p, 4, 4, 6), kSign);
}

TEST_F(MapScene, FogEdgesAreShadedOnTheUnseenSideOnly) {
    FogSet(&fog_, 2, 0, 0);  // above the cell (2, 1)
    auto p = draw();
    const PackedRgba top = at_cell(*p, 2, 1, 4, 0);
    EXPECT_NE(top, kGrass);
    EXPECT_LT((top >> 8) & 0xff, 160u) << "darkened green";
    EXPECT_EQ(at_cell(*p, 2, 1, 4, 4), kGrass) << "the middle of the cell";
    EXPECT_EQ(at_cell(*p, 2, 1, 0, 4), kGrass) << "no band on the seen left side";
    EXPECT_EQ(at_cell(*p, 2, 1, 4, 7), kGrass) << "nor at the bottom";
    // The three bands fade: 1 pixel each at 8-pixel cells.
    const unsigned g0 = (at_cell(*p, 2, 1, 4, 0) >> 8) & 0xff;
    const unsigned g1 = (at_cell(*p, 2, 1, 4, 1) >> 8) & 0xff;
    const unsigned g2 = (at_cell(*p, 2, 1, 4, 2) >> 8) & 0xff;
    EXPECT_LT(g0, g1);
    EXPECT_LT(g1, g2);
    EXPECT_LT(g2, 160u);
}

TEST_F(MapScene, TheMapsBorderIsShadedInTheLegacyModeOnly) {
    // The camera at the top-left corner: cell (0, 0) is the map's corner.
    game_.x = game_.y = 0;
    auto legacy = draw();
    EXPECT_NE(at_cell(*legacy, 0, 0, 4, 0), kGrass);
    EXPECT_NE(at_cell(*legacy, 0, 0, 0, 4), kGrass);

    g_layout.modern = 1;
    auto modern = draw();
    // The modern camera puts the hero's cell at the viewport's (0, 0) here.
    EXPECT_EQ(at_cell(*modern, 0, 0, 4, 0), kGrass);
    EXPECT_EQ(at_cell(*modern, 0, 0, 0, 4), kGrass);
}

TEST_F(MapScene, TheDefaultTableDrawsNoDecoration) {
    g_layout.modern = 1;
    set(2, 1, "forest", TERRAIN_FOREST);
    set(3, 2, "forest", TERRAIN_FOREST);
    map_.art_table = nullptr;  // the standard table: no details, aprons or fills
    auto p = draw();
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            const PackedRgba px = at_cell(*p, c, r);
            EXPECT_NE(px, kApron);
            EXPECT_NE(px, kFill);
            EXPECT_NE(px, kDetail);
        }
}

// Finds a cell of the zone whose hash picks the wanted value.
bool find_cell(uint32_t seed, int n, int lo, int hi, int *x, int *y) {
    for (int cy = 1; cy < 5; ++cy)
        for (int cx = 1; cx < 5; ++cx) {
            const int v = tilevar_pick(seed, cx, cy, n);
            if (v >= lo && v <= hi) {
                *x = cx;
                *y = cy;
                return true;
            }
        }
    return false;
}

TEST_F(MapScene, ModernDetailsSitOnOpenGrassAwayFromWoodsAndWater) {
    g_layout.modern = 1;
    table_.detail_count = 1;
    std::snprintf(table_.details[0], 32, "%s", "detail_a");
    int x = 0, y = 0;
    ASSERT_TRUE(find_cell(55201, 48, 1, 1, &x, &y)) << "no cell of this zone picks the first detail";
    int cx = 0, cy = 0;
    const bool other = find_cell(55201, 48, 2, 4, &cx, &cy);
    game_.x = x;
    game_.y = y;
    auto p = draw();
    EXPECT_EQ(at_cell(*p, x, y), kDetail) << "cell " << x << "," << y;
    if (other) {
        EXPECT_NE(at_cell(*p, cx, cy), kDetail) << "a pick beyond the table's details";
    }

    // Water beside it, or an interaction on it, keeps the detail away.
    set(x + 1, y, "water", TERRAIN_WATER);
    EXPECT_EQ(at_cell(*draw(), x, y), kGrass);
    set(x + 1, y, "grass", TERRAIN_GRASS);
    set(x, y, "grass", TERRAIN_GRASS, INTERACT_CHEST);
    EXPECT_EQ(at_cell(*draw(), x, y), kGrass);
    // Nor does the modern mode decorate art that is no grass or sand.
    set(x, y, "forest", TERRAIN_GRASS);
    EXPECT_EQ(at_cell(*draw(), x, y), kForest);
    // The legacy mode has no decorations at all.
    set(x, y, "grass", TERRAIN_GRASS);
    g_layout.modern = 0;
    EXPECT_EQ(at_cell(*draw(), x, y), kGrass);
}

TEST_F(MapScene, ModernApronsAndFillsSpreadOverThreeCellsAndObjectsStayOnTop) {
    g_layout.modern = 1;
    int x = 0, y = 0;
    ASSERT_TRUE(find_cell(43360, 5, 1, 1, &x, &y)) << "no cell picks the first north apron";
    table_.apron_counts[0][0] = 1;  // forest, north side
    std::snprintf(table_.aprons[0][0][0], 32, "%s", "apron_n");
    set(x, y - 1, "forest", TERRAIN_FOREST);
    // A sign west of the cell stands in the apron's reach but is drawn again.
    set(x - 1, y, "sign", TERRAIN_GRASS, INTERACT_SIGN);
    game_.x = x;
    game_.y = y;
    auto p = draw();
    EXPECT_EQ(at_cell(*p, x, y), kApron);
    EXPECT_EQ(at_cell(*p, x + 1, y + 1), kApron) << "three cells wide and high, centred on the cell";
    EXPECT_EQ(at_cell(*p, x, y - 1), kApron) << "over the forest too";
    EXPECT_EQ(at_cell(*p, x - 1, y, 6), kSign) << "the object layer comes after the aprons";
    EXPECT_EQ(at_cell(*p, x - 1, y, 1), kApron) << "through the sign's clear half";
    EXPECT_NE(at_cell(*p, x + 2, y + 2), kApron);

    // A fill needs both orthogonal neighbours of a corner to be one wood.
    table_.apron_counts[0][0] = 0;
    std::snprintf(table_.fills[0][0], 32, "%s", "fill_ne");
    set(x - 1, y, "grass", TERRAIN_GRASS);
    EXPECT_EQ(at_cell(*draw(), x, y), kGrass) << "only the north neighbour is forest";
    set(x + 1, y, "forest", TERRAIN_FOREST);
    p = draw();
    EXPECT_EQ(at_cell(*p, x, y), kFill);
    EXPECT_EQ(at_cell(*p, x - 1, y + 1), kFill);
    set(x + 1, y, "water", TERRAIN_WATER);
    set(x, y - 1, "water", TERRAIN_WATER);
    EXPECT_EQ(at_cell(*draw(), x, y), kGrass) << "water is no wood";
}

TEST_F(MapScene, TheHeroTakesHisSetAndAFlyingHeroRidesHisFirstStack) {
    SpriteBank bank{};
    Texture walk[4] = {texture(rgb(255, 0, 0)), texture(rgb(254, 0, 0)), texture(rgb(253, 0, 0)),
                       texture(rgb(252, 0, 0))};
    Texture idle[3] = {texture(rgb(0, 0, 255)), texture(rgb(0, 0, 254)), texture(rgb(0, 0, 253))};
    Texture boat[1] = {texture(rgb(90, 60, 30))};
    bank.hero_walk = AnimSet{1, {1, 1, 1, 1}, {&walk[0], &walk[1], &walk[2], &walk[3]}};
    bank.hero_boat = AnimSet{0, {1, 0, 0, 0}, {boat, nullptr, nullptr, nullptr}};
    game_.facing = FACING_UP;
    game_.hero_moving = true;
    EXPECT_EQ(at_cell(*draw(&bank), 2, 2), rgb(252, 0, 0)) << "the walk set, facing up";

    // Standing still with an idle set: the idle frames; the modern mode
    // alternates only between the first two.
    bank.hero_idle = AnimSet{0, {3, 0, 0, 0}, {idle, nullptr, nullptr, nullptr}};
    game_.hero_moving = false;
    game_.hero_frame = 2;
    EXPECT_EQ(at_cell(*draw(&bank), 2, 2), rgb(0, 0, 253));
    g_layout.modern = 1;
    EXPECT_EQ(at_cell(*draw(&bank), 2, 2), rgb(0, 0, 255));
    game_.hero_frame = 5;
    EXPECT_EQ(at_cell(*draw(&bank), 2, 2), rgb(0, 0, 254));
    g_layout.modern = 0;

    // A plain walk set looks west by mirroring.
    game_.hero_moving = true;
    game_.facing = FACING_LEFT;
    Texture halves = texture(rgb(255, 255, 0), rgb(0, 255, 255));
    bank.hero_walk = AnimSet{0, {1, 0, 0, 0}, {&halves, nullptr, nullptr, nullptr}};
    auto p = draw(&bank);
    EXPECT_EQ(at_cell(*p, 2, 2, 1), rgb(0, 255, 255));
    EXPECT_EQ(at_cell(*p, 2, 2, 6), rgb(255, 255, 0));

    // Flying: the first stack with troops, its sprite mirrored when facing left.
    Texture griffin = texture(rgb(10, 20, 30), rgb(40, 50, 60));
    Texture sprites[1] = {griffin};
    int counts[1] = {0};
    bank.troop_count = 1;
    bank.troop_sprite = sprites;
    bank.troop_frame_counts = counts;
    game_.mount = MOUNT_FLY;
    game_copy_id(game_.army[1].troop_id, sizeof game_.army[1].troop_id, "griffin");
    game_.army[1].count = 4;
    p = draw(&bank);
    EXPECT_EQ(at_cell(*p, 2, 2, 1), rgb(40, 50, 60));
    EXPECT_EQ(at_cell(*p, 2, 2, 6), rgb(10, 20, 30));
    // A first stack of a troop the catalog does not know: his own picture.
    game_copy_id(game_.army[0].troop_id, sizeof game_.army[0].troop_id, "dragon");
    game_.army[0].count = 1;
    EXPECT_EQ(at_cell(*draw(&bank), 2, 2, 1), rgb(0, 255, 255));
    // No troops at all: his own picture too.
    game_.army[0] = game_.army[1] = ArmySlot{};
    EXPECT_EQ(at_cell(*draw(&bank), 2, 2, 1), rgb(0, 255, 255));

    // In the boat: the boat set, whatever the mount.
    game_.travel_mode = TRAVEL_BOAT;
    EXPECT_EQ(at_cell(*draw(&bank), 2, 2), rgb(90, 60, 30));
    bank = SpriteBank{};
}

TEST_F(MapScene, TheParkedBoatShowsOnlyWhereTheHeroCanSeeIt) {
    SpriteBank bank{};
    Texture boat[1] = {texture(rgb(90, 60, 30))};
    bank.hero_boat = AnimSet{0, {1, 0, 0, 0}, {boat, nullptr, nullptr, nullptr}};
    game_.has_boat = true;
    game_.boat_x = 4;
    game_.boat_y = 3;
    game_copy_id(game_.boat_zone, sizeof game_.boat_zone, "zone_a");
    EXPECT_EQ(at_cell(*draw(&bank), 4, 3), rgb(90, 60, 30));
    game_.boat_zone[0] = '\0';  // no zone: this one
    EXPECT_EQ(at_cell(*draw(&bank), 4, 3), rgb(90, 60, 30));

    game_copy_id(game_.boat_zone, sizeof game_.boat_zone, "zone_b");
    EXPECT_EQ(at_cell(*draw(&bank), 4, 3), kGrass) << "moored on another continent";
    game_copy_id(game_.boat_zone, sizeof game_.boat_zone, "zone_a");
    FogSet(&fog_, 4, 3, 0);
    EXPECT_EQ(at_cell(*draw(&bank), 4, 3), PAL[0]) << "in the fog";
    FogSet(&fog_, 4, 3, 1);
    game_.travel_mode = TRAVEL_BOAT;
    EXPECT_EQ(at_cell(*draw(&bank), 4, 3), kGrass) << "the hero sails it";
}

TEST_F(MapScene, WithoutAFogOnlyTheBackgroundAndTheHero) {
    SpriteBank bank{};
    Texture hero[1] = {texture(rgb(255, 0, 0))};
    bank.hero_walk = AnimSet{0, {1, 0, 0, 0}, {hero, nullptr, nullptr, nullptr}};
    game_.hero_moving = true;
    gfx_target_begin(target_.get());
    gfx_clear(0xff000000u);
    map_render_draw(&game_, &map_, nullptr, &bank);
    gfx_target_end();
    Pixels p(target_.get());
    EXPECT_EQ(at_cell(p, 0, 0), PAL[0]);
    EXPECT_EQ(at_cell(p, 2, 2), rgb(255, 0, 0));
}

TEST_F(MapScene, OneCellDrawnAnywhere) {
    MapTile &sign = set(1, 1, "sign", TERRAIN_GRASS, INTERACT_SIGN);
    sign.ground = MapStrIntern(&map_, "water");
    gfx_target_begin(target_.get());
    gfx_clear(0xff000000u);
    map_render_cell(&map_, 1, 1, Vec2{0, 0}, Vec2{16, 16});
    map_render_cell_ground(&map_, 1, 1, Vec2{20, 0}, Vec2{8, 8});
    map_render_cell(&map_, 9, 9, Vec2{30, 30}, Vec2{8, 8});  // outside the map: nothing
    gfx_target_end();
    Pixels p(target_.get());
    EXPECT_EQ(p.at(2, 8), kWater);
    EXPECT_EQ(p.at(13, 8), kSign);
    EXPECT_EQ(p.at(22, 4), kWater);
    EXPECT_EQ(p.at(26, 4), kWater) << "the ground alone";
    EXPECT_EQ(p.at(34, 34), 0xff000000u);
}

}  // namespace
