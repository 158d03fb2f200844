// Whole adventure frames of the default pack drawn headless at fixed states in
// both render modes, pinned by golden hashes and probed where a fault would
// show: the hero's cell, a seen and a fogged cell, the HUD's gold figure and
// the fog's edge lifting as the hero walks.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adventure/adventure_step.h"
#include "app/prompt_dispatch.h"
#include "app/shell_context.h"
#include "input/input.h"
#include "screens/adventure_frame_fixture.h"
#include "screens/chrome.h"
#include "screens/map_render.h"
#include "support/scoped_target.h"
#include "uikit/ui_services.h"

namespace {

// One step of the hero and what the play loop's pumps make of it.
bool walk(AdventureFrame &f, int dx, int dy) {
    const bool moved = GameStep(&f.game(), &f.map(), &f.fog(), f.res(), dx, dy);
    shell_pump_note(&f.game());
    shell_pump_player_io_view(&f.game());
    return moved;
}

std::unique_ptr<Pixels> frame(AdventureFrame &f, const std::string &name) {
    f.draw();
    auto p = std::make_unique<Pixels>(f.target());
    AdventureFrame::keep(*p, name);
    return p;
}

void expect_golden(const Pixels &p, const std::string &name) {
    const std::string problem = golden_hash_check(name, p.hash());
    EXPECT_TRUE(problem.empty()) << problem;
}

// Every opaque pixel of the hero's picture shows in his cell.
void expect_hero_shown(AdventureFrame &f, const Pixels &p) {
    const Game &g = f.game();
    const int w = g_layout.tile_w, h = g_layout.tile_h;
    int hx = 0, hy = 0;
    map_render_hero_cell(&g, &f.map(), &hx, &hy);
    const int kind = g.travel_mode == TRAVEL_BOAT ? HERO_ANIM_BOAT : HERO_ANIM_WALK;
    Texture picture{};
    bool mirrored = false;
    sprites_anim_tex(&picture, sprites_hero_anim(&f.sprites(), g.class_id, kind), g.facing, g.hero_frame,
                     &mirrored);
    ASSERT_NE(picture.id, 0u);
    ScopedTarget alone(w, h);
    gfx_target_begin(alone.get());
    gfx_clear(0x00000000u);
    if (mirrored)
        ui_blit_mirrored(0, 0, w, h, picture);
    else
        ui_blit(0, 0, w, h, picture);
    gfx_target_end();
    Pixels sprite(alone.get());
    int opaque = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const PackedRgba s = sprite.at(x, y);
            if ((s >> 24) != 0xff) continue;
            ++opaque;
            ASSERT_EQ(p.at(hx + x, hy + y), s) << "hero pixel " << x << "," << y;
        }
    EXPECT_GT(opaque, w * h / 10) << "the hero's picture has hardly any pixels";
}

// Where the camera puts the map cell (x, y).
void cell_pixel(AdventureFrame &f, int x, int y, int *px, int *py) {
    MapCamera cam;
    map_view(&cam, &f.game(), &f.map());
    *px = cam.pixel_x + (x - cam.cell_x) * g_layout.tile_w;
    *py = cam.pixel_y + (y - cam.cell_y) * g_layout.tile_h;
}

// The middle of a seen cell is its tile, as drawn alone; clear of the fog's
// shaded edges.
void expect_seen_cell(AdventureFrame &f, const Pixels &p, int x, int y) {
    ASSERT_TRUE(FogSeen(&f.fog(), x, y));
    const int w = g_layout.tile_w, h = g_layout.tile_h;
    int px = 0, py = 0;
    cell_pixel(f, x, y, &px, &py);
    ScopedTarget alone(w, h);
    gfx_target_begin(alone.get());
    gfx_clear(PAL[0]);
    map_render_cell(&f.map(), x, y, Vec2{0, 0}, Vec2{float(w), float(h)});
    gfx_target_end();
    Pixels tile(alone.get());
    for (int j = 7; j < h - 7; ++j)
        for (int i = 7; i < w - 7; ++i)
            ASSERT_EQ(p.at(px + i, py + j), tile.at(i, j))
                << "cell " << x << "," << y << " pixel " << i << "," << j;
}

// An unseen cell is the unexplored land, edge to edge.
void expect_fogged_cell(AdventureFrame &f, const Pixels &p, int x, int y) {
    ASSERT_FALSE(FogSeen(&f.fog(), x, y));
    const int w = g_layout.tile_w, h = g_layout.tile_h;
    int px = 0, py = 0;
    cell_pixel(f, x, y, &px, &py);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            ASSERT_EQ(p.at(px + i, py + j), PAL[0]) << "cell " << x << "," << y;
}

// The HUD's gold figure: ink of palette colour 14 in the gold row's lower
// half, changing with the gold.
int gold_ink(const Pixels &p) {
    const int x = map_view_x0() + g_layout.map_w + g_layout.rail_gap;
    const int y = map_view_y0() + (g_layout.modern ? 3 : 4) * g_layout.tile_h;
    int ink = 0;
    for (int j = g_layout.tile_h / 2; j < g_layout.tile_h; ++j)
        for (int i = 0; i < g_layout.hud_w; ++i)
            if (p.at(x + i, y + j) == PAL[14]) ++ink;
    return ink;
}

uint64_t gold_row_hash(const Pixels &p) {
    const int x = map_view_x0() + g_layout.map_w + g_layout.rail_gap;
    const int y = map_view_y0() + (g_layout.modern ? 3 : 4) * g_layout.tile_h;
    uint64_t h = 1469598103934665603ull;
    for (int j = 0; j < g_layout.tile_h; ++j)
        for (int i = 0; i < g_layout.hud_w; ++i)
            h = (h ^ p.at(x + i, y + j)) * 1099511628211ull;
    return h;
}

void expect_gold_figure(AdventureFrame &f, const Pixels &p) {
    EXPECT_GT(gold_ink(p), 20) << "no figure in the gold row";
    const int gold = f.game().gold;
    f.game().gold = gold + 1111;
    f.draw();
    Pixels other(f.target());
    f.game().gold = gold;
    EXPECT_NE(gold_row_hash(other), gold_row_hash(p)) << "the figure does not follow the gold";
}

TEST(AdventureFrameTest, LegacyStart) {
    AdventureFrame f;
    ASSERT_TRUE(f.ok());
    auto p = frame(f, "legacy_start");
    expect_golden(*p, "adventure_legacy_start");
    expect_hero_shown(f, *p);
    expect_seen_cell(f, *p, f.game().x - 2, f.game().y + 2);
    expect_seen_cell(f, *p, f.game().x + 1, f.game().y - 1);
    expect_gold_figure(f, *p);
}

TEST(AdventureFrameTest, LegacyFogEdgeLiftsAsTheHeroWalks) {
    AdventureFrame f;
    ASSERT_TRUE(f.ok());
    const int x = f.game().x, y = f.game().y;
    // The row above the viewport is unexplored: its edge is shaded.
    ASSERT_FALSE(FogSeen(&f.fog(), x, y - 3));
    auto before = frame(f, "legacy_fog_before");
    const int top = map_view_y0(), cx = map_view_x0() + 2 * g_layout.tile_w + g_layout.tile_w / 2;
    ASSERT_TRUE(walk(f, 0, -1));
    ASSERT_TRUE(walk(f, 0, 1));
    ASSERT_EQ(f.game().x, x);
    ASSERT_EQ(f.game().y, y);
    EXPECT_TRUE(FogSeen(&f.fog(), x, y - 3));
    auto after = frame(f, "legacy_fog_after");
    expect_golden(*after, "adventure_legacy_walked");
    const PackedRgba shaded = before->at(cx, top), clear = after->at(cx, top);
    auto brightness = [](PackedRgba c) { return (c & 0xff) + ((c >> 8) & 0xff) + ((c >> 16) & 0xff); };
    EXPECT_LT(brightness(shaded), brightness(clear)) << "the shade over the unexplored row is gone";
    EXPECT_EQ(before->at(cx, top + g_layout.tile_h / 2), after->at(cx, top + g_layout.tile_h / 2));
    expect_hero_shown(f, *after);
}

TEST(AdventureFrameTest, LegacySignShowsItsDialog) {
    AdventureFrame f;
    ASSERT_TRUE(f.ok());
    const std::vector<std::pair<int, int>> path = path_to_first_sign();
    for (auto [dx, dy] : path) {
        ASSERT_FALSE(dialog_is_active()) << "at " << f.game().x << "," << f.game().y;
        ASSERT_FALSE(prompt_is_active()) << "a question at " << f.game().x << "," << f.game().y;
        walk(f, dx, dy);
    }
    ASSERT_TRUE(dialog_is_active()) << "no dialog at " << f.game().x << "," << f.game().y;
    auto p = frame(f, "legacy_sign");
    expect_golden(*p, "adventure_legacy_sign");
    expect_hero_shown(f, *p);

    // The dialog's status line: the exit hint instead of the days.
    dialog_dismiss();
    auto closed = frame(f, "legacy_sign_closed");
    const int band_y = g_layout.margin_top + 2;
    bool differs = false;
    for (int x = g_layout.margin_left; x < g_layout.design_w - g_layout.margin_right && !differs; ++x)
        for (int y = band_y; y < band_y + bfont_glyph_h() && !differs; ++y)
            differs = p->at(x, y) != closed->at(x, y);
    EXPECT_TRUE(differs) << "the status line did not change while the dialog was open";
}

TEST(AdventureFrameTest, LegacyBandQuestionIsShownAndAnswered) {
    AdventureFrame f;
    ASSERT_TRUE(f.ok());
    // Down and east towards the band by the shore: it asks to join.
    walk(f, 0, 1);
    for (int i = 0; i < 3 && !prompt_is_active(); ++i)
        walk(f, 1, 0);
    ASSERT_TRUE(prompt_is_active());
    ASSERT_EQ(pending_flow, FLOW_FOE_FRIENDLY);
    auto p = frame(f, "legacy_band_question");
    expect_golden(*p, "adventure_legacy_band_question");
    // The legacy question box: panel colour 1 beside its text.
    EXPECT_EQ(p->at(13, 150), PAL[1]);
    EXPECT_EQ(p->at(254, 150), PAL[1]);

    // Yes through the prompt: the band joins the army.
    const int stacks_before = [&] {
        int n = 0;
        for (const ArmySlot &s : f.game().army)
            n += s.troop_id[0] && s.count > 0;
        return n;
    }();
    const int leadership = f.game().leadership_current;
    ShellContext ctx{&f.game(), &f.map(), &f.fog(), f.res(), &f.sprites(), &f.target(), nullptr};
    input_host_inject_key(KEY_Y);
    EXPECT_TRUE(prompt_dispatch_tick(&ctx));
    input_host_clear_injected();
    EXPECT_EQ(pending_flow, FLOW_NONE);
    EXPECT_FALSE(prompt_is_active());
    int stacks = 0;
    for (const ArmySlot &s : f.game().army)
        stacks += s.troop_id[0] && s.count > 0;
    EXPECT_TRUE(stacks > stacks_before || f.game().leadership_current != leadership);
    auto after = frame(f, "legacy_band_joined");
    EXPECT_NE(after->at(13, 150), PAL[1]) << "the box is gone";
}

TEST(AdventureFrameTest, ModernStart) {
    AdventureFrame f(FrameSetup::modern_640x400());
    ASSERT_TRUE(f.ok());
    ASSERT_EQ(g_layout.modern, 1);
    ASSERT_GT(g_layout.view_cols, 5) << "the modern viewport grew with the window";
    auto p = frame(f, "modern_start");
    expect_golden(*p, "adventure_modern_start");
    expect_hero_shown(f, *p);
    expect_seen_cell(f, *p, f.game().x + 1, f.game().y + 1);
    expect_fogged_cell(f, *p, f.game().x + 4, f.game().y - 3);
    expect_fogged_cell(f, *p, f.game().x - 4, f.game().y);
    expect_gold_figure(f, *p);

    // Walking east three cells lifts the fog ahead of him.
    ASSERT_TRUE(walk(f, 0, 1));
    ASSERT_TRUE(walk(f, 1, 0));
    ASSERT_TRUE(walk(f, 1, 0));
    auto walked = frame(f, "modern_walked");
    expect_golden(*walked, "adventure_modern_walked");
    expect_hero_shown(f, *walked);
    expect_seen_cell(f, *walked, f.game().x + 2, f.game().y);
}

TEST(AdventureFrameTest, NoGameStillDrawsEveryLayer) {
    AdventureFrame f;
    ASSERT_TRUE(f.ok());
    present_begin(f.target());
    draw_frame(nullptr, nullptr, nullptr, &f.sprites());
    present_end();
    Pixels p(f.target());
    AdventureFrame::keep(p, "no_game");
    // The chrome's band in the normal difficulty's colour and the HUD's
    // pictures, over an empty viewport.
    EXPECT_EQ(p.at(300, 10), status_bg_for_difficulty(DIFFICULTY_NORMAL));
    EXPECT_EQ(p.at(map_view_x0() + 100, map_view_y0() + 80), 0xff000000u);
    EXPECT_EQ(gold_ink(p), 0) << "no figure without a game";
    bool hud = false;
    for (int y = map_view_y0(); y < map_view_y0() + 170 && !hud; ++y)
        hud = p.at(280, y) != 0xff000000u;
    EXPECT_TRUE(hud);
}

}  // namespace
