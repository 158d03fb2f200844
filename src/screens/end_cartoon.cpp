// The end cartoon played before the win screen: its frame loop with the tick
// and step clock, the grid's place on the design screen, and one frame drawn.
#include "screens/end_cartoon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gfx/gfx.h"
#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/present.h"
#include "gfx/sprite_bank.h"
#include "gfx/tile_cache.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "resources/resources.h"
#include "uikit/screenshot.h"
#include "uikit/ui_services.h"
#include "world/game.h"

namespace {

constexpr double TICK_SECONDS = 0.08;
constexpr int TICK_WRAP = 4;  // the tick counter runs 0..3

int s_cell_w = 0;
int s_cell_h = 0;

struct CartoonSettings {
    int grid_w, grid_h;
    int carpet_column, carpet_length;
    int frame_count, ticks_per_step;
    bool troop_border;
};

int or_default(int v, int fallback) {
    return v > 0 ? v : fallback;
}

CartoonSettings settings_of(const Resources *res) {
    const EndingSettings &e = res->ending;
    CartoonSettings s{};
    s.grid_w = or_default(e.grid_width, 6);
    s.grid_h = or_default(e.grid_height, 5);
    s.carpet_column = std::clamp(e.carpet_column, 0, s.grid_w - 1);
    s.carpet_length = std::clamp(e.carpet_length, 0, s.grid_h);
    s.frame_count = or_default(e.frame_count, 10);
    s.ticks_per_step = or_default(e.ticks_per_step, 2);
    s.troop_border = e.troop_border != 0;
    return s;
}

// The tick and step of one run. With up to four ticks a step, the step grows
// on the ticks where the next tick counter value is a multiple of it (so 3
// ticks a step grows once every four ticks). The counter runs only 0..3, so
// larger settings count their ticks apart; else the cartoon would never end.
struct CartoonClock {
    int tick = 0;
    int step = 0;
    long ticks_since_step = 0;
};

// One tick; true when the cartoon ends on it.
bool cartoon_tick(CartoonClock *clock, const CartoonSettings &s) {
    bool step_tick;
    if (s.ticks_per_step < TICK_WRAP + 1) {
        step_tick = (clock->tick + 1) % s.ticks_per_step == 0;
    } else {
        step_tick = ++clock->ticks_since_step >= s.ticks_per_step;
        if (step_tick) clock->ticks_since_step = 0;
    }
    if (step_tick) {
        if (clock->step >= s.frame_count) return true;
        clock->step++;
    }
    clock->tick = (clock->tick + 1) % TICK_WRAP;
    return false;
}

Texture grass_picture(const SpriteBank *sprites) {
    if (sprites->ending_grass.id != 0) return sprites->ending_grass;
    return tile_cache_get("");
}

Texture hero_picture(const SpriteBank *sprites, const Game *game) {
    return game ? sprites_end_hero(sprites, game->class_id) : sprites->ending_hero;
}

bool is_modifier(int key) {
    return (key >= KEY_LEFT_SHIFT && key <= KEY_LEFT_ALT) || (key >= KEY_RIGHT_SHIFT && key <= KEY_RIGHT_ALT);
}

bool key_ends_cartoon() {
    if (g_layout.modern) return ui_any_key_pressed();
    for (int key = input_get_key_pressed(); key != 0; key = input_get_key_pressed())
        if (!is_modifier(key)) return true;
    return false;
}

// The black screen, in the modern mode with the lattice round the grid.
void draw_screen(const Resources *res, const SpriteBank *sprites, int tick, int step, Texture grass,
                 Texture hero) {
    const CartoonSettings s = settings_of(res);
    int x = 0, y = 0;
    cartoon_place(s.grid_w, s.grid_h, &x, &y);
    gfx_clear(0xff000000u);
    if (g_layout.modern) {
        const int w = s.grid_w * s_cell_w, h = s.grid_h * s_cell_h;
        lattice_ring(0, 0, g_layout.design_w, g_layout.design_h, x, g_layout.design_w - x - w, y,
                     g_layout.design_h - y - h);
    }
    draw_cartoon_frame(res, sprites, x, y, tick, step, grass, hero);
}

// The first column of a row that is not the carpet's; -1 when there is none.
int first_troop_column(int carpet_column, int grid_w) {
    if (carpet_column != 0) return 0;
    return grid_w > 1 ? 1 : -1;
}

}  // namespace

void cartoon_place(int grid_w, int grid_h, int *x, int *y) {
    const Layout &l = g_layout;
    const int tw = l.tile_w, th = l.tile_h;
    int gx, gy;
    if (l.modern) {
        const int k = ui_fit_scale(grid_w * tw, grid_h * th, l.design_w, l.design_h);
        s_cell_w = k * tw;
        s_cell_h = k * th;
        gx = (l.design_w - grid_w * s_cell_w) / 2;
        gy = (l.design_h - grid_h * s_cell_h) / 2;
    } else {
        s_cell_w = tw;
        s_cell_h = th;
        const int x0 = l.margin_left + l.rail_w + (l.rail_w != 0 ? l.rail_gap : 0);
        const int y0 = l.margin_top + layout_status_h();
        gx = std::max(x0 + (l.map_w - grid_w * s_cell_w) / 2, x0);
        gy = std::max(y0 + (l.map_h - grid_h * s_cell_h) / 2, y0);
    }
    if (x) *x = gx;
    if (y) *y = gy;
}

void draw_cartoon_frame(const Resources *res, const SpriteBank *sprites, int x, int y, int tick, int step,
                        Texture grass, Texture hero) {
    if (!res) return;
    const CartoonSettings s = settings_of(res);
    const int cw = s_cell_w, ch = s_cell_h;
    const int cc = s.carpet_column;
    for (int row = 0; row < s.grid_h; row++)
        for (int col = 0; col < s.grid_w; col++)
            ui_blit(x + col * cw, y + row * ch, cw, ch, grass);

    if (sprites) {
        const int carpet = std::min(s.carpet_length, std::max(step, 0));
        for (int i = 0; i < carpet; i++)
            ui_blit(x + cc * cw, y + (s.grid_h - 1 - i) * ch, cw, ch, sprites->ending_carpet);
    }

    // The hero sets out five steps after the carpet and stops at the top row.
    const int rise = std::min(step - 5, s.grid_h - 1);
    if (rise >= 0) ui_blit(x + cc * cw, y + (s.grid_h - 1 - rise) * ch, cw, ch, hero);

    if (!s.troop_border || !sprites) return;
    const int first = first_troop_column(cc, s.grid_w);
    const int frame_clock = g_layout.modern ? int(std::floor(ui_anim_time() * 20.0 / 3.0)) % 2 : tick;
    int col = first, row = 0;
    for (int i = 0; i < sprites->troop_count && col >= 0 && row < s.grid_h; i++) {
        Texture tex{};
        const int frames = sprites->troop_frame_counts ? sprites->troop_frame_counts[i] : 0;
        if (frames > 0 && sprites->troop_frames && sprites->troop_frames[i])
            tex = sprites->troop_frames[i][std::abs(frame_clock) % frames];
        else if (sprites->troop_sprite)
            tex = sprites->troop_sprite[i];
        if (tex.id != 0) {
            if (col == s.grid_w - 1)
                ui_blit_mirrored(x + col * cw, y + row * ch, cw, ch, tex);
            else
                ui_blit(x + col * cw, y + row * ch, cw, ch, tex);
        }
        int next = col + 1;
        if (next == cc) next++;
        if (next >= s.grid_w) {
            next = first;
            row++;
        }
        col = next;
    }
}

void run_end_cartoon(RenderTarget *target, const Resources *res, const SpriteBank *sprites, Game *game) {
    if (!target || !res || !sprites) return;
    const Texture grass = grass_picture(sprites);
    const Texture hero = hero_picture(sprites, game);
    if (grass.id == 0 || sprites->ending_carpet.id == 0 || hero.id == 0) return;
    const CartoonSettings s = settings_of(res);
    CartoonClock clock;
    double last_tick = ui_anim_time();
    // The key that won the game is still pressed in this frame; it must not
    // skip the cartoon before it is seen.
    input_host_flush(0.0);
    for (;;) {
        if (frame_host_should_close() || key_ends_cartoon()) break;
        const double now = ui_anim_time();
        if (now - last_tick >= TICK_SECONDS) {
            last_tick = now;
            if (cartoon_tick(&clock, s)) break;
        }
        present_refit(target);
        present_begin(*target);
        draw_screen(res, sprites, clock.tick, clock.step, grass, hero);
        present_end();
        present_scaled(*target);
        frame_host_end_frame();
        screenshot_tick("win", target->texture);
    }
}

void end_cartoon_gallery_draw(RenderTarget *target, const Resources *res, const SpriteBank *sprites,
                              const Game *game, int step) {
    if (!target || !res || !sprites) return;
    present_refit(target);
    present_begin(*target);
    const Texture grass = grass_picture(sprites);
    const Texture hero = hero_picture(sprites, game);
    if (grass.id != 0 && sprites->ending_carpet.id != 0 && hero.id != 0)
        draw_screen(res, sprites, 0, step, grass, hero);
    else
        gfx_clear(0xff000000u);
    present_end();
}

int end_cartoon_cell_w() {
    return s_cell_w;
}

int end_cartoon_cell_h() {
    return s_cell_h;
}
