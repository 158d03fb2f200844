// The end cartoon: the grid's place in both render modes, frames drawn headless
// from a sprite bank of plain colours (carpet, hero, the troops' order, frames
// and mirroring) and from the default pack pinned by golden hashes, and the
// frame loop's ticks, steps, keys and window close.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "gfx/tile_cache.h"
#include "input/input.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "platform/platform_window.h"
#include "resources/resources.h"
#include "screens/end_cartoon.h"
#include "support/headless.h"
#include "support/kit_scene.h"
#include "support/modern_pack.h"
#include "support/screen_pack.h"
#include "support/temp_dir.h"
#include "support/ui_input.h"
#include "world/game.h"

namespace {

constexpr PackedRgba kBlack = 0xff000000u;

PackedRgba rgb(int r, int g, int b) {
    return PackedRgba(r) | (PackedRgba(g) << 8) | (PackedRgba(b) << 16) | 0xff000000u;
}

const PackedRgba kGrass = rgb(40, 160, 40);
const PackedRgba kCarpet = rgb(170, 30, 40);
const PackedRgba kHero = rgb(240, 220, 80);
const PackedRgba kLeftHalf = rgb(250, 250, 250);
const PackedRgba kRightHalf = rgb(10, 10, 90);
const PackedRgba kFrame[2] = {rgb(0, 255, 255), rgb(255, 0, 255)};

PackedRgba troop_colour(int i) {
    return rgb(20 + 8 * i, 60, 200 - 6 * i);
}

// Troops of the plain bank with something other than their one colour.
constexpr int kNoPicture = 2;  // no picture at all
constexpr int kTwoHalves = 4;  // left and right halves apart
constexpr int kAnimated = 7;   // two animation frames
constexpr int kTroops = 30;    // more than the cells round a 6 x 5 carpet

// A sprite bank of plain-colour pictures made for the test; it owns them.
class PlainBank {
   public:
    explicit PlainBank(int troops = kTroops) {
        bank_.ending_grass = solid(kGrass);
        bank_.ending_carpet = solid(kCarpet);
        bank_.ending_hero = solid(kHero);
        stills_.resize(size_t(troops));
        counts_.assign(size_t(troops), 0);
        lists_.assign(size_t(troops), nullptr);
        for (int i = 0; i < troops; i++) {
            if (i == kNoPicture) continue;
            stills_[size_t(i)] = i == kTwoHalves ? halves() : solid(troop_colour(i));
        }
        if (troops > kAnimated) {
            frames_ = {solid(kFrame[0]), solid(kFrame[1])};
            counts_[kAnimated] = 2;
            lists_[kAnimated] = frames_.data();
        }
        bank_.troop_count = troops;
        bank_.troop_sprite = stills_.data();
        bank_.troop_frame_counts = counts_.data();
        bank_.troop_frames = lists_.data();
    }
    ~PlainBank() {
        for (Texture t : made_)
            gfx_texture_free(t);
    }
    PlainBank(const PlainBank &) = delete;
    PlainBank &operator=(const PlainBank &) = delete;

    SpriteBank *get() { return &bank_; }

   private:
    Texture keep(Image image) {
        Texture t = gfx_texture_from_image(image);
        gfx_image_free(image);
        made_.push_back(t);
        return t;
    }
    Texture solid(PackedRgba c) { return keep(gfx_image_solid(16, 16, c)); }
    Texture halves() {
        Image image = gfx_image_solid(16, 16, kLeftHalf);
        gfx_image_fill_rect(&image, 8, 0, 8, 16, kRightHalf);
        return keep(image);
    }

    SpriteBank bank_{};
    std::vector<Texture> stills_, frames_, made_;
    std::vector<int> counts_;
    std::vector<Texture *> lists_;
};

enum class Mode { Legacy, Modern };

std::string cartoon_pack(Mode mode, const TempDir &dir) {
    return mode == Mode::Legacy ? default_pack_dir() : modern_pack_write(dir);
}

// A pack of that render mode loaded the way the program starts it: the
// default pack, or the tests' modern pack.
class CartoonScene {
   public:
    explicit CartoonScene(Mode mode) : scene_(cartoon_pack(mode, dir_)) {}

    bool ok() const { return scene_.ok(); }
    Resources *res() const { return scene_.res(); }
    RenderTarget *target() { return scene_.target(); }

    std::unique_ptr<Pixels> frame(const SpriteBank *bank, const Game *game, int step) {
        end_cartoon_gallery_draw(target(), res(), bank, game, step);
        return std::make_unique<Pixels>(*target());
    }

    // The grid's corner for the pack's ending settings (and its cell size).
    void grid(int *x, int *y) const {
        cartoon_place(res()->ending.grid_width, res()->ending.grid_height, x, y);
    }

   private:
    TempDir dir_;
    ScreenPack scene_;
};

// The colour at the middle of a cell (or at a quarter / three quarters of its
// width with part 1 or 3).
PackedRgba cell(const Pixels &p, int gx, int gy, int col, int row, int part = 2) {
    const int cw = end_cartoon_cell_w(), ch = end_cartoon_cell_h();
    return p.at(gx + col * cw + cw * part / 4, gy + row * ch + ch / 2);
}

// ------------------------------------------------------------------ place

TEST(CartoonPlace, CentresTheGridForEachMode) {
    const Layout saved = g_layout;
    struct Case {
        const char *name;
        Layout layout;
        int grid_w, grid_h;
        int cell_w, cell_h, x, y;
    };
    auto modern = [](int dw, int dh, int tile) {
        Layout l{};
        l.modern = 1;
        l.design_w = dw;
        l.design_h = dh;
        l.tile_w = l.tile_h = tile;
        return l;
    };
    // Railed legacy layouts have no status band, so the viewport starts at the margins.
    auto legacy = [](int rail_w, int rail_gap) {
        Layout l{};
        l.railed = 1;
        l.unit = 1;
        l.tile_w = l.tile_h = 16;
        l.margin_left = 8;
        l.margin_top = 4;
        l.rail_w = rail_w;
        l.rail_gap = rail_gap;
        l.map_w = 240;
        l.map_h = 160;
        l.design_w = 320;
        l.design_h = 200;
        return l;
    };
    const Case cases[] = {
        {"modern: as many tiles a cell as fit", modern(960, 540, 48), 6, 5, 96, 96, 192, 30},
        {"modern: never below one tile a cell", modern(200, 100, 48), 6, 5, 48, 48, -44, -70},
        {"legacy: one tile a cell, centred in the viewport", legacy(0, 4), 6, 5, 16, 16, 80, 44},
        {"legacy: the rail and its gap move the viewport", legacy(40, 4), 6, 5, 16, 16, 124, 44},
        {"legacy: a grid wider than the viewport keeps to its corner", legacy(0, 4), 20, 12, 16, 16, 8, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_layout = c.layout;
        int x = -1, y = -1;
        cartoon_place(c.grid_w, c.grid_h, &x, &y);
        EXPECT_EQ(end_cartoon_cell_w(), c.cell_w);
        EXPECT_EQ(end_cartoon_cell_h(), c.cell_h);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        cartoon_place(c.grid_w, c.grid_h, nullptr, nullptr);
    }
    // Unrailed, the status band (a text line and six units) lies above the viewport.
    g_layout = legacy(0, 4);
    g_layout.railed = 0;
    int x = 0, y = 0;
    cartoon_place(6, 5, &x, &y);
    EXPECT_EQ(y, 4 + bfont_line_height() + 6 + 40);
    g_layout = saved;
}

// ------------------------------------------------------------------ frames

TEST(EndCartoon, CarpetAndHeroByStep) {
    CartoonScene scene(Mode::Modern);
    ASSERT_TRUE(scene.ok());
    PlainBank bank;
    EndingSettings &e = scene.res()->ending;
    e.carpet_column = 4;
    e.carpet_length = 5;
    struct Case {
        int step;
        int carpet;    // carpet cells from the bottom row up
        int hero_row;  // -1: no hero
    };
    const Case cases[] = {{0, 0, -1}, {1, 1, -1}, {3, 3, -1}, {4, 4, -1}, {5, 5, 4},
                          {6, 5, 3},  {9, 5, 0},  {12, 5, 0}, {-2, 0, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        auto p = scene.frame(bank.get(), nullptr, c.step);
        int gx = 0, gy = 0;
        scene.grid(&gx, &gy);
        for (int row = 0; row < 5; row++) {
            SCOPED_TRACE(row);
            PackedRgba want = kGrass;
            if (row == c.hero_row)
                want = kHero;
            else if (row >= 5 - c.carpet)
                want = kCarpet;
            EXPECT_EQ(cell(*p, gx, gy, 4, row), want);
        }
    }
    // A shorter carpet: the hero walks on grass above its end.
    e.carpet_length = 2;
    auto p = scene.frame(bank.get(), nullptr, 7);
    int gx = 0, gy = 0;
    scene.grid(&gx, &gy);
    EXPECT_EQ(cell(*p, gx, gy, 4, 4), kCarpet);
    EXPECT_EQ(cell(*p, gx, gy, 4, 3), kCarpet);
    EXPECT_EQ(cell(*p, gx, gy, 4, 2), kHero);
    EXPECT_EQ(cell(*p, gx, gy, 4, 1), kGrass);
}

TEST(EndCartoon, TroopsStandRoundTheCarpetInReadingOrder) {
    CartoonScene scene(Mode::Modern);
    ASSERT_TRUE(scene.ok());
    SteppedClock still(0.0);  // modern troop frames hold still
    PlainBank bank;
    EndingSettings &e = scene.res()->ending;
    struct Case {
        const char *name;
        int width, height, carpet_column;
        // The troop expected in each cell, row by row; -1 for grass (or the
        // carpet column).
        std::vector<std::vector<int>> troops;
    };
    const Case cases[] = {
        {"carpet in column 4 of 6",
         6,
         5,
         4,
         {{0, 1, -1, 3, -1, 4},
          {5, 6, 7, 8, -1, 9},
          {10, 11, 12, 13, -1, 14},
          {15, 16, 17, 18, -1, 19},
          {20, 21, 22, 23, -1, 24}}},
        {"carpet in the first column", 4, 2, 0, {{-1, 0, 1, -1}, {-1, 3, 4, 5}}},
        {"carpet in the last column", 3, 2, 2, {{0, 1, -1}, {-1, 3, -1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        e.grid_width = c.width;
        e.grid_height = c.height;
        e.carpet_column = c.carpet_column;
        auto p = scene.frame(bank.get(), nullptr, 0);
        int gx = 0, gy = 0;
        scene.grid(&gx, &gy);
        for (int row = 0; row < c.height; row++) {
            for (int col = 0; col < c.width; col++) {
                SCOPED_TRACE(row * 100 + col);
                const int t = c.troops[size_t(row)][size_t(col)];
                if (t < 0) {
                    EXPECT_EQ(cell(*p, gx, gy, col, row), kGrass);
                } else if (t == kTwoHalves) {
                    // In the last column a troop is drawn mirrored.
                    const bool mirrored = col == c.width - 1;
                    EXPECT_EQ(cell(*p, gx, gy, col, row, 1), mirrored ? kRightHalf : kLeftHalf);
                    EXPECT_EQ(cell(*p, gx, gy, col, row, 3), mirrored ? kLeftHalf : kRightHalf);
                } else if (t == kAnimated) {
                    EXPECT_EQ(cell(*p, gx, gy, col, row), kFrame[0]);
                } else {
                    EXPECT_EQ(cell(*p, gx, gy, col, row), troop_colour(t));
                }
            }
        }
    }
    // One column that is all carpet leaves no place for a troop.
    e.grid_width = 1;
    e.carpet_column = 0;
    auto p = scene.frame(bank.get(), nullptr, 0);
    int gx = 0, gy = 0;
    scene.grid(&gx, &gy);
    EXPECT_EQ(cell(*p, gx, gy, 0, 0), kGrass);
    // Without the border flag no troop stands anywhere.
    e.grid_width = 6;
    e.carpet_column = 4;
    e.troop_border = 0;
    p = scene.frame(bank.get(), nullptr, 0);
    scene.grid(&gx, &gy);
    for (int col : {0, 1, 3, 5})
        EXPECT_EQ(cell(*p, gx, gy, col, 0), kGrass) << col;
}

TEST(EndCartoon, TroopFramesFollowTheModesClock) {
    for (Mode mode : {Mode::Modern, Mode::Legacy}) {
        SCOPED_TRACE(mode == Mode::Modern ? "modern" : "legacy");
        CartoonScene scene(mode);
        ASSERT_TRUE(scene.ok());
        PlainBank bank;
        // Every value at 0 falls back to its default (a 6 x 5 grid).
        EndingSettings &e = scene.res()->ending;
        e = EndingSettings{};
        e.carpet_column = 4;
        e.troop_border = 1;
        RenderTarget target = gfx_target_create(g_layout.design_w, g_layout.design_h);
        auto draw = [&](int tick) {
            int gx = 0, gy = 0;
            cartoon_place(6, 5, &gx, &gy);
            gfx_target_begin(target);
            gfx_clear(kBlack);
            draw_cartoon_frame(scene.res(), bank.get(), gx, gy, tick, 0, bank.get()->ending_grass,
                               bank.get()->ending_hero);
            gfx_target_end();
            Pixels p(target);
            // Troop 7 stands in row 1, column 2.
            return cell(p, gx, gy, 2, 1);
        };
        platform_clock_inject(true);
        struct Case {
            double clock;
            int tick;
            PackedRgba legacy, modern;
        };
        // The modern mode counts 20 / 3 frames a second on the UI clock; the
        // legacy mode shows the tick.
        for (Case c : {Case{0.0, 0, kFrame[0], kFrame[0]}, Case{0.0, 1, kFrame[1], kFrame[0]},
                       Case{0.0, 3, kFrame[1], kFrame[0]}, Case{0.2, 2, kFrame[0], kFrame[1]},
                       Case{0.35, 0, kFrame[0], kFrame[0]}, Case{0.5, 1, kFrame[1], kFrame[1]}}) {
            SCOPED_TRACE(c.clock * 100 + c.tick);
            platform_clock_set(c.clock);
            EXPECT_EQ(draw(c.tick), mode == Mode::Modern ? c.modern : c.legacy);
        }
        platform_clock_inject(false);
        gfx_target_free(target);
    }
}

TEST(EndCartoon, ModernFrameHasTheLatticeRoundTheGrid) {
    CartoonScene scene(Mode::Modern);
    ASSERT_TRUE(scene.ok());
    SteppedClock still(0.0);  // modern troop frames hold still
    PlainBank bank;
    auto p = scene.frame(bank.get(), nullptr, 6);
    int gx = 0, gy = 0;
    scene.grid(&gx, &gy);
    EXPECT_GE(end_cartoon_cell_w(), g_layout.tile_w);
    EXPECT_NE(p->at(2, 2), kBlack);
    EXPECT_NE(p->at(gx - 1, gy + 10), kBlack);
    EXPECT_EQ(p->at(gx, gy), troop_colour(0));
    EXPECT_EQ(kit_golden(*p, "end_cartoon_modern_step6"), "");

    // Without its grass, carpet or hero picture the cartoon draws only black.
    SpriteBank *b = bank.get();
    const Texture carpet = b->ending_carpet;
    b->ending_carpet = Texture{};
    auto empty = scene.frame(b, nullptr, 6);
    EXPECT_EQ(empty->at(2, 2), kBlack);
    EXPECT_EQ(empty->at(gx + 5, gy + 5), kBlack);
    b->ending_carpet = carpet;
}

TEST(EndCartoon, DefaultPackFramesPinnedByGoldens) {
    CartoonScene scene(Mode::Legacy);
    ASSERT_TRUE(scene.ok());
    SpriteBank bank{};
    sprites_load(&bank, scene.res());
    tile_cache_attach(scene.res());
    ASSERT_NE(bank.ending_carpet.id, 0u);
    ASSERT_NE(bank.ending_hero.id, 0u);
    Game game{};
    game.resources = scene.res();
    std::snprintf(game.class_id, sizeof game.class_id, "%s", "knight");
    int gx = 0, gy = 0;
    scene.grid(&gx, &gy);
    const int cc = scene.res()->ending.carpet_column;
    // The grid stands inside the adventure map's viewport, one tile a cell.
    EXPECT_EQ(end_cartoon_cell_w(), g_layout.tile_w);
    EXPECT_GE(gx, g_layout.margin_left);
    EXPECT_GE(gy, g_layout.margin_top + layout_status_h());

    auto bottom_of_carpet = [&](const Pixels &p) {
        std::vector<PackedRgba> out;
        for (int dy = 1; dy < end_cartoon_cell_h(); dy += 3)
            for (int dx = 1; dx < end_cartoon_cell_w(); dx += 3)
                out.push_back(p.at(gx + cc * end_cartoon_cell_w() + dx, gy + 4 * end_cartoon_cell_h() + dy));
        return out;
    };
    struct Shot {
        const char *name;
        const Game *game;
        int step;
    };
    std::vector<std::vector<PackedRgba>> cells;
    for (Shot s : {Shot{"end_cartoon_legacy_step0", &game, 0}, Shot{"end_cartoon_legacy_step3", &game, 3},
                   Shot{"end_cartoon_legacy_step5", &game, 5}, Shot{"end_cartoon_legacy_step9", &game, 9},
                   Shot{"end_cartoon_legacy_ending_hero", nullptr, 9}}) {
        SCOPED_TRACE(s.name);
        auto p = scene.frame(&bank, s.game, s.step);
        EXPECT_EQ(kit_golden(*p, s.name), "");
        cells.push_back(bottom_of_carpet(*p));
        // Around the grid the legacy frame is black.
        EXPECT_EQ(p->at(gx - 1, gy - 1), kBlack);
    }
    // The carpet's first cell covers the grass, the hero then stands on it and
    // walks on, leaving the carpet.
    EXPECT_NE(cells[0], cells[1]);
    EXPECT_NE(cells[1], cells[2]);
    EXPECT_EQ(cells[1], cells[3]);

    // Without its own grass the ending stands on the map's default ground.
    PlainBank plain;
    plain.get()->ending_grass = Texture{};
    auto on_map_ground = scene.frame(plain.get(), nullptr, 0);
    const PackedRgba ground = cell(*on_map_ground, gx, gy, cc, 0);
    EXPECT_NE(ground, kBlack);
    EXPECT_NE(ground, kGrass);
    EXPECT_EQ(ground, cell(*on_map_ground, gx, gy, cc, 4));
    tile_cache_shutdown();
    tile_cache_attach(nullptr);
    sprites_unload(&bank);
}

// ------------------------------------------------------------------ loop

// Frames the cartoon drew: one each tenth of a second of the clock.
int frames_drawn() {
    return int(std::lround(platform_time() / 0.1));
}

TEST(EndCartoonLoop, StepsGrowOnTheirTicksUntilTheLastFrame) {
    struct Case {
        int ticks_per_step, frame_count;
        int ticks;  // the tick on which the cartoon ends
    };
    // With two ticks a step the step grows on ticks 2, 4, ...: step 10 on tick
    // 20, the end on tick 22. Three ticks a step grow when the counter (0..3)
    // reaches 2: ticks 3, 7, 11, ... Settings past four count their own ticks.
    const Case cases[] = {{2, 10, 22}, {1, 10, 11}, {3, 10, 43}, {4, 10, 44},
                          {2, 3, 8},   {6, 10, 66}, {5, 2, 15}};
    for (Case c : cases) {
        SCOPED_TRACE(c.ticks_per_step * 100 + c.frame_count);
        CartoonScene scene(Mode::Legacy);
        ASSERT_TRUE(scene.ok());
        PlainBank bank;
        scene.res()->ending.ticks_per_step = c.ticks_per_step;
        scene.res()->ending.frame_count = c.frame_count;
        SteppedClock clock(0.1);
        run_end_cartoon(scene.target(), scene.res(), bank.get(), nullptr);
        // Tick n falls on frame n + 1, which ends the cartoon before drawing.
        EXPECT_EQ(frames_drawn(), c.ticks);
    }
}

TEST(EndCartoonLoop, KeysAndTheWindowEndIt) {
    struct Case {
        const char *name;
        Mode mode;
        std::function<void()> input;
        int frames;
    };
    auto press = [](int key, int polls_later) {
        platform_inject_wait(polls_later);
        platform_inject_key(key, true);
        platform_inject_key(key, false);
    };
    // A key at the end of frame n ends the cartoon on frame n + 1.
    const Case cases[] = {
        {"legacy: a letter", Mode::Legacy, [&] { press(KEY_A, 5); }, 6},
        {"legacy: Escape", Mode::Legacy, [&] { press(KEY_ESCAPE, 0); }, 1},
        {"legacy: Shift alone does not end it", Mode::Legacy, [&] { press(KEY_LEFT_SHIFT, 5); }, 22},
        {"legacy: nor the other Shift, Control and Alt keys", Mode::Legacy,
         [&] {
             for (int key :
                  {KEY_LEFT_CONTROL, KEY_LEFT_ALT, KEY_RIGHT_SHIFT, KEY_RIGHT_CONTROL, KEY_RIGHT_ALT})
                 press(key, 1);
         },
         22},
        {"legacy: the Super key ends it", Mode::Legacy, [&] { press(KEY_LEFT_SUPER, 3); }, 4},
        {"modern: a letter", Mode::Modern, [&] { press(KEY_Q, 7); }, 8},
        {"modern: Shift alone does not end it", Mode::Modern, [&] { press(KEY_RIGHT_SHIFT, 2); }, 22},
        {"modern: a tap", Mode::Modern,
         [&] {
             platform_inject_wait(4);
             platform_inject_touch(true, 20.0f, 20.0f);
             platform_inject_wait(1);
             platform_inject_touch(false, 20.0f, 20.0f);
         },
         5},
        {"the window closes", Mode::Legacy,
         [] {
             platform_inject_wait(9);
             platform_inject_close();
         },
         10},
        {"the key that won the game was pressed just before", Mode::Legacy,
         [] {
             platform_inject_key(KEY_ENTER, true);
             platform_inject_key(KEY_ENTER, false);
             platform_poll_events();
         },
         22},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CartoonScene scene(c.mode);
        ASSERT_TRUE(scene.ok());
        PlainBank bank;
        scene.res()->ending.ticks_per_step = 2;
        scene.res()->ending.frame_count = 10;
        SteppedClock clock(0.1);
        c.input();
        run_end_cartoon(scene.target(), scene.res(), bank.get(), nullptr);
        EXPECT_EQ(frames_drawn(), c.frames);
    }
}

TEST(EndCartoonLoop, MissingPicturesEndItBeforeItStarts) {
    CartoonScene scene(Mode::Legacy);
    ASSERT_TRUE(scene.ok());
    SteppedClock clock(0.1);
    for (bool carpet : {false, true}) {
        SCOPED_TRACE(carpet ? "no carpet" : "no hero");
        PlainBank bank;
        *(carpet ? &bank.get()->ending_carpet : &bank.get()->ending_hero) = Texture{};
        run_end_cartoon(scene.target(), scene.res(), bank.get(), nullptr);
        EXPECT_EQ(frames_drawn(), 0);
    }
    PlainBank bank;
    run_end_cartoon(nullptr, scene.res(), bank.get(), nullptr);
    run_end_cartoon(scene.target(), nullptr, bank.get(), nullptr);
    run_end_cartoon(scene.target(), scene.res(), nullptr, nullptr);
    EXPECT_EQ(frames_drawn(), 0);
}

TEST(EndCartoonLoop, WithoutAnyGrassItDoesNotStart) {
    // The tests' modern pack has no map art, so the map's ground is missing too.
    CartoonScene scene(Mode::Modern);
    ASSERT_TRUE(scene.ok());
    SteppedClock clock(0.1);
    tile_cache_attach(scene.res());
    PlainBank bank;
    bank.get()->ending_grass = Texture{};
    testing::internal::CaptureStdout();
    run_end_cartoon(scene.target(), scene.res(), bank.get(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "LoadAssetTexture: not in pack: art/tiles/grass.png\n");
    EXPECT_EQ(frames_drawn(), 0);
    tile_cache_shutdown();
    tile_cache_attach(nullptr);
}

}  // namespace
